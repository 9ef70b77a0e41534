#include "server/storage/sqlite/SplitFiles.h"

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/log/Log.h"
#include "server/ServerTestSupport.h"
#include "server/http/DevServer.h"
#include "server/storage/GraphStore.h"
#include "server/storage/Query.h"

namespace server::testing {
namespace {

constexpr size_t kFiles = 4;

// A database as earlier servers left it: its players spread over four files, each numbering its
// rows from 1, the graph's users in the first.
class SplitFilesTest : public ::testing::Test {
  protected:
    std::filesystem::path FileOf(size_t index) const { return SplitFiles::FileOf(FirstFile(), index); }
    std::filesystem::path FirstFile() const { return folder_.path() / "server" / "server.db"; }

    platform::Result<std::unique_ptr<Backend>> OpenFile(const std::filesystem::path& file) {
        auto options = TestServerOptions(folder_, clock_, settings_).BackendOptions();
        options.databaseFile = file;
        return Backend::Open(options);
    }

    nlohmann::json Answer(Backend& backend, const std::string& function, const nlohmann::json& payload) {
        auto invocation = backend.Invoke(function, payload);
        EXPECT_EQ(invocation.status, Backend::Invocation::Status::Answered)
            << function << " " << payload.dump() << ": " << invocation.message;
        return invocation.body;
    }

    // A guest with its first token win claimed and an event.
    void AddPlayer(Backend& backend, const std::string& id) {
        Answer(backend, "Korvane_InitCheck", {{"FBid", id}, {"guest", true}});
        Answer(backend, "Framework-RecordEvent", {{"UID", id}, {"eventDescription", "Lobby_Ready"}});
        clock_.Advance(1000);
        const auto claims =
            ClaimsUpToFirstTokenWin(id, Answer(backend, "korvane-dev-getState", {{"FBid", id}}));
        ASSERT_FALSE(claims.empty());
        for (const auto& claim : claims) {
            Answer(backend, "Korvane-ClaimRewards", claim);
        }
        Note(backend, id);
    }

    void Note(Backend& backend, const std::string& id) {
        const auto state = Answer(backend, "korvane-dev-getState", {{"FBid", id}});
        noted_[id] = {state["coins"], state["spinsDone"], state["state"]};
    }

    // Writes the four files and the layout naming them, and notes what every player has.
    void MakeSplitDatabase(const std::string& layoutOfSecond = "set") {
        // The last file first: its rows keep the lowest ids of the merged file while their events
        // are the oldest.
        for (size_t index = kFiles; index-- > 0;) {
            auto opened = OpenFile(FileOf(index));
            ASSERT_TRUE(opened.ok()) << opened.error().message;
            Backend& backend = **opened;
            for (int player = 0; player < 2; ++player) {
                AddPlayer(backend, "p" + std::to_string(index) + "-" + std::to_string(player));
            }
            if (index == 1) {
                // A guest that took over a Facebook id, living in the file of its guest id.
                AddPlayer(backend, "guest-1");
                noted_.erase("guest-1");
                Answer(backend, "Korvane-dev-GuestToFacebookLogin",
                       {{"guestID", "guest-1"}, {"FBid", "fb-1"}, {"isAuthenticatedLogin", true}});
                Note(backend, "fb-1");
            }
            if (index == 0) {
                ASSERT_TRUE(backend
                                .Transact([](Sql& sql) {
                                    GraphStore graph(sql);
                                    const auto user = graph.CreateUser("tester", "picture-1", kNoonMs);
                                    graph.AddToken("token-hash", user.row, {"public_profile"}, kNoonMs);
                                })
                                .ok());
            }
        }
        for (size_t index = 0; index < kFiles; ++index) {
            Execute(FileOf(index), "INSERT INTO shard_layout (only_row, layout, shard, shards) VALUES (0, '" +
                                       (index == 1 ? layoutOfSecond : std::string("set")) + "', " +
                                       std::to_string(index) + ", " + std::to_string(kFiles) + ")");
        }
    }

    static void Execute(const std::filesystem::path& file, const std::string& sql) {
        sqlite3* connection = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &connection), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << (message != nullptr ? message : "");
        sqlite3_free(message);
        sqlite3_close(connection);
    }

    int64_t Count(Backend& backend, const std::string& sql) {
        int64_t count = -1;
        EXPECT_TRUE(backend
                        .Inspect([&](Sql& session) {
                            Query query(session, sql, {});
                            count = query.Next() ? query.Int(0) : -1;
                        })
                        .ok());
        return count;
    }

    // Every player answers as it did in its own file, with its events, and the graph's user and
    // token are there.
    void ExpectEverything(Backend& backend) {
        ASSERT_EQ(noted_.size(), kFiles * 2 + 1);
        for (const auto& [id, noted] : noted_) {
            const auto state = Answer(backend, "korvane-dev-getState", {{"FBid", id}});
            EXPECT_EQ(nlohmann::json::array({state["coins"], state["spinsDone"], state["state"]}), noted)
                << id;
        }
        EXPECT_EQ(Count(backend, "SELECT COUNT(*) FROM players"), static_cast<int64_t>(noted_.size()));
        EXPECT_EQ(Count(backend, "SELECT COUNT(*) FROM events"), static_cast<int64_t>(noted_.size()));
        EXPECT_EQ(Count(backend, "SELECT COUNT(*) FROM events WHERE user_id = 'fb-1'"), 1);
        EXPECT_EQ(Count(backend, "SELECT COUNT(*) FROM graph_users WHERE name = 'tester'"), 1);
        EXPECT_EQ(Count(backend, "SELECT COUNT(*) FROM graph_tokens WHERE token_hash = 'token-hash'"), 1);
        EXPECT_EQ(LedgerMismatches(backend), "");
    }

    TemporaryFolder folder_;
    ManualClock clock_;
    nlohmann::json settings_ = TestSettings({}, {{"tokenWinsPerCard", 10}, {"moneyWinsPerCard", 0}});
    // What each player had in its own file: coins, spins done, cards.
    std::map<std::string, nlohmann::json> noted_;
};

// The players of the files beside the first move into it once, with everything they have; the old
// files are put aside only then, and a restart finds the same.
TEST_F(SplitFilesTest, ThePlayersOfEveryFileMoveIntoTheFirstOnce) {
    MakeSplitDatabase();
    for (int start = 0; start < 2; ++start) {
        platform::log::Capture log;
        auto opened = OpenFile(FirstFile());
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        EXPECT_EQ(log.Contains(platform::log::Level::Info, "moved 7 players from 3 files beside"),
                  start == 0);
        ExpectEverything(**opened);
        for (size_t index = 1; index < kFiles; ++index) {
            EXPECT_FALSE(std::filesystem::exists(FileOf(index))) << index;
            EXPECT_TRUE(std::filesystem::exists(FileOf(index).string() + SplitFiles::kMovedSuffix)) << index;
        }
    }
}

// The events of the files are listed newest first once they are in one file, although the moved
// ones were numbered after the first file's own.
TEST_F(SplitFilesTest, TheMovedEventsAreListedByTheirTime) {
    MakeSplitDatabase();
    auto options = TestServerOptions(folder_, clock_, settings_);
    options.devMode = true;
    auto started = DevServer::Start(std::move(options));
    ASSERT_TRUE(started.ok()) << started.error().message;
    httplib::Client client("127.0.0.1", (*started)->Port());
    const auto result = client.Get("/dev/events");
    ASSERT_TRUE(result && result->status == 200);
    std::vector<std::string> players;
    for (const auto& event : nlohmann::json::parse(result->body)) {
        players.push_back(event["event"]["UID"]);
    }
    EXPECT_EQ(players, (std::vector<std::string>{"p0-1", "p0-0", "guest-1", "p1-1", "p1-0", "p2-1", "p2-0",
                                                 "p3-1", "p3-0"}));
}

// A stop between the commit and the renames leaves the old files under their names: the next start
// only puts them aside, copying nothing twice.
TEST_F(SplitFilesTest, AFileLeftBehindAfterTheMoveIsOnlyPutAside) {
    MakeSplitDatabase();
    ASSERT_TRUE(OpenFile(FirstFile()).ok());
    std::filesystem::rename(FileOf(2).string() + SplitFiles::kMovedSuffix, FileOf(2));
    auto opened = OpenFile(FirstFile());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    ExpectEverything(**opened);
    EXPECT_FALSE(std::filesystem::exists(FileOf(2)));
}

// A move that cannot be made whole changes nothing: the first file keeps only its own players and
// every old file stays where it was, so that the next start can try again.
TEST_F(SplitFilesTest, AFailedMoveLeavesTheOldLayout) {
    MakeSplitDatabase();
    // A player of the third file with the id of one of the first's.
    Execute(FileOf(3), "UPDATE players SET user_id = 'p0-0' WHERE user_id = 'p3-0'");
    {
        auto opened = OpenFile(FirstFile());
        ASSERT_FALSE(opened.ok());
        EXPECT_NE(opened.error().message.find("cannot move the players"), std::string::npos)
            << opened.error().message;
    }
    for (size_t index = 1; index < kFiles; ++index) {
        EXPECT_TRUE(std::filesystem::exists(FileOf(index))) << index;
    }
    Execute(FileOf(3), "UPDATE players SET user_id = 'p3-0' WHERE user_id = 'p0-0'");
    auto opened = OpenFile(FirstFile());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    ExpectEverything(**opened);
}

TEST_F(SplitFilesTest, AFileOfAnotherDatabaseIsRefused) {
    MakeSplitDatabase("another set");
    EXPECT_EQ(FileOf(1).filename(), "server-1.db");
    auto opened = OpenFile(FirstFile());
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().message.find("server-1.db belongs to another database"), std::string::npos)
        << opened.error().message;
}

}  // namespace
}  // namespace server::testing
