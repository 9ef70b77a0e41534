#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/Store.h"
#include "server/storage/sqlite/Database.h"
#include "server/storage/sqlite/WalCheckpointer.h"

namespace server {

// Runs every function call against the database on one thread, in group commits: the calls that
// queued up while the last batch ran go together in one transaction, each inside its own savepoint.
// A call's changes are therefore all or nothing (a refused call rolls back to its savepoint and
// leaves the others alone). Other threads sync the committed batches to the disk and only then
// answer their callers, while the first already runs the next batch: one sync covers every batch
// committed before it began, so the server stays durable under load without waiting on the disk
// between batches. A call that finds nobody writing and nobody queued runs at once on its caller's
// thread, syncs there and returns: alone, it has nothing to be grouped with.
class TransactionRunner {
  public:
    using Outcome = Store::Outcome;
    using Work = std::function<void(Database&)>;

    // Savepoint: the call runs in a savepoint of its own, so a failure at any point takes back its
    // changes and no one else's. Batch: the call refuses (CallRefused) only before its first write,
    // so it runs without a savepoint (which costs a copy of every page it changes); a failure after a
    // write (the database failing, or a function breaking that promise) rolls back the whole batch,
    // and every call in it fails.
    using Undo = Store::Undo;

    struct Limits {
        size_t maxBatch = 256;
        // How often the checkpoint thread copies the log into the database file; zero: no
        // checkpoint thread (the database checkpoints by itself, or the limit below does it all).
        std::chrono::milliseconds checkpointInterval{100};
        // The write-ahead log starts again from its beginning only at a transaction that finds it
        // wholly copied into the database file. Under steady load the checkpoint thread never lets
        // that happen (the writer's next transaction has always begun), so once the log holds this
        // many frames (a page each) the database thread has the checkpoint thread copy at once,
        // then copies the rest, a batch or two, itself between two batches.
        int logRestartFrames = 32768;
        // Syncs in flight at once. While one sync runs, the batches committed after it began wait
        // for the next; with several, a batch's sync starts as soon as it is committed. The kernel
        // and the disk merge the overlapping flushes of one file, so a few cost little more than
        // one (measured on one file: 4 served about twice the synced claims per second of 1, and 8
        // no more than 4).
        int syncThreads = 4;
    };

    explicit TransactionRunner(std::unique_ptr<Database> database);
    TransactionRunner(std::unique_ptr<Database> database, Limits limits);
    ~TransactionRunner();
    TransactionRunner(const TransactionRunner&) = delete;
    TransactionRunner& operator=(const TransactionRunner&) = delete;

    // Queues the work and waits for its batch to commit. `queueTimeout` bounds the wait before the
    // work starts; once started, a call runs to its end (its statements wait at most the database's
    // busy timeout). Safe from any thread.
    Outcome Run(Work work, std::chrono::milliseconds queueTimeout, Undo undo = Undo::Savepoint);

    // Answers every queued call with Failed and joins the thread. Later Runs fail at once.
    void Stop();

  private:
    struct Job;

    // Jobs whose batch has committed, with their outcomes, waiting for the sync.
    struct Committed {
        std::vector<std::shared_ptr<Job>> jobs;
        std::vector<Outcome> outcomes;
    };

    // Who answers a committed batch: the caller's own thread (after syncing it there), or the sync
    // threads (the database thread itself when nothing is synced).
    enum class Answer { Here, AfterSync };

    void Loop();
    void RunBatch(std::deque<std::shared_ptr<Job>>& batch, Answer answer);
    // Makes what is committed durable as the database's durability asks; the failure's text, if any.
    std::string SyncCommitted();
    // A call of Undo::Batch; throws what the batch must be rolled back for.
    Outcome RunWithoutSavepoint(Job& job);
    void AnswerLoop();
    // Gives each job that still has a caller its outcome and wakes the caller.
    void Finish(const std::vector<std::shared_ptr<Job>>& jobs, std::vector<Outcome> outcomes);

    // Restarts the log once it has grown past its limit.
    void KeepLogShort();

    std::unique_ptr<Database> database_;
    Limits limits_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    // The log's size at which the next restart is tried: a restart that did not happen (another
    // reader held the log) is tried again only after a little more growth.
    int nextRestartFrames_ = 0;
    // Set while the checkpoint thread copies ahead of a restart.
    bool copyAhead_ = false;
    uint64_t copyAheadAfterPass_ = 0;
    std::chrono::steady_clock::time_point copyAheadSince_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool stopping_ = false;
    // Someone (the database thread, or a caller on its own thread) has the database.
    bool writing_ = false;

    std::mutex committedMutex_;
    std::condition_variable committedWake_;
    std::vector<Committed> committed_;
    bool answererStopping_ = false;

    std::thread thread_;
    std::vector<std::thread> answerers_;
};

}  // namespace server
