/*
 * Runs database work from many calling threads on one thread of its own, so that calls waiting
 * together share one transaction and one commit. Run queues a job and blocks; Loop takes a batch
 * from the queue, RunBatch executes it with a savepoint around each job, and Finish hands every
 * caller its outcome after the commit. The runner's mutex_ guards the queue and the stop flag,
 * while each job's own mutex guards its state and outcome. Stop ends the thread first and then
 * answers whatever is still queued.
 */
#include "server/TransactionRunner.h"

#include <exception>
#include <utility>

#include "platform/log/Log.h"
#include "server/FunctionFailure.h"
#include "server/Query.h"

namespace server {

// Shared by the waiting caller and the runner, since a caller that times out leaves while its job
// is still in the queue. A job leaves Queued once: to Running, to Abandoned, or straight to
// Finished when Stop answers it.
struct TransactionRunner::Job {
    enum class State { Queued, Running, Finished, Abandoned };

    Work work;
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Queued;
    Outcome outcome;
};

// A batch limit of 0 becomes 1, because Loop would otherwise take nothing from a filled queue and
// spin.
TransactionRunner::TransactionRunner(std::unique_ptr<Database> database, size_t maxBatch)
    : database_(std::move(database)), maxBatch_(maxBatch == 0 ? 1 : maxBatch) {
    thread_ = std::thread([this] { Loop(); });
}

TransactionRunner::~TransactionRunner() {
    Stop();
}

TransactionRunner::Outcome TransactionRunner::Run(Work work, std::chrono::milliseconds queueTimeout) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    {
        std::lock_guard lock(mutex_);
        // Tested under the lock that also covers the push, so a job is either refused here or seen
        // by Stop.
        if (stopping_) {
            return {Outcome::Kind::Failed, "", "the server is stopping"};
        }
        queue_.push_back(job);
    }
    wake_.notify_one();

    std::unique_lock lock(job->mutex);
    // Turning Running sends no notification, so this wait can last the whole timeout before the
    // state is tested again. With a timeout of 500 ms, a job started at 100 ms and finished at
    // 2000 ms passes this wait at 500 and the next at 2000.
    if (!job->changed.wait_for(lock, queueTimeout, [&] { return job->state != Job::State::Queued; })) {
        // Not started: the runner skips it, so the work's captures may go out of scope now.
        job->state = Job::State::Abandoned;
        return {
            Outcome::Kind::Failed, "",
            "the database did not reach this call within " + std::to_string(queueTimeout.count()) + " ms"};
    }
    // No time limit here: the running work may still use the caller's captures.
    job->changed.wait(lock, [&] { return job->state == Job::State::Finished; });
    return job->outcome;
}

void TransactionRunner::Stop() {
    std::deque<std::shared_ptr<Job>> left;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !thread_.joinable()) {
            return;
        }
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        // The batch in progress ends normally before the leftovers are collected.
        thread_.join();
    }
    {
        std::lock_guard lock(mutex_);
        left.swap(queue_);
    }
    for (auto& job : left) {
        Finish(*job, {Outcome::Kind::Failed, "", "the server is stopping"});
    }
}

void TransactionRunner::Loop() {
    for (;;) {
        std::deque<std::shared_ptr<Job>> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                // Calls already queued are answered by Stop().
                return;
            }
            while (!queue_.empty() && batch.size() < maxBatch_) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        RunBatch(batch);
    }
}

void TransactionRunner::Finish(Job& job, Outcome outcome) {
    {
        std::lock_guard lock(job.mutex);
        if (job.state == Job::State::Abandoned) {
            return;
        }
        job.outcome = std::move(outcome);
        job.state = Job::State::Finished;
    }
    job.changed.notify_all();
}

void TransactionRunner::RunBatch(std::deque<std::shared_ptr<Job>>& batch) {
    std::deque<std::shared_ptr<Job>> running;
    for (auto& job : batch) {
        std::lock_guard lock(job->mutex);
        if (job->state == Job::State::Queued) {
            job->state = Job::State::Running;
            running.push_back(job);
        }
    }
    if (running.empty()) {
        return;
    }
    // Each job notifies only when the batch is over, so a failed commit can still change its answer.
    std::vector<Outcome> outcomes(running.size());
    Database& database = *database_;
    auto failAll = [&](const std::string& message) {
        for (size_t i = 0; i < running.size(); ++i) {
            Finish(*running[i], {Outcome::Kind::Failed, "", message});
        }
    };

    try {
        // IMMEDIATE takes SQLite's write lock now, so a lock conflict shows before any work has
        // run.
        Query(database, "BEGIN IMMEDIATE").Run();
    } catch (const std::exception& error) {
        platform::log::Error("server - cannot begin a transaction: {}", error.what());
        failAll(std::string("the database cannot begin a transaction: ") + error.what());
        return;
    }

    try {
        for (size_t i = 0; i < running.size(); ++i) {
            // If the second of three jobs throws, only its writes are undone; the first and third
            // still commit.
            Query(database, "SAVEPOINT call").Run();
            try {
                running[i]->work(database);
                Query(database, "RELEASE call").Run();
                outcomes[i] = {Outcome::Kind::Done, "", ""};
            } catch (const FunctionFailure& failure) {
                // ROLLBACK TO undoes the writes but leaves the savepoint open, so the RELEASE
                // after it is needed too.
                Query(database, "ROLLBACK TO call").Run();
                Query(database, "RELEASE call").Run();
                outcomes[i] = {Outcome::Kind::Refused, failure.type(), failure.what()};
            } catch (const std::exception& error) {
                Query(database, "ROLLBACK TO call").Run();
                Query(database, "RELEASE call").Run();
                outcomes[i] = {Outcome::Kind::Failed, "", error.what()};
            }
        }
        Query(database, "COMMIT").Run();
    } catch (const std::exception& error) {
        // The transaction itself broke (a savepoint could not roll back, or the commit failed):
        // nothing of this batch is kept.
        platform::log::Error("server - a batch of {} calls was rolled back: {}", running.size(),
                             error.what());
        try {
            // This can fail harmlessly when SQLite has already ended the transaction itself, hence
            // the separate try.
            Query(database, "ROLLBACK").Run();
        } catch (const std::exception& rollback) {
            platform::log::Error("server - rollback failed too: {}", rollback.what());
        }
        failAll(std::string("the database could not commit the call: ") + error.what());
        return;
    }

    for (size_t i = 0; i < running.size(); ++i) {
        Finish(*running[i], std::move(outcomes[i]));
    }
}

}  // namespace server
