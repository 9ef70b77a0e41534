/*
 * Calls the backend's cloud functions and runs the queue of analytics events sent through them. A
 * call goes through Invoke, which adds the game's name and reads the answer, then through Send,
 * which repeats throttled calls, to a client built at first need. RecordEvent sends an event alone
 * or queues it; the queue empties through SendBatch, SendFirstEvents and OnBatchAnswered, with one
 * batch under way at a time and its state in runTime_. Start has to run before queued events can
 * leave, because it loads the stored ones that go first.
 */
#include "backend/AWS.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "account/FacebookController.h"
#include "app/loading/LoadingController.h"
#include "backend/CountryRequest.h"
#include "backend/CountryResponse.h"
#include "backend/DeviceChecker.h"
#include "backend/EventDataBatch.h"
#include "backend/EventQueue.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "backend/InitRequest.h"
#include "backend/InitResponse.h"
#include "platform/device/DeviceServices.h"
#include "platform/device/Guid.h"
#include "platform/engine/World.h"
#include "platform/json/ErrorMessage.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/text/NumberFormat.h"

namespace backend {

namespace {

constexpr std::string_view kLogPrefix = "!aws - ";
constexpr std::string_view kGameNameMember = "gameName";

// A source that is not set reads as empty text, because calling an empty std::function throws.
std::string Read(const std::function<std::string()>& source) {
    return source ? source() : std::string();
}

}  // namespace

// Adds the game's name as the last member of a JSON object held as text. No payload gives an
// object with just that member; empty text, or text that does not end in a closing brace, comes
// back unchanged.
std::string WithGameName(std::optional<std::string> payloadText) {
    const std::string member = fmt::format("\"{}\":\"{}\"", kGameNameMember, AWS::kGameName);
    if (!payloadText) {
        return "{" + member + "}";
    }
    std::string text = std::move(*payloadText);
    // A plain search, like the backend's own check: a payload mentioning the name anywhere is sent as
    // it is.
    if (text.find(kGameNameMember) != std::string::npos || text.empty() || text.back() != '}') {
        return text;
    }
    text.pop_back();
    // With its last brace gone, an object without members ends in its opening brace. So {"a":1}
    // gets a comma before the new member, while { } gets none, as a comma straight after the brace
    // is not valid JSON.
    const bool emptyObject = text.find_last_not_of(" \t\r\n") == text.find('{');
    return text + (emptyObject ? "" : ",") + member + "}";
}

// A clone takes over the settings and the services handed in, but not runTime_: unsent events,
// credentials and in-flight counts stay with the original. A setting added to the class must be
// listed here too, or clones start with its default.
AWS::AWS(const AWS& other)
    : Behaviour(other),
      IdentityPoolId(other.IdentityPoolId),
      _region(other._region),
      recordEventFunctionName(other.recordEventFunctionName),
      recordEventBatchFunctionName(other.recordEventBatchFunctionName),
      initChecksFunction(other.initChecksFunction),
      _geoURL(other._geoURL),
      lambdaClientFactory(other.lambdaClientFactory),
      preferences(other.preferences),
      deviceServices(other.deviceServices),
      http(other.http),
      _deviceChecker(other._deviceChecker),
      sources(other.sources),
      utcNow(other.utcNow) {}

// A new scene's component may have put itself into Instance already, so the old one clears the
// pointer only while it is still its own.
AWS::~AWS() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void AWS::Log(std::string_view line) {
    platform::log::Info(fmt::format("{}{}", kLogPrefix, line));
}

void AWS::LogError(std::string_view line) {
    platform::log::Error(fmt::format("{}{}", kLogPrefix, line));
}

std::string AWS::ChooseQualifier(const std::string& overrideQualifier) {
    return overrideQualifier.empty() ? GameStatusChecker::AwsQualifier : overrideQualifier;
}

// ---- lifecycle

void AWS::Awake() {
    Instance = this;
    // A new scene's client has not checked this sign-in yet. Left set by the last scene's check, it
    // would let the e-mail check of a player who signs in after a sign-out reach the backend before
    // the init check has made that player known there.
    userInitChecksComplete = false;
}

void AWS::Start() {
    platform::Ref<AWS> self(this);
    // The identity first, so that the init check already goes out under it.
    runTime_.initComplete = account::FacebookController::OnInitComplete.Connect([self] {
        if (self) {
            self->OnFacebookInitComplete();
        }
        // Checked again, because the step before may run code from outside, which could have ended
        // the component.
        if (self) {
            self->DoServerInitChecks();
        }
    });
    runTime_.gameReady = app::LoadingController::OnGameReady.Connect([self] {
        if (self) {
            self->OnGameReady();
        }
    });
    // Only the first settings are taken, so once they are handled there is nothing left to listen
    // for.
    if (!runTime_.settingsHandled) {
        runTime_.grabedSettings = GameSettings::GrabedSettings.Connect([self] {
            if (self) {
                const auto& received = GameSettings::gameSettings;
                self->OnSettingsReceived(received ? received->awsEventSettings : std::nullopt);
            }
        });
    }
    SendStoredBatch();
    if (!_deviceChecker) {
        _deviceChecker = world().FindObjectOfType<DeviceChecker>();
    }
}

void AWS::OnDestroy() {
    // Apart from this call, drops are logged only at a send, so a count still open here would go
    // with the component.
    LogDroppedEvents();
    runTime_.initComplete.Disconnect();
    runTime_.gameReady.Disconnect();
    runTime_.grabedSettings.Disconnect();
    if (Instance == this) {
        Instance = nullptr;
    }
}

void AWS::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_deviceChecker);
}

// Asks for a send once sendInterval seconds have passed: with 30 and a last send at 12:00:00, the
// first step at or after 12:00:30 does it. This runs with batchEvents off too, which lets events
// queued before the settings came leave the queue.
void AWS::FixedUpdate() {
    if (!runTime_.awsEventSettings) {
        return;
    }
    const platform::text::DateTime now = utcNow();
    const auto interval = std::chrono::seconds(runTime_.awsEventSettings->sendInterval);
    if (now.Time() - runTime_.lastSendTime.Time() >= interval) {
        SendBatch();
        // Moved on even when SendBatch found nothing to send or had to wait, so the next request
        // comes a full interval later and not at the next step.
        runTime_.lastSendTime = now;
    }
}

// ---- invocation

platform::cloud::CloudFunctionClient* AWS::LambdaClient() {
    // Built at the first call and kept. The client is given a function to ask for credentials, not
    // the credentials themselves, because OnFacebookLogout and ClearCache replace those while the
    // client stays.
    if (!runTime_.lambdaClient && lambdaClientFactory) {
        platform::Ref<AWS> self(this);
        runTime_.lambdaClient = lambdaClientFactory(
            [self]() -> std::shared_ptr<platform::cloud::CloudCredentials> {
                return self ? self->Credentials() : nullptr;
            },
            _region);
    }
    return runTime_.lambdaClient.get();
}

// For callers that need no answer text: the callback gets the error alone, empty when the call
// went well.
void AWS::InvokeWithCallback(const std::string& functionName, std::optional<std::string> payloadText,
                             std::string qualifier, Callback callback) {
    Invoke(functionName, std::move(payloadText), std::move(qualifier),
           [callback = std::move(callback)](const Outcome& outcome) {
               if (callback) {
                   callback(outcome.error);
               }
           });
}

// The handler learns of three cases: no answer (failed, with no text), an answer holding an error
// message (answered and failed), and any other answer (answered). The text is logged only in
// masked form.
void AWS::Invoke(const std::string& functionName, std::optional<std::string> payloadText,
                 std::string qualifier, OutcomeHandler handler, std::string clientContext) {
    std::string text = WithGameName(std::move(payloadText));
    Log("Calling lambda function " + functionName);
    // The payload names the player by the id that is also the player's only credential.
    if (platform::log::Enabled(platform::log::Level::Info)) {
        Log("payload: " + platform::log::MaskPayload(text));
    }

    auto complete = [functionName, handler = std::move(handler)](platform::cloud::CloudInvokeResult result) {
        Outcome outcome;
        if (!result) {
            outcome.failed = true;
            outcome.error = result.error().message;
            LogError(fmt::format("{} failed: {}", functionName, outcome.error));
        } else {
            outcome.answered = true;
            // Kept for error answers as well, since OnBatchAnswered reads the error's type from
            // it.
            outcome.text = std::move(result->payload);
            if (platform::json::ContainsErrorMessage(outcome.text)) {
                outcome.failed = true;
                Log("trying to parse error: " + platform::log::MaskPayload(outcome.text));
                platform::Result<std::string> message = platform::json::ReadErrorMessage(outcome.text);
                // An error answer that cannot be read is still a failure; its reader message says why.
                outcome.error = message ? std::move(message).value() : message.error().message;
                Log("parsed error as: " + platform::log::MaskEmails(outcome.error));
            }
        }
        if (handler) {
            handler(outcome);
        }
    };

    Send({.functionName = functionName,
          .payload = std::move(text),
          .qualifier = std::move(qualifier),
          .clientContext = std::move(clientContext)},
         std::move(complete), 0);
}

// Hands one request to the client and repeats it while the backend throttles it. The throttled
// parameter counts the tries already turned away, starting at 0; other failures go to complete at
// once.
void AWS::Send(platform::cloud::CloudInvokeRequest request, platform::cloud::CloudInvokeCompletion complete,
               int throttled) {
    platform::cloud::CloudFunctionClient* client = LambdaClient();
    if (!client) {
        // Still answered later, like any other failure, so that no caller waits.
        const std::string cause = "no cloud function client is set";
        world().mainThreadQueue().Post([complete = std::move(complete), cause]() mutable {
            complete(platform::Error{platform::cloud::CloudFunctionClient::kNetworkErrorPrefix + cause});
        });
        return;
    }
    // Copied before the original is moved into the client, as a repeat needs the whole request
    // again. The client context goes with it, so a repeated event batch carries the same send id.
    platform::cloud::CloudInvokeRequest again = request;
    platform::Ref<AWS> self(this);
    client->Invoke(std::move(request), [self, again = std::move(again), complete = std::move(complete),
                                        throttled](platform::cloud::CloudInvokeResult result) mutable {
        // Without the component there is nothing to run the wait on, so the throttled answer is
        // then passed on as a plain failure.
        if (!result && self && throttled < kThrottledRetries &&
            platform::cloud::CloudFunctionClient::IsThrottled(result.error().message)) {
            // Doubles with each try: a first wait of 1 s would be followed by 2 s and 4 s.
            const double wait = kFirstThrottledWaitSeconds * std::pow(2.0, throttled);
            Log(fmt::format("{} was throttled; sending it again in {} s", again.functionName,
                            platform::text::FormatGeneral(static_cast<float>(wait))));
            self->StartCoroutine(self->SendAfter(wait, std::move(again), std::move(complete), throttled + 1));
            return;
        }
        complete(std::move(result));
    });
}

// Takes its arguments by value, because the routine goes on after its caller has returned and
// references would dangle by then.
platform::Routine AWS::SendAfter(double seconds, platform::cloud::CloudInvokeRequest request,
                                 platform::cloud::CloudInvokeCompletion complete, int throttled) {
    co_await platform::WaitForSecondsRealtime(seconds);
    Send(std::move(request), std::move(complete), throttled);
}

// ---- identity

std::shared_ptr<platform::cloud::CloudCredentials> AWS::Credentials() {
    // One set is shared by the client and the login methods until a logout or ClearCache drops it;
    // the next call then builds a new one.
    if (!runTime_.cachedCredentials) {
        runTime_.cachedCredentials =
            std::make_shared<platform::cloud::CloudCredentials>(IdentityPoolId, _region, preferences);
    }
    return runTime_.cachedCredentials;
}

void AWS::OnFacebookInitComplete() {
    // These players have no Facebook token to add. A source that is not set counts as a Facebook
    // sign-in.
    if (sources.signedInAsGuestOrApple && sources.signedInAsGuestOrApple()) {
        return;
    }
    auto credentials = Credentials();
    if (credentials->HasLogin(kFacebookProvider)) {
        Log("token already saved.");
        return;
    }
    Log("Don't have a token saved.");
    credentials->AddLogin(kFacebookProvider, Read(sources.facebookToken));
}

// Forgets the player's identity and login. The set in memory is dropped first, so that the
// clearing works on a newly built one; ClearCache then drops that one too, and whoever asks next
// gets a set built after the login was removed.
void AWS::OnFacebookLogout() {
    runTime_.cachedCredentials.reset();
    auto fresh = Credentials();
    fresh->Clear();
    fresh->RemoveLogin(kFacebookProvider);
    fresh->ClearIdentityCache();
    ClearCache();
    Log("FB logout done.");
}

void AWS::LinkFacebookLogin(const std::string& token) {
    auto credentials = Credentials();
    // Passed on without asking HasLogin, unlike at start-up, because the caller brings a token it
    // wants used now.
    credentials->AddLogin(kFacebookProvider, token);
    credentials->Clear();
    Log("Facebook login linked to the identity.");
}

std::string AWS::UserId() const {
    return Read(sources.userId);
}

void AWS::ClearCache() {
    if (runTime_.cachedCredentials) {
        runTime_.cachedCredentials->ClearIdentityCache();
    }
    runTime_.cachedCredentials.reset();
}

// ---- analytics

EventData AWS::MakeEvent(const std::string& location, const std::string& description, float numberInfo,
                         std::optional<std::string> description2, float numberInfo2,
                         std::optional<std::string> description3) const {
    EventData event;
    event.UID = Read(sources.userId);
    // Comes with the init check's answer, as _country below does, so events recorded earlier go
    // without the backend's values and are not filled in afterwards.
    event.DBID = _dbid;
    event.gameName = kGameName;
    event.sessionID = Read(sources.sessionId);
    event.version = deviceServices ? deviceServices->AppVersion() : std::string(TARROWIN_APP_VERSION);
    // The checker's record is preferred, as it alone brings the IDFA. Without it the model and
    // system come from the device services and the IDFA stays unset.
    const std::optional<DeviceInfo> device = _deviceChecker ? _deviceChecker->DeviceInfo : std::nullopt;
    if (device) {
        event.IDFA = device->Idfa;
        event.deviceModel = device->Model;
        event.os = device->OS;
    } else if (deviceServices) {
        event.deviceModel = deviceServices->DeviceModel();
        event.os = deviceServices->OperatingSystem();
    }
    event.country = _country;
    event.location = location;
    event.numberInfo = numberInfo;
    event.numberInfo2 = numberInfo2;
    event.eventDescription = description;
    event.eventDescription2 = std::move(description2);
    event.eventDescription3 = std::move(description3);
    return event;
}

void AWS::RecordEvent(const std::string& location, const std::string& description, float numberInfo,
                      std::optional<std::string> description2, float numberInfo2,
                      std::optional<std::string> description3) {
    EventData event = MakeEvent(location, description, numberInfo, std::move(description2), numberInfo2,
                                std::move(description3));
    // Until the settings arrive it is not known whether events are batched or which ones are
    // urgent, so they are gathered; OnSettingsReceived looks through them later.
    if (!runTime_.awsEventSettings) {
        AddToBatch(event);
    } else if (runTime_.awsEventSettings->batchEvents) {
        AddToBatch(event);
        // The event is queued before the send is asked for, so it leaves in its place behind the
        // earlier ones.
        if (IsImmediateSendEvent(description)) {
            SendBatch();
        }
    } else {
        CallLambdaFunctionWithoutCallback(recordEventFunctionName, event);
    }
    // Listeners hear of the event even when AddToBatch turned it away for its size, which is why
    // the branches above work on copies.
    OnEventData.Raise(event);
}

void AWS::RecordEventFromCurrentLocation(const std::string& description, float numberInfo,
                                         std::optional<std::string> description2, float numberInfo2,
                                         std::optional<std::string> description3) {
    RecordEvent(LastTransitionEventLocation(), description, numberInfo, std::move(description2), numberInfo2,
                std::move(description3));
}

void AWS::RecordTransition(const std::string& newLocation) {
    // Recorded before the new place is remembered, so the event names both ends of the move: going
    // from Lobby to Shop gives the location Shop with Lobby as second description.
    RecordEvent(newLocation, "Transition", 0, LastTransitionEventLocation());
    runTime_.lastTransitionEventLocation = newLocation;
}

std::string AWS::LastTransitionEventLocation() const {
    return runTime_.lastTransitionEventLocation.value_or(kDefaultLocation);
}

// Needs awsEventSettings to be set, which both callers check first. The description has to match a
// listed one exactly.
bool AWS::IsImmediateSendEvent(const std::string& description) const {
    const auto& immediate = runTime_.awsEventSettings->immediateSendEvents;
    return std::find(immediate.begin(), immediate.end(), description) != immediate.end();
}

// Acts on the first call only, whatever it brings.
void AWS::OnSettingsReceived(std::optional<AWSEventSettings> settings) {
    if (runTime_.settingsHandled) {
        return;
    }
    runTime_.settingsHandled = true;
    runTime_.grabedSettings.Disconnect();
    runTime_.awsEventSettings = std::move(settings);
    // Settings without an event part count as handled too: events go on gathering, and neither the
    // timer nor the urgent list asks for a send.
    if (!runTime_.awsEventSettings) {
        return;
    }
    // Events recorded before the settings could not be checked when they came in. One urgent event
    // is enough to stop the search, since SendBatch asks for the whole queue.
    const EventQueue& queue = runTime_.batchedEvents;
    for (size_t i = 0; i < queue.Size(); ++i) {
        const EventData& event = queue.At(i);
        if (IsImmediateSendEvent(event.eventDescription)) {
            Log("Found matching case: " + event.eventDescription + ", sending events immediately");
            SendBatch();
            // Starts the interval afresh, so that FixedUpdate does not ask for another send right
            // behind this one.
            runTime_.lastSendTime = utcNow();
            break;
        }
    }
}

void AWS::AddToBatch(EventData event) {
    if (const size_t size = platform::json::WriteCompact(event).size(); size > kMaxEventBytes) {
        // The backend would refuse every send that carried it.
        LogError(fmt::format("event {} at {} not kept: {} bytes, more than the {} an event may have",
                             event.eventDescription, event.location, size, kMaxEventBytes));
        return;
    }
    // Append gives back how many old events had to make way; they are summed up here and logged at
    // the next send.
    runTime_.droppedEvents += runTime_.batchedEvents.Append(std::move(event));
}

void AWS::LogDroppedEvents() {
    if (runTime_.droppedEvents > 0) {
        // One line for a whole stretch of drops, not one per event.
        LogError(fmt::format("dropped the {} oldest unsent events: at most {} are kept",
                             std::exchange(runTime_.droppedEvents, 0), EventQueue::kMaxEvents));
    }
}

// Asks for everything queued to be sent. When that cannot happen now, the wish is noted and
// carried out by OnBatchAnswered or SendStoredBatch.
void AWS::SendBatch() {
    LogDroppedEvents();
    if (runTime_.inFlightEvents > 0 || !runTime_.batchedEvents.Loaded()) {
        // One batch at a time: the backend sees events in the order they were recorded, and a failed
        // send can keep its events without another send taking them as well. Before the stored batch
        // is read, what it holds goes first.
        if (runTime_.batchedEvents.Size() > runTime_.inFlightEvents) {
            runTime_.sendAfterInFlight = true;
        }
        return;
    }
    if (runTime_.batchedEvents.Empty()) {
        Log("No Events recorded");
        return;
    }
    SendFirstEvents(runTime_.batchedEvents.Size());
}

// Sends one batch from the front of the queue and leaves its events there until the answer comes.
// Callers make sure that the queue is not empty and nothing is under way. The due parameter may be
// more than one batch holds: if 50 of 120 fit, 70 are noted as due and OnBatchAnswered goes on
// with them.
void AWS::SendFirstEvents(size_t due) {
    EventQueue& queue = runTime_.batchedEvents;
    EventQueue::Send send;
    if (queue.PendingSend()) {
        // Taken by the backend, maybe, with its answer lost: the same events under the same id let it
        // store them once.
        send = *queue.PendingSend();
    } else {
        const size_t limit = std::min({due, queue.Size(), kMaxEventsPerSend});
        // {"events":[...]} with the game's name added.
        size_t bytes = 64;
        size_t count = 0;
        while (count < limit) {
            // The extra byte is for the comma between events, and the bound for a single event
            // below is raised by one to match.
            const size_t size = platform::json::WriteCompact(queue.At(count)).size() + 1;
            // One over the bound an event may have (kept by an older version) goes alone: the backend
            // refuses the send that holds it, and the events beside it would be dropped with it.
            const bool oversized = size > kMaxEventBytes + 1;
            // The first event is taken whatever its size, or the batch could stay empty and the
            // queue would not move. With an oversized event second of three, the batches hold the
            // first, the second and the third alone.
            if (count > 0 && (bytes + size > kMaxSendBytes || oversized)) {
                break;
            }
            bytes += size;
            ++count;
            if (oversized) {
                break;
            }
        }
        send = {.id = platform::device::Guid::NewRandom().ToString(), .events = count};
        // Noted before the call goes out, so that after a failure the next send finds the same id
        // and the same number of events.
        queue.SetPendingSend(send);
    }
    EventDataBatch batch;
    batch.events = queue.Front(send.events);
    // Both are set before the call, because OnBatchAnswered clears them and SendBatch relies on
    // them until then.
    runTime_.inFlightEvents = send.events;
    // A pending send can hold more events than are due now. With 5 in it and 3 due the rest is 0,
    // where a plain unsigned subtraction would wrap to a huge number.
    runTime_.dueAfterInFlight = due > send.events ? due - send.events : 0;
    // Gives an object "custom" holding the send id. It travels in the client context beside the
    // payload, so the batch itself stays the same.
    const nlohmann::json context{{"custom", {{kSendIdMember, send.id}}}};
    platform::Ref<AWS> self(this);
    Invoke(
        recordEventBatchFunctionName, platform::json::WriteCompact(batch), ChooseQualifier({}),
        [self, count = send.events](const Outcome& outcome) {
            if (self) {
                self->OnBatchAnswered(count, outcome);
            }
        },
        context.dump());
}

// Ends the send under way. Events that were taken, or refused for good, leave the queue; after any
// other failure they stay, and the method returns without sending.
void AWS::OnBatchAnswered(size_t count, const Outcome& outcome) {
    runTime_.inFlightEvents = 0;
    // Both notes are cleared before the outcome is looked at, so a failed batch is not repeated at
    // once but waits for the next request.
    const bool sendAgain = std::exchange(runTime_.sendAfterInFlight, false);
    const size_t due = std::exchange(runTime_.dueAfterInFlight, 0);
    if (outcome.failed) {
        // Parsed without exceptions: a call that got no answer has empty text, which gives a value
        // that is not an object, and so its events are kept.
        const nlohmann::json answer = nlohmann::json::parse(outcome.text, nullptr, false);
        const bool refusedForGood = answer.is_object() && answer.value("errorType", "") == "InvalidPayload";
        if (!refusedForGood) {
            // Kept in place, ahead of everything recorded since, for the next send.
            LogError(fmt::format("event batch not taken, keeping {} events for the next send: {}", count,
                                 outcome.error));
            return;
        }
        // Sent again it would be refused again, and hold back every event behind it.
        LogError(fmt::format("event batch refused, dropping its {} events: {}", count, outcome.error));
    }
    runTime_.batchedEvents.TakeFront(count);
    if (runTime_.batchedEvents.Empty()) {
        return;
    }
    // A send asked for meanwhile takes the whole queue, otherwise only the rest of the earlier
    // request goes. With 70 still due and 4 recorded since, that is 74 or 70; the 4 then wait for
    // their own request.
    if (sendAgain) {
        SendFirstEvents(runTime_.batchedEvents.Size());
    } else if (due > 0) {
        SendFirstEvents(due);
    }
}

// Runs once per component. Only the stored events are asked for, so that those of this run wait
// for the settings, unless SendBatch was called before the load and left its note.
void AWS::SendStoredBatch() {
    if (runTime_.hasSentCachedBatchEvents) {
        return;
    }
    runTime_.hasSentCachedBatchEvents = true;
    // Ahead of anything recorded in this run before the component started.
    const size_t storedCount = runTime_.batchedEvents.Load(preferences, kBatchedEventsKey);
    if (storedCount > 0 && runTime_.inFlightEvents == 0) {
        Log("Sending cached events");
        // A send asked for meanwhile follows once this one is taken.
        SendFirstEvents(storedCount);
    } else if (std::exchange(runTime_.sendAfterInFlight, false)) {
        SendBatch();
    }
}

void AWS::OnGameReady() {
    // An absent key reads as 1, a first launch; from then on the stored flag is 0.
    if (preferences && preferences->GetInt(kFirstLaunchKey, 1) == 1) {
        preferences->SetInt(kFirstLaunchKey, 0);
    }
    RecordEvent(kDefaultLocation, "App_Initialised");
}

// ---- server init check

void AWS::DoServerInitChecks() {
    Log("Do Server Init Checks");
    if (!_deviceChecker) {
        LogError("no device checker in the scene: the init check goes without a device record");
    }
    // A routine, because the check may have to wait many frames for the device checker.
    StartCoroutine(ServerInitChecks());
}

platform::Routine AWS::ServerInitChecks() {
    // Only a checker that is gone ends the wait early: one that never finishes keeps it waiting.
    while (_deviceChecker && !_deviceChecker->RetrievedIDFA) {
        co_await platform::NextFrame();
    }
    // Read after the wait, when the checker has finished its work. With no checker or no record
    // the request goes out without an IDFA.
    std::optional<DeviceInfo> device = _deviceChecker ? _deviceChecker->DeviceInfo : std::nullopt;
    InitRequest request{
        .FBid = UserId(),
        .IDFA = device ? std::optional<std::string>(device->Idfa) : std::nullopt,
        .gameName = kGameName,
        .guest = sources.signedInAsGuestOrApple && sources.signedInAsGuestOrApple(),
    };
    platform::Ref<AWS> self(this);
    CallLambdaFunctionWithTypedCallback<InitResponse>(
        initChecksFunction, request, [self](const std::string& error, std::optional<InitResponse> answer) {
            if (!self) {
                return;
            }
            Log("in init");
            // An error answer with an empty message still comes without a record.
            if (!error.empty() || !answer) {
                // The completion flag stays false and the completion event is not raised, so
                // whatever waits for either goes on waiting.
                LogError("init failed. " + error);
                return;
            }
            // Stored before the flag and the event below, so that listeners find the record's
            // values in place.
            self->_dbid = answer->DBID;
            self->_country = answer->country;
            if (self->_country.empty()) {
                // Answered later, so listeners of the completion event may run while the country
                // is still empty.
                self->RequestCountry();
            }
            Log("init completed.");
            userInitChecksComplete = true;
            OnUserInitChecksComplete.Raise();
        });
}

// Asks the geolocation endpoint for the country the init answer left empty. A missing endpoint, a
// failed request or an unreadable answer is logged and leaves _country as it was, so events go on
// without a country.
void AWS::RequestCountry() {
    if (!http || _geoURL.empty()) {
        LogError("geolocation failed: no geolocation endpoint is set");
        return;
    }
    const CountryRequest body{.UID = UserId(), .gameName = GameSettings::gameName};
    http->Send(platform::net::HttpRequest::Post(_geoURL, platform::json::WriteCompact(body),
                                                "application/json; charset=utf-8"),
               *this, [this](platform::net::HttpResponse response) {
                   if (std::string error = response.ErrorText(); !error.empty()) {
                       LogError("geolocation failed: " + error);
                       return;
                   }
                   platform::Result<CountryResponse> read =
                       platform::json::Read<CountryResponse>(response.body);
                   if (!read) {
                       LogError("geolocation failed: " + read.error().message);
                       return;
                   }
                   _country = read->country;
                   Log("country: " + _country);
               });
}

}  // namespace backend
