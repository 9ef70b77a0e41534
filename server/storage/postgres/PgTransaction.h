#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "server/storage/postgres/PgPool.h"

namespace server {

struct PgTransactionOptions {
    // Named in the log line of a retry.
    std::string name = "transaction";
    PgIsolation isolation = PgIsolation::ReadCommitted;
    // Runs in all, the first included.
    int maxAttempts = 5;
    // For each attempt's checkout.
    std::chrono::milliseconds checkoutTimeout{5000};
};

// Runs `body` in a transaction on a pooled connection and commits it. A serialization failure or a
// deadlock (of the body's statements or of the commit), or the connection lost before the commit
// was sent, rolls back and runs the whole body again, on a fresh snapshot (and connection), after a
// short random pause, up to maxAttempts in all, with a log line per retry; any other failure (the
// body's own included) rolls back and is answered as it is. A connection lost during the commit is
// not retried: the commit may have happened, and the error says its outcome is unknown. The body
// may run more than once, so whatever it computes must come from what it reads in this attempt.
// How long to wait before attempt `attempt` + 1 of a transaction that collided with another: random,
// so that the two do not collide again in step, and longer with every attempt.
std::chrono::microseconds RetryPause(int attempt);

PgStatus RunTransaction(PgPool& pool, const PgTransactionOptions& options,
                        const std::function<PgStatus(PgConnection&)>& body);

}  // namespace server
