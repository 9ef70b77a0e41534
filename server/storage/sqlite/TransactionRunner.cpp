#include "server/storage/sqlite/TransactionRunner.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/log/Log.h"
#include "server/storage/CallRefused.h"
#include "server/storage/Query.h"
#include "server/storage/sqlite/SqliteSession.h"

namespace server {
namespace {

// How long a restart of the log waits for the checkpoint thread's pass before copying it all here.
constexpr auto kCopyAheadPatience = std::chrono::seconds(2);

}  // namespace

struct TransactionRunner::Job {
    enum class State { Queued, Running, Finished, Abandoned };

    Work work;
    Undo undo = Undo::Savepoint;
    std::atomic<State> state{State::Queued};
    Outcome outcome;
    // Set with the outcome. A plain condition rather than a semaphore: the library's timed semaphore
    // wait spins through sched_yield() before it sleeps, and with a caller waiting per connection
    // those yields hand the processor away on a busy machine. The notify comes after the unlock, so
    // the woken caller never waits for the answering thread's lock.
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;

    void Answer(Outcome answered) {
        {
            std::lock_guard lock(mutex);
            outcome = std::move(answered);
            finished = true;
        }
        wake.notify_one();
    }

    // Queued -> to; false when the caller gave up first (or the runner took it).
    bool Claim(State to) {
        State expected = State::Queued;
        return state.compare_exchange_strong(expected, to);
    }
};

TransactionRunner::TransactionRunner(std::unique_ptr<Database> database)
    : TransactionRunner(std::move(database), Limits()) {}

TransactionRunner::TransactionRunner(std::unique_ptr<Database> database, Limits limits)
    : database_(std::move(database)), limits_(limits), nextRestartFrames_(limits.logRestartFrames) {
    limits_.maxBatch = std::max<size_t>(limits_.maxBatch, 1);
    if (limits_.checkpointInterval.count() > 0) {
        checkpointer_ = std::make_unique<WalCheckpointer>(database_->File(), limits_.checkpointInterval);
    }
    database_->DeferLogSyncs();
    // Without syncs to wait for, the database thread answers its batches itself.
    const int syncThreads = database_->SyncsDeferred() ? std::max(limits_.syncThreads, 1) : 0;
    for (int i = 0; i < syncThreads; ++i) {
        answerers_.emplace_back([this] {
            pthread_setname_np(pthread_self(), "tx-answer");
            AnswerLoop();
        });
    }
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "tx-runner");
        Loop();
    });
}

TransactionRunner::~TransactionRunner() {
    Stop();
}

TransactionRunner::Outcome TransactionRunner::Run(Work work, std::chrono::milliseconds queueTimeout,
                                                  Undo undo) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    job->undo = undo;
    bool runHere = false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return {Outcome::Kind::Failed, "", "the server is stopping"};
        }
        // Nobody writing and nobody waiting: a batch of this call alone, run on this thread, costs
        // the hand-overs to the database thread and back (each a thread woken) and no grouping.
        if (!writing_ && queue_.empty()) {
            writing_ = true;
            runHere = true;
        } else {
            queue_.push_back(job);
        }
    }
    if (runHere) {
        std::deque<std::shared_ptr<Job>> alone{job};
        RunBatch(alone, Answer::Here);
        KeepLogShort();
        {
            std::lock_guard lock(mutex_);
            writing_ = false;
        }
        // Calls that queued up meanwhile, or a Stop waiting for the writing to end.
        wake_.notify_all();
        std::lock_guard lock(job->mutex);
        return std::move(job->outcome);
    }
    wake_.notify_one();

    std::unique_lock lock(job->mutex);
    if (!job->wake.wait_for(lock, queueTimeout, [&] { return job->finished; })) {
        if (job->Claim(Job::State::Abandoned)) {
            // Never started: the runner skips it, so the work's captures may go out of scope now.
            return {Outcome::Kind::Failed, "",
                    "the database did not reach this call within " + std::to_string(queueTimeout.count()) +
                        " ms"};
        }
        // Started: a running call ends (its statements wait at most the busy timeout).
        job->wake.wait(lock, [&] { return job->finished; });
    }
    return std::move(job->outcome);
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
        thread_.join();
    }
    // A call running on its caller's thread ends before the database goes.
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return !writing_; });
    }
    // The batches already committed are synced and answered before the answerer ends.
    {
        std::lock_guard lock(committedMutex_);
        answererStopping_ = true;
    }
    committedWake_.notify_all();
    for (auto& answerer : answerers_) {
        if (answerer.joinable()) {
            answerer.join();
        }
    }
    checkpointer_.reset();
    {
        std::lock_guard lock(mutex_);
        left.swap(queue_);
    }
    std::vector<std::shared_ptr<Job>> jobs(left.begin(), left.end());
    Finish(jobs, std::vector<Outcome>(jobs.size(), {Outcome::Kind::Failed, "", "the server is stopping"}));
}

void TransactionRunner::Loop() {
    for (;;) {
        std::deque<std::shared_ptr<Job>> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || (!queue_.empty() && !writing_); });
            if (stopping_) {
                // Calls already queued are answered by Stop().
                return;
            }
            while (!queue_.empty() && batch.size() < limits_.maxBatch) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
            writing_ = true;
        }
        RunBatch(batch, Answer::AfterSync);
        KeepLogShort();
        std::lock_guard lock(mutex_);
        writing_ = false;
    }
}

void TransactionRunner::KeepLogShort() {
    const int frames = database_->LogFrames();
    if (frames < limits_.logRestartFrames) {
        nextRestartFrames_ = limits_.logRestartFrames;
        return;
    }
    if (frames < nextRestartFrames_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (checkpointer_ && !copyAhead_) {
        // The bulk of the copy, and of the log's sync that comes first, off this thread.
        copyAhead_ = true;
        copyAheadAfterPass_ = checkpointer_->PassesBegun();
        copyAheadSince_ = now;
        checkpointer_->Hurry();
        return;
    }
    // A checkpoint thread that cannot open the database never finishes a pass; stop waiting.
    if (checkpointer_ && checkpointer_->PassesFinished() <= copyAheadAfterPass_ &&
        now - copyAheadSince_ < kCopyAheadPatience) {
        return;
    }
    copyAhead_ = false;
    nextRestartFrames_ = frames + std::max(limits_.logRestartFrames / 4, 1);
    try {
        database_->Checkpoint();
    } catch (const std::exception& error) {
        platform::log::Warning("server - the database thread could not copy the log: {}", error.what());
    }
}

void TransactionRunner::AnswerLoop() {
    for (;;) {
        std::vector<Committed> ready;
        {
            std::unique_lock lock(committedMutex_);
            committedWake_.wait(lock, [&] { return answererStopping_ || !committed_.empty(); });
            if (committed_.empty()) {
                return;
            }
            ready.swap(committed_);
        }
        const std::string failure = SyncCommitted();
        for (auto& batch : ready) {
            if (!failure.empty()) {
                batch.outcomes.assign(batch.jobs.size(), {Outcome::Kind::Failed, "", failure});
            }
            Finish(batch.jobs, std::move(batch.outcomes));
        }
    }
}

std::string TransactionRunner::SyncCommitted() {
    try {
        database_->SyncLog();
    } catch (const std::exception& error) {
        // The batches are visible to later calls but may not survive a power cut; their callers
        // hear that it failed, and a retried claim finds its spin already claimed.
        platform::log::Error("server - committed calls were not confirmed by the disk: {}", error.what());
        return std::string("the disk did not confirm the commit: ") + error.what();
    }
    return {};
}

void TransactionRunner::Finish(const std::vector<std::shared_ptr<Job>>& jobs, std::vector<Outcome> outcomes) {
    for (size_t i = 0; i < jobs.size(); ++i) {
        Job& job = *jobs[i];
        // Jobs that never ran are claimed here; an abandoned one has no caller left.
        if (job.state == Job::State::Running || job.Claim(Job::State::Running)) {
            job.state = Job::State::Finished;
            job.Answer(std::move(outcomes[i]));
        }
    }
}

TransactionRunner::Outcome TransactionRunner::RunWithoutSavepoint(Job& job) {
    Database& database = *database_;
    const int64_t changesBefore = database.TotalChanges();
    try {
        job.work(database);
        return {Outcome::Kind::Done, "", ""};
    } catch (const CallRefused& failure) {
        if (database.TotalChanges() != changesBefore) {
            throw std::logic_error(std::string("a call refused after it had written, without a savepoint: ") +
                                   failure.what());
        }
        return {Outcome::Kind::Refused, failure.type(), failure.what()};
    } catch (const std::exception& error) {
        // Nothing written (a read failed), nothing to take back; otherwise the batch goes.
        if (database.TotalChanges() != changesBefore) {
            throw;
        }
        return {Outcome::Kind::Failed, "", error.what()};
    }
}

void TransactionRunner::RunBatch(std::deque<std::shared_ptr<Job>>& batch, Answer answer) {
    std::vector<std::shared_ptr<Job>> running;
    for (auto& job : batch) {
        if (job->Claim(Job::State::Running)) {
            running.push_back(job);
        }
    }
    if (running.empty()) {
        return;
    }
    // Callers hear only when the batch is over and synced, so a failed commit can still change their
    // answers.
    std::vector<Outcome> outcomes(running.size());
    Database& database = *database_;
    SqliteSession session(database);
    auto failAll = [&](const std::string& message) {
        Finish(running, std::vector<Outcome>(running.size(), {Outcome::Kind::Failed, "", message}));
    };

    try {
        Write(session, "BEGIN IMMEDIATE");
    } catch (const std::exception& error) {
        platform::log::Error("server - cannot begin a transaction: {}", error.what());
        failAll(std::string("the database cannot begin a transaction: ") + error.what());
        return;
    }

    // On some errors (a full disk, an I/O error) SQLite rolls the whole transaction back by itself;
    // the calls after would then run and commit one by one while their batch is answered as failed.
    auto requireTransaction = [&](const Outcome& outcome) {
        if (!database.InTransaction()) {
            throw std::runtime_error("the database rolled the transaction back after: " + outcome.message);
        }
    };
    try {
        for (size_t i = 0; i < running.size(); ++i) {
            if (running[i]->undo == Undo::Batch) {
                outcomes[i] = RunWithoutSavepoint(*running[i]);
                requireTransaction(outcomes[i]);
                continue;
            }
            Write(session, "SAVEPOINT call");
            try {
                running[i]->work(database);
                Write(session, "RELEASE call");
                outcomes[i] = {Outcome::Kind::Done, "", ""};
            } catch (const CallRefused& failure) {
                outcomes[i] = {Outcome::Kind::Refused, failure.type(), failure.what()};
            } catch (const std::exception& error) {
                outcomes[i] = {Outcome::Kind::Failed, "", error.what()};
            }
            requireTransaction(outcomes[i]);
            if (outcomes[i].kind != Outcome::Kind::Done) {
                Write(session, "ROLLBACK TO call");
                Write(session, "RELEASE call");
            }
        }
        Write(session, "COMMIT");
    } catch (const std::exception& error) {
        // The transaction itself broke (a savepoint could not roll back, a call without one failed
        // after writing, or the commit failed): nothing of this batch is kept.
        platform::log::Error("server - a batch of {} calls was rolled back: {}", running.size(),
                             error.what());
        try {
            if (database.InTransaction()) {
                Write(session, "ROLLBACK");
            }
        } catch (const std::exception& rollback) {
            platform::log::Error("server - rollback failed too: {}", rollback.what());
        }
        failAll(std::string("the database could not commit the call: ") + error.what());
        return;
    }

    if (answer == Answer::Here || answerers_.empty()) {
        if (auto failure = SyncCommitted(); !failure.empty()) {
            outcomes.assign(running.size(), {Outcome::Kind::Failed, "", failure});
        }
        Finish(running, std::move(outcomes));
        return;
    }
    {
        std::lock_guard lock(committedMutex_);
        committed_.push_back({std::move(running), std::move(outcomes)});
    }
    committedWake_.notify_one();
}

}  // namespace server
