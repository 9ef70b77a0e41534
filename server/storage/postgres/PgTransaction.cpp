#include "server/storage/postgres/PgTransaction.h"

#include <algorithm>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "platform/log/Log.h"

namespace server {

namespace {

// One attempt: begin, body, commit; rolled back on any failure.
PgStatus RunOnce(PgConnection& connection, PgIsolation isolation,
                 const std::function<PgStatus(PgConnection&)>& body) {
    if (auto begun = connection.Begin(isolation); !begun) {
        return begun;
    }
    PgStatus done = body(connection);
    if (done) {
        return connection.Commit();
    }
    // A connection the rollback fails on is broken, and the pool drops it when it comes back.
    if (!connection.Broken()) {
        auto rolledBack = connection.Rollback();
    }
    return done;
}

// Spreads the retries of transactions that collided, so that they do not collide again in step.
std::chrono::microseconds Pause(int attempt) {
    thread_local std::minstd_rand random{std::random_device{}()};
    const int ceiling = std::min(50'000, 500 << std::min(attempt, 6));
    return std::chrono::microseconds(std::uniform_int_distribution<int>(0, ceiling)(random));
}

}  // namespace

PgStatus RunTransaction(PgPool& pool, const PgTransactionOptions& options,
                        const std::function<PgStatus(PgConnection&)>& body) {
    const int attempts = std::max(1, options.maxAttempts);
    for (int attempt = 1;; ++attempt) {
        PgStatus outcome = [&]() -> PgStatus {
            auto lease = pool.Checkout(options.checkoutTimeout);
            if (!lease) {
                return lease.error();
            }
            return RunOnce(**lease, options.isolation, body);
        }();
        if (outcome || !outcome.error().Retryable()) {
            return outcome;
        }
        if (attempt == attempts) {
            PgError error = outcome.error();
            error.message =
                fmt::format("{} gave up after {} attempts: {}", options.name, attempts, error.message);
            return error;
        }
        platform::log::Warning("postgres - {} retried (attempt {} of {}) after {}", options.name, attempt + 1,
                               attempts, outcome.error().Text());
        std::this_thread::sleep_for(Pause(attempt));
    }
}

}  // namespace server
