#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "server/EmbeddedBackend.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr const char* kFirstStart =
    "--press MainCanvas/GDPRPopup/Dialog/AgeToggle --press MainCanvas/GDPRPopup/Dialog/AllowButton "
    "--press MainCanvas/Prompts/FBLoginPrompt/LoginBtn "
    "--press MainCanvas/CurrencyChoice/CurrencyPopup/Choices/USD "
    "--press MainCanvas/CurrencyChoice/CurrencyPopup/ContinueButton ";
constexpr const char* kInvite =
    "--press MainCanvas/Screens/Menu/EntryRow/SideMenuButton --press "
    "MainCanvas/Screens/SideMenu/InviteEntry ";
constexpr const char* kShare = "--press MainCanvas/Screens/Invite/CodePanel/ShareButton ";
constexpr const char* kRedeem =
    "--press MainCanvas/Screens/Invite/RedeemEntryButton --press MainCanvas/Screens/RedeemCode/CodeInput ";
constexpr const char* kSubmit =
    "--press MainCanvas/Screens/RedeemCode/SubmitButton "
    "--press MainCanvas/Screens/RedeemCode/ValidPopup/Panel/OkButton ";
// The friend's reward makes the tokens reach the trade's threshold: the forced cash-out comes over
// the reward's pop-up, and "Later" goes back to it.
constexpr const char* kReward =
    "--press MainCanvas/Screens/ForcedCashOut/Panel/LaterButton "
    "--press MainCanvas/Screens/ReferralReward/Panel/OkButton ";

// Two players, each on a data folder of their own, against one backend: each shares a code through
// the invite screen (the desktop's share sheet writes it into the "shared" folder) and types the
// other's into the redeem screen, through --press and --type runs as the README shows them.
class ReferralCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tarrowin-referral-" + std::to_string(getpid()) + "-" +
                                              std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto started = server::EmbeddedBackend::Start(folder / "server");
        ASSERT_TRUE(started) << started.error().message;
        backend = std::move(started).value();
        ASSERT_TRUE(backend->WaitUntilOpen().ok());
    }
    void TearDown() override {
        if (backend) {
            backend->Stop();
        }
        fs::remove_all(folder);
    }

    // Runs the game headless on the player's data folder; its exit status. The frames leave room for
    // answers that come late on a busy machine: the presses are made as their buttons show.
    int Run(const std::string& player, const std::string& arguments) {
        const std::string command = std::string("'") + TARROWIN_EXECUTABLE +
                                    "' --headless --frames 6000 --backend " + backend->BaseUrl() +
                                    "/ --data-dir '" + (folder / player).string() + "' " + arguments +
                                    " > /dev/null 2> '" + (folder / (player + ".err")).string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Log(const std::string& player) const { return ReadText(folder / player / "tarrowin.log"); }

    // The code in the invitation the player shared, from the text the share sheet wrote.
    std::string SharedCode(const std::string& player) const {
        const fs::path shared = folder / player / "shared";
        if (!fs::is_directory(shared)) {
            return {};
        }
        static const std::regex kCode("Use my code ([0-9A-Za-z_-]+) ");
        for (const auto& entry : fs::directory_iterator(shared)) {
            std::smatch found;
            const std::string text = ReadText(entry.path());
            if (entry.path().extension() == ".txt" && std::regex_search(text, found, kCode)) {
                return found[1];
            }
        }
        return {};
    }

    // The player's tokens as the backend keeps them, read from its database: the backend takes only
    // signed calls, and the test has no identity of the player's.
    int64_t Tokens(const std::string& code) const {
        sqlite3* database = nullptr;
        int64_t coins = -1;
        if (sqlite3_open_v2((folder / "server" / "server.db").c_str(), &database, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(database, "SELECT coins FROM players WHERE user_id = ?1", -1, &statement,
                                   nullptr) == SQLITE_OK) {
                sqlite3_bind_text(statement, 1, code.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(statement) == SQLITE_ROW) {
                    coins = sqlite3_column_int64(statement, 0);
                }
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(database);
        return coins;
    }

    fs::path folder;
    std::unique_ptr<server::EmbeddedBackend> backend;
};

TEST_F(ReferralCommandTest, TwoPlayersReferEachOtherThroughPressesAndTypedCodes) {
    ASSERT_EQ(Run("alice", std::string("--fb-user alice ") + kFirstStart + kInvite + kShare), 0)
        << ReadText(folder / "alice.err");
    const std::string alice = SharedCode("alice");
    ASSERT_FALSE(alice.empty()) << Log("alice");

    ASSERT_EQ(Run("bob", std::string("--fb-user bob ") + kFirstStart + kInvite + kShare + kRedeem +
                             "--type " + alice + " " + kSubmit),
              0)
        << ReadText(folder / "bob.err");
    const std::string bob = SharedCode("bob");
    ASSERT_FALSE(bob.empty()) << Log("bob");
    ASSERT_NE(alice, bob);
    EXPECT_THAT(Log("bob"), HasSubstr("Scripted input typed " + std::to_string(alice.size()) +
                                      " characters into CodeInput"));
    EXPECT_THAT(Log("bob"), Not(HasSubstr("typed \"" + alice)));
    EXPECT_EQ(Tokens(bob), 100000) << "redeeming pays the redeeming player";
    EXPECT_EQ(Tokens(alice), 0) << "the friend's reward waits until it is collected";

    ASSERT_EQ(Run("alice", std::string(kReward) + kInvite + kRedeem + "--type " + bob + " " + kSubmit), 0);
    EXPECT_THAT(Log("alice"), HasSubstr("Screens: Menu -> ReferralReward"));
    EXPECT_THAT(Log("alice"), Not(HasSubstr("Scripted input gave up")));
    ASSERT_EQ(Run("bob", kReward), 0);
    EXPECT_THAT(Log("bob"), HasSubstr("Screens: Menu -> ReferralReward"));
    EXPECT_THAT(Log("bob"), Not(HasSubstr("Scripted input gave up")));
    // Each paid once for redeeming and once for the friend's redemption.
    EXPECT_EQ(Tokens(alice), 200000);
    EXPECT_EQ(Tokens(bob), 200000);
}

}  // namespace
