#include "platform/storage/SqlitePreferenceStore.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/log/Log.h"
#include "platform/storage/TemporaryFolder.h"

namespace platform {
namespace {

using namespace std::string_literals;
using storage_test::TemporaryFolder;

// Values chosen for what a file format tends to lose: extremes, signs, floats that SQLite has no
// literal for, text with a NUL in it, an empty key, and keys differing only in case.
struct TypedEntry {
    std::string key;
    PreferenceStore::Value value;
};

std::vector<TypedEntry> TypedEntries() {
    return {
        {"DayStreak", int32_t{12}},
        {"daystreak", int32_t{-1}},
        {"highest", std::numeric_limits<int32_t>::max()},
        {"lowest", std::numeric_limits<int32_t>::min()},
        {"tenth", 0.1f},
        {"negative zero", -0.f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"largest", std::numeric_limits<float>::max()},
        {"infinite", -std::numeric_limits<float>::infinity()},
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
        {"AppleName", "Zoë ☃"s},
        {"embedded nul", "before\0after"s},
        {"", "value under the empty key"s},
        {"BatchedEvents", std::string(200'000, 'e')},
    };
}

void WriteEntry(PreferenceStore& store, const TypedEntry& entry) {
    if (const auto* integer = std::get_if<int32_t>(&entry.value)) {
        store.SetInt(entry.key, *integer);
    } else if (const auto* number = std::get_if<float>(&entry.value)) {
        store.SetFloat(entry.key, *number);
    } else {
        store.SetString(entry.key, std::get<std::string>(entry.value));
    }
}

// Floats are compared by their bits so that a lost sign of zero shows; any NaN counts as equal.
void ExpectEntry(const PreferenceStore& store, const TypedEntry& entry) {
    SCOPED_TRACE("key \"" + entry.key + "\"");
    ASSERT_TRUE(store.HasKey(entry.key));
    if (const auto* integer = std::get_if<int32_t>(&entry.value)) {
        EXPECT_EQ(store.GetInt(entry.key, *integer ^ 1), *integer);
    } else if (const auto* number = std::get_if<float>(&entry.value)) {
        const float read = store.GetFloat(entry.key, 42.f);
        if (std::isnan(*number)) {
            EXPECT_TRUE(std::isnan(read));
        } else {
            EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(*number)) << read;
        }
    } else {
        EXPECT_EQ(store.GetString(entry.key, "default"), std::get<std::string>(entry.value));
    }
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::string content(std::filesystem::file_size(file), '\0');
    stream.read(content.data(), static_cast<std::streamsize>(content.size()));
    return content;
}

// Opens the file with SQLite directly, as a second connection would.
class RawConnection {
  public:
    explicit RawConnection(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &database_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(database_);
        }
    }
    ~RawConnection() { sqlite3_close_v2(database_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // The first column of the first row, or the error message.
    std::string Query(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(database_, sql, -1, &statement, nullptr) != SQLITE_OK) {
            return sqlite3_errmsg(database_);
        }
        std::string answer;
        const int stepped = sqlite3_step(statement);
        if (stepped == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            answer = text != nullptr ? text : "";
        } else if (stepped != SQLITE_DONE) {
            answer = sqlite3_errmsg(database_);
        }
        sqlite3_finalize(statement);
        return answer;
    }

  private:
    sqlite3* database_ = nullptr;
};

class SqlitePreferenceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.Ok()); }

    TemporaryFolder folder_;
    std::filesystem::path file_ = folder_ / "preferences.sqlite3";
};

TEST_F(SqlitePreferenceStoreTest, ReopenFindsEveryValueWithItsType) {
    {
        SqlitePreferenceStore store(file_);
        ASSERT_TRUE(store.IsPersistent());
        for (const auto& entry : TypedEntries()) {
            WriteEntry(store, entry);
        }
        store.SetInt("replaced", 1);
        store.SetString("replaced", "now text");
        store.SetInt("deleted", 1);
        store.DeleteKey("deleted");
    }
    SqlitePreferenceStore reopened(file_);
    ASSERT_TRUE(reopened.IsPersistent());
    for (const auto& entry : TypedEntries()) {
        ExpectEntry(reopened, entry);
    }
    EXPECT_EQ(reopened.GetString("replaced"), "now text");
    EXPECT_EQ(reopened.GetInt("replaced", -1), -1);
    EXPECT_FALSE(reopened.HasKey("deleted"));

    reopened.DeleteAll();
    reopened.SetInt("after clearing", 3);
    SqlitePreferenceStore cleared(file_);
    EXPECT_FALSE(cleared.HasKey("DayStreak"));
    EXPECT_EQ(cleared.GetInt("after clearing"), 3);
}

TEST_F(SqlitePreferenceStoreTest, SaveLeavesEveryValueInTheMainFile) {
    // Keep the connection open so that SQLite's own checkpoint at close plays no part.
    SqlitePreferenceStore store(file_);
    store.SetInt("DayStreak", 4);
    store.SetString("LastDayLoggedIn", "2024-03-01");
    store.Save();

    // A copy of the main file without its write-ahead log holds what was saved.
    const std::filesystem::path copy = folder_ / "copy.sqlite3";
    std::filesystem::copy_file(file_, copy);
    SqlitePreferenceStore fromCopy(copy);
    EXPECT_EQ(fromCopy.GetInt("DayStreak"), 4);
    EXPECT_EQ(fromCopy.GetString("LastDayLoggedIn"), "2024-03-01");
}

// Runs `write` in a forked child that reports on a pipe; the child never returns into the test.
// The parent reads every report (each one a write that returned) until the pipe closes, stopping the
// child once `killAfter` reports have arrived if it has not stopped itself by then.
struct ChildRun {
    std::vector<int32_t> reports;
    bool killedBySignal = false;
};

template <typename Writer>
ChildRun RunKilledWriter(Writer writer, size_t killAfter) {
    ChildRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return run;
    }
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return run;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        const int reportEnd = pipeEnds[1];
        auto report = [reportEnd](int32_t number) {
            if (write(reportEnd, &number, sizeof number) != sizeof number) {
                _exit(3);
            }
        };
        writer(report);
        // Reached only if the parent never stops the child: exit without running any destructor.
        _exit(2);
    }
    close(pipeEnds[1]);

    // Watchdog: a child that stops reporting for this long is stuck.
    constexpr int kSilenceLimitMilliseconds = 30'000;
    bool killed = false;
    for (;;) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (poll(&readable, 1, kSilenceLimitMilliseconds) <= 0) {
            ADD_FAILURE() << "the child stopped reporting";
            kill(child, SIGKILL);
            break;
        }
        int32_t number = 0;
        const ssize_t got = read(pipeEnds[0], &number, sizeof number);
        if (got != sizeof number) {
            break;  // the child is gone and every report it made has been read
        }
        run.reports.push_back(number);
        if (!killed && run.reports.size() >= killAfter) {
            kill(child, SIGKILL);
            killed = true;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.killedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return run;
}

TEST_F(SqlitePreferenceStoreTest, ProcessKilledRightAfterItsLastWriteKeepsEveryValue) {
    const auto file = file_;
    ChildRun run = RunKilledWriter(
        [file](auto report) {
            SqlitePreferenceStore store(file);
            for (const auto& entry : TypedEntries()) {
                WriteEntry(store, entry);
            }
            store.SetInt("replaced", 1);
            store.SetFloat("replaced", 2.5f);
            report(1);
            // No close, no checkpoint: the last write is the last thing this process does.
            raise(SIGKILL);
        },
        std::numeric_limits<size_t>::max());
    ASSERT_TRUE(run.killedBySignal);
    ASSERT_EQ(run.reports.size(), 1u);

    {
        RawConnection raw(file_);
        EXPECT_EQ(raw.Query("PRAGMA integrity_check"), "ok");
    }
    SqlitePreferenceStore reopened(file_);
    ASSERT_TRUE(reopened.IsPersistent());
    for (const auto& entry : TypedEntries()) {
        ExpectEntry(reopened, entry);
    }
    EXPECT_EQ(reopened.GetFloat("replaced"), 2.5f);
    EXPECT_FALSE(reopened.HasKey("never written"));
}

TEST_F(SqlitePreferenceStoreTest, ProcessKilledWhileWritingKeepsEveryWriteThatReturned) {
    const auto file = file_;
    // The child writes counter values as fast as it can and reports each one after its set returns;
    // the parent kills it at an arbitrary point in that stream.
    ChildRun run = RunKilledWriter(
        [file](auto report) {
            SqlitePreferenceStore store(file);
            for (int32_t number = 0; number < 1'000'000; ++number) {
                store.SetInt("counter " + std::to_string(number % 50), number);
                store.SetInt("last", number);
                report(number);
            }
        },
        200);
    ASSERT_TRUE(run.killedBySignal);
    ASSERT_GE(run.reports.size(), 200u);
    const int32_t lastReturned = run.reports.back();

    {
        RawConnection raw(file_);
        EXPECT_EQ(raw.Query("PRAGMA integrity_check"), "ok");
    }
    SqlitePreferenceStore reopened(file_);
    ASSERT_TRUE(reopened.IsPersistent());
    // A write may have landed after the last report and before the kill, never fewer.
    const int32_t last = reopened.GetInt("last", -1);
    EXPECT_GE(last, lastReturned);
    for (int32_t slot = 0; slot < 50; ++slot) {
        // The newest value written to this slot at or before `last`; the slot of the next number may
        // already hold it if the kill came between the two sets of one round.
        const int32_t expected = last - (last - slot) % 50;
        const int32_t stored = reopened.GetInt("counter " + std::to_string(slot), -1);
        if (slot == (last + 1) % 50 && stored == last + 1) {
            continue;
        }
        EXPECT_EQ(stored, expected) << "slot " << slot;
    }
}

struct OpenFailureCase {
    const char* name;
    // Prepares the folder and returns the file the store is given.
    std::filesystem::path (*prepare)(const std::filesystem::path& folder);
};

TEST_F(SqlitePreferenceStoreTest, FileThatCannotBeOpenedLeavesAWorkingStoreInMemory) {
    const OpenFailureCase cases[] = {
        {"folder missing",
         [](const std::filesystem::path& folder) {
             return folder / "absent" / "p.sqlite3";
         }},
        {"folder is a file",
         [](const std::filesystem::path& folder) {
             std::ofstream(folder / "plain") << "x";
             return folder / "plain" / "p.sqlite3";
         }},
        {"file is a folder",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directory(folder / "p.sqlite3");
             return folder / "p.sqlite3";
         }},
        {"file is not a database",
         [](const std::filesystem::path& folder) {
             std::ofstream(folder / "p.sqlite3") << std::string(8192, 'z');
             return folder / "p.sqlite3";
         }},
    };
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.name);
        TemporaryFolder folder;
        ASSERT_TRUE(folder.Ok());
        const std::filesystem::path file = failure.prepare(folder.Path());
        const bool existed = std::filesystem::is_regular_file(file);
        const std::string before = existed ? ReadFile(file) : "";

        log::Capture capture;
        SqlitePreferenceStore store(file);
        EXPECT_FALSE(store.IsPersistent());
        const auto lines = capture.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, log::Level::Error);
        EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;

        store.SetInt("GuestLogin", 1);
        store.SetString("AppleName", "Ann");
        store.DeleteKey("AppleName");
        store.Save();
        EXPECT_EQ(store.GetInt("GuestLogin"), 1);
        EXPECT_FALSE(store.HasKey("AppleName"));
        // Nothing further is logged for a store that is known to live in memory.
        EXPECT_EQ(capture.Lines().size(), 1u);
        if (existed) {
            // Someone's unreadable file is left as it was, not replaced by an empty store.
            EXPECT_EQ(ReadFile(file), before);
        }
    }
}

TEST_F(SqlitePreferenceStoreTest, RefusedWriteIsLoggedAndKeptInMemory) {
    SqlitePreferenceStore store(file_, std::chrono::milliseconds(0));
    store.SetInt("DayStreak", 1);
    store.SetInt("GuestLogin", 1);

    RawConnection other(file_);
    ASSERT_EQ(other.Query("BEGIN IMMEDIATE"), "");  // holds the write lock
    {
        log::Capture capture;
        store.SetInt("DayStreak", 2);
        store.DeleteKey("GuestLogin");
        const auto lines = capture.Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].level, log::Level::Error);
        EXPECT_NE(lines[0].text.find("DayStreak"), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[1].text.find("GuestLogin"), std::string::npos) << lines[1].text;
        EXPECT_EQ(store.GetInt("DayStreak"), 2);
        EXPECT_FALSE(store.HasKey("GuestLogin"));
    }
    ASSERT_EQ(other.Query("ROLLBACK"), "");

    // Once the lock is gone the next write reaches the file again.
    log::Capture capture;
    store.SetInt("LastDayLoggedIn", 3);
    EXPECT_TRUE(capture.Lines().empty());
    SqlitePreferenceStore reopened(file_);
    EXPECT_EQ(reopened.GetInt("LastDayLoggedIn"), 3);
    EXPECT_EQ(reopened.GetInt("DayStreak"), 1);
    EXPECT_TRUE(reopened.HasKey("GuestLogin"));
}

}  // namespace
}  // namespace platform
