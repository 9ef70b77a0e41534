#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"
#include "server/functions/FunctionFailure.h"
#include "server/storage/sqlite/Database.h"
#include "server/storage/sqlite/SqliteQuery.h"
#include "server/storage/sqlite/TransactionRunner.h"

namespace server::testing {
namespace {

class TransactionRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto database =
            std::make_unique<Database>(folder_.path() / "runner.db", std::chrono::milliseconds(1000));
        database->Execute("CREATE TABLE rows (value INTEGER NOT NULL)");
        database_ = database.get();
        runner_ = std::make_unique<TransactionRunner>(std::move(database));
    }

    int64_t Count() {
        int64_t count = -1;
        runner_->Run(
            [&](Database& database) {
                SqliteQuery query(database, "SELECT COUNT(*) FROM rows");
                count = query.Next() ? query.Int(0) : -1;
            },
            std::chrono::seconds(5));
        return count;
    }

    TemporaryFolder folder_;
    Database* database_ = nullptr;  // owned by the runner
    std::unique_ptr<TransactionRunner> runner_;
};

// Calls from many threads share batches; a refused or failing call rolls back its own rows only.
TEST_F(TransactionRunnerTest, EachCallIsAllOrNothingInsideASharedBatch) {
    constexpr int kThreads = 16;
    constexpr int kCallsPerThread = 20;
    std::atomic<int> done{0};
    std::atomic<int> refused{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCallsPerThread; ++i) {
                const int kind = (t + i) % 3;
                const auto outcome = runner_->Run(
                    [kind](Database& database) {
                        SqliteQuery(database, "INSERT INTO rows (value) VALUES (1)").Run();
                        SqliteQuery(database, "INSERT INTO rows (value) VALUES (2)").Run();
                        if (kind == 1) {
                            throw FunctionFailure(error_type::kRefused, "refused after two rows");
                        }
                        if (kind == 2) {
                            // A statement SQLite rejects midway.
                            SqliteQuery(database, "INSERT INTO rows (value) VALUES (NULL)").Run();
                        }
                    },
                    std::chrono::seconds(10));
                switch (outcome.kind) {
                    case TransactionRunner::Outcome::Kind::Done:
                        ++done;
                        break;
                    case TransactionRunner::Outcome::Kind::Refused:
                        EXPECT_EQ(outcome.errorType, error_type::kRefused);
                        EXPECT_EQ(outcome.message, "refused after two rows");
                        ++refused;
                        break;
                    case TransactionRunner::Outcome::Kind::Failed:
                        EXPECT_NE(outcome.message.find("NOT NULL"), std::string::npos) << outcome.message;
                        ++failed;
                        break;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_GT(refused.load(), 0);
    EXPECT_GT(failed.load(), 0);
    EXPECT_EQ(done + refused + failed, kThreads * kCallsPerThread);
    EXPECT_EQ(Count(), 2 * done.load());
}

// Calls without a savepoint: a refusal before any write costs only the refused call; a failure after
// a write takes the whole batch down. Whatever the batches were, a call's rows are there exactly when
// it was answered Done.
TEST_F(TransactionRunnerTest, CallsWithoutASavepointKeepEveryAnswerTrueToTheRows) {
    using Undo = TransactionRunner::Undo;
    using Kind = TransactionRunner::Outcome::Kind;
    enum Behaviour { Writes, WritesWithoutSavepoint, RefusesBeforeWriting, FailsAfterWriting };
    constexpr int kThreads = 12;
    constexpr int kCallsPerThread = 20;
    std::vector<std::vector<Kind>> kinds(kThreads, std::vector<Kind>(kCallsPerThread));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCallsPerThread; ++i) {
                // One failure after writing per thread; it takes down only the batch it lands in.
                const auto behaviour =
                    i == kCallsPerThread / 2 ? FailsAfterWriting : static_cast<Behaviour>((t + i) % 3);
                const int64_t tag = t * 1000 + i;
                const auto outcome = runner_->Run(
                    [&](Database& database) {
                        if (behaviour == RefusesBeforeWriting) {
                            throw FunctionFailure(error_type::kRefused, "refused first");
                        }
                        SqliteQuery(database, "INSERT INTO rows (value) VALUES (?1)", tag).Run();
                        if (behaviour == FailsAfterWriting) {
                            SqliteQuery(database, "INSERT INTO rows (value) VALUES (NULL)").Run();
                        }
                        SqliteQuery(database, "INSERT INTO rows (value) VALUES (?1)", tag).Run();
                    },
                    std::chrono::seconds(10), behaviour == Writes ? Undo::Savepoint : Undo::Batch);
                kinds[static_cast<size_t>(t)][static_cast<size_t>(i)] = outcome.kind;
                if (behaviour == RefusesBeforeWriting && outcome.kind != Kind::Failed) {
                    // Failed when a batch-mate took the batch down, refused otherwise.
                    EXPECT_EQ(outcome.kind, Kind::Refused);
                    EXPECT_EQ(outcome.message, "refused first");
                }
                if (behaviour == FailsAfterWriting) {
                    EXPECT_EQ(outcome.kind, Kind::Failed);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    int done = 0;
    int refused = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kCallsPerThread; ++i) {
            const Kind kind = kinds[static_cast<size_t>(t)][static_cast<size_t>(i)];
            const bool answeredDone = kind == Kind::Done;
            done += answeredDone ? 1 : 0;
            refused += kind == Kind::Refused ? 1 : 0;
            int64_t rows = -1;
            runner_->Run(
                [&](Database& database) {
                    SqliteQuery query(database, "SELECT COUNT(*) FROM rows WHERE value = ?1", t * 1000 + i);
                    rows = query.Next() ? query.Int(0) : -1;
                },
                std::chrono::seconds(5));
            EXPECT_EQ(rows, answeredDone ? 2 : 0) << "thread " << t << " call " << i;
        }
    }
    EXPECT_GT(done, 0);
    EXPECT_GT(refused, 0);
}

// A full disk makes SQLite roll the whole transaction back by itself, even for a call that wrote
// nothing: the batch fails as a whole, and no call queued behind the failing one writes outside it.
TEST_F(TransactionRunnerTest, ATransactionSQLiteRollsBackFailsItsWholeBatch) {
    using Kind = TransactionRunner::Outcome::Kind;
    runner_->Run(
        [](Database& database) {
            // No page to spare: small rows fit the table's page, a large value needs new ones.
            SqliteQuery(database, "INSERT INTO rows (value) VALUES (0)").Run();
            SqliteQuery count(database, "PRAGMA page_count");
            const int64_t pages = count.Next() ? count.Int(0) : 0;
            database.Execute("PRAGMA max_page_count = " + std::to_string(pages));
        },
        std::chrono::seconds(5));
    // The calls queue up behind one that holds the database thread, so that they share a batch with
    // the large write in its middle.
    constexpr int kCalls = 6;
    constexpr int kFull = 2;
    std::atomic<int> queued{0};
    std::thread holder([&] {
        runner_->Run(
            [&](Database&) {
                while (queued < kCalls) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            },
            std::chrono::seconds(10));
    });
    std::vector<Kind> kinds(kCalls);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCalls; ++i) {
        // One after the other, so that the queue keeps this order.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        callers.emplace_back([&, i] {
            ++queued;
            kinds[static_cast<size_t>(i)] =
                runner_
                    ->Run(
                        [i](Database& database) {
                            if (i == kFull) {
                                SqliteQuery(database, "INSERT INTO rows (value) VALUES (zeroblob(100000))")
                                    .Run();
                            } else {
                                SqliteQuery(database, "INSERT INTO rows (value) VALUES (?1)", i + 1).Run();
                            }
                        },
                        std::chrono::seconds(10), TransactionRunner::Undo::Batch)
                    .kind;
        });
    }
    for (auto& caller : callers) {
        caller.join();
    }
    holder.join();
    EXPECT_EQ(kinds[kFull], Kind::Failed);
    for (int i = 0; i < kCalls; ++i) {
        if (i == kFull) {
            continue;
        }
        int64_t rows = -1;
        runner_->Run(
            [&](Database& database) {
                SqliteQuery query(database, "SELECT COUNT(*) FROM rows WHERE value = ?1", i + 1);
                rows = query.Next() ? query.Int(0) : -1;
            },
            std::chrono::seconds(5));
        EXPECT_EQ(rows, kinds[static_cast<size_t>(i)] == Kind::Done ? 1 : 0) << "call " << i;
    }
    // The runner goes on with the next batch.
    const auto after = runner_->Run(
        [](Database& database) { SqliteQuery(database, "INSERT INTO rows (value) VALUES (-1)").Run(); },
        std::chrono::seconds(5), TransactionRunner::Undo::Batch);
    EXPECT_EQ(after.kind, Kind::Done) << after.message;
}

// A sync that began before a call ran cannot hold it; an answered call needs one that began after.
TEST_F(TransactionRunnerTest, NoCallIsAnsweredBeforeASyncThatBeganAfterItRan) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                uint64_t begunBefore = 0;
                const auto outcome = runner_->Run(
                    [&](Database& database) {
                        SqliteQuery(database, "INSERT INTO rows (value) VALUES (1)").Run();
                        begunBefore = database.LogSyncsBegun();
                    },
                    std::chrono::seconds(10));
                ASSERT_EQ(outcome.kind, TransactionRunner::Outcome::Kind::Done) << outcome.message;
                EXPECT_GT(database_->LogSyncedThrough(), begunBefore);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
}

// Under writes that never pause, the log still starts again from its beginning now and then, so its
// file stays small; nothing written is lost on the way.
TEST(TransactionRunnerLogTest, TheLogRestartsUnderSteadyWrites) {
    // The checkpoint thread's passes sync the log and the file; on a disk that every test running
    // beside this one syncs on, a pass can outlast the whole test.
    TemporaryFolder folder(TemporaryFolder::MemoryParent());
    const auto file = folder.path() / "log.db";
    auto database =
        std::make_unique<Database>(file, std::chrono::milliseconds(1000), Durability::ProcessCrash,
                                   /*autoCheckpoint=*/false);
    database->Execute("CREATE TABLE pages (content BLOB NOT NULL)");
    TransactionRunner runner(
        std::move(database),
        {.maxBatch = 256, .checkpointInterval = std::chrono::milliseconds(10), .logRestartFrames = 64});
    constexpr int kThreads = 4;
    constexpr int kCallsPerThread = 500;
    // The log's length as each call found it; only the database thread appends.
    std::vector<int> logFrames;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kCallsPerThread; ++i) {
                // About a page each: 2,000 pages, 8 MB of log if it never restarted.
                const auto outcome = runner.Run(
                    [&](Database& db) {
                        SqliteQuery(db, "INSERT INTO pages (content) VALUES (zeroblob(3000))").Run();
                        logFrames.push_back(db.LogFrames());
                    },
                    std::chrono::seconds(10));
                ASSERT_EQ(outcome.kind, TransactionRunner::Outcome::Kind::Done) << outcome.message;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Counted rather than measured by the file's size: how far the log runs ahead between two
    // restarts depends on how soon the checkpoint thread gets the processor and the disk.
    int restarts = 0;
    for (size_t i = 1; i < logFrames.size(); ++i) {
        restarts += logFrames[i] < logFrames[i - 1] ? 1 : 0;
    }
    EXPECT_GE(restarts, 2);
    EXPECT_LT(std::filesystem::file_size(file.string() + "-wal"), 8u << 20);
    int64_t rows = 0;
    runner.Run(
        [&](Database& db) {
            SqliteQuery query(db, "SELECT COUNT(*) FROM pages");
            rows = query.Next() ? query.Int(0) : -1;
        },
        std::chrono::seconds(5));
    EXPECT_EQ(rows, kThreads * kCallsPerThread);
}

// A call that finds the database free runs on its caller's thread; calls that come while anyone
// writes wait for it, so two calls never have the database at once.
TEST_F(TransactionRunnerTest, ALoneCallRunsOnItsCallersThreadAndNoTwoCallsEverOverlap) {
    std::thread::id ranOn;
    ASSERT_EQ(
        runner_->Run([&](Database&) { ranOn = std::this_thread::get_id(); }, std::chrono::seconds(5)).kind,
        TransactionRunner::Outcome::Kind::Done);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                const auto outcome = runner_->Run(
                    [&](Database& database) {
                        if (inside.fetch_add(1) != 0) {
                            ++overlaps;
                        }
                        SqliteQuery(database, "INSERT INTO rows (value) VALUES (1)").Run();
                        std::this_thread::yield();
                        inside.fetch_sub(1);
                    },
                    std::chrono::seconds(10));
                done += outcome.kind == TransactionRunner::Outcome::Kind::Done ? 1 : 0;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(done.load(), 400);
    EXPECT_EQ(Count(), 400);
}

TEST_F(TransactionRunnerTest, AStoppedRunnerAnswersAtOnce) {
    runner_->Stop();
    const auto outcome = runner_->Run([](Database&) {}, std::chrono::seconds(5));
    EXPECT_EQ(outcome.kind, TransactionRunner::Outcome::Kind::Failed);
    EXPECT_NE(outcome.message.find("stopping"), std::string::npos);
}

}  // namespace
}  // namespace server::testing
