#include <sqlite3.h>

#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "server/ServerTestSupport.h"
#include "server/storage/PlayerHomes.h"
#include "server/storage/Query.h"
#include "server/storage/ShardSet.h"

namespace server::testing {
namespace {

// The first id of `prefix` + a number whose hash leads to `file` of `files`.
std::string IdIn(size_t file, const std::string& prefix, size_t files = ShardSet::kDefaultShards) {
    const PlayerHomes homes(files);
    for (int i = 0;; ++i) {
        std::string id = prefix + std::to_string(i);
        if (homes.HashedFileOf(id) == file) {
            return id;
        }
    }
}

class ShardSetTest : public ::testing::Test {
  protected:
    // Opens the backend on the test's folder, keeping what an earlier Open left there.
    void Open(size_t shards = ShardSet::kDefaultShards) {
        backend_.reset();
        std::filesystem::create_directories(folder_.path() / "server");
        ServerOptions options = TestServerOptions(folder_, clock_, settings_);
        options.shards = shards;
        auto opened = Backend::Open(options.BackendOptions());
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        backend_ = std::move(opened).value();
    }

    std::filesystem::path FirstFile() const { return folder_.path() / "server" / "server.db"; }

    nlohmann::json Answer(const std::string& function, const nlohmann::json& payload) {
        auto invocation = backend_->Invoke(function, payload);
        EXPECT_EQ(invocation.status, Backend::Invocation::Status::Answered)
            << function << " " << payload.dump() << ": " << invocation.message;
        return invocation.body;
    }

    // Creates a guest and claims its first token win; answers the coins it has then.
    int GuestWithCoins(const std::string& id) {
        Answer("Korvane_InitCheck", {{"FBid", id}, {"guest", true}});
        Answer("Framework-RecordEvent", {{"UID", id}, {"eventDescription", "Lobby_Ready"}});
        const auto state = Answer("korvane-dev-getState", {{"FBid", id}});
        const auto claims = ClaimsUpToFirstTokenWin(id, state);
        if (claims.empty()) {
            ADD_FAILURE() << "no token win dealt";
            return 0;
        }
        int coins = 0;
        for (const auto& claim : claims) {
            coins = Answer("Korvane-ClaimRewards", claim)["coins"];
        }
        return coins;
    }

    // The files holding a player with this id, and its events, by file.
    struct Where {
        std::vector<size_t> players;
        std::vector<size_t> events;
    };
    Where Find(const std::string& id) {
        Where where;
        EXPECT_TRUE(backend_
                        ->Inspect([&](Database& database, size_t shard) {
                            Query players(database, "SELECT COUNT(*) FROM players WHERE user_id = ?1", id);
                            for (int64_t n = players.Next() ? players.Int(0) : 0; n > 0; --n) {
                                where.players.push_back(shard);
                            }
                            Query events(database, "SELECT COUNT(*) FROM events WHERE user_id = ?1", id);
                            for (int64_t n = events.Next() ? events.Int(0) : 0; n > 0; --n) {
                                where.events.push_back(shard);
                            }
                        })
                        .ok());
        return where;
    }

    TemporaryFolder folder_;
    ManualClock clock_;
    nlohmann::json settings_ = TestSettings({}, {{"tokenWinsPerCard", 10}, {"moneyWinsPerCard", 0}});
    std::unique_ptr<Backend> backend_;
};

// Players are spread over the files by their ids, and find their file again after a restart, even
// when the restart asks for another number of files.
TEST_F(ShardSetTest, PlayersKeepTheirFilesAcrossRestarts) {
    Open();
    std::vector<std::string> ids;
    std::vector<int> coins;
    for (size_t file = 0; file < ShardSet::kDefaultShards; ++file) {
        ids.push_back(IdIn(file, "spread-"));
        coins.push_back(GuestWithCoins(ids.back()));
        EXPECT_EQ(Find(ids.back()).players, std::vector<size_t>{file});
    }
    for (const size_t shards : {ShardSet::kDefaultShards, size_t{2}}) {
        platform::log::Capture log;
        Open(shards);
        EXPECT_EQ(backend_->Shards(), ShardSet::kDefaultShards);
        EXPECT_EQ(log.Contains(platform::log::Level::Warning, "apply only to a new database"),
                  shards != ShardSet::kDefaultShards);
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(Answer("korvane-dev-getState", {{"FBid", ids[i]}})["coins"], coins[i]) << ids[i];
        }
    }
    EXPECT_EQ(LedgerMismatches(*backend_), "");
}

// A database from before the players were spread keeps its players in its one file, where their
// calls keep finding them; new players spread over the new files.
TEST_F(ShardSetTest, AFileFromBeforeTheSplitKeepsItsPlayers) {
    Open(1);
    const std::string old = IdIn(2, "old-");
    const int coins = GuestWithCoins(old);
    backend_.reset();
    {
        // Back to the schema before the split.
        sqlite3* connection = nullptr;
        ASSERT_EQ(sqlite3_open(FirstFile().c_str(), &connection), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(connection,
                         "DROP TABLE event_sends; DROP TABLE shard_layout; DROP TABLE player_homes; PRAGMA "
                         "user_version = 3",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(connection);
    }
    Open();
    EXPECT_EQ(backend_->Shards(), ShardSet::kDefaultShards);
    EXPECT_EQ(Answer("korvane-dev-getState", {{"FBid", old}})["coins"], coins);
    Answer("Korvane_InitCheck", {{"FBid", old}, {"guest", true}});
    EXPECT_EQ(Find(old).players, std::vector<size_t>{0});
    const std::string fresh = IdIn(2, "new-");
    GuestWithCoins(fresh);
    EXPECT_EQ(Find(fresh).players, std::vector<size_t>{2});
}

TEST_F(ShardSetTest, AFileOfAnotherDatabaseIsRefused) {
    Open();
    backend_.reset();
    const auto second = ShardSet::FileOf(FirstFile(), 1);
    EXPECT_EQ(second.filename(), "server-1.db");
    // Another database's first file in place of this one's.
    for (const auto& suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(FirstFile().string() + suffix);
    }
    const ServerOptions options = TestServerOptions(folder_, clock_, settings_);
    auto opened = Backend::Open(options.BackendOptions());
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().message.find("server-1.db belongs to another database"), std::string::npos)
        << opened.error().message;
}

// A guest taking over a Facebook id whose hash leads to another file stays in its own file with
// everything it has; the id leads there from then on, also after a restart, and nothing is copied.
TEST_F(ShardSetTest, AGuestTakesOverAFacebookIdOfAnotherFile) {
    Open();
    const std::string guest = IdIn(1, "guest-");
    const std::string facebook = IdIn(3, "fb-");
    const int coins = GuestWithCoins(guest);
    const auto before = Answer("korvane-dev-getState", {{"FBid", guest}});
    Answer("Korvane-dev-GuestToFacebookLogin",
           {{"guestID", guest}, {"FBid", facebook}, {"isAuthenticatedLogin", true}});
    for (int restart = 0; restart < 2; ++restart) {
        EXPECT_EQ(Answer("Korvane-dev-CheckForFBAccount", {{"FBid", facebook}})["accountFound"], true);
        Answer("Korvane_InitCheck", {{"FBid", facebook}, {"guest", false}});
        const auto after = Answer("korvane-dev-getState", {{"FBid", facebook}});
        EXPECT_EQ(after["coins"], coins);
        EXPECT_EQ(after["state"], before["state"]);
        const auto where = Find(facebook);
        EXPECT_EQ(where.players, std::vector<size_t>{1});
        EXPECT_EQ(where.events, std::vector<size_t>{1});
        EXPECT_TRUE(Find(guest).players.empty());
        EXPECT_EQ(LedgerMismatches(*backend_), "");
        Open();
    }

    // A second guest cannot take the id over again, from any file.
    for (const size_t file : {size_t{1}, size_t{3}, size_t{0}}) {
        const std::string other = IdIn(file, "other-guest-");
        Answer("Korvane_InitCheck", {{"FBid", other}, {"guest", true}});
        const auto refused =
            backend_->Invoke("Korvane-dev-GuestToFacebookLogin",
                             {{"guestID", other}, {"FBid", facebook}, {"isAuthenticatedLogin", true}});
        EXPECT_NE(refused.message.find("already exists"), std::string::npos)
            << file << ": " << refused.message;
    }
}

// The takeover is refused when the id exists in its own file, and a refused takeover leaves the id
// leading where its hash does.
TEST_F(ShardSetTest, ARefusedTakeoverLeavesTheIdWhereItWas) {
    Open();
    const std::string guest = IdIn(0, "guest-");
    const std::string taken = IdIn(2, "fb-taken-");
    const std::string notGuest = IdIn(0, "fb-owner-");
    const std::string free = IdIn(3, "fb-free-");
    Answer("Korvane_InitCheck", {{"FBid", guest}, {"guest", true}});
    Answer("Korvane_InitCheck", {{"FBid", taken}, {"guest", false}});
    Answer("Korvane_InitCheck", {{"FBid", notGuest}, {"guest", false}});
    const struct {
        std::string from;
        std::string to;
        const char* refusal;
    } cases[] = {
        {guest, taken, "already exists"},
        {notGuest, free, "not a guest account"},
        {"no-such-guest", free, "no player with guestID"},
    };
    for (const auto& tested : cases) {
        const auto refused =
            backend_->Invoke("Korvane-dev-GuestToFacebookLogin",
                             {{"guestID", tested.from}, {"FBid", tested.to}, {"isAuthenticatedLogin", true}});
        EXPECT_NE(refused.message.find(tested.refusal), std::string::npos)
            << tested.from << ": " << refused.message;
    }
    Answer("Korvane_InitCheck", {{"FBid", free}, {"guest", false}});
    EXPECT_EQ(Find(free).players, std::vector<size_t>{3});
    EXPECT_EQ(Find(taken).players, std::vector<size_t>{2});
    EXPECT_EQ(Find(guest).players, std::vector<size_t>{0});
}

// Init checks of the Facebook id race the takeover from other threads: whichever comes first, one
// player has the id, in one file.
TEST_F(ShardSetTest, InitChecksRacingATakeoverLeaveOnePlayerWithTheId) {
    Open();
    constexpr int kRounds = 8;
    constexpr int kThreads = 4;
    for (int round = 0; round < kRounds; ++round) {
        const std::string guest = IdIn(1, "race-guest-" + std::to_string(round) + "-");
        const std::string facebook = IdIn(2, "race-fb-" + std::to_string(round) + "-");
        Answer("Korvane_InitCheck", {{"FBid", guest}, {"guest", true}});
        std::barrier start(kThreads + 1);
        std::atomic<bool> tookOver{false};
        std::vector<std::thread> threads;
        threads.emplace_back([&] {
            start.arrive_and_wait();
            tookOver = backend_
                           ->Invoke("Korvane-dev-GuestToFacebookLogin",
                                    {{"guestID", guest}, {"FBid", facebook}, {"isAuthenticatedLogin", true}})
                           .status == Backend::Invocation::Status::Answered;
        });
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                if (t % 2 == 0) {
                    std::this_thread::yield();
                }
                backend_->Invoke("Korvane_InitCheck", {{"FBid", facebook}, {"guest", false}});
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        const auto where = Find(facebook);
        ASSERT_EQ(where.players.size(), 1u) << round;
        EXPECT_EQ(where.players[0], tookOver ? 1u : 2u) << round;
        EXPECT_EQ(Find(guest).players.size(), tookOver ? 0u : 1u) << round;
    }
}

}  // namespace
}  // namespace server::testing
