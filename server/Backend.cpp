/*
 * Runs the backend's named functions as units of work on the store and turns each outcome into an
 * Invocation. Open reads the settings and the card catalog, constructs the object, which fills the
 * function table, and then attaches the store and the random generator, so callers only get a
 * backend that has both. Invoke looks the function up and passes its handler to the store's Run;
 * Inspect, Transact and LedgerMismatches take the same road without a function. Calls on different
 * threads share the generator, behind a mutex, and the clock shift, which is atomic.
 */
#include "server/Backend.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <shared_mutex>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "server/LogMask.h"
#include "server/functions/BingoFunctions.h"
#include "server/functions/CardFunctions.h"
#include "server/functions/CashOutFunctions.h"
#include "server/functions/DebugFunctions.h"
#include "server/functions/EventFunctions.h"
#include "server/functions/FunctionFailure.h"
#include "server/functions/LeaderboardFunctions.h"
#include "server/functions/PlayerFunctions.h"
#include "server/functions/ReferralFunctions.h"

namespace server {
namespace {

// The id a payload names its player by, for the log line.
std::string PlayerOf(const nlohmann::json& payload) {
    if (!payload.is_object()) {
        return MaskId("");
    }
    // The first field holding a string wins, even an empty one. With {"FBid": 7, "UID": "a"} the
    // number is passed over and "a" is masked.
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
    // Checked at opening, so a bad pair of files stops the start and not a later deal: 6 cards
    // dealt from 5 defined is refused, 6 from 6 passes.
    if (static_cast<size_t>(settings->cardsPerDeal) > catalog->cards().size()) {
        return platform::Error{fmt::format(
            "the settings deal {} cards (dailyRefreshAmounts) but {} defines only {} distinct cards",
            settings->cardsPerDeal, options.cardsFile.string(), catalog->cards().size())};
    }
    // The constructor is private, so make_unique cannot call it. `options` is moved from here on;
    // later steps read backend->options_ instead.
    std::unique_ptr<Backend> backend(
        new Backend(std::move(options), std::move(settings).value(), std::move(catalog).value()));
    const auto& opened = backend->options_;
    auto store = Store::Open({.postgresUri = opened.postgresUri,
                              .sqliteFile = opened.databaseFile,
                              .durability = opened.durability,
                              .busyTimeout = opened.busyTimeout,
                              .poolSize = opened.postgresConnections,
                              .postgresSessionOptions = opened.postgresSessionOptions});
    if (!store) {
        return store.error();
    }
    backend->store_ = std::move(store).value();
    // Tests whether a seed was given, not its value, so a seed of 0 also makes dealing repeatable.
    backend->random_ = backend->options_.seed ? std::make_unique<platform::Random>(*backend->options_.seed)
                                              : std::make_unique<platform::Random>();
    return backend;
}

// Members are initialised in the order the class declares them, so schedule_ can read settings_,
// already filled, where the parameter has been moved from.
Backend::Backend(Options options, ServerSettings settings, CardCatalog catalog)
    : options_(std::move(options)),
      settings_(std::move(settings)),
      catalog_(std::move(catalog)),
      schedule_(settings_.refreshMinutes) {
    RegisterCardFunctions(functions_);
    RegisterPlayerFunctions(functions_, settings_);
    RegisterEventFunctions(functions_);
    RegisterCashOutFunctions(functions_);
    RegisterProgressFunctions(functions_);
    RegisterRewardFunctions(functions_);
    RegisterBingoFunctions(functions_);
    // The lambda keeps `this`, so the table must not outlive the backend. Shifts add up: 60 and
    // then 30 seconds leave the clock 90000 ms ahead.
    RegisterDebugFunctions(functions_, options_.devMode, [this](int64_t seconds) {
        clockShiftMs_ += seconds * 1000;
        return NowMs();
    });
}

Backend::~Backend() {
    Stop();
}

void Backend::Stop() {
    // There is no store yet when Open fails to open one and the half-built backend is destroyed.
    // After an explicit Stop the destructor calls this again.
    if (store_) {
        store_->Stop();
    }
}

int64_t Backend::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(options_.clock().time_since_epoch())
               .count() +
           clockShiftMs_.load();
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
    // A static object, so the reference used as Invoke's default argument stays valid while the
    // call context holds its address.
    static const nlohmann::json none = nlohmann::json::object();
    return none;
}

Backend::Invocation Backend::Invoke(std::string_view function, const nlohmann::json& payload,
                                    const nlohmann::json& clientContext,
                                    const std::set<std::string>* socialLogins, const CallGuard& guard) {
    Invocation invocation;
    invocation.player = PlayerOf(payload);
    const auto found = functions_.find(function);
    if (found == functions_.end()) {
        invocation.status = Invocation::Status::UnknownFunction;
        invocation.message = fmt::format("Function not found: {}", function);
        return invocation;
    }
    const Function& called = found->second;
    // Read once, before the wait for the store, so a work run again sees the same time as its
    // first run.
    const int64_t now = NowMs();
    std::optional<uint32_t> seed;
    const auto drawSeed = [&] {
        // Drawn once per call: a work run again (its transaction forced back) deals as it did the first
        // time.
        if (!seed) {
            // The generator is shared between threads, while `seed` belongs to this call; the lock
            // covers just the draw.
            std::lock_guard lock(randomMutex_);
            seed = static_cast<uint32_t>(random_->NextNonNegative());
        }
        return *seed;
    };
    Answer answer(nullptr);
    const auto work = [&](Sql& sql) {
        // Comes before the handler in the same transaction, and again on each rerun, so logins it
        // fills in are there when the context is used.
        if (guard) {
            guard(sql);
        }
        CallRandom random(drawSeed);
        CallContext call{sql,       PlayerStore(sql), CardStore(sql), EventStore(sql), now,         random,
                         settings_, catalog_,         schedule_,      &clientContext,  socialLogins};
        // Each run overwrites the answer, so the one left is from the last run.
        answer = called.handler(call, Payload(payload));
    };
    // A savepoint lets one call's writes be undone alone. A function marked as refusing before it
    // writes has none to undo, so a handler changed to write first must lose that mark.
    const auto undo = called.refusesBeforeWriting ? Store::Undo::Batch : Store::Undo::Savepoint;
    const Store::Outcome outcome = store_->Run(work, options_.queueTimeout, undo);
    switch (outcome.kind) {
        case Store::Outcome::Kind::Done:
            // Take runs after the store has finished the work, so a throw here no longer undoes
            // it; it is reported as a service error and does not leave Invoke.
            try {
                invocation.body = answer.Take();
                invocation.status = Invocation::Status::Answered;
            } catch (const std::exception& error) {
                invocation.status = Invocation::Status::ServiceError;
                invocation.message = std::string("the answer could not be written: ") + error.what();
            }
            break;
        case Store::Outcome::Kind::Refused:
            invocation.status = Invocation::Status::FunctionError;
            invocation.errorType = outcome.errorType;
            invocation.message = outcome.message;
            invocation.body = {{"errorMessage", outcome.message}, {"errorType", outcome.errorType}};
            break;
        case Store::Outcome::Kind::Failed:
            invocation.status = Invocation::Status::ServiceError;
            invocation.message = outcome.message;
            break;
    }
    return invocation;
}

platform::Status Backend::Inspect(const std::function<void(Sql&)>& read) {
    return Transact(read);
}

platform::Result<std::string> Backend::LedgerMismatches() {
    std::string mismatches;
    // Assigned, not appended, so a read that runs twice does not list a player twice.
    const auto read = Inspect([&](Sql& sql) { mismatches = PlayerStore(sql).LedgerMismatches(); });
    if (!read) {
        return read.error();
    }
    return mismatches;
}

platform::Status Backend::Transact(const std::function<void(Sql&)>& work) {
    // Nothing tells whether `work` writes before it throws, hence the savepoint. Refused and
    // failed both become an Error with the message; the error type is dropped.
    const auto outcome = store_->Run(work, options_.queueTimeout, Store::Undo::Savepoint);
    if (outcome.kind != Store::Outcome::Kind::Done) {
        return platform::Error{outcome.message};
    }
    return {};
}

}  // namespace server
