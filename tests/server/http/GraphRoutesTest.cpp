/*
 * Checks the server's /graph/ routes over real HTTP: test users log in by name, receive a token,
 * read their profile and picture with it, and revoke it. Most tests follow that path through the
 * fixture, where LogIn yields the token and Me presents it, while Send covers other methods and
 * paths. One test searches the database files and the log for tokens, and the last one takes the
 * same path with the game's own network client. Each test has its own server and folder, so users
 * and tokens are not shared between tests.
 */
#include "server/http/GraphRoutes.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/core/MainThreadQueue.h"
#include "platform/log/Log.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/QueuePumping.h"
#include "platform/render/PngFile.h"
#include "platform/social/GraphSocialNetwork.h"
#include "server/ServerTestSupport.h"
#include "server/http/DevServer.h"
#include "server/http/TokenCrypto.h"

namespace server::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// The members are destroyed in reverse order, so the server goes before the folder and clock that
// it was started with.
class GraphRoutesTest : public ::testing::Test {
  protected:
    // If the start fails, GoogleTest skips the test body, so the tests use server_ without
    // checking it.
    void SetUp() override {
        auto started = DevServer::Start(TestServerOptions(folder_, clock_));
        ASSERT_TRUE(started.ok()) << started.error().message;
        server_ = std::move(started).value();
    }

    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", server_->Port());
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        return client;
    }

    // An empty token sends no Authorization header, and an empty body no Content-Type. The token
    // is always sent as a bearer token, so a test of other header values has to build its own
    // request.
    httplib::Result Send(const std::string& method, const std::string& path, const std::string& token = {},
                         const std::string& body = {}) const {
        httplib::Request request;
        request.method = method;
        request.path = path;
        request.body = body;
        if (!body.empty()) {
            request.set_header("Content-Type", "application/json");
        }
        if (!token.empty()) {
            request.set_header("Authorization", "Bearer " + token);
        }
        return Client().send(request);
    }

    // The log-in's answer; fails the test unless it is a 200.
    nlohmann::json LogIn(const std::string& name,
                         const nlohmann::json& permissions = nlohmann::json::array({"public_profile",
                                                                                    "email"})) {
        auto result = Send("POST", "/graph/test-users/login", {},
                           nlohmann::json{{"name", name}, {"permissions", permissions}}.dump());
        // ASSERT_TRUE works only in functions that return void, so the failure is recorded here
        // and an empty object returned by hand.
        EXPECT_TRUE(result);
        if (!result) {
            return nlohmann::json::object();
        }
        EXPECT_EQ(result->status, 200) << result->body;
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    // The query includes its question mark, or is empty to ask for the default fields. Like LogIn,
    // it records a failure unless the answer is a 200, so it does not suit requests that are meant
    // to be refused.
    nlohmann::json Me(const std::string& token, const std::string& query) {
        auto result = Send("GET", "/graph/me" + query, token);
        EXPECT_TRUE(result);
        if (!result) {
            return nlohmann::json::object();
        }
        EXPECT_EQ(result->status, 200) << query << ": " << result->body;
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    TemporaryFolder folder_;
    ManualClock clock_;
    std::unique_ptr<DevServer> server_;
};

// The user belongs to the name, but the token to the single log-in: the same name gives the same
// id and a new token.
TEST_F(GraphRoutesTest, LogInCreatesTheUserOnceAndIssuesAFreshTokenEachTime) {
    const auto first = LogIn("tester1");
    const auto again = LogIn("tester1");
    // The braces make a JSON array with one string. The capital letter makes this a different
    // name, and public_profile is left out on purpose.
    const auto other = LogIn("Tester1", {"email"});

    EXPECT_EQ(first["token_type"], "bearer");
    // The id is a string of digits, not a JSON number.
    EXPECT_THAT(first["user_id"].get<std::string>(), MatchesRegex("[0-9]+"));
    EXPECT_EQ(again["user_id"], first["user_id"]);
    // Names are told apart by case.
    EXPECT_NE(other["user_id"], first["user_id"]);
    for (const auto& answer : {first, again, other}) {
        // At least 43 characters that need no escaping in a URL. At 6 bits each they carry 258
        // bits, which is the length of 32 bytes in unpadded base64.
        EXPECT_THAT(answer["access_token"].get<std::string>(), MatchesRegex("[A-Za-z0-9_-]{43,}"));
    }
    EXPECT_NE(again["access_token"], first["access_token"]);
    // ElementsAre compares the order too, so the permissions have to come back in this sequence.
    EXPECT_THAT(first["permissions"], ElementsAre("public_profile", "email"));
    // public_profile is granted whether asked or not.
    EXPECT_THAT(other["permissions"], ElementsAre("public_profile", "email"));

    // The earlier token stays good after the next log-in.
    EXPECT_EQ(Me(first["access_token"], "?fields=id")["id"], first["user_id"]);
}

TEST_F(GraphRoutesTest, MeAnswersTheAskedFieldsOfTheTokensUser) {
    const auto login = LogIn("tester1");
    const std::string token = login["access_token"];
    const std::string id = login["user_id"];
    // The same user with a token that lacks the email permission. What can be read depends on the
    // token, not on what the user granted to another one.
    const std::string noEmail = LogIn("tester1", {"public_profile"})["access_token"];

    const struct {
        std::string token;
        std::string query;
        // Compared as a whole object, so a member too many fails as surely as one missing. The id
        // is expected even where it was not asked for, and an email that the token may not read is
        // left out without an error.
        nlohmann::json expected;
    } cases[] = {
        {token, "", {{"id", id}, {"name", "Tester Tester1"}}},
        {token, "?fields=email", {{"id", id}, {"email", "tester1@test-users.invalid"}}},
        {noEmail, "?fields=email", {{"id", id}}},
        {token, "?fields=first_name", {{"id", id}, {"first_name", "Tester"}}},
        {token, "?fields=last_name", {{"id", id}, {"last_name", "Tester1"}}},
        {token,
         "?fields=id,name,first_name",
         {{"id", id}, {"name", "Tester Tester1"}, {"first_name", "Tester"}}},
    };
    for (const auto& tested : cases) {
        EXPECT_EQ(Me(tested.token, tested.query), tested.expected) << tested.query;
    }

    const auto picture = Me(token, "?fields=picture.type(large)");
    const auto& data = picture["picture"]["data"];
    EXPECT_THAT(data["url"].get<std::string>(),
                StartsWith("http://127.0.0.1:" + std::to_string(server_->Port()) + "/graph/pictures/"));
    // The size promised here is the one that the next test finds in the decoded picture.
    EXPECT_EQ(data["width"], 200);
    EXPECT_EQ(data["height"], 200);
    EXPECT_EQ(data["is_silhouette"], false);
    // Every type names the one picture.
    EXPECT_EQ(Me(token, "?fields=picture.type(small)")["picture"], picture["picture"]);
}

TEST_F(GraphRoutesTest, ThePictureIsAPngOfItsUserAtItsAddress) {
    // Goes the whole way from a name to the picture's bytes: log in, ask for the address, fetch
    // it. It returns a value, so it can use only EXPECT checks.
    auto pictureOf = [this](const std::string& name) {
        const std::string token = LogIn(name)["access_token"];
        const std::string url = Me(token, "?fields=picture")["picture"]["data"]["url"];
        const std::string base = "http://127.0.0.1:" + std::to_string(server_->Port());
        // Fetched as the client does, without a token.
        auto result = Client().Get(url.substr(base.size()));
        EXPECT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->get_header_value("Content-Type"), "image/png");
        return result->body;
    };
    const std::string first = pictureOf("tester1");
    const std::string second = pictureOf("tester2");
    // The second call logs in again and so holds another token, yet the bytes must be the same:
    // the picture depends on the user alone.
    EXPECT_EQ(pictureOf("tester1"), first);
    EXPECT_NE(first, second);
    // The span only points into first, which has to stay alive and unchanged while it is decoded.
    // The string keeps its own length, so zero bytes in the PNG do not cut it short.
    auto decoded = platform::render::PngFile::Decode(
        std::span(reinterpret_cast<const uint8_t*>(first.data()), first.size()));
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded->width, 200);
    EXPECT_EQ(decoded->height, 200);
}

// The rows fall into three groups: 401 with code 190 for the token, 400 with code 100 for a wrong
// parameter, and 404 with code 803 for something that does not exist.
TEST_F(GraphRoutesTest, FailuresAnswerTheirStatusCodeAndMessage) {
    const std::string token = LogIn("tester1")["access_token"];
    // A second token of the same user, so that the end of the test can show that revoking one
    // leaves the other working.
    const std::string revoked = LogIn("tester1")["access_token"];
    auto revoke = Send("DELETE", "/graph/me/permissions", revoked);
    ASSERT_TRUE(revoke);
    EXPECT_EQ(revoke->status, 200);
    EXPECT_EQ(nlohmann::json::parse(revoke->body), nlohmann::json({{"success", true}}));

    const std::string login = "/graph/test-users/login";
    const struct {
        const char* what;
        std::string method;
        std::string path;
        // The whole header value rather than just a token, which allows a scheme other than Bearer
        // or a bearer with nothing behind it.
        std::string authorization;
        std::string body;
        int status;
        int code;
        // A part of the expected message. For a wrong field, permission or member it is the
        // offending name, so the answer has to say which one was refused.
        std::string message;
    } cases[] = {
        {"no token", "GET", "/graph/me", "", "", 401, 190,
         "An access token is required to request this resource."},
        {"not bearer", "GET", "/graph/me", "Basic " + token, "", 401, 190,
         "An access token is required to request this resource."},
        {"an empty bearer", "GET", "/graph/me", "Bearer ", "", 401, 190,
         "An access token is required to request this resource."},
        {"never issued", "GET", "/graph/me", "Bearer " + token + "x", "", 401, 190,
         "Invalid OAuth access token."},
        {"revoked", "GET", "/graph/me?fields=email", "Bearer " + revoked, "", 401, 190,
         "The access token has been revoked."},
        {"revoked twice", "DELETE", "/graph/me/permissions", "Bearer " + revoked, "", 401, 190,
         "The access token has been revoked."},
        {"an unknown field", "GET", "/graph/me?fields=first_name,age", "Bearer " + token, "", 400, 100,
         "'age'"},
        {"an unknown picture type", "GET", "/graph/me?fields=picture.type(huge)", "Bearer " + token, "", 400,
         100, "'picture.type(huge)'"},
        {"a bad name", "POST", login, "", R"({"name":"tester 1"})", 400, 100, "not a test user name"},
        {"an empty name", "POST", login, "", R"({"name":""})", 400, 100, "not a test user name"},
        {"a name too long", "POST", login, "", nlohmann::json{{"name", std::string(65, 'a')}}.dump(), 400,
         100, "not a test user name"},
        {"no name", "POST", login, "", R"({"permissions":[]})", 400, 100, "'name'"},
        {"an unknown permission", "POST", login, "", R"({"name":"t","permissions":["user_friends"]})", 400,
         100, "'user_friends'"},
        {"an unknown member", "POST", login, "", R"({"name":"t","scope":"email"})", 400, 100, "'scope'"},
        {"a malformed body", "POST", login, "", R"({"name":)", 400, 100, "JSON object"},
        {"an unknown picture", "GET", "/graph/pictures/AAAAAAAAAAAAAAAAAAAAAA", "", "", 404, 803,
         "no picture"},
        {"an unknown path", "GET", "/graph/friends", "", "", 404, 803, "/graph/friends"},
    };
    for (const auto& tested : cases) {
        SCOPED_TRACE(tested.what);
        httplib::Request request;
        request.method = tested.method;
        request.path = tested.path;
        // Unlike Send, this sets no Content-Type; the log-in rows still expect the answer that
        // concerns their body.
        request.body = tested.body;
        if (!tested.authorization.empty()) {
            request.set_header("Authorization", tested.authorization);
        }
        auto result = Client().send(request);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, tested.status);
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
        const auto body = nlohmann::json::parse(result->body, nullptr, false);
        // Has to stop the test here, because the checks below look inside the error object.
        ASSERT_TRUE(body.contains("error")) << result->body;
        EXPECT_EQ(body["error"]["type"], "OAuthException");
        EXPECT_EQ(body["error"]["code"], tested.code);
        EXPECT_THAT(body["error"]["message"].get<std::string>(), HasSubstr(tested.message));
    }
    // The other token of the same user is untouched by the revoking.
    EXPECT_EQ(Me(token, "?fields=id")["id"], LogIn("tester1")["user_id"]);
}

TEST_F(GraphRoutesTest, TokensAreKeptAndLoggedOnlyAsHashes) {
    // Starts before the log-in, the one moment when the token is handed out, so that its log lines
    // are examined too.
    platform::log::Capture log;
    const std::string token = LogIn("tester1")["access_token"];
    // The answer is not needed; the call makes the server handle the token once more while the log
    // is captured.
    Me(token, "?fields=email");
    ASSERT_TRUE(Send("DELETE", "/graph/me/permissions", token));

    // The database file and its write-ahead log, byte for byte: the hash is there, the token nowhere.
    const auto database = ServerOptions::InFolder(folder_.path() / "server").databaseFile;
    // The server is still running, so recent rows may be only in the "-wal" file and not yet in
    // the database file. Both are searched as one string.
    std::string stored;
    for (const auto& file : {database, std::filesystem::path(database.string() + "-wal")}) {
        std::ifstream in(file, std::ios::binary);
        stored.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Finding the hash shows that the right files were read and the row is in them; without it,
    // the absence of the token would prove nothing.
    EXPECT_THAT(stored, HasSubstr(Sha256Hex(token)));
    EXPECT_THAT(stored, ::testing::Not(HasSubstr(token)));
    for (const auto& line : log.Texts()) {
        EXPECT_THAT(line, ::testing::Not(HasSubstr(token)));
        EXPECT_THAT(line, ::testing::Not(HasSubstr("tester1")));
    }
    // Makes sure that the log-in was logged at all, as the loop above would also pass on an empty
    // log.
    EXPECT_TRUE(log.Contains("logged in as user"));
}

// The game's own client against the real server: log-in, the four profile requests the sign-in
// makes, and the sign-out's revoking.
TEST_F(GraphRoutesTest, TheGameClientSignsInReadsTheProfileAndRevokes) {
    TemporaryFolder clientFolder;
    // The HTTP client refers to the queue, and the network below to both, so they are declared in
    // this order and destroyed in reverse.
    platform::MainThreadQueue queue;
    platform::net::CurlHttpClient http{queue};
    platform::social::GraphSocialNetwork sdk(http, queue,
                                             {.graphAddress = server_->BaseUrl() + "/graph/",
                                              .testUser = "tester1",
                                              .loginFile = clientFolder.path() / "social-login.json"});
    using platform::net::testing::DrainUntil;
    bool initialised = false;
    sdk.Init([&] { initialised = true; }, {});
    // Answers arrive through the queue, so the test has to drain it until the callback has run;
    // simply waiting would not deliver them.
    ASSERT_TRUE(DrainUntil(queue, [&] { return initialised; }));

    std::optional<platform::social::LoginResult> login;
    // The optional is filled by success and failure alike, so the wait ends in both cases and the
    // error text is checked afterwards.
    sdk.LogInWithReadPermissions({"public_profile", "email"}, [&](const auto& result) { login = result; });
    ASSERT_TRUE(DrainUntil(queue, [&] { return login.has_value(); }));
    ASSERT_TRUE(login->error.empty()) << login->error;
    // Kept as a copy, since it is needed after the log-out to ask the server about it.
    const auto token = login->accessToken.value();

    // Turns the callback into a plain return value by draining the queue until the answer is
    // there. If none comes in time, a failed result is returned, so the caller's comparison fails
    // too.
    auto get = [&](const std::string& query) {
        std::optional<platform::social::GraphResult> answer;
        sdk.GraphGet(query, [&](const auto& result) { answer = result; });
        EXPECT_TRUE(DrainUntil(queue, [&] { return answer.has_value(); }));
        return answer.value_or(platform::social::GraphResult::Failed("no answer"));
    };
    EXPECT_EQ(get("me?fields=email").TextAt({"email"}), "tester1@test-users.invalid");
    EXPECT_EQ(get("me?fields=first_name").TextAt({"first_name"}), "Tester");
    EXPECT_EQ(get("me?fields=last_name").TextAt({"last_name"}), "Tester1");
    const auto url = get("me?fields=picture.type(large)").TextAt({"picture", "data", "url"});
    ASSERT_TRUE(url);
    std::optional<platform::net::HttpResponse> picture;
    // The picture is fetched with the plain HTTP client, without a token, straight from the
    // address in the profile.
    http.Send(platform::net::HttpRequest::Get(*url),
              [&](platform::net::HttpResponse response) { picture = std::move(response); });
    ASSERT_TRUE(DrainUntil(queue, [&] { return picture.has_value(); }));
    EXPECT_TRUE(picture->Succeeded()) << picture->ErrorText();

    sdk.LogOut();
    // The revoking is not waited for by the client; the server has it once a request with the token
    // is refused as revoked.
    ASSERT_TRUE(DrainUntil(queue, [&] {
        // Asks directly, not through the signed-out client. Until the revoking arrives the answer
        // is the profile, which does not contain "revoked", so the loop goes on; afterwards the
        // error message does. A body that is not JSON is dumped as "<discarded>" and does not
        // match either.
        auto result = Send("GET", "/graph/me", token.tokenString);
        return result && nlohmann::json::parse(result->body, nullptr, false).dump().find("revoked") !=
                             std::string::npos;
    }));
}

}  // namespace
}  // namespace server::testing
