#include "server/http/IdentityPool.h"

#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/cloud/IdentityPoolSigner.h"
#include "platform/net/HttpRequest.h"
#include "server/ServerTestSupport.h"
#include "server/storage/IdentityStore.h"

namespace server::testing {
namespace {

using platform::cloud::CloudAccessKeys;

constexpr const char* kPoolId = "eu-west-2:0123abcd";
constexpr const char* kAliceToken = "alice-token";

// Pools over one database stand for servers sharing it: those given the same signing key take each
// other's identities and keys, as one pool would.
class IdentityPoolTest : public BackendTest {
  protected:
    void SetUp() override {
        Open();
        sharedKey_ = std::make_unique<SigningKey>(SigningKey::Random().value());
    }

    std::unique_ptr<IdentityPool> Pool(const SigningKey& key) {
        return std::make_unique<IdentityPool>(
            [this] { return Now(); }, std::chrono::seconds(3600),
            [](std::string_view token) {
                return platform::Result<std::optional<std::string>>(
                    token == kAliceToken ? std::optional<std::string>("alice") : std::nullopt);
            },
            [this](const std::function<void(Sql&)>& work) { return backend_->Transact(work); }, key);
    }

    std::chrono::system_clock::time_point Now() const {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(backend_->NowMs()));
    }

    static nlohmann::json Logins(const std::optional<std::string>& token) {
        return token ? nlohmann::json{{"graph.facebook.com", *token}} : nlohmann::json();
    }

    // The identity id, or the error type.
    static std::string NewIdentity(IdentityPool& pool,
                                   const std::optional<std::string>& token = std::nullopt) {
        nlohmann::json request = {{"IdentityPoolId", kPoolId}};
        if (token) {
            request["Logins"] = Logins(token);
        }
        const auto reply = pool.Serve("AWSCognitoIdentityService.GetId", request.dump());
        return reply.status == 200 ? nlohmann::json::parse(reply.body).value("IdentityId", "")
                                   : reply.errorType;
    }

    // The keys, or none with the error type in `error`.
    static std::optional<CloudAccessKeys> Keys(IdentityPool& pool, const std::string& identity,
                                               const std::optional<std::string>& token = std::nullopt,
                                               std::string* error = nullptr) {
        nlohmann::json request = {{"IdentityId", identity}};
        if (token) {
            request["Logins"] = Logins(token);
        }
        const auto reply = pool.Serve("AWSCognitoIdentityService.GetCredentialsForIdentity", request.dump());
        if (reply.status != 200) {
            if (error) {
                *error = reply.errorType;
            }
            return std::nullopt;
        }
        const auto credentials = nlohmann::json::parse(reply.body).at("Credentials");
        return CloudAccessKeys{credentials.value("AccessKeyId", ""),
                               credentials.value("SecretKey", ""),
                               credentials.value("SessionToken", ""),
                               {}};
    }

    static std::string KeysError(IdentityPool& pool, const std::string& identity,
                                 const std::optional<std::string>& token = std::nullopt) {
        std::string error;
        return Keys(pool, identity, token, &error) ? "keys" : error;
    }

    // A call signed with the keys, as the game sends it.
    IdentityPool::SignedRequest Signed(const CloudAccessKeys& keys, const nlohmann::json& payload) {
        auto request = platform::net::HttpRequest::Post(
            "http://127.0.0.1:8123/2015-03-31/functions/Korvane_InitCheck/invocations", payload.dump(),
            "application/json");
        auto signedRequest =
            platform::cloud::IdentityPoolSigner::SignWith(std::move(request), keys, "eu-west-2", Now());
        EXPECT_TRUE(signedRequest.ok());
        IdentityPool::SignedRequest out{
            "POST", "/2015-03-31/functions/Korvane_InitCheck/invocations", {}, {}};
        for (const auto& [name, value] : signedRequest->headers) {
            out.headers.emplace_back(name, value);
        }
        body_ = signedRequest->body;
        out.body = body_;
        return out;
    }

    // The player the call may act for, or the refusal's type, as the server decides it: the
    // permission read, a guest identity's first call binding it, and read again.
    std::string Act(IdentityPool& pool, const CloudAccessKeys& keys, const std::string& player) {
        const nlohmann::json payload = {{"FBid", player}};
        auto identity = pool.Verify(Signed(keys, payload));
        if (!identity) {
            return identity.error().type;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            IdentityPool::Permission permission;
            EXPECT_TRUE(
                backend_->Inspect([&](Sql& sql) { permission = pool.Permit(sql, *identity, payload); }).ok());
            if (permission.refusal) {
                return permission.refusal->type;
            }
            if (permission.bindTo.empty()) {
                return permission.caller.player;
            }
            if (auto refused = pool.Bind(*identity, permission.bindTo)) {
                return refused->type;
            }
        }
        return "still unbound";
    }

    int64_t StoredIdentities() {
        int64_t count = 0;
        EXPECT_TRUE(backend_->Inspect([&](Sql& sql) { count = IdentityStore(sql).Count(); }).ok());
        return count;
    }

    std::unique_ptr<SigningKey> sharedKey_;
    std::string body_;
};

TEST_P(IdentityPoolTest, ServersWithOneKeyTakeEachOthersIdentitiesKeysAndBindings) {
    auto first = Pool(*sharedKey_);
    auto second = Pool(*sharedKey_);

    // A guest's identity from one server gets keys from the other, and those keys sign for it there.
    const std::string guest = NewIdentity(*first);
    ASSERT_TRUE(guest.starts_with("eu-west-2:")) << guest;
    const auto keys = Keys(*second, guest);
    ASSERT_TRUE(keys);
    EXPECT_EQ(StoredIdentities(), 0) << "an identity that never called is kept nowhere";
    EXPECT_EQ(Act(*first, *keys, "device-1"), "device-1");
    // The binding made through one server holds on the other.
    EXPECT_EQ(Act(*second, *keys, "device-2"), "AccessDeniedException");
    EXPECT_EQ(Act(*second, *keys, "device-1"), "device-1");

    // A social user's identity is the same whichever server is asked, and needs the login on both.
    const std::string social = NewIdentity(*first, kAliceToken);
    EXPECT_EQ(NewIdentity(*second, kAliceToken), social);
    EXPECT_EQ(KeysError(*second, social), "NotAuthorizedException");
    const auto socialKeys = Keys(*second, social, kAliceToken);
    ASSERT_TRUE(socialKeys);
    EXPECT_EQ(Act(*first, *socialKeys, "alice"), "alice");
    EXPECT_EQ(Act(*first, *socialKeys, "device-1"), "AccessDeniedException");
}

TEST_P(IdentityPoolTest, AnotherKeyKnowsNeitherTheIdentitiesNorTheKeys) {
    auto own = Pool(*sharedKey_);
    auto other = Pool(SigningKey::Random().value());
    const std::string guest = NewIdentity(*own);
    EXPECT_EQ(KeysError(*other, guest), "ResourceNotFoundException");
    // An id of the right form that no server made.
    EXPECT_EQ(KeysError(*own, "eu-west-2:0b5e3c1a-7d2f-4e6a-9c8b-1f0a2d3e4b5c"), "ResourceNotFoundException");

    const auto keys = Keys(*own, guest);
    ASSERT_TRUE(keys);
    EXPECT_EQ(Act(*other, *keys, "device-1"), "UnrecognizedClientException");
    // A token's claims are under its MAC: the same token naming another key id is refused.
    CloudAccessKeys borrowed = *keys;
    borrowed.accessKeyId = "ASIAOTHERKEY0000";
    EXPECT_EQ(Act(*own, borrowed, "device-1"), "UnrecognizedClientException");

    // A stored identity stays known to a server with a new key, so that a social user is not sent
    // round between GetId and a refusal; its keys from before are not taken.
    const std::string social = NewIdentity(*own, kAliceToken);
    const auto socialKeys = Keys(*own, social, kAliceToken);
    ASSERT_TRUE(socialKeys);
    EXPECT_EQ(NewIdentity(*other, kAliceToken), social);
    EXPECT_EQ(KeysError(*other, social, kAliceToken), "keys");
    EXPECT_EQ(Act(*other, *socialKeys, "alice"), "UnrecognizedClientException");
}

// The game asks for a guest identity at each start, so old guests' bindings make room as new
// identities are made; one still in use binds again to the player it names.
TEST_P(IdentityPoolTest, OldGuestBindingsAreDroppedAndMadeAgainByTheNextCall) {
    auto pool = Pool(*sharedKey_);
    const std::string old = NewIdentity(*pool);
    EXPECT_EQ(Act(*pool, *Keys(*pool, old), "device-old"), "device-old");
    const std::string social = NewIdentity(*pool, kAliceToken);
    ASSERT_TRUE(Keys(*pool, social, kAliceToken));
    EXPECT_EQ(StoredIdentities(), 2);

    clock_.Advance(25LL * 3600 * 1000);
    NewIdentity(*pool);
    EXPECT_EQ(StoredIdentities(), 1) << "the social identity stays";
    const auto keys = Keys(*pool, old);
    ASSERT_TRUE(keys);
    EXPECT_EQ(Act(*pool, *keys, "device-old"), "device-old");
    EXPECT_EQ(Act(*pool, *keys, "device-other"), "AccessDeniedException");
}

INSTANTIATE_TEST_SUITE_P(Stores, IdentityPoolTest, TARROWIN_EVERY_STORE);

}  // namespace
}  // namespace server::testing
