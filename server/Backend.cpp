#include "server/Backend.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <shared_mutex>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "server/LogMask.h"
#include "server/functions/CardFunctions.h"
#include "server/functions/EventFunctions.h"
#include "server/functions/FunctionFailure.h"
#include "server/functions/PlayerFunctions.h"
#include "server/storage/DatabaseError.h"
#include "server/storage/Query.h"
#include "server/storage/Schema.h"
#include "server/storage/SplitFiles.h"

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
    std::error_code ignored;
    if (backend->options_.databaseFile.has_parent_path()) {
        std::filesystem::create_directories(backend->options_.databaseFile.parent_path(), ignored);
    }
    try {
        auto database =
            std::make_unique<Database>(backend->options_.databaseFile, backend->options_.busyTimeout,
                                       backend->options_.durability, /*autoCheckpoint=*/false);
        MigrateSchema(*database);
        if (auto merged = SplitFiles::MergeInto(*database); !merged) {
            return merged.error();
        }
        backend->runner_ = std::make_unique<TransactionRunner>(std::move(database));
    } catch (const DatabaseError& error) {
        return platform::Error{error.what()};
    }
    backend->random_ = backend->options_.seed ? std::make_unique<platform::Random>(*backend->options_.seed)
                                              : std::make_unique<platform::Random>();
    return backend;
}

Backend::Backend(Options options, ServerSettings settings, CardCatalog catalog)
    : options_(std::move(options)),
      settings_(std::move(settings)),
      catalog_(std::move(catalog)),
      schedule_(settings_.refreshMinutes) {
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

const nlohmann::json& Backend::NoClientContext() {
    static const nlohmann::json none = nlohmann::json::object();
    return none;
}

Backend::Invocation Backend::Invoke(std::string_view function, const nlohmann::json& payload,
                                    const nlohmann::json& clientContext) {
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
    const auto work = [&](Database& database) {
        CallContext call{database,  PlayerStore(database), now, *random_, settings_, catalog_,
                         schedule_, &clientContext};
        answer = called.handler(call, Payload(payload));
    };
    const auto undo =
        called.refusesBeforeWriting ? TransactionRunner::Undo::Batch : TransactionRunner::Undo::Savepoint;
    const TransactionRunner::Outcome outcome = runner_->Run(work, options_.queueTimeout, undo);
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
    return Transact(read);
}

platform::Result<std::string> Backend::LedgerMismatches() {
    std::string mismatches;
    const auto read = Inspect([&](Database& database) {
        Query query(
            database,
            "SELECT p.user_id, p.coins, p.money_cents, COALESCE(l.coins, 0), COALESCE(l.cents, 0) FROM "
            "players p "
            "LEFT JOIN (SELECT player_id, SUM(CASE WHEN asset = 'coins' THEN delta ELSE 0 END) AS coins, "
            "SUM(CASE WHEN asset = 'money_cents' THEN delta ELSE 0 END) AS cents FROM ledger GROUP BY "
            "player_id) l "
            "ON l.player_id = p.id");
        while (query.Next()) {
            if (query.Int(1) != query.Int(3) || query.Int(2) != query.Int(4)) {
                mismatches += fmt::format("{}: coins {} vs ledger {}, money {} vs ledger {}; ", query.Text(0),
                                          query.Int(1), query.Int(3), query.Int(2), query.Int(4));
            }
        }
    });
    if (!read) {
        return read.error();
    }
    return mismatches;
}

platform::Status Backend::Transact(const std::function<void(Database&)>& work) {
    const auto outcome = runner_->Run(work, options_.queueTimeout);
    if (outcome.kind != TransactionRunner::Outcome::Kind::Done) {
        return platform::Error{outcome.message};
    }
    return {};
}

}  // namespace server
