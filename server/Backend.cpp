#include "server/Backend.h"

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "server/CardFunctions.h"
#include "server/DatabaseError.h"
#include "server/EventFunctions.h"
#include "server/FunctionFailure.h"
#include "server/LogMask.h"
#include "server/PlayerFunctions.h"
#include "server/Schema.h"

namespace server {
namespace {

// The id a payload names its player by, for the log line.
std::string PlayerOf(const nlohmann::json& payload) {
    if (!payload.is_object()) {
        return MaskId("");
    }
    for (const char* field : {"FBid", "UID", "guestID"}) {
        const auto found = payload.find(field);
        if (found != payload.end() && found->is_string()) {
            return MaskId(found->get<std::string>());
        }
    }
    return MaskId("");
}

}  // namespace

platform::Result<std::unique_ptr<Backend>> Backend::Open(Options options) {
    auto settings = ServerSettings::LoadOrCreate(options.settingsFile);
    if (!settings) {
        return settings.error();
    }
    auto catalog = CardCatalog::Load(options.cardsFile);
    if (!catalog) {
        return catalog.error();
    }
    if (static_cast<size_t>(settings->cardsPerDeal) > catalog->cards().size()) {
        return platform::Error{fmt::format(
            "the settings deal {} cards (dailyRefreshAmounts) but {} defines only {} distinct cards",
            settings->cardsPerDeal, options.cardsFile.string(), catalog->cards().size())};
    }
    std::unique_ptr<Backend> backend(
        new Backend(std::move(options), std::move(settings).value(), std::move(catalog).value()));
    try {
        std::error_code ignored;
        if (backend->options_.databaseFile.has_parent_path()) {
            std::filesystem::create_directories(backend->options_.databaseFile.parent_path(), ignored);
        }
        auto database = std::make_unique<Database>(
            backend->options_.databaseFile, backend->options_.busyTimeout, backend->options_.durability,
            /*autoCheckpoint=*/false);
        MigrateSchema(*database);
        backend->runner_ = std::make_unique<TransactionRunner>(std::move(database));

    } catch (const DatabaseError& error) {
        return platform::Error{error.what()};
    }
    return backend;
}

Backend::Backend(Options options, ServerSettings settings, CardCatalog catalog)
    : options_(std::move(options)),
      settings_(std::move(settings)),
      catalog_(std::move(catalog)),
      schedule_(settings_.refreshMinutes),
      random_(options_.seed ? platform::Random(*options_.seed) : platform::Random()) {
    RegisterCardFunctions(functions_);
    RegisterPlayerFunctions(functions_, settings_);
    RegisterEventFunctions(functions_);
}

Backend::~Backend() {
    Stop();
}

void Backend::Stop() {
    if (runner_) {
        runner_->Stop();
    }
}

int64_t Backend::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(options_.clock().time_since_epoch()).count();
}

bool Backend::HasFunction(std::string_view function) const {
    return functions_.find(function) != functions_.end();
}

std::vector<std::string> Backend::FunctionNames() const {
    std::vector<std::string> names;
    for (const auto& [name, function] : functions_) {
        names.push_back(name);
    }
    return names;
}

Backend::Invocation Backend::Invoke(std::string_view function, const nlohmann::json& payload) {
    Invocation invocation;
    invocation.player = PlayerOf(payload);
    const auto found = functions_.find(function);
    if (found == functions_.end()) {
        invocation.status = Invocation::Status::UnknownFunction;
        invocation.message = fmt::format("Function not found: {}", function);
        return invocation;
    }
    const Function& called = found->second;
    const int64_t now = NowMs();
    Answer answer(nullptr);
    const auto outcome = runner_->Run(
        [&](Database& database) {
            CallContext call{database, PlayerStore(database), now, random_, settings_, catalog_, schedule_};
            answer = called.handler(call, Payload(payload));
        },
        options_.queueTimeout,
        called.refusesBeforeWriting ? TransactionRunner::Undo::Batch : TransactionRunner::Undo::Savepoint);
    switch (outcome.kind) {
        case TransactionRunner::Outcome::Kind::Done:
            try {
                invocation.body = answer.Take();
                invocation.status = Invocation::Status::Answered;
            } catch (const std::exception& error) {
                invocation.status = Invocation::Status::ServiceError;
                invocation.message = std::string("the answer could not be written: ") + error.what();
            }
            break;
        case TransactionRunner::Outcome::Kind::Refused:
            invocation.status = Invocation::Status::FunctionError;
            invocation.errorType = outcome.errorType;
            invocation.message = outcome.message;
            invocation.body = {{"errorMessage", outcome.message}, {"errorType", outcome.errorType}};
            break;
        case TransactionRunner::Outcome::Kind::Failed:
            invocation.status = Invocation::Status::ServiceError;
            invocation.message = outcome.message;
            break;
    }
    return invocation;
}

platform::Status Backend::Inspect(const std::function<void(Database&)>& read) {
    const auto outcome = runner_->Run(read, options_.queueTimeout);
    if (outcome.kind != TransactionRunner::Outcome::Kind::Done) {
        return platform::Error{outcome.message};
    }
    return {};
}

platform::Status Backend::Transact(const std::function<void(Database&)>& work) {
    const auto outcome = runner_->Run(work, options_.queueTimeout);
    if (outcome.kind != TransactionRunner::Outcome::Kind::Done) {
        return platform::Error{outcome.message};
    }
    return {};
}

}  // namespace server
