/*
 * Runs the social client over real HTTP against a local graph server and checks logging in and
 * out, the log-in file that carries a session into the next run, and the errors a player's
 * requests can meet. Answers arrive as callbacks through the queue, so the helpers start a call
 * and drain the queue until its answer is in. Clients made in one test share the same log-in file,
 * so building a second one plays the part of the next start of the game.
 */
#include "platform/social/GraphSocialNetwork.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/MainThreadQueue.h"
#include "platform/log/Log.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/QueuePumping.h"
#include "platform/social/GraphTestServer.h"
#include "platform/storage/TemporaryFolder.h"

namespace platform::social {
namespace {

using net::testing::DrainUntil;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The client over the real HTTP client, talking to the graph endpoints on a loopback port, with its
// log-in file in a folder of its own.
class GraphSocialNetworkTest : public ::testing::Test {
  protected:
    // A graph that is passed in is used as given; the test server's address is filled in only when
    // the argument is left out.
    std::unique_ptr<GraphSocialNetwork> Sdk(std::string testUser = "tester1",
                                            std::optional<std::string> graph = {}) {
        return std::make_unique<GraphSocialNetwork>(
            http, queue,
            GraphSocialNetwork::Options{.graphAddress = graph.value_or(server.GraphAddress()),
                                        .testUser = std::move(testUser),
                                        .loginFile = LoginFile()});
    }
    std::filesystem::path LoginFile() const { return folder / "social-login.json"; }

    void Initialise(SocialNetwork& sdk) {
        bool done = false;
        // The visibility callback fires again during a later log-in, after this helper has
        // returned, so it writes to the fixture and not to a local.
        sdk.Init([&done] { done = true; }, [this](bool shown) { shownChanges.push_back(shown); });
        ASSERT_TRUE(DrainUntil(queue, [&] { return done; }));
        ASSERT_TRUE(sdk.IsInitialized());
    }
    // Turns the callback into a return value. An ASSERT needs a void function, so a missing answer
    // is recorded with EXPECT and handed back as a failed result, which lets the caller carry on
    // to its own checks.
    LoginResult LogIn(SocialNetwork& sdk) {
        std::optional<LoginResult> result;
        sdk.LogInWithReadPermissions({"public_profile", "email"},
                                     [&result](const LoginResult& answer) { result = answer; });
        EXPECT_TRUE(DrainUntil(queue, [&] { return result.has_value(); }));
        return result.value_or(LoginResult::Failed("no answer"));
    }
    GraphResult Get(SocialNetwork& sdk, const std::string& query) {
        std::optional<GraphResult> result;
        sdk.GraphGet(query, [&result](const GraphResult& answer) { result = answer; });
        EXPECT_TRUE(DrainUntil(queue, [&] { return result.has_value(); }));
        return result.value_or(GraphResult::Failed("no answer"));
    }

    testing::GraphTestServer server;
    storage_test::TemporaryFolder folder;
    // Declared before http, which is constructed from it and, as members are destroyed in reverse
    // order, goes away first.
    MainThreadQueue queue;
    net::CurlHttpClient http{queue};
    std::vector<bool> shownChanges;
    log::Capture log;
};

TEST_F(GraphSocialNetworkTest, LogInLastsIntoTheNextRunAndItsTokenOpensTheGraph) {
    auto first = Sdk();
    Initialise(*first);
    EXPECT_FALSE(first->IsLoggedIn());
    const LoginResult login = LogIn(*first);
    ASSERT_TRUE(login.error.empty()) << login.error;
    ASSERT_TRUE(login.accessToken);
    EXPECT_EQ(login.accessToken->userId, "id-tester1");
    EXPECT_THAT(login.accessToken->permissions, ElementsAre("public_profile", "email"));
    EXPECT_EQ(first->CurrentAccessToken()->tokenString, login.accessToken->tokenString);
    // The SDK's own screen covers the game while the log-in is under way.
    EXPECT_THAT(shownChanges, ElementsAre(false, true));
    const auto requests = server.ReceivedRequests();
    // One request means the log-in alone: starting up without a stored log-in contacted nobody.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, R"({"name":"tester1","permissions":["public_profile","email"]})");
    // A credential: readable by its owner alone.
    EXPECT_EQ(std::filesystem::status(LoginFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // With the first client gone, the next one can learn of the log-in from the file alone.
    first.reset();

    auto next = Sdk();
    Initialise(*next);
    ASSERT_TRUE(next->IsLoggedIn());
    EXPECT_EQ(next->CurrentAccessToken()->userId, "id-tester1");
    const GraphResult profile = Get(*next, "me?fields=first_name,email");
    ASSERT_TRUE(profile.error.empty()) << profile.error;
    EXPECT_EQ(profile.TextAt({"first_name"}), "First tester1");
    EXPECT_EQ(profile.TextAt({"email"}), "tester1@test-users.invalid");
    // The same token as in the first run, so the session was restored and not replaced by a fresh
    // log-in.
    EXPECT_EQ(server.ReceivedRequests().back().authorization, "Bearer " + login.accessToken->tokenString);
}

TEST_F(GraphSocialNetworkTest, LogOutRevokesTheTokenAndForgetsTheLogIn) {
    auto sdk = Sdk();
    Initialise(*sdk);
    // Copied out before LogOut, since the client forgets the token there and the server is asked
    // about it afterwards.
    const std::string token = LogIn(*sdk).accessToken.value().tokenString;
    sdk->LogOut();
    EXPECT_FALSE(sdk->IsLoggedIn());
    EXPECT_FALSE(std::filesystem::exists(LoginFile()));
    // The client and its file change at once, but the revocation is a request to the server, so it
    // has to be waited for.
    ASSERT_TRUE(DrainUntil(queue, [&] { return server.IsRevoked(token); }));

    EXPECT_THAT(Get(*sdk, "me?fields=email").error, HasSubstr("not logged in"));
    auto later = Sdk();
    Initialise(*later);
    EXPECT_FALSE(later->IsLoggedIn());

    // A copy of the revoked token opens nothing any more.
    std::ofstream(LoginFile()) << R"({"graph":")" << server.GraphAddress() << R"(","accessToken":")" << token
                               << R"(","userId":"id-tester1"})";
    auto copy = Sdk();
    Initialise(*copy);
    // A client without a log-in would answer "not logged in", as above. "revoked" shows that the
    // file was accepted at start and the server turned the token down.
    EXPECT_THAT(Get(*copy, "me?fields=email").error, HasSubstr("revoked"));
}

TEST_F(GraphSocialNetworkTest, GraphErrorsCarryTheServersMessage) {
    // A token the backend no longer knows (its database was reset) stays for this run, so the player
    // signed in with it stays who they are; each request fails with the backend's word for it, and the
    // stored log-in is dropped so that the next start asks for a log-in again.
    std::ofstream(LoginFile()) << R"({"graph":")" << server.GraphAddress()
                               << R"(","accessToken":"forgotten","userId":"id-x","permissions":[]})";
    auto sdk = Sdk();
    Initialise(*sdk);
    ASSERT_TRUE(sdk->IsLoggedIn());
    const GraphResult unknown = Get(*sdk, "me?fields=first_name");
    EXPECT_THAT(unknown.error, HasSubstr("Invalid OAuth access token."));
    EXPECT_TRUE(unknown.resultDictionary.empty());
    EXPECT_TRUE(sdk->IsLoggedIn());
    // The two part ways here: the session lives on in memory while the file is gone, which is why
    // the next client starts logged out.
    EXPECT_FALSE(std::filesystem::exists(LoginFile()));
    auto next = Sdk();
    Initialise(*next);
    EXPECT_FALSE(next->IsLoggedIn());

    LogIn(*sdk);
    EXPECT_TRUE(std::filesystem::exists(LoginFile()));
    // The new log-in replaced the forgotten token, so this failure is about the field and not
    // about the token.
    EXPECT_THAT(Get(*sdk, "me?fields=shoe_size").error, HasSubstr("unknown field shoe_size"));
}

TEST_F(GraphSocialNetworkTest, StoredLogInsThatCannotServeStartLoggedOut) {
    // Each entry spoils one thing: the first is complete but names another graph address, the
    // second cannot be parsed, and the third has the right address but lacks the token.
    const std::vector<std::string> unusable = {
        R"({"graph":"http://127.0.0.1:1/graph/","accessToken":"t","userId":"u"})",  // another backend's
        "{not json",
        R"({"graph":")" + server.GraphAddress() + R"(","userId":"u"})",  // no token
    };
    for (const std::string& stored : unusable) {
        SCOPED_TRACE(stored);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the client reads it; opening it also empties whatever the file held.
        std::ofstream(LoginFile()) << stored;
        auto sdk = Sdk();
        Initialise(*sdk);
        EXPECT_FALSE(sdk->IsLoggedIn());
        // Init removes the file it could not use, so a later start does not meet it again.
        EXPECT_FALSE(std::filesystem::exists(LoginFile()));
    }
}

TEST_F(GraphSocialNetworkTest, LogInsThatCannotBeMadeFailWithTheReason) {
    struct Case {
        const char* name;
        std::string testUser;
        std::string graph;
        const char* reason;
    };
    // Each case takes away one requirement and keeps the other, so the reason in the error can be
    // tied to what is lacking.
    const std::vector<Case> cases = {
        {"no test user", "", server.GraphAddress(), "--fb-user NAME"},
        {"no backend", "tester1", "", "no backend is set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sdk = Sdk(c.testUser, c.graph);
        Initialise(*sdk);
        const LoginResult result = LogIn(*sdk);
        EXPECT_THAT(result.error, HasSubstr(c.reason));
        EXPECT_FALSE(result.accessToken);
        EXPECT_FALSE(sdk->IsLoggedIn());
    }
    // Both cases fail inside the client, before a request is sent.
    EXPECT_TRUE(server.ReceivedRequests().empty());
}

TEST(GraphTestUserNameTest, NamesTheBackendTakes) {
    // Covers letters of both cases, digits, dot, underscore and hyphen, and the length limit from
    // both sides: 64 characters pass here and 65 fail below.
    const std::vector<std::string> good = {"tester1", "a", "Ann.Lee_2-b", std::string(64, 'x')};
    for (const std::string& name : good) {
        EXPECT_TRUE(GraphSocialNetwork::CheckTestUserName(name).ok()) << name;
    }
    const std::vector<std::string> bad = {"",      "two words",         "ann@example.com",
                                          "../up", "\xc3\xa9t\xc3\xa9", std::string(65, 'x')};
    for (const std::string& name : bad) {
        EXPECT_FALSE(GraphSocialNetwork::CheckTestUserName(name).ok()) << name;
    }
}

}  // namespace
}  // namespace platform::social
