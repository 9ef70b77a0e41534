/*
 * Tests signed calls end to end against a real server on a local port. An identity is fetched from
 * the pool, then its keys; a call is built, signed with those keys at the server's time and sent,
 * and the status, the error header and the database are checked. A player's first init check binds
 * it to the identity that signed it, so tests make that call before relying on ownership. Refusals
 * are also checked in the database, to show that the function behind them changed nothing.
 */
#include <chrono>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/cloud/IdentityPoolSigner.h"
#include "platform/net/HttpRequest.h"
#include "server/ServerTestSupport.h"
#include "server/http/DevServer.h"
#include "server/storage/PlayerStore.h"

namespace server::testing {
namespace {

using platform::cloud::CloudAccessKeys;
using platform::cloud::IdentityPoolSigner;

// Written as a region, a colon and a UUID. Identities made from this pool begin with the same
// region.
constexpr const char* kPoolId = "eu-west-2:6f1d0c2e-8a4b-4c3e-9d7f-2b5a1e0c4d93";

// Holds both the parsed body and the raw text, so a failed check can print what the server sent
// even when it was not JSON. Status 0 means that there was no answer.
struct PoolAnswer {
    int status = 0;
    nlohmann::json body;
    std::string text;
};

// The id stays the same while the keys can be replaced, as happens when a guest later shows a
// social login.
struct Identity {
    std::string id;
    CloudAccessKeys keys;
};

// A server that takes signed calls only, and a client that signs them the way the game does.
class SignedCallsTest : public ::testing::Test {
  protected:
    void SetUp() override { Start(std::chrono::seconds(3600)); }

    // Replaces the running server with one that has no players. The old server is destroyed before
    // its folder is removed, so it is not left running on deleted files. Tests call this again to
    // change the lifetime of keys or the settings, and identities and keys from before should not
    // be used after it.
    void Start(std::chrono::seconds ttl, const nlohmann::json& settings = TestSettings()) {
        server_.reset();
        std::filesystem::remove_all(folder_.path() / "server");
        auto options = TestServerOptions(folder_, clock_, settings);
        // Set here whatever the test options hold, since nearly every test depends on unsigned
        // calls being refused.
        options.allowUnsigned = false;
        options.devMode = true;
        options.credentialsTtl = ttl;
        auto started = DevServer::Start(std::move(options));
        ASSERT_TRUE(started.ok()) << started.error().message;
        server_ = std::move(started).value();
    }

    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", server_->Port());
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        return client;
    }

    // Signatures are dated by this and not by the machine's clock: the server judges dates and
    // expiry by the manual clock, which moves only when a test advances it.
    std::chrono::system_clock::time_point Now() const {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(server_->backend().NowMs()));
    }

    // Does not check the status, because refusals are an expected result here; only a missing
    // answer fails.
    PoolAnswer Pool(const std::string& operation, const nlohmann::json& body) const {
        auto result = Client().Post("/", {{"X-Amz-Target", "AWSCognitoIdentityService." + operation}},
                                    body.dump(), "application/x-amz-json-1.1");
        EXPECT_TRUE(result);
        if (!result) {
            return {};
        }
        // The false turns off exceptions, so text that is not JSON gives a discarded value in
        // place of a throw. Reading a field of that value with value() still throws.
        return {result->status, nlohmann::json::parse(result->body, nullptr, false), result->body};
    }

    // A new identity (a social one with a token) and its keys.
    Identity SignIn(const std::optional<std::string>& socialToken = std::nullopt) const {
        nlohmann::json getId = {{"IdentityPoolId", kPoolId}};
        nlohmann::json getKeys = nlohmann::json::object();
        if (socialToken) {
            // The login goes with both calls. GetId uses it to find the user's identity, and
            // without it the keys of a social identity are refused.
            getId["Logins"] = {{"graph.facebook.com", *socialToken}};
            getKeys["Logins"] = getId["Logins"];
        }
        Identity identity;
        identity.id = Pool("GetId", getId).body.value("IdentityId", "");
        getKeys["IdentityId"] = identity.id;
        identity.keys = KeysOf(Pool("GetCredentialsForIdentity", getKeys));
        return identity;
    }

    // A refused answer fails the status check but does not stop the test; the keys then come back
    // empty, and the calls signed with them fail in turn.
    static CloudAccessKeys KeysOf(const PoolAnswer& answer) {
        EXPECT_EQ(answer.status, 200) << answer.text;
        const auto& credentials = answer.body.value("Credentials", nlohmann::json::object());
        CloudAccessKeys keys{credentials.value("AccessKeyId", ""),
                             credentials.value("SecretKey", ""),
                             credentials.value("SessionToken", ""),
                             {}};
        // The expiry arrives as a number of seconds since 1970, possibly with an exponent: 1.7E9
        // becomes 1700000000. It is read as a double and cut to whole seconds.
        keys.expiration = std::chrono::system_clock::time_point(
            std::chrono::seconds(static_cast<int64_t>(credentials.value("Expiration", 0.0))));
        return keys;
    }

    // The social network's token for a test user, and the user's id.
    std::pair<std::string, std::string> SocialLogin(const std::string& name) const {
        auto result = Client().Post("/graph/test-users/login",
                                    nlohmann::json{{"name", name}, {"permissions", {"email"}}}.dump(),
                                    "application/json");
        EXPECT_TRUE(result && result->status == 200);
        const auto body = nlohmann::json::parse(result ? result->body : "{}");
        return {body.value("access_token", ""), body.value("user_id", "")};
    }

    // Builds the call without signing or sending it, so a test can change it at either stage.
    platform::net::HttpRequest Request(const std::string& function, const nlohmann::json& payload) const {
        auto request = platform::net::HttpRequest::Post(
            fmt::format("http://127.0.0.1:{}/2015-03-31/functions/{}/invocations", server_->Port(), function),
            payload.dump(), "application/json");
        request.headers.Set("X-Amz-Invocation-Type", "RequestResponse");
        return request;
    }

    // Takes the request by value and leaves the caller's copy as it was, so one request can be
    // signed with several sets of keys or dates.
    platform::net::HttpRequest Signed(platform::net::HttpRequest request, const CloudAccessKeys& keys,
                                      std::chrono::system_clock::time_point at) const {
        auto signedRequest = IdentityPoolSigner::SignWith(std::move(request), keys, "eu-west-2", at);
        EXPECT_TRUE(signedRequest.ok());
        return std::move(signedRequest).value();
    }

    // Sends the request just as it is, signed or not, including changes made after signing.
    httplib::Result Send(const platform::net::HttpRequest& request) const {
        httplib::Headers headers;
        for (const auto& [name, value] : request.headers) {
            // Post sets Content-Type from its last argument, so a copy from here would be a second
            // one.
            if (name != "Content-Type") {
                headers.emplace(name, value);
            }
        }
        const std::string path = request.url.substr(request.url.find('/', std::string("http://").size()));
        return Client().Post(path, headers, request.body, "application/json");
    }

    // The plain path for a valid call: build, sign at the server's present time, send. The caller
    // has to check that there is an answer before reading the status.
    httplib::Result Call(const Identity& identity, const std::string& function,
                         const nlohmann::json& payload) const {
        return Send(Signed(Request(function, payload), identity.keys, Now()));
    }

    // Reads straight from the database, past the checks on calls. An unknown player gives null
    // JSON, and two nulls compare equal, so a comparison of balances proves something only if the
    // player exists.
    nlohmann::json Balances(const std::string& player) {
        nlohmann::json wallet;
        const auto read = server_->backend().Inspect([&](Sql& sql) {
            PlayerStore players(sql);
            if (const auto found = players.Find(player)) {
                wallet = players.WalletAndTotalCardsPlayed(found->id);
            }
        });
        EXPECT_TRUE(read.ok());
        return wallet;
    }

    // Looks in the database and not at an answer, so it shows whether a refused call made a player
    // all the same.
    bool PlayerExists(const std::string& player) {
        bool exists = false;
        EXPECT_TRUE(server_->backend()
                        .Inspect([&](Sql& sql) { exists = PlayerStore(sql).Find(player).has_value(); })
                        .ok());
        return exists;
    }

    // Gives empty text when the server answered without an error type, and a marked text when it
    // did not answer at all.
    static std::string ErrorType(const httplib::Result& result) {
        return result ? result->get_header_value("x-amzn-ErrorType") : "(no answer)";
    }

    // The payload that makes the player when it does not exist yet, which is why the tests use it
    // both to set players up and to see whether a refused call ran.
    static nlohmann::json InitCheck(const std::string& id) {
        return {{"FBid", id}, {"IDFA", ""}, {"gameName", "tarrowin"}, {"guest", true}};
    }

    // The server is declared last and so is destroyed first, while the clock and the folder it
    // works with still exist.
    TemporaryFolder folder_;
    ManualClock clock_;
    std::unique_ptr<DevServer> server_;
};

TEST_F(SignedCallsTest, IdentityPoolGivesIdentitiesAndKeysAndRefusesAsTheServiceDoes) {
    const auto id = Pool("GetId", {{"IdentityPoolId", kPoolId}});
    ASSERT_EQ(id.status, 200) << id.text;
    const std::string identityId = id.body.value("IdentityId", "");
    EXPECT_TRUE(identityId.starts_with("eu-west-2:")) << identityId;
    // A UUID in text form has 36 characters, counting its four hyphens.
    EXPECT_EQ(identityId.size(), std::string("eu-west-2:").size() + 36) << identityId;

    const auto keys = Pool("GetCredentialsForIdentity", {{"IdentityId", identityId}});
    ASSERT_EQ(keys.status, 200) << keys.text;
    // The expiry in the exponent form the service writes, an hour on.
    EXPECT_NE(keys.text.find("E9"), std::string::npos) << keys.text;
    const auto issued = KeysOf(keys);
    // The manual clock stands still between the two calls, so the difference is exactly the
    // lifetime and needs no tolerance.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(issued.expiration - Now()).count(), 3600);
    EXPECT_EQ(keys.body.value("IdentityId", ""), identityId);

    const auto [token, user] = SocialLogin("ada");
    // Each row is an operation with its body and the refusal it must get. The error type is looked
    // for in the __type field of the body, where the function calls below use a header.
    const struct {
        const char* what;
        std::string operation;
        nlohmann::json body;
        int status;
        std::string type;
    } refusals[] = {
        {"an unknown identity",
         "GetCredentialsForIdentity",
         {{"IdentityId", "eu-west-2:00000000-0000-4000-8000-000000000000"}},
         400,
         "ResourceNotFoundException"},
        {"a bad social token",
         "GetId",
         {{"IdentityPoolId", kPoolId}, {"Logins", {{"graph.facebook.com", "nope"}}}},
         400,
         "NotAuthorizedException"},
        {"a pool id not in the pool's form",
         "GetId",
         {{"IdentityPoolId", "no-colon"}},
         400,
         "InvalidParameterException"},
        {"an unknown operation", "DeleteIdentities", nlohmann::json::object(), 400,
         "UnknownOperationException"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const auto answer = Pool(refusal.operation, refusal.body);
        EXPECT_EQ(answer.status, refusal.status);
        EXPECT_EQ(answer.body.value("__type", ""), refusal.type) << answer.text;
        EXPECT_FALSE(answer.body.value("message", "").empty()) << answer.text;
    }

    // A social user keeps one identity, and its keys are given only with its login.
    const auto social =
        Pool("GetId", {{"IdentityPoolId", kPoolId}, {"Logins", {{"graph.facebook.com", token}}}});
    // Asks again with the same token: a second identity for the same user would fail the
    // comparison.
    const auto again =
        Pool("GetId", {{"IdentityPoolId", kPoolId}, {"Logins", {{"graph.facebook.com", token}}}});
    EXPECT_EQ(social.body.value("IdentityId", ""), again.body.value("IdentityId", ""));
    // The identity exists this time, so the error is about the missing login and not about an
    // unknown id.
    const auto withoutLogin =
        Pool("GetCredentialsForIdentity", {{"IdentityId", social.body.value("IdentityId", "")}});
    EXPECT_EQ(withoutLogin.body.value("__type", ""), "NotAuthorizedException") << withoutLogin.text;
}

TEST_F(SignedCallsTest, KeysLastAsLongAsTheServerIsTold) {
    // Restarts the server that SetUp started, now with keys that last 90 seconds. The identity has
    // to be fetched after this.
    Start(std::chrono::seconds(90));
    const auto identity = SignIn();
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(identity.keys.expiration - Now()).count(), 90);
    ASSERT_EQ(Call(identity, "Korvane_InitCheck", InitCheck("device-ttl-1"))->status, 200);
    // The clock counts in milliseconds, so this moves it 91 seconds, one past the lifetime. The
    // same call passed just before, which leaves time as the only difference.
    clock_.Advance(91 * 1000);
    EXPECT_EQ(ErrorType(Call(identity, "Korvane_InitCheck", InitCheck("device-ttl-1"))),
              "ExpiredTokenException");
}

// Each bad signature is refused as the function service refuses it, before the function runs: the init
// check that would have made the player makes none.
TEST_F(SignedCallsTest, BadSignaturesAreRefusedBeforeTheFunctionRuns) {
    const auto identity = SignIn();
    const std::string player = "device-refused-1";
    // All cases start from this one valid request, so each differs from a call that would pass by
    // a single thing.
    const auto request = Request("Korvane_InitCheck", InitCheck(player));
    const auto now = Now();
    CloudAccessKeys wrongSecret = identity.keys;
    // Picks a letter that differs from the one there, so the secret is wrong whatever it was, and
    // its length stays the same.
    wrongSecret.secretKey[0] = wrongSecret.secretKey[0] == 'A' ? 'B' : 'A';
    CloudAccessKeys unknownKey = identity.keys;
    // The secret stays right but the key id is unknown, so the refusal is for an unrecognized
    // client and not for a bad signature.
    unknownKey.accessKeyId = "ASIAUNKNOWNKEY000000";
    CloudAccessKeys otherToken = identity.keys;
    otherToken.sessionToken += "x";
    auto changedBody = Signed(request, identity.keys, now);
    // Changed after signing, so the signature still covers the old body. The new player name lets
    // the check below tell whether this body was run.
    changedBody.body = InitCheck("device-refused-2").dump();
    auto unsignedClientContext = Signed(request, identity.keys, now);
    // The header is set after signing, so the signature does not cover it and the server has to
    // notice that.
    unsignedClientContext.headers.Set("X-Amz-Client-Context", "e30=");

    const struct {
        const char* what;
        platform::net::HttpRequest sent;
        std::function<void()> before;
        std::string type;
    } cases[] = {
        {"no signature", request, {}, "MissingAuthenticationTokenException"},
        {"a wrong secret", Signed(request, wrongSecret, now), {}, "InvalidSignatureException"},
        {"a changed body", changedBody, {}, "InvalidSignatureException"},
        {"a date ten minutes behind",
         Signed(request, identity.keys, now - std::chrono::minutes(10)),
         {},
         "InvalidSignatureException"},
        {"a date ten minutes ahead",
         Signed(request, identity.keys, now + std::chrono::minutes(10)),
         {},
         "InvalidSignatureException"},
        {"keys the pool never gave", Signed(request, unknownKey, now), {}, "UnrecognizedClientException"},
        {"another session token", Signed(request, otherToken, now), {}, "UnrecognizedClientException"},
        {"a service header added after signing", unsignedClientContext, {}, "InvalidSignatureException"},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.what);
        // Sent without signing again, as that would undo the changes the cases are made of.
        const auto result = Send(refused.sent);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403) << result->body;
        EXPECT_EQ(ErrorType(result), refused.type) << result->body;
        EXPECT_FALSE(nlohmann::json::parse(result->body).value("message", "").empty()) << result->body;
        // The service's clock, for a client to set its own by.
        EXPECT_TRUE(result->has_header("Date"));
    }
    EXPECT_FALSE(PlayerExists(player));
    // The changed body names a player of its own, so looking for the first name alone would miss
    // it.
    EXPECT_FALSE(PlayerExists("device-refused-2"));

    // Expired keys, signed at the server's new time.
    clock_.Advance(3601 * 1000);
    // Signed anew, because the old date would now be an hour behind and be refused as a bad
    // signature, which would hide the expiry.
    const auto expired = Send(Signed(request, identity.keys, Now()));
    EXPECT_EQ(expired->status, 403);
    EXPECT_EQ(ErrorType(expired), "ExpiredTokenException");
    EXPECT_FALSE(PlayerExists(player));
}

TEST_F(SignedCallsTest, ACallNamingAnotherPlayerIsRefusedAndChangesNothing) {
    // Two identities, each bound to its own player by the init checks below. All the refused calls
    // are signed by the first and name the second's player.
    const auto alice = SignIn();
    const auto bob = SignIn();
    ASSERT_EQ(Call(alice, "Korvane_InitCheck", InitCheck("device-alice"))->status, 200);
    ASSERT_EQ(Call(bob, "Korvane_InitCheck", InitCheck("device-bob"))->status, 200);
    // Gives the second player an address, so that the refused read further down has something it
    // could have revealed.
    ASSERT_EQ(Call(bob, "Korvane_GetSetUserEmail",
                   {{"FBid", "device-bob"}, {"operation", "set"}, {"arg", "bob@example.com"}})
                  ->status,
              200);
    // Taken after all the set-up calls, so that any later difference comes from the refused ones.
    const auto bobBefore = Balances("device-bob");

    // The other player is named in a different place from row to row: in FBid, in guestID or in
    // the UID of an event. The batch also holds an event of the caller's own player, so one
    // foreign event is enough to refuse the whole batch.
    const struct {
        const char* what;
        std::string function;
        nlohmann::json payload;
    } attacks[] = {
        {"spending the other's balances",
         "Korvane-dev-DebugGeneric",
         {{"FBid", "device-bob"}, {"operation", "AddTokens"}, {"arg", {{"amount", "-5"}}}}},
        {"reading the other's e-mail",
         "Korvane_GetSetUserEmail",
         {{"FBid", "device-bob"}, {"operation", "get"}}},
        {"the other named as the guest to move",
         "Korvane-dev-GuestToFacebookLogin",
         {{"guestID", "device-bob"}, {"FBid", "1000000000000999"}, {"isAuthenticatedLogin", true}}},
        {"an event batch in the other's name",
         "Framework-RecordEventBatch",
         {{"events", {{{"UID", "device-alice"}}, {{"UID", "device-bob"}}}}}},
        {"a fresh identity's first call naming the other", "Korvane_InitCheck", InitCheck("device-bob")},
    };
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.what);
        const auto result = Call(alice, attack.function, attack.payload);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403) << result->body;
        EXPECT_EQ(ErrorType(result), "AccessDeniedException") << result->body;
        EXPECT_EQ(result->body.find("device-bob"), std::string::npos) << "the refusal masks the ids";
    }
    EXPECT_EQ(Balances("device-bob"), bobBefore);
    // Shows that the balances compared above were those of a player who is still there, and not
    // two empty results.
    EXPECT_TRUE(PlayerExists("device-bob"));
    // Alice's own calls still go through.
    EXPECT_EQ(
        Call(alice, "Korvane_GetSetUserEmail", {{"FBid", "device-alice"}, {"operation", "get"}})->status,
        200);
}

TEST_F(SignedCallsTest, AGuestAccountMovesOnlyToTheSocialAccountItsIdentitySignedInWith) {
    // Two social users are needed: one whose login the guest will show, and one whose account has
    // to stay out of its reach.
    const auto [token, user] = SocialLogin("grace");
    const auto [otherToken, otherUser] = SocialLogin("mallory");
    // Not const, because the keys are replaced once the identity has shown a login.
    Identity guest = SignIn();
    ASSERT_EQ(Call(guest, "Korvane_InitCheck", InitCheck("device-grace"))->status, 200);
    const nlohmann::json merge = {
        {"guestID", "device-grace"}, {"FBid", user}, {"isAuthenticatedLogin", true}};

    // The flag in the payload is not believed: the identity has shown no login yet.
    EXPECT_EQ(Call(guest, "Korvane-dev-GuestToFacebookLogin", merge)->status, 403);

    // Showing the pool the token links the login to the guest identity.
    guest.keys = KeysOf(Pool("GetCredentialsForIdentity",
                             {{"IdentityId", guest.id}, {"Logins", {{"graph.facebook.com", token}}}}));
    // Another user's account is still out of reach.
    EXPECT_EQ(Call(guest, "Korvane-dev-GuestToFacebookLogin",
                   {{"guestID", "device-grace"}, {"FBid", otherUser}, {"isAuthenticatedLogin", true}})
                  ->status,
              403);
    // The flag is false here and the move still goes through; with true it was refused above. What
    // decides is the login linked to the identity, not the payload.
    const auto moved = Call(guest, "Korvane-dev-GuestToFacebookLogin",
                            {{"guestID", "device-grace"}, {"FBid", user}, {"isAuthenticatedLogin", false}});
    ASSERT_EQ(moved->status, 200) << moved->body;
    // A function that fails still answers with status 200 and reports the failure in this header,
    // so the status alone does not prove the move.
    EXPECT_FALSE(moved->has_header("X-Amz-Function-Error")) << moved->body;
    EXPECT_TRUE(PlayerExists(user));

    // The binding went with the player: the identity acts for the social account, and the social sign-in
    // finds the same identity.
    EXPECT_EQ(Call(guest, "Korvane_GetSetUserEmail", {{"FBid", user}, {"operation", "get"}})->status, 200);
    const auto social =
        Pool("GetId", {{"IdentityPoolId", kPoolId}, {"Logins", {{"graph.facebook.com", token}}}});
    EXPECT_EQ(social.body.value("IdentityId", ""), guest.id);
}

// A signed call counts against the identity that signed it, so naming a new player in every call
// does not get round the limit.
TEST_F(SignedCallsTest, ASignedCallerIsLimitedByItsIdentityWhateverPlayersItNames) {
    // Three calls may come at once, and at 0.01 calls a second a used one takes 100 seconds to
    // come back, far longer than the loop runs. The address limit is set to zeros, and the calls
    // from this one address are still expected to pass.
    Start(std::chrono::seconds(3600),
          TestSettings({}, {{"callLimits",
                             {{"perPlayer", {{"callsPerSecond", 0.01}, {"burst", 3}}},
                              {"perAddress", {{"callsPerSecond", 0}, {"burst", 0}}}}}}));
    const Identity guest = SignIn();
    // Uses up the burst of 3, naming a new player each time. Only a 429 matters here, so any other
    // status is accepted.
    for (int call = 0; call < 3; ++call) {
        const auto result =
            Call(guest, "korvane-dev-getState", {{"FBid", "made-up-" + std::to_string(call)}});
        ASSERT_TRUE(result);
        EXPECT_NE(result->status, 429) << call;
    }
    // The fourth call names a player not seen before. If calls were counted by player it would
    // pass.
    const auto throttled = Call(guest, "korvane-dev-getState", {{"FBid", "made-up-3"}});
    ASSERT_TRUE(throttled);
    EXPECT_EQ(throttled->status, 429) << throttled->body;
    // Signs in as a new identity from the same address, which shows that the limit is not shared
    // between callers.
    const auto other = Call(SignIn(), "korvane-dev-getState", {{"FBid", "made-up-4"}});
    ASSERT_TRUE(other);
    EXPECT_NE(other->status, 429) << "another identity has its own limit";
}

TEST_F(SignedCallsTest, UnsignedCallsAreTakenOnlyWhenAllowed) {
    const auto request = Request("Korvane_InitCheck", InitCheck("device-unsigned"));
    // The server from SetUp refuses unsigned calls; the same payload is accepted further down,
    // once the option is changed.
    EXPECT_EQ(ErrorType(Send(request)), "MissingAuthenticationTokenException");

    // The old server is stopped before a new one starts on the same folder. Start() is not used,
    // because it turns unsigned calls off.
    server_.reset();
    auto options = TestServerOptions(folder_, clock_);
    options.allowUnsigned = true;
    auto started = DevServer::Start(std::move(options));
    ASSERT_TRUE(started.ok()) << started.error().message;
    server_ = std::move(started).value();
    const auto result = Send(Request("Korvane_InitCheck", InitCheck("device-unsigned")));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    // A signed call is checked all the same.
    auto badlySigned = Signed(Request("Korvane_InitCheck", InitCheck("device-unsigned")),
                              {"ASIAUNKNOWNKEY000000", "secret", "token", {}}, Now());
    // The same payload has just passed without a signature, so the refusal is due to the unknown
    // key alone.
    EXPECT_EQ(ErrorType(Send(badlySigned)), "UnrecognizedClientException");
}

}  // namespace
}  // namespace server::testing
