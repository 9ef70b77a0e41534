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
#include "server/storage/Query.h"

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

// The player id at `where` in the payload; empty when there is none.
std::string_view IdAt(const nlohmann::json& payload, const nlohmann::json::json_pointer& where) {
    try {
        if (payload.is_object() && payload.contains(where)) {
            const auto& id = payload.at(where);
            if (id.is_string()) {
                return id.get_ref<const std::string&>();
            }
        }
    } catch (const nlohmann::json::exception&) {
        // Not a path through this payload (a list where an object was expected, or the reverse).
    }
    return {};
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
    auto shards = ShardSet::Open({.file = backend->options_.databaseFile,
                                  .shards = backend->options_.shards,
                                  .busyTimeout = backend->options_.busyTimeout,
                                  .durability = backend->options_.durability});
    if (!shards) {
        return shards.error();
    }
    backend->shards_ = std::move(shards).value();
    for (size_t shard = 0; shard < backend->shards_->Count(); ++shard) {
        // Seeded alike: a player's deals do not depend on the file it lives in.
        backend->randoms_.push_back(backend->options_.seed
                                        ? std::make_unique<platform::Random>(*backend->options_.seed)
                                        : std::make_unique<platform::Random>());
    }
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
    if (shards_) {
        shards_->Stop();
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
    const auto work = [&](Database& database, size_t shard) {
        CallContext call{database,  PlayerStore(database), now,   *randoms_[shard], settings_, catalog_,
                         schedule_, shards_->homes(),      shard, &clientContext};
        answer = called.handler(call, Payload(payload));
    };
    const auto undo =
        called.refusesBeforeWriting ? TransactionRunner::Undo::Batch : TransactionRunner::Undo::Savepoint;
    const std::string_view player = IdAt(payload, called.player);
    const std::string_view newId = called.takesOver ? IdAt(payload, *called.takesOver) : std::string_view();
    TransactionRunner::Outcome outcome;
    if (!newId.empty()) {
        outcome = RunTakeover(player, newId, work, undo);
    } else {
        PlayerHomes& homes = shards_->homes();
        // Held until the answer: a takeover of this id waits for the call, and the call for it.
        std::shared_lock lock(homes.LockOf(player));
        const size_t shard = homes.FileOf(player);
        outcome = shards_->Runner(shard).Run([&](Database& database) { work(database, shard); },
                                             options_.queueTimeout, undo);
    }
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

TransactionRunner::Outcome Backend::RunTakeover(std::string_view player, std::string_view newId,
                                                const std::function<void(Database&, size_t)>& work,
                                                TransactionRunner::Undo undo) {
    PlayerHomes& homes = shards_->homes();
    // Both ids kept from other calls, their locks taken in one order.
    std::shared_mutex* locks[] = {&homes.LockOf(player), &homes.LockOf(newId)};
    std::sort(std::begin(locks), std::end(locks));
    std::unique_lock first(*locks[0]);
    std::unique_lock<std::shared_mutex> second;
    if (locks[1] != locks[0]) {
        second = std::unique_lock(*locks[1]);
    }
    const size_t shard = homes.FileOf(player);
    const size_t newHome = homes.FileOf(newId);
    bool placed = false;
    if (newHome != shard) {
        // The new id is free when no player has it in the file it leads to; then it lives in the
        // player's file from now on, where the call (refusing if the id is taken there) writes it
        // down with the move itself. Until then no other call of the id can run.
        bool taken = true;
        const auto read = shards_->Runner(newHome).Run(
            [&](Database& database) {
                Query query(database, "SELECT 1 FROM players WHERE user_id = ?1", newId);
                taken = query.Next();
            },
            options_.queueTimeout);
        if (read.kind != TransactionRunner::Outcome::Kind::Done) {
            return read;
        }
        if (!taken) {
            homes.Place(newId, shard);
            placed = true;
        }
    }
    auto outcome = shards_->Runner(shard).Run([&](Database& database) { work(database, shard); },
                                              options_.queueTimeout, undo);
    if (placed && outcome.kind != TransactionRunner::Outcome::Kind::Done) {
        homes.Forget(newId);
    }
    return outcome;
}

platform::Status Backend::Inspect(const std::function<void(Database&, size_t shard)>& read) {
    for (size_t shard = 0; shard < shards_->Count(); ++shard) {
        const auto outcome = shards_->Runner(shard).Run([&](Database& database) { read(database, shard); },
                                                        options_.queueTimeout);
        if (outcome.kind != TransactionRunner::Outcome::Kind::Done) {
            return platform::Error{outcome.message};
        }
    }
    return {};
}

platform::Status Backend::Inspect(const std::function<void(Database&)>& read) {
    return Inspect([&](Database& database, size_t) { read(database); });
}

size_t Backend::Shards() const {
    return shards_->Count();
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
    const auto outcome = shards_->Runner(0).Run(work, options_.queueTimeout);
    if (outcome.kind != TransactionRunner::Outcome::Kind::Done) {
        return platform::Error{outcome.message};
    }
    return {};
}

}  // namespace server
