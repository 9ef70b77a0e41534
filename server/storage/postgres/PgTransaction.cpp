#include "server/storage/postgres/PgTransaction.h"

#include <algorithm>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "platform/log/Log.h"

namespace server {

namespace {

struct Attempt {
    PgStatus outcome;
    // Nothing of it was committed, and running it again may succeed.
    bool again = false;
};

// One attempt: begin, body, commit; rolled back on any failure.
Attempt RunOnce(PgConnection& connection, PgIsolation isolation,
                const std::function<PgStatus(PgConnection&)>& body) {
    if (auto begun = connection.Begin(isolation); !begun) {
        return {begun, connection.Broken() || begun.error().Retryable()};
    }
    PgStatus done = body(connection);
    if (done) {
        PgStatus committed = connection.Commit();
        if (!committed && connection.Broken()) {
            // The commit may have reached the server before the connection went: running the body
            // again could do its work twice.
            PgError error = committed.error();
            error.message = "the commit's outcome is unknown: " + error.message;
            return {error, false};
        }
        return {committed, !committed && committed.error().Retryable()};
    }
    // A connection lost before the commit took the transaction with it: safe to run again on
    // another. One the rollback fails on is broken too, and the pool drops it when it comes back.
    const bool lost = connection.Broken();
    if (!lost) {
        auto rolledBack = connection.Rollback();
    }
    return {done, lost || done.error().Retryable()};
}

}  // namespace

std::chrono::microseconds RetryPause(int attempt) {
    thread_local std::minstd_rand random{std::random_device{}()};
    const int ceiling = std::min(50'000, 500 << std::min(attempt, 6));
    return std::chrono::microseconds(std::uniform_int_distribution<int>(0, ceiling)(random));
}

PgStatus RunTransaction(PgPool& pool, const PgTransactionOptions& options,
                        const std::function<PgStatus(PgConnection&)>& body) {
    const int attempts = std::max(1, options.maxAttempts);
    for (int attempt = 1;; ++attempt) {
        Attempt attempted = [&]() -> Attempt {
            auto lease = pool.Checkout(options.checkoutTimeout);
            if (!lease) {
                return {lease.error(), false};
            }
            return RunOnce(**lease, options.isolation, body);
        }();
        const PgStatus& outcome = attempted.outcome;
        if (outcome || !attempted.again) {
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
        std::this_thread::sleep_for(RetryPause(attempt));
    }
}

}  // namespace server
