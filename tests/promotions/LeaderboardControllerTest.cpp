/*
 * Drives the leaderboard screen through its scene wiring, with the cloud function and the picture
 * downloads replaced by scripted ones. A test builds a LeaderboardRig, scripts a JSON answer,
 * enters the screen state and runs a few frames, then reads the resulting texts, objects and
 * requests. The answer has to be scripted before the screen is entered, because entering starts
 * the fetch. Rows outlive a showing within one rig, which the tests on shorter lists, failed
 * fetches and reopening rely on.
 */
#include "promotions/LeaderboardController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/navigation/UiStateMachine.h"
#include "app/values/ValueAssets.h"
#include "backend/AWS.h"
#include "platform/cloud/ScriptedCloudFunctions.h"
#include "platform/display/Screen.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/ScriptedHttpClient.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/LeaderboardScreen.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScreenLayoutRules.h"
#include "scenes/ScreenParts.h"

namespace promotions {
namespace {

using Json = nlohmann::json;
constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kFunction = "korvane-GetLeaderboard";

// Players count from 1 while rows count from 0, so Row(39) goes with PictureOf(40).
// PictureRequests recognises these addresses by their /graph/pictures/ part.
std::string PictureOf(int player) {
    return "http://127.0.0.1:8123/graph/pictures/player" + std::to_string(player) + ".png";
}

// `tokens` in answer order, each player named "Player i" with a picture of its own.
Json Users(const std::vector<int>& tokens) {
    Json users = Json::array();
    for (size_t i = 0; i < tokens.size(); ++i) {
        users.push_back({{"name", "Player " + std::to_string(i + 1)},
                         {"profileURL", PictureOf(static_cast<int>(i + 1))},
                         {"tokens", tokens[i]}});
    }
    return users;
}

// The leaderboard screen as the main scene builds it, over a scripted backend and network, with a
// menu screen to come back from.
class LeaderboardRig {
  public:
    // Wires everything inside one activation batch, so that the client, the machine's initial
    // state and the controller's hooks are set before EndActivationBatch. The menu is the initial
    // state, which leaves the leaderboard unvisited until a test enters it.
    LeaderboardRig() {
        world.AddSystem<platform::display::Screen>();
        world.BeginActivationBatch();
        platform::GameObject& systems =
            world.CreateObject("Systems", nullptr, platform::TransformKind::Plain);
        aws = &systems.AddComponent<backend::AWS>();
        aws->IdentityPoolId = "eu-west-2:pool";
        aws->preferences = &preferences;
        aws->lambdaClientFactory = [this](backend::AWS::CredentialsSource, const std::string&) {
            return functions;
        };
        aws->sources.userId = [] {
            return std::string("player-1");
        };
        platform::GameObject& canvas = scenes::CreateCanvas(world, "Canvas");
        platform::GameObject& screens = scenes::CreateFullScreen(world, "Screens", canvas);
        machine = &screens.AddComponent<app::UiStateMachine>();
        menu = &scenes::CreateScreenState(world, "Menu", screens, "");
        machine->initialState = menu->gameObject();
        scenes::LeaderboardScreen built =
            scenes::BuildLeaderboardScreen(world, screens, *machine, values, &http);
        screen = built.screen;
        controller = built.controller;
        controller->userId = [] {
            return std::string("player-1");
        };
        // Reads the member when called, so a test can still set guest after construction, as long
        // as it does so before Show.
        controller->usedGuestLogin = [this] {
            return guest;
        };
        // Accepts a picture whatever its bytes and notes its address, so received lists the
        // downloads that succeeded, in order of arrival.
        controller->pictureReceived = [this](const std::string& name, const std::string&) {
            received.push_back(name);
            return true;
        };
        world.EndActivationBatch();
        values.firstName().SetValue("Ada");
        values.surname().SetValue("Lovelace");
        Frames();
    }

    void Frames(int count = 3) { world.RunFrames(count, kFrame); }

    // Scripts the answer first and then enters, since the request goes out on entry. The frames
    // afterwards give the queued answer time to reach the controller.
    void Show(const Json& answer) {
        functions->Answer(kFunction, answer.dump());
        screen->Enter();
        Frames();
    }
    void Leave() {
        menu->Enter();
        Frames();
    }

    platform::GameObject& rows() const { return *controller->holder; }
    LeaderboardUsersUI& Row(size_t index) const { return *controller->UIUsers.at(index); }
    std::string HeaderText(const char* name) const {
        return screen->gameObject()
            .Find(std::string("OwnHeader/") + name)
            ->GetComponent<platform::ui::Text>()
            ->text;
    }
    size_t PictureRequests() const {
        size_t count = 0;
        for (const auto& request : http.Requests()) {
            count += request.url.find("/graph/pictures/") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Members are initialised in declaration order: values needs preferences, and functions and
    // http need world's main-thread queue, so those come first.
    platform::MemoryPreferenceStore preferences;
    app::ValueAssets values{preferences};
    platform::log::Capture log;
    platform::World world;
    std::shared_ptr<platform::cloud::ScriptedCloudFunctions> functions =
        std::make_shared<platform::cloud::ScriptedCloudFunctions>(world.mainThreadQueue());
    platform::net::ScriptedHttpClient http{world.mainThreadQueue()};
    bool guest = false;
    std::vector<std::string> received;

    backend::AWS* aws = nullptr;
    app::UiStateMachine* machine = nullptr;
    platform::State* menu = nullptr;
    platform::State* screen = nullptr;
    LeaderboardController* controller = nullptr;
};

// The caller gives the count because there may be more rows than users in the latest answer; it
// must not exceed the rows built.
std::vector<std::string> RankTexts(const LeaderboardRig& rig, size_t count) {
    std::vector<std::string> ranks;
    for (size_t i = 0; i < count; ++i) {
        ranks.push_back(rig.Row(i).userRank->text);
    }
    return ranks;
}

// A rank is 1 plus the number of players with strictly more tokens. For 500, 300, 300, 100 that
// gives 1, 2, 2 and then 4, as three players are ahead of the last.
TEST(LeaderboardControllerTest, EqualTokensShareARankAndTheNextCountTakesItsPlace) {
    struct Case {
        std::vector<int> tokens;
        std::vector<std::string> ranks;
    };
    for (const Case& c : {Case{{500, 300, 300, 100}, {"1", "2", "2", "4"}}, Case{{0, 0, 0}, {"1", "1", "1"}},
                          Case{{7, 5, 5, 5, 2}, {"1", "2", "2", "2", "5"}}}) {
        LeaderboardRig rig;
        rig.Show({{"users", Users(c.tokens)}, {"currentUser", {{"rank", 1}, {"tokens", 1}}}});
        EXPECT_EQ(RankTexts(rig, c.tokens.size()), c.ranks) << c.tokens.size();
    }
}

// The own rank is shown when it is above 0 and as NA at 0 or below. Tokens get thousands
// separators, but a negative rank shows 0 tokens even though the answer says 40. Without a
// standing both fields are dashes. Guest is false in all five cases, so the notice stays hidden
// throughout.
TEST(LeaderboardControllerTest, TheOwnHeaderFollowsTheStandingAndTheSignIn) {
    struct Case {
        const char* what;
        bool guest;
        std::string surname;
        Json currentUser;
        std::string name, rank, tokens;
    };
    // A default-constructed Json is null, which marks the case whose answer leaves the currentUser
    // key out.
    const Json none;
    for (const Case& c : {
             Case{"ranked", false, "Lovelace", {{"rank", 5}, {"tokens", 12345}}, "Ada L", "5", "12,345"},
             Case{"rank 0", false, "Lovelace", {{"rank", 0}, {"tokens", 40}}, "Ada L", "NA", "40"},
             Case{"negative rank", false, "Lovelace", {{"rank", -1}, {"tokens", 40}}, "Ada L", "NA", "0"},
             Case{"no standing", false, "Lovelace", none, "Ada L", "-", "-"},
             Case{"no surname", false, "", {{"rank", 2}, {"tokens", 9}}, "Ada", "2", "9"},
         }) {
        LeaderboardRig rig;
        rig.guest = c.guest;
        rig.values.surname().SetValue(c.surname);
        Json answer = {{"users", Users({10, 5})}};
        if (!c.currentUser.is_null()) {
            answer["currentUser"] = c.currentUser;
        }
        rig.Show(answer);
        EXPECT_EQ(rig.HeaderText("Name"), c.name) << c.what;
        EXPECT_EQ(rig.HeaderText("Rank"), c.rank) << c.what;
        EXPECT_EQ(rig.HeaderText("Tokens"), c.tokens) << c.what;
        EXPECT_FALSE(rig.controller->_guestBlock->activeSelf()) << c.what;
        EXPECT_FALSE(rig.controller->loading->activeSelf()) << c.what;
    }
}

// The stored surname is still Lovelace, so the missing initial comes from the guest sign-in alone.
TEST(LeaderboardControllerTest, AGuestSeesTheListTheNoticeAndOnlyTheFirstName) {
    LeaderboardRig rig;
    rig.guest = true;
    rig.Show({{"users", Users({10, 5})}, {"currentUser", {{"rank", 0}, {"tokens", 0}}}});
    EXPECT_TRUE(rig.controller->_guestBlock->activeInHierarchy());
    EXPECT_EQ(rig.HeaderText("Name"), "Ada");
    EXPECT_EQ(rig.Row(1).userName->text, "Player 2");
    const Json payload = Json::parse(rig.functions->PayloadsOf(kFunction).back());
    EXPECT_EQ(payload["FBid"], "player-1");
    // The guest sign-in changes the screen but not the request, whose flag is expected to stay
    // false.
    EXPECT_EQ(payload["guest"], false);
}

// Ten rows are built, then three are redrawn: row 2 goes from 80 tokens to 7, while rows 3 to 9
// keep their first contents.
TEST(LeaderboardControllerTest, AShorterListRedrawsItsRowsAndLeavesTheOthersAsTheyWere) {
    LeaderboardRig rig;
    rig.Show({{"users", Users({100, 90, 80, 70, 60, 50, 40, 30, 20, 10})}});
    // The small print follows the rows it answers for.
    EXPECT_EQ(rig.rows().children().back().get(), rig.controller->_disclaimer.get());
    rig.Leave();
    Json shorter = Users({9, 8, 7});
    // Without a new name, row 0 would read Player 1 after both answers and its name could not show
    // the redraw.
    shorter[0]["name"] = "Newcomer";
    rig.Show({{"users", shorter}});
    ASSERT_EQ(rig.controller->UIUsers.size(), 10u);
    EXPECT_EQ(rig.Row(0).userName->text, "Newcomer");
    EXPECT_EQ(rig.Row(2).userCoins->text, "7");
    EXPECT_EQ(rig.Row(3).userName->text, "Player 4");
    EXPECT_EQ(rig.Row(9).userCoins->text, "10");
}

// Forty players: only the rows in the list's view fetch their pictures; scrolling down brings the
// next ones in, and each row fetches at most once per showing.
TEST(LeaderboardControllerTest, OnlyRowsOnScreenFetchTheirPicturesAndScrollingFetchesMore) {
    LeaderboardRig rig;
    std::vector<int> tokens;
    for (int i = 0; i < 40; ++i) {
        tokens.push_back(4000 - i * 10);
    }
    rig.Show({{"users", Users(tokens)}});
    const size_t first = rig.PictureRequests();
    // The bounds are loose because the number of rows in view depends on the layout.
    EXPECT_GT(first, 3u);
    EXPECT_LT(first, 20u);
    EXPECT_EQ(rig.http.CountRequestsTo(PictureOf(1)), 1u);
    EXPECT_EQ(rig.http.CountRequestsTo(PictureOf(40)), 0u);
    EXPECT_EQ(rig.Row(39).userPhoto->sprite, rig.Row(39).defaultPic);
    // Pictures that arrived are shown; one that failed leaves the default.
    EXPECT_EQ(rig.Row(0).userPhoto->sprite, rig.Row(0).defaultPic) << "404 by default";

    // Scripted for player 40 alone, so the other pictures requested here fail and received ends up
    // with a single entry.
    rig.http.Answer(PictureOf(40), platform::net::HttpResponse::WithStatus(200, "png"));
    // 0 is the bottom of the list. The jump passes over middle rows, so the total stays below 40
    // although the last row is fetched.
    rig.controller->scrollView->SetVerticalNormalizedPosition(0);
    rig.Frames();
    EXPECT_EQ(rig.http.CountRequestsTo(PictureOf(40)), 1u);
    EXPECT_EQ(rig.http.CountRequestsTo(PictureOf(1)), 1u);
    EXPECT_GT(rig.PictureRequests(), first);
    EXPECT_LT(rig.PictureRequests(), 40u);
    EXPECT_EQ(rig.Row(39).userPhoto->sprite, PictureOf(40));
    EXPECT_EQ(rig.received, std::vector<std::string>{PictureOf(40)});

    // Reopened: the rows in view fetch again.
    rig.Leave();
    rig.Show({{"users", Users(tokens)}});
    // Reopening lifted the once-per-showing limit, so scrolling down again raises player 40's
    // count from 1 to 2.
    rig.controller->scrollView->SetVerticalNormalizedPosition(0);
    rig.Frames();
    EXPECT_EQ(rig.http.CountRequestsTo(PictureOf(40)), 2u);
}

TEST(LeaderboardControllerTest, AFailedFetchKeepsTheListAndTheLoadingIndicator) {
    LeaderboardRig rig;
    rig.Show({{"users", Users({10, 5})}});
    rig.Leave();
    rig.functions->Handle(kFunction, [](const auto&) {
        return platform::cloud::ScriptedCloudFunctions::FunctionError("ranking unavailable");
    });
    // Enters directly instead of through Show, which would script a new answer over the failing
    // handler. After the error the rows of the first showing stay, and loading remains active
    // because no list arrived.
    rig.screen->Enter();
    rig.Frames();
    EXPECT_TRUE(rig.log.Contains("LB - No List"));
    EXPECT_TRUE(rig.log.Contains("LB - ranking unavailable"));
    EXPECT_TRUE(rig.controller->loading->activeSelf());
    EXPECT_EQ(rig.Row(1).userName->text, "Player 2");
}

// Combines what strains the layout: the guest notice, ten rows and amounts from six digits down to
// one. An empty description means that no rule was broken.
TEST(LeaderboardControllerTest, TheFilledScreenKeepsToTheLayoutRules) {
    LeaderboardRig rig;
    rig.guest = true;
    rig.Show({{"users", Users({123456, 99000, 98000, 5000, 4000, 3000, 2000, 1000, 10, 0})},
              {"currentUser", {{"rank", 0}, {"tokens", 0}}}});
    EXPECT_EQ(platform::ui::Describe(platform::ui::CheckLayout(rig.world, scenes::ScreenLayoutRules())), "");
}

}  // namespace
}  // namespace promotions
