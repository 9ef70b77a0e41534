/*
 * Tests the check that AWS makes with its server after a player signs in, from the wait for the
 * device record to the country lookup that may follow. The sign-in event starts it; the request
 * goes out once the device checker has a record, and its answer sets the player's database id and
 * country and raises OnUserInitChecksComplete. An empty country leads to a second request over
 * HTTP that the completion doesn't wait for. The fixture scripts the cloud, the device and the
 * HTTP client separately, so each test decides which of them has answered.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "account/FacebookController.h"
#include "backend/AWS.h"
#include "backend/AWSFixture.h"
#include "backend/CountryRequest.h"
#include "backend/DeviceChecker.h"
#include "backend/InitRequest.h"
#include "platform/json/Json.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/ScriptedHttpClient.h"

namespace backend {
namespace {

using platform::cloud::CloudInvokeResult;
using platform::cloud::ScriptedCloudFunctions;
using platform::net::HttpResponse;

constexpr const char* kInitCheck = "Korvane_InitCheck";
constexpr const char* kGeoURL = "http://backend.test/live/geo";

// Everything the init check sent, read back.
struct SentInit {
    std::string FBid;
    // Optional, because two cases must be told apart: an empty identifier when the device gave
    // none, and no field at all when there is no device record.
    std::optional<std::string> IDFA;
    std::string gameName;
    bool guest = false;
    TARROWIN_JSON_FIELDS(SentInit, FBid, IDFA, gameName, guest)
};

// The client and its device checker on one object, the way the main scene holds them; the client finds
// the checker on its own.
class InitChecksTest : public testing::AWSFixture {
  protected:
    InitChecksTest() {
        // The connection is kept as a member so that raises are counted for the whole test.
        raised_ = AWS::OnUserInitChecksComplete.Connect([this] { ++raisedCount_; });
    }

    // Both started, the device asked for its identifier.
    AWS& StartScene() {
        AWS& aws = CreateAWS();
        aws.http = &http_;
        aws._geoURL = kGeoURL;
        // The sources read the fixture's members at each call, so a test can change userId_ or
        // guestOrApple_ after the scene has started and the next sign-in uses the new value.
        aws.sources.userId = [this] {
            return userId_;
        };
        aws.sources.signedInAsGuestOrApple = [this] {
            return guestOrApple_;
        };
        checker_ = &aws.gameObject().AddComponent<DeviceChecker>();
        checker_->deviceServices = &device_;
        Frames();
        return aws;
    }

    void AnswerInit(std::string payload) { backend_->Answer(kInitCheck, std::move(payload)); }

    // The flag is set before the event is raised, so a listener that looks at it already finds the
    // sign-in complete.
    void SignIn() {
        account::FacebookController::IsInitComplete = true;
        account::FacebookController::OnInitComplete.Raise();
    }

    std::optional<SentInit> LastInit() const {
        const auto payloads = backend_->PayloadsOf(kInitCheck);
        if (payloads.empty()) {
            return std::nullopt;
        }
        // A payload that can't be read fails the test here and also yields nullopt, so the
        // caller's ASSERT stops before using it.
        auto read = platform::json::Read<SentInit>(payloads.back());
        EXPECT_TRUE(read.ok()) << payloads.back();
        return read.ok() ? std::optional<SentInit>(*read) : std::nullopt;
    }

    // IsInitComplete is static and would otherwise leave the next test signed in from the start.
    ~InitChecksTest() override { account::FacebookController::IsInitComplete = false; }

    platform::net::ScriptedHttpClient http_{world_->mainThreadQueue()};
    DeviceChecker* checker_ = nullptr;
    std::string userId_ = "player-7";
    bool guestOrApple_ = true;
    platform::Connection raised_;
    int raisedCount_ = 0;
};

TEST_F(InitChecksTest, WaitsForTheDeviceRecordThenSendsWhoThePlayerIs) {
    AWS& aws = StartScene();
    AnswerInit(R"({"country":"GB","DBID":"db-42"})");
    SignIn();
    // The sign-in has happened, but the device hasn't answered yet. The check has started, as the
    // log shows, and holds its request back.
    Frames(5);
    EXPECT_EQ(backend_->CallCount(kInitCheck), 0u);
    EXPECT_TRUE(log_.Contains("!aws - Do Server Init Checks"));

    device_.AnswerAdvertisingRequests("ad-id-1", true);
    Frames();
    ASSERT_EQ(backend_->CallCount(kInitCheck), 1u);
    const auto sent = LastInit();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->FBid, "player-7");
    EXPECT_EQ(sent->IDFA, "ad-id-1");
    EXPECT_EQ(sent->gameName, "tarrowin");
    // The request is out but its answer hasn't been handled; that takes the next Frames call.
    EXPECT_FALSE(AWS::userInitChecksComplete);

    Frames();
    EXPECT_EQ(aws._dbid, "db-42");
    EXPECT_EQ(aws._country, "GB");
    EXPECT_TRUE(AWS::userInitChecksComplete);
    EXPECT_EQ(raisedCount_, 1);
    EXPECT_TRUE(log_.Contains("!aws - init completed."));
    // A known country needs no lookup.
    EXPECT_TRUE(http_.Requests().empty());
}

TEST_F(InitChecksTest, GuestFlagFollowsTheSignInKind) {
    StartScene();
    AnswerInit(R"({"country":"GB","DBID":"db-1"})");
    device_.AnswerAdvertisingRequests("", false);
    Frames();
    // Apple players come through the same source as guests.
    for (bool guestOrApple : {true, false}) {
        guestOrApple_ = guestOrApple;
        // Each pass signs in anew after changing the source, so the flag sent must come from the
        // current value and not from one stored at the first sign-in.
        SignIn();
        Frames();
        const auto sent = LastInit();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->guest, guestOrApple);
    }
    // Every sign-in runs the check again.
    EXPECT_EQ(backend_->CallCount(kInitCheck), 2u);
}

TEST_F(InitChecksTest, RefusedIdentifierGoesOutEmptyAtOnce) {
    device_.acceptAdvertisingRequests = false;
    StartScene();
    SignIn();
    // No frames run between the sign-in and this line. With the record already complete after the
    // refusal, the request leaves within the sign-in event itself.
    const auto sent = LastInit();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->IDFA, "");
}

TEST_F(InitChecksTest, WithoutADeviceCheckerTheCheckGoesOutWithoutARecord) {
    // StartScene is bypassed so that no DeviceChecker is on the object. The check isn't blocked by
    // this: it logs an error and sends its request without the identifier.
    CreateAWS();
    Frames();
    SignIn();
    const auto sent = LastInit();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->IDFA, std::nullopt);
    EXPECT_TRUE(log_.Contains(platform::log::Level::Error, "no device checker"));
}

TEST_F(InitChecksTest, EmptyCountryIsAskedOfTheGeolocationEndpoint) {
    AWS& aws = StartScene();
    AnswerInit(R"({"country":"","DBID":"db-1"})");
    http_.Answer(kGeoURL, HttpResponse::WithStatus(200, R"({"country":"DE"})"));
    device_.AnswerAdvertisingRequests("ad-id-1", true);
    SignIn();
    // This handles the answer to the check, which completes it and sends the country request. The
    // country arrives with the second Frames call at the end of the test.
    Frames();
    EXPECT_EQ(http_.CountRequestsTo(kGeoURL), 1u);
    // The check is complete without waiting for the country.
    EXPECT_TRUE(AWS::userInitChecksComplete);
    EXPECT_EQ(aws._country, "");

    const auto* request = http_.LastRequestTo(kGeoURL);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->method, platform::net::HttpMethod::Post);
    auto body = platform::json::Read<CountryRequest>(request->body);
    ASSERT_TRUE(body.ok());
    EXPECT_EQ(body->UID, "player-7");
    EXPECT_EQ(body->gameName, "tarrowin");
    Frames();
    EXPECT_EQ(aws._country, "DE");
}

TEST_F(InitChecksTest, GeolocationFailureLeavesTheCountryEmpty) {
    AWS& aws = StartScene();
    struct Case {
        const char* name;
        HttpResponse answer;
        const char* logged;
    };
    const Case cases[] = {
        {"error status", HttpResponse::WithStatus(500, "down"), "geolocation failed: HTTP 500"},
        {"no answer", HttpResponse::TransportFailure("connection refused"),
         "geolocation failed: connection refused"},
        {"not a country", HttpResponse::WithStatus(200, R"({"country":7})"), "geolocation failed: "},
    };
    // The answer to the check leaves the country empty each time, so each sign-in in the loop
    // leads to a new lookup.
    AnswerInit(R"({"country":"","DBID":"db-1"})");
    device_.AnswerAdvertisingRequests("", false);
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        http_.Answer(kGeoURL, entry.answer);
        SignIn();
        // One frame for the answer to the check and one for that of the lookup it sends.
        Frames(2);
        EXPECT_EQ(aws._country, "");
        EXPECT_TRUE(log_.Contains(platform::log::Level::Error, entry.logged));
    }
}

TEST_F(InitChecksTest, FailedCheckSetsNothingAndIsNotRetried) {
    AWS& aws = StartScene();
    struct Case {
        const char* name;
        CloudInvokeResult answer;
    };
    const Case cases[] = {
        {"function error", ScriptedCloudFunctions::FunctionError("User banned")},
        {"empty error message", ScriptedCloudFunctions::Ok(R"({"errorMessage":""})")},
        {"no answer", ScriptedCloudFunctions::NetworkFailure("connection refused")},
        {"unreadable answer", ScriptedCloudFunctions::Ok(R"({"DBID":12})")},
    };
    device_.AnswerAdvertisingRequests("", false);
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Makes the count below cover this case alone, with ten frames in which a retry would
        // show.
        backend_->ClearCalls();
        backend_->Handle(kInitCheck, [&](const auto&) { return entry.answer; });
        SignIn();
        Frames(10);
        EXPECT_EQ(backend_->CallCount(kInitCheck), 1u);
        EXPECT_FALSE(AWS::userInitChecksComplete);
        // Listeners of this event, such as the settings fetch, are therefore never started by a
        // failed check.
        EXPECT_EQ(raisedCount_, 0);
        EXPECT_EQ(aws._dbid, "");
        EXPECT_TRUE(log_.Contains("!aws - init failed."));
    }
}

TEST_F(InitChecksTest, FacebookIdentityIsAttachedBeforeTheCheckGoesOut) {
    AWS& aws = StartScene();
    guestOrApple_ = false;
    aws.sources.facebookToken = [] {
        return std::string("fb-token");
    };
    bool hadLogin = false;
    // The credentials are inspected while the function is being called. Looking at them after
    // Frames would show that the login was attached, but not that it came before the request.
    backend_->Handle(kInitCheck, [&](const auto&) {
        hadLogin = aws.Credentials()->HasLogin(AWS::kFacebookProvider);
        return ScriptedCloudFunctions::Ok(R"({"country":"GB","DBID":"db-1"})");
    });
    device_.AnswerAdvertisingRequests("", false);
    SignIn();
    Frames();
    EXPECT_TRUE(hadLogin);
}

}  // namespace
}  // namespace backend
