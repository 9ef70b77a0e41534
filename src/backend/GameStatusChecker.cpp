/*
 * Decides from a remote configuration file whether the game may be played. A repeating coroutine
 * starts a fetch at each interval; a failed fetch is retried once the network is reachable, until
 * the retries run out and the servers-down screen is shown. A readable configuration either brings
 * up a blocking screen or has its values copied to the fields and gameUp set. Each blocking
 * outcome is also recorded as an Error_Popup_Shown event.
 */
#include "backend/GameStatusChecker.h"

#include "backend/AWS.h"
#include "backend/Config.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/PendingResponse.h"
#include "promotions/BingoChestController.h"

namespace backend {

namespace log = platform::log;
using platform::net::HttpRequest;
using platform::net::HttpResponse;
using platform::net::PendingResponse;

void GameStatusChecker::Awake() {
    gameUp = false;
    tries = 0;
    log::Info("Staus - starting");
    StartCoroutine(RepeatChecks());
}

void GameStatusChecker::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_serversDown);
    map.Remap(_updateVersion);
}

platform::Routine GameStatusChecker::RepeatChecks() {
    if (gameStatusCheckIntervalInSec <= 0) {
        log::Warning("Staus - check interval {} is not positive: checking once only",
                     gameStatusCheckIntervalInSec);
    }
    while (true) {
        // Only starts the fetch and does not wait for it, so the interval runs from the start of
        // one check to the start of the next, and a slow fetch can still be pending when another
        // begins.
        CheckGameStatus();
        if (gameStatusCheckIntervalInSec <= 0) {
            co_return;
        }
        co_await platform::WaitForSeconds(gameStatusCheckIntervalInSec);
    }
}

void GameStatusChecker::CheckGameStatus() {
    log::Info("Staus - check");
    StartCoroutine(FetchConfig());
}

platform::Routine GameStatusChecker::FetchConfig() {
    log::Info("Staus - FetchConfig");
    const std::string fileName = ConfigFileName();
    // Joined with nothing in between, so any separator has to be part of one of the two strings.
    const std::string address = _configURL + fileName;
    log::Info("Staus - " + address);

    // Once the checker is destroyed the client drops the answer unseen, as the checker is its owner.
    const PendingResponse answer(http, HttpRequest::Get(address), *this,
                                 "no HTTP client is set for the game status check");
    co_await answer.Arrival();

    const HttpResponse& response = answer.response();
    // Every status of 400 and up fails, so a version without a configuration file (404) does too.
    if (std::string error = response.ErrorText(); !error.empty()) {
        log::Error("Staus - Config fetch error: " + error);
        // The first try is not counted: if kRetries were 2, the third failure would show the
        // screen. A successful fetch does not set the count back.
        if (tries < kRetries) {
            StartCoroutine(WaitUntilOnlineAndTryAgain());
        } else {
            ShowScreen(_serversDown, "_serversDown");
            RecordErrorPopup("ServerError", "Failed to retrieve config: " + fileName);
        }
        co_return;
    }
    ProcessConfig(response.body);
}

platform::Routine GameStatusChecker::WaitUntilOnlineAndTryAgain() {
    // Counted before the wait, so a fetch that fails meanwhile already sees this retry as used.
    ++tries;
    while (!IsReachable()) {
        co_await platform::WaitForSeconds(kReachabilityPollSeconds);
    }
    // Runs as a new coroutine, which fetches and judges the answer from the beginning, while this
    // one ends.
    StartCoroutine(FetchConfig());
}

void GameStatusChecker::ProcessConfig(const std::string& text) {
    log::Info("Staus - ProcessConfig");
    platform::Result<Config> read = platform::json::Read<Config>(text);
    if (!read) {
        // Ignored until the next check brings a readable one.
        log::Error("Staus - Config could not be read: " + read.error().message);
        return;
    }
    const Config& config = *read;
    // Tested before the update flag: a version that is both not live and outdated gets the
    // servers-down screen. Both early returns leave the copied values and gameUp as the previous
    // check left them.
    if (!config.isGameLive()) {
        ShowScreen(_serversDown, "_serversDown");
        RecordErrorPopup("ServerError", "Game is not live");
        return;
    }
    if (config.UserMustUpdate()) {
        ShowScreen(_updateVersion, "_updateVersion");
        RecordErrorPopup("UpdateError", "Must Update");
        return;
    }
    AwsQualifier = config.awsQualifier;
    EntitiesCompletedEventCap = config.entitiesCompletedEventCap;
    SendAdjustEvents = config.SendAdjustEvents();
    UseAdTriggers = config.UseAdTriggers();
    for (const PromoContainer& promo : config.promos) {
        // If several entries carry this name, the last one wins; if none does, PromoInfo keeps its
        // earlier value.
        if (promo.promoName == kBingoChestsPromo) {
            promotions::BingoChestController::PromoInfo = promo;
        }
    }
    // Comes last, so code that waits for gameUp finds the values above already taken from this
    // configuration.
    gameUp = true;
}

bool GameStatusChecker::IsReachable() const {
    if (!reachability) {
        // Waiting on a device that cannot be asked would wait forever; let the fetch fail on its own.
        log::Error("Staus - no network reachability is set: trying again at once");
        return true;
    }
    return reachability->IsReachable();
}

void GameStatusChecker::ShowScreen(const platform::Ref<platform::State>& screen,
                                   std::string_view settingName) {
    if (screen) {
        screen->Enter();
    } else {
        log::Error("Staus - {} is not set: no screen to show", settingName);
    }
}

void GameStatusChecker::RecordErrorPopup(std::string_view kind, std::string_view reason) {
    // The popup is recorded only if a backend client exists; without one the event is logged and
    // dropped, and the screen shown before stays up.
    if (!AWS::Instance) {
        log::Error("Staus - no backend client to record Error_Popup_Shown {} {}", kind, reason);
        return;
    }
    AWS::Instance->RecordEvent("Loading", "Error_Popup_Shown", 0, std::string(kind), 0, std::string(reason));
}

}  // namespace backend
