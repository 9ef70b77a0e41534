#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/random/Random.h"
#include "server/ServerSettings.h"
#include "server/functions/CardCatalog.h"
#include "server/functions/Payload.h"
#include "server/functions/RefreshSchedule.h"
#include "server/storage/CardStore.h"
#include "server/storage/EventStore.h"
#include "server/storage/PlayerStore.h"
#include "server/storage/Sql.h"

namespace server {

// A call's random numbers, seeded only when the call first draws one: calls that never deal (most
// of them) take no seed, so a seeded server deals the same whatever else arrives between its deals.
class CallRandom {
  public:
    explicit CallRandom(std::function<uint32_t()> seed) : seed_(std::move(seed)) {}
    // A random source that is already seeded (tests, benchmarks).
    explicit CallRandom(platform::Random& random) : random_(&random) {}

    platform::Random& Get() {
        if (random_ == nullptr) {
            own_.emplace(seed_());
            random_ = &*own_;
        }
        return *random_;
    }

  private:
    std::function<uint32_t()> seed_;
    std::optional<platform::Random> own_;
    platform::Random* random_ = nullptr;
};

// What a backend function sees while it runs: the stores inside the call's transaction, the time the
// call arrived, and the server's fixed configuration. The work of a call is all or nothing, and may
// run again when the database forced its transaction back, so it computes only from what it reads.
struct CallContext {
    // For the stores a function makes for itself (payouts, support messages, ...).
    Sql& sql;
    PlayerStore players;
    CardStore cards;
    EventStore events;
    int64_t nowMs;
    CallRandom& random;
    const ServerSettings& settings;
    const CardCatalog& catalog;
    const RefreshSchedule& schedule;
    // The client context the call came with (an object); null or empty without one.
    const nlohmann::json* clientContext = nullptr;
    // The social users whose logins the signed call's identity showed the identity pool; null for a
    // call taken unsigned.
    const std::set<std::string>* socialLogins = nullptr;
};

// A function's answer: its JSON record, or a builder of it. A builder runs after the transaction, on
// the caller's thread, so that the one database thread spends its time on the database: a function
// whose answer is large (a player's state) reads its rows into plain values and leaves the JSON to
// the builder. A builder must not touch the database.
class Answer {
  public:
    // Implicit, so that a function may simply return its record.
    Answer(nlohmann::json body) : body_(std::move(body)) {}  // NOLINT(google-explicit-constructor)
    static Answer Later(std::function<nlohmann::json()> build) {
        Answer answer(nullptr);
        answer.build_ = std::move(build);
        return answer;
    }

    // The record, built now if it was left to a builder.
    nlohmann::json Take() { return build_ ? build_() : std::move(body_); }

  private:
    nlohmann::json body_;
    std::function<nlohmann::json()> build_;
};

// A function answers, or throws FunctionFailure.
using FunctionHandler = std::function<Answer(CallContext&, const Payload&)>;

struct Function {
    FunctionHandler handler;
    // Throws FunctionFailure only before its first write: its calls then need no savepoint of their
    // own (see TransactionRunner::Undo), which spares the busiest functions a copy of every page
    // they change.
    bool refusesBeforeWriting = false;
};
using FunctionTable = std::map<std::string, Function, std::less<>>;

}  // namespace server
