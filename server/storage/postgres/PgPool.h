#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "server/storage/postgres/PgConnection.h"

namespace server {

// A fixed number of connections to one database, handed out one user at a time. A checkout waits
// at most its timeout; a connection found dead (the server ended its session) or given back broken
// or in the middle of a transaction is closed, and its place is filled by a new one when next asked
// for. The pool must outlive every lease. Safe from any thread.
class PgPool {
  public:
    // A checked-out connection, given back when the lease ends.
    class Lease {
      public:
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();

        PgConnection& operator*() const { return *connection_; }
        PgConnection* operator->() const { return connection_.get(); }

      private:
        friend class PgPool;
        Lease(PgPool* pool, std::unique_ptr<PgConnection> connection);
        void GiveBack();

        PgPool* pool_;
        std::unique_ptr<PgConnection> connection_;
    };

    // Opens all `size` connections now, so that a wrong address or password stops the caller at once.
    static PgResult<std::unique_ptr<PgPool>> Open(const PgConnectOptions& options, size_t size);
    ~PgPool();
    PgPool(const PgPool&) = delete;
    PgPool& operator=(const PgPool&) = delete;

    PgResult<Lease> Checkout(std::chrono::milliseconds timeout);

    size_t Size() const { return size_; }
    // Connections opened after the first ones, in place of lost ones.
    size_t Replaced() const;

  private:
    PgPool(PgConnectOptions options, size_t size);
    void GiveBack(std::unique_ptr<PgConnection> connection);

    // A checkout waiting its turn. Returned connections go to the longest waiting first, handed over
    // directly, so that under load no newcomer takes a connection ahead of those already waiting.
    struct Waiter {
        std::condition_variable turn;
        bool served = false;
        // What it is given: a connection, or none with the room to open one.
        std::unique_ptr<PgConnection> connection;
    };
    // Under the lock: a connection (or, with none, the room for one) becomes free; it goes to the
    // first waiter, or back to the idle ones.
    void Free(std::unique_ptr<PgConnection> connection);

    const PgConnectOptions options_;
    const size_t size_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    std::deque<Waiter*> waiters_;
    // Leased, or being opened for a checkout.
    size_t out_ = 0;
    size_t opened_ = 0;
};

}  // namespace server
