/*
 * Shares a fixed number of PostgreSQL connections among threads by counting places: out_ plus the
 * idle connections never exceeds size_, and a shortfall is room to open one. Checkout takes a
 * place under the mutex, then tests or opens the connection with the mutex released, so a slow
 * server does not hold up other threads. A lease's end leads to Free, which serves a waiter or
 * refills idle_.
 */
#include "server/storage/postgres/PgPool.h"

#include <algorithm>
#include <cassert>

#include <fmt/format.h>

#include "platform/log/Log.h"

namespace server {

PgPool::Lease::Lease(PgPool* pool, std::unique_ptr<PgConnection> connection)
    : pool_(pool), connection_(std::move(connection)) {}

// The moved-from lease keeps its pool_ but has a null connection_, so its GiveBack does nothing.
PgPool::Lease::Lease(Lease&& other) noexcept
    : pool_(other.pool_), connection_(std::move(other.connection_)) {}

PgPool::Lease& PgPool::Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        GiveBack();
        pool_ = other.pool_;
        connection_ = std::move(other.connection_);
    }
    return *this;
}

PgPool::Lease::~Lease() {
    GiveBack();
}

void PgPool::Lease::GiveBack() {
    if (connection_) {
        pool_->GiveBack(std::move(connection_));
    }
}

PgPool::PgPool(PgConnectOptions options, size_t size) : options_(std::move(options)), size_(size) {}

PgPool::~PgPool() {
    assert(out_ == 0 && "every lease ends before its pool");
}

PgResult<std::unique_ptr<PgPool>> PgPool::Open(const PgConnectOptions& options, size_t size) {
    if (size == 0) {
        return PgError{"", "a connection pool needs at least one connection"};
    }
    std::unique_ptr<PgPool> pool(new PgPool(options, size));
    for (size_t index = 0; index < size; ++index) {
        auto connection = PgConnection::Open(options);
        if (!connection) {
            return connection.error();
        }
        pool->idle_.push_back(std::move(*connection));
    }
    pool->opened_ = size;
    return pool;
}

// With size 3 and one reconnection, opened_ is 4 and the answer 1.
size_t PgPool::Replaced() const {
    std::lock_guard lock(mutex_);
    return opened_ - size_;
}

PgResult<PgPool::Lease> PgPool::Checkout(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_ptr<PgConnection> connection;
    {
        std::unique_lock lock(mutex_);
        // With size 4, three out and none idle, 3 + 0 < 4 lets this checkout take the fourth place
        // with no connection yet; it is opened below.
        if (waiters_.empty() && (!idle_.empty() || out_ + idle_.size() < size_)) {
            ++out_;
            if (!idle_.empty()) {
                connection = std::move(idle_.back());
                idle_.pop_back();
            }
        } else {
            Waiter waiter;
            waiters_.push_back(&waiter);
            // Returns `served` even at the deadline, so a connection handed over at the last
            // moment is kept. On a timeout the waiter, a local, must leave the queue before it
            // goes out of scope.
            if (!waiter.turn.wait_until(lock, deadline, [&] { return waiter.served; })) {
                std::erase(waiters_, &waiter);
                return PgError{"", fmt::format("no PostgreSQL connection free within {} ms (all {} in use)",
                                               timeout.count(), size_)};
            }
            // Counted out already by whoever handed it over.
            connection = std::move(waiter.connection);
        }
    }
    if (connection && !connection->Alive()) {
        platform::log::Warning(
            "postgres - a pooled connection was found closed by the server; opening another");
        connection.reset();
    }
    if (!connection) {
        PgConnectOptions options = options_;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // With a connectTimeout of 5000, 1200 ms left gives 1200, 8000 gives 5000, and a deadline
        // already past gives 1.
        options.connectTimeout = std::clamp(left, std::chrono::milliseconds(1), options_.connectTimeout);
        auto opened = PgConnection::Open(options);
        std::lock_guard lock(mutex_);
        if (!opened) {
            // Gives the place up and offers it to the next waiter, who would otherwise sleep on
            // beside free room.
            --out_;
            Free(nullptr);
            return opened.error();
        }
        ++opened_;
        connection = std::move(*opened);
    }
    return Lease(this, std::move(connection));
}

void PgPool::GiveBack(std::unique_ptr<PgConnection> connection) {
    // A transaction left open would hand its locks and its half-done work to the next user.
    if (!connection->Broken() && connection->InTransaction() && !connection->Rollback()) {
        connection.reset();
    }
    if (connection && connection->Broken()) {
        connection.reset();
    }
    // Locked only after the rollback, which is a round trip to the server.
    std::lock_guard lock(mutex_);
    --out_;
    Free(std::move(connection));
}

void PgPool::Free(std::unique_ptr<PgConnection> connection) {
    if (!waiters_.empty() && (connection || out_ + idle_.size() < size_)) {
        Waiter* first = waiters_.front();
        waiters_.pop_front();
        ++out_;
        first->connection = std::move(connection);
        first->served = true;
        // Notified under the lock: the waiter cannot wake and destroy its condition variable
        // before this call is done.
        first->turn.notify_one();
        return;
    }
    if (connection) {
        idle_.push_back(std::move(connection));
    }
}

}  // namespace server
