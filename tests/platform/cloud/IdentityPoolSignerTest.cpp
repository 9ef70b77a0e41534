#include "platform/cloud/IdentityPoolSigner.h"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cloud/LambdaInvokeClient.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/net/ScriptedHttpClient.h"
#include "platform/storage/MemoryPreferenceStore.h"

namespace platform::cloud {
namespace {

using std::chrono::system_clock;

constexpr const char* kPool = "http://pool.test/";
constexpr const char* kFunctions = "http://functions.test";
constexpr const char* kPoolId = "eu-west-2:0123abcd";
constexpr const char* kStoredIdentity = "eu-west-2:11111111-1111-4111-8111-111111111111";
constexpr const char* kNewIdentity = "eu-west-2:22222222-2222-4222-8222-222222222222";

// 2022-08-01 18:13:45 UTC, the example expiry of the pool's documentation.
const system_clock::time_point kStart = system_clock::from_time_t(1659377625) - std::chrono::hours(1);

net::HttpResponse PoolError(const std::string& type, const std::string& message = "said the pool") {
    return net::HttpResponse::WithStatus(400,
                                         R"({"__type":")" + type + R"(","message":")" + message + R"("})");
}

net::HttpResponse Keys(const std::string& identity, const std::string& keyId, const std::string& expiration) {
    return net::HttpResponse::WithStatus(200, R"({"IdentityId":")" + identity +
                                                  R"(","Credentials":{"AccessKeyId":")" + keyId +
                                                  R"(","SecretKey":"secret","SessionToken":"token-)" + keyId +
                                                  R"(","Expiration":)" + expiration + "}}");
}

// The pool at one address, answering each operation from its own script; the identity id of GetId
// unless scripted otherwise.
class IdentityPoolSignerTest : public ::testing::Test {
  protected:
    IdentityPoolSignerTest() {
        http_.SetResponder([this](const net::HttpRequest& request) {
            const std::string target = request.headers.Get("X-Amz-Target").value_or("");
            const std::string operation = target.substr(target.find('.') + 1);
            ++asked_[operation];
            auto& script = scripts_[operation];
            if (script.empty()) {
                return operation == "GetId"
                           ? net::HttpResponse::WithStatus(
                                 200, R"({"IdentityId":")" + std::string(kNewIdentity) + "\"}")
                           : net::HttpResponse::WithStatus(500, "unscripted");
            }
            net::HttpResponse answer = script.front();
            script.pop_front();
            return answer;
        });
        credentials_ = std::make_shared<CloudCredentials>(kPoolId, "eu-west-2", &store_);
        signer_ = std::make_shared<IdentityPoolSigner>(
            std::make_shared<IdentityPoolClient>(http_, kPool), [this] { return credentials_; },
            [this] { return now_; },
            [this](std::chrono::milliseconds pause, std::function<void()> then) {
                pauses_.push_back(pause);
                queue_.Post(std::move(then));
            });
    }

    // Signs a request and pumps the queue until it is done.
    Result<net::HttpRequest> SignOne() {
        std::optional<Result<net::HttpRequest>> outcome;
        signer_->Sign(
            net::HttpRequest::Post(std::string(kFunctions) + "/2015-03-31/functions/f/invocations", "{}",
                                   "application/json"),
            [&](Result<net::HttpRequest> signedRequest) { outcome.emplace(std::move(signedRequest)); });
        for (int i = 0; i < 20 && !outcome; ++i) {
            queue_.Drain();
        }
        EXPECT_TRUE(outcome.has_value());
        return outcome ? std::move(*outcome) : Result<net::HttpRequest>(Error{"never signed"});
    }

    static std::string KeyOf(const Result<net::HttpRequest>& signedRequest) {
        if (!signedRequest) {
            return "(failed: " + signedRequest.error().message + ")";
        }
        const std::string authorization = signedRequest->headers.Get("Authorization").value_or("");
        const size_t start = authorization.find("Credential=") + 11;
        return authorization.substr(start, authorization.find('/', start) - start);
    }

    MainThreadQueue queue_;
    net::ScriptedHttpClient http_{queue_};
    MemoryPreferenceStore store_;
    std::shared_ptr<CloudCredentials> credentials_;
    std::shared_ptr<IdentityPoolSigner> signer_;
    system_clock::time_point now_ = kStart;
    std::map<std::string, std::deque<net::HttpResponse>> scripts_;
    std::map<std::string, int> asked_;
    std::vector<std::chrono::milliseconds> pauses_;
};

TEST_F(IdentityPoolSignerTest, KeysAreKeptUntilFiveMinutesBeforeTheyExpire) {
    // The expiry in the exponent form, read whole: 1659377625 s, an hour after the start.
    scripts_["GetCredentialsForIdentity"] = {Keys(kNewIdentity, "ASIAFIRST", "1.659377625E9"),
                                             Keys(kNewIdentity, "ASIASECOND", "1.6593812E9")};
    EXPECT_EQ(KeyOf(SignOne()), "ASIAFIRST");
    EXPECT_EQ(credentials_->AccessKeys()->expiration, kStart + std::chrono::hours(1));
    // The identity is kept per pool in the store.
    EXPECT_EQ(store_.GetString(CloudCredentials::IdentityStoreKey(kPoolId)), kNewIdentity);

    now_ = kStart + std::chrono::minutes(54);
    EXPECT_EQ(KeyOf(SignOne()), "ASIAFIRST");
    now_ = kStart + std::chrono::minutes(55) + std::chrono::seconds(1);
    EXPECT_EQ(KeyOf(SignOne()), "ASIASECOND");
    EXPECT_EQ(asked_["GetId"], 1);
    EXPECT_EQ(asked_["GetCredentialsForIdentity"], 2);
}

TEST_F(IdentityPoolSignerTest, SignedRequestsCarryTheTokenAndTheHostTheyGoTo) {
    scripts_["GetCredentialsForIdentity"] = {Keys(kNewIdentity, "ASIAFIRST", "1.659377625E9")};
    const auto signedRequest = SignOne();
    ASSERT_TRUE(signedRequest.ok()) << signedRequest.error().message;
    EXPECT_EQ(signedRequest->headers.Get("Host"), "functions.test");
    EXPECT_EQ(signedRequest->headers.Get("X-Amz-Security-Token"), "token-ASIAFIRST");
    EXPECT_EQ(signedRequest->headers.Get("X-Amz-Date"), "20220801T171345Z");
    const std::string authorization = signedRequest->headers.Get("Authorization").value_or("");
    EXPECT_TRUE(
        authorization.starts_with("AWS4-HMAC-SHA256 Credential=ASIAFIRST/20220801/eu-west-2/lambda/"
                                  "aws4_request, SignedHeaders=content-type;host;x-amz-date;"
                                  "x-amz-security-token, Signature="))
        << authorization;
    // The pool's own requests are unsigned.
    for (const auto& request : http_.Requests()) {
        EXPECT_FALSE(request.headers.Contains("Authorization"));
        EXPECT_EQ(request.headers.Get("Content-Type"), "application/x-amz-json-1.1");
    }
}

// What the pool answers when the keys are asked for, and what the signer then does.
TEST_F(IdentityPoolSignerTest, ThePoolsErrorsAreHandledAsItsDocumentationSays) {
    const struct {
        const char* what;
        std::deque<net::HttpResponse> keyAnswers;
        std::string key;  // the key signed with, or the failure's start
        int getIds;
        std::vector<std::chrono::milliseconds> pauses;
    } cases[] = {
        {"a stored identity the pool forgot is replaced, once",
         {PoolError("ResourceNotFoundException"), Keys(kNewIdentity, "ASIANEW", "1.659377625E9")},
         "ASIANEW",
         1,
         {}},
        {"a new identity it does not know either is a failure",
         {PoolError("ResourceNotFoundException"),
          PoolError("ResourceNotFoundException", "Identity not found.")},
         "(failed: GetCredentialsForIdentity failed: HTTP 400: ResourceNotFoundException: Identity not "
         "found.)",
         1,
         {}},
        {"throttling is tried again after growing pauses",
         {PoolError("TooManyRequestsException"), PoolError("TooManyRequestsException"),
          Keys(kStoredIdentity, "ASIALATER", "1.659377625E9")},
         "ASIALATER",
         0,
         {std::chrono::milliseconds(250), std::chrono::milliseconds(500)}},
        {"throttling without end gives up",
         {PoolError("TooManyRequestsException"), PoolError("TooManyRequestsException"),
          PoolError("TooManyRequestsException"), PoolError("TooManyRequestsException", "Rate exceeded")},
         "(failed: GetCredentialsForIdentity failed: HTTP 400: TooManyRequestsException: Rate exceeded)",
         0,
         {std::chrono::milliseconds(250), std::chrono::milliseconds(500), std::chrono::milliseconds(1000)}},
        {"any other error reaches the caller",
         {PoolError("NotAuthorizedException", "Invalid login token.")},
         "(failed: GetCredentialsForIdentity failed: HTTP 400: NotAuthorizedException: Invalid login token.)",
         0,
         {}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        store_.SetString(CloudCredentials::IdentityStoreKey(kPoolId), kStoredIdentity);
        credentials_ = std::make_shared<CloudCredentials>(kPoolId, "eu-west-2", &store_);
        scripts_["GetCredentialsForIdentity"] = entry.keyAnswers;
        asked_.clear();
        pauses_.clear();
        EXPECT_EQ(KeyOf(SignOne()), entry.key);
        EXPECT_EQ(asked_["GetId"], entry.getIds);
        EXPECT_EQ(pauses_, entry.pauses);
    }
}

// A social player's next start: the first call (a stored analytics send) asks for keys before the
// sign-in has shown its token, and the pool refuses an authenticated identity without it. The keys are
// asked for again with the token, and the calls waiting are signed.
TEST_F(IdentityPoolSignerTest, KeysRefusedForALoginThatArrivedMeanwhileAreAskedForAgainWithIt) {
    store_.SetString(CloudCredentials::IdentityStoreKey(kPoolId), kStoredIdentity);
    credentials_ = std::make_shared<CloudCredentials>(kPoolId, "eu-west-2", &store_);
    scripts_["GetCredentialsForIdentity"] = {PoolError("NotAuthorizedException", "Logins don't match."),
                                             Keys(kStoredIdentity, "ASIAWITHLOGIN", "1.659377625E9")};
    std::optional<Result<net::HttpRequest>> outcome;
    signer_->Sign(net::HttpRequest::Post(std::string(kFunctions) + "/x", "{}", "application/json"),
                  [&](Result<net::HttpRequest> signedRequest) { outcome.emplace(std::move(signedRequest)); });
    credentials_->AddLogin("graph.facebook.com", "the-token");
    for (int i = 0; i < 20 && !outcome; ++i) {
        queue_.Drain();
    }
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(KeyOf(*outcome), "ASIAWITHLOGIN");
    EXPECT_EQ(asked_["GetCredentialsForIdentity"], 2);
    EXPECT_EQ(asked_["GetId"], 0);
}

TEST_F(IdentityPoolSignerTest, CallsWaitingForTheSameFetchAreSignedOrFailedTogether) {
    scripts_["GetCredentialsForIdentity"] = {PoolError("InvalidIdentityPoolConfigurationException")};
    std::vector<std::string> outcomes;
    for (int i = 0; i < 3; ++i) {
        signer_->Sign(net::HttpRequest::Post(std::string(kFunctions) + "/x", "{}", "application/json"),
                      [&](Result<net::HttpRequest> signedRequest) {
                          outcomes.push_back(signedRequest ? "signed" : signedRequest.error().message);
                      });
    }
    for (int i = 0; i < 10; ++i) {
        queue_.Drain();
    }
    ASSERT_EQ(outcomes.size(), 3u);
    for (const auto& outcome : outcomes) {
        EXPECT_NE(outcome.find("InvalidIdentityPoolConfigurationException"), std::string::npos) << outcome;
    }
    EXPECT_EQ(asked_["GetCredentialsForIdentity"], 1);
}

// The service refused the time or the keys: the call is signed again once, by the service's clock or
// with new keys, and a refusal of anything else is the caller's answer.
TEST_F(IdentityPoolSignerTest, RefusalsTheSignerCanMendAreSignedAndSentOnceMore) {
    scripts_["GetCredentialsForIdentity"] = {Keys(kNewIdentity, "ASIAFIRST", "1.659377625E9"),
                                             Keys(kNewIdentity, "ASIASECOND", "1.659377625E9"),
                                             Keys(kNewIdentity, "ASIATHIRD", "1.659377625E9")};
    LambdaInvokeClient client(http_, queue_, kFunctions, signer_);
    const std::string url = LambdaInvokeClient::InvocationUrl(kFunctions, "f", "");
    const auto refusal = [](const std::string& type, const std::string& message) {
        auto response = net::HttpResponse::WithStatus(403, R"({"Type":"User","message":")" + message + "\"}");
        response.headers.Set("x-amzn-ErrorType", type);
        response.headers.Set("Date", "Mon, 01 Aug 2022 17:43:45 GMT");
        return response;
    };
    const auto invoke = [&] {
        std::optional<CloudInvokeResult> result;
        client.Invoke({.functionName = "f", .payload = "{}", .qualifier = "", .clientContext = ""},
                      [&](CloudInvokeResult answer) { result = answer; });
        for (int i = 0; i < 20 && !result; ++i) {
            queue_.Drain();
        }
        return result ? (*result ? std::string("answered") : result->error().message) : "(no answer)";
    };

    http_.AnswerOnce(url,
                     refusal("InvalidSignatureException",
                             "Signature expired: 20220801T171345Z is now earlier than 20220801T173845Z"));
    http_.Answer(url, net::HttpResponse::WithStatus(200, "{}"));
    EXPECT_EQ(invoke(), "answered");
    EXPECT_EQ(http_.LastRequestTo(url)->headers.Get("X-Amz-Date"), "20220801T174345Z");

    http_.AnswerOnce(
        url, refusal("ExpiredTokenException", "The security token included in the request is expired"));
    EXPECT_EQ(invoke(), "answered");
    EXPECT_NE(http_.LastRequestTo(url)->headers.Get("Authorization")->find("ASIASECOND"), std::string::npos);

    http_.AnswerOnce(
        url, refusal("InvalidSignatureException", "The request signature we calculated does not match"));
    EXPECT_NE(invoke().find("HTTP 403"), std::string::npos);
    http_.AnswerOnce(url, refusal("ExpiredTokenException", "expired"));
    http_.AnswerOnce(url, refusal("ExpiredTokenException", "expired again"));
    EXPECT_NE(invoke().find("expired again"), std::string::npos);
}

}  // namespace
}  // namespace platform::cloud
