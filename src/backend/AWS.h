#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "backend/AWSEventSettings.h"
#include "backend/DeviceInfo.h"
#include "backend/EventData.h"
#include "backend/EventQueue.h"
#include "platform/cloud/CloudCredentials.h"
#include "platform/cloud/CloudFunctionClient.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/json/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/text/DateTime.h"

namespace platform {
class PreferenceStore;
}
namespace platform::device {
class DeviceServices;
}

namespace backend {

class DeviceChecker;

// The one place that talks to the backend functions: it turns payload records into JSON text, adds the
// game's name, picks the function version and hands each answer back to its caller on the main thread
// as an error text (empty on success) and, for typed calls, the parsed record. It also records the
// analytics events and sends them, alone or in batches kept in the preference store until the backend
// has taken them. After each sign-in it runs the server init check, which tells the player's database
// id and country.
//
// Callbacks run after the call returns, in a later frame, whatever happens to the call: a transport
// failure arrives as a text starting with "network error: ". A caller that may be destroyed before its
// answer captures a platform::Ref to itself rather than `this`.
class AWS final : public platform::Behaviour<AWS> {
  public:
    using Callback = std::function<void(const std::string& error)>;
    template <typename T>
    using TypedCallback = std::function<void(const std::string& error, std::optional<T> record)>;
    using CredentialsSource = std::function<std::shared_ptr<platform::cloud::CloudCredentials>()>;
    // Builds the function client on first use; it reaches the current credentials through the source,
    // so credentials rebuilt after a sign-out serve the client already built.
    using LambdaClientFactory = std::function<std::shared_ptr<platform::cloud::CloudFunctionClient>(
        CredentialsSource credentials, const std::string& region)>;

    // Where the facts about the player come from, set by their owners' components; an absent source
    // gives an empty value.
    struct Sources {
        std::function<std::string()> userId;     // the user id of the signed-in player
        std::function<std::string()> sessionId;  // the current session
        // Whether the player signed in as a guest or with Apple rather than with Facebook.
        std::function<bool()> signedInAsGuestOrApple;
        std::function<std::string()> facebookToken;
    };

    static constexpr const char* kGameName = "tarrowin";
    static constexpr const char* kFacebookProvider = "graph.facebook.com";
    static constexpr const char* kBatchedEventsKey = "BatchedEvents";
    static constexpr const char* kFirstLaunchKey = "firstLaunch";
    static constexpr const char* kDefaultLocation = "Loading";
    // A send carries at most this many events, and its payload stays under the function service's
    // request limit (6,291,456 bytes) with room for the game's name.
    static constexpr size_t kMaxEventsPerSend = 500;
    static constexpr size_t kMaxSendBytes = 6291456 - 4096;
    // The backend refuses a larger event; it is dropped when recorded rather than block every send.
    static constexpr size_t kMaxEventBytes = 65536;
    // The client context member that names a send, so that the backend stores a repeated one once.
    static constexpr const char* kSendIdMember = "sendId";
    // A throttled call is sent again this many times, after 1, 2, 4... seconds.
    static constexpr int kThrottledRetries = 4;
    static constexpr double kFirstThrottledWaitSeconds = 1;

    static inline AWS* Instance = nullptr;
    // Every recorded event, as it is recorded.
    static inline platform::StaticEvent<EventData> OnEventData;
    // The server init check of this scene has answered without error.
    static inline bool userInitChecksComplete = false;
    static inline platform::StaticEvent<> OnUserInitChecksComplete;

    // ---- settings
    std::string IdentityPoolId;
    std::string _region = "eu-west-2";
    std::string recordEventFunctionName = "Framework-RecordEvent";
    std::string recordEventBatchFunctionName = "Framework-RecordEventBatch";
    std::string initChecksFunction = "Korvane_InitCheck";
    // The geolocation endpoint ("{backend}/live/geo").
    std::string _geoURL;
    LambdaClientFactory lambdaClientFactory;
    // The analytics keys and the cached identity live here.
    platform::PreferenceStore* preferences = nullptr;
    // The device's model, system and app version when there is no device record.
    platform::device::DeviceServices* deviceServices = nullptr;
    platform::net::HttpClient* http = nullptr;
    // The device record for the init check and the events; looked up in the scene at start if unset.
    platform::Ref<DeviceChecker> _deviceChecker;
    Sources sources;
    std::function<platform::text::DateTime()> utcNow = &platform::text::DateTime::UtcNow;

    // ---- set by the server init check
    std::string _dbid;
    // Empty until the init check or the geolocation lookup tells it.
    std::string _country;

    AWS() = default;
    AWS(const AWS& other);
    // A world torn down whole runs no OnDestroy; Instance must not outlive the component all the same.
    ~AWS() override;

    // ---- backend functions
    // The qualifier is always the configured one.
    template <typename Payload>
    void CallLambdaFunctionWithCallback(const std::string& functionName, const Payload& payload,
                                        Callback callback = {}) {
        InvokeWithCallback(functionName, PayloadText(payload, platform::json::Style::Compact),
                           ChooseQualifier({}), std::move(callback));
    }

    // Fire and forget; a non-empty overrideQualifier replaces the configured one.
    template <typename Payload>
    void CallLambdaFunctionWithoutCallback(const std::string& functionName, const Payload& payload,
                                           const std::string& overrideQualifier = {}) {
        InvokeWithCallback(functionName, PayloadText(payload, platform::json::Style::Compact),
                           ChooseQualifier(overrideQualifier), {});
    }

    // The answer's text, for a caller that reads it itself; a failure gives the error text and none.
    template <typename Payload>
    void CallLambdaFunctionWithTextCallback(
        const std::string& functionName, const Payload& payload,
        std::function<void(const std::string& error, std::optional<std::string> text)> callback) {
        Invoke(functionName, PayloadText(payload, platform::json::Style::General), ChooseQualifier({}),
               [callback = std::move(callback)](const Outcome& outcome) {
                   if (outcome.failed) {
                       callback(outcome.error, std::nullopt);
                   } else {
                       callback({}, outcome.text);
                   }
               });
    }

    // The answer is read as a T with the general reader; a failure gives the error text and no record.
    template <typename T, typename Payload>
    void CallLambdaFunctionWithTypedCallback(const std::string& functionName, const Payload& payload,
                                             TypedCallback<T> callback = {},
                                             const std::string& overrideQualifier = {}) {
        Invoke(functionName, PayloadText(payload, platform::json::Style::General),
               ChooseQualifier(overrideQualifier),
               [functionName, callback = std::move(callback)](const Outcome& outcome) {
                   if (outcome.answered) {
                       Log("parsing response for " + functionName);
                   }
                   if (outcome.failed) {
                       if (callback) {
                           callback(outcome.error, std::nullopt);
                       }
                       return;
                   }
                   Log("parsing response obj... ");
                   platform::Result<T> parsed = platform::json::Read<T>(outcome.text);
                   if (!parsed) {
                       if (callback) {
                           callback(parsed.error().message, std::nullopt);
                       }
                       LogError("failed parsing response obj... " + parsed.error().message);
                       return;
                   }
                   Log("parsed obj");
                   if (callback) {
                       callback(std::string(), std::move(parsed).value());
                   }
               });
    }

    // ---- identity
    // Built on first use from the pool id and the region, kept until cleared.
    std::shared_ptr<platform::cloud::CloudCredentials> Credentials();
    const std::string& Region() const { return _region; }
    // Sign-in finished: attaches the Facebook token unless the player is a guest or an Apple player.
    void OnFacebookInitComplete();
    // A guest or Apple sign-in started, or the player signed out: drops the identity.
    void OnFacebookLogout();
    // A guest logged in to Facebook to move the account there: the identity shows the pool the token,
    // so the backend knows the Facebook account is the player's own. The next call fetches new keys.
    void LinkFacebookLogin(const std::string& token);
    void ClearCache();
    // The user id of the signed-in player, as its source gives it; empty without one.
    std::string UserId() const;

    // ---- server init check
    // Waits for the device record, then asks the init-check function who the player is.
    void DoServerInitChecks();

    // ---- analytics
    void RecordEvent(const std::string& location, const std::string& description, float numberInfo = 0,
                     std::optional<std::string> description2 = std::nullopt, float numberInfo2 = 0,
                     std::optional<std::string> description3 = std::nullopt);
    void RecordEventFromCurrentLocation(const std::string& description, float numberInfo = 0,
                                        std::optional<std::string> description2 = std::nullopt,
                                        float numberInfo2 = 0,
                                        std::optional<std::string> description3 = std::nullopt);
    void RecordTransition(const std::string& newLocation);
    // The last location given to RecordTransition, or "Loading" before the first.
    std::string LastTransitionEventLocation() const;

    // The analytics settings arrived with the game settings (none: they carried no analytics part);
    // only the first call counts.
    void OnSettingsReceived(std::optional<AWSEventSettings> settings);

    // Events recorded and not yet taken by the backend, oldest first (those of a send under way
    // included).
    std::vector<EventData> PendingEvents() const { return runTime_.batchedEvents.All(); }
    size_t PendingEventCount() const { return runTime_.batchedEvents.Size(); }
    bool BatchSendInFlight() const { return runTime_.inFlightEvents > 0; }

  protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;

  private:
    // An answer after the common first step of answer handling.
    struct Outcome {
        // False when no answer came at all (the error says why).
        bool answered = false;
        // The answer mentioned "errorMessage", or no answer came.
        bool failed = false;
        std::string error;
        std::string text;
    };
    using OutcomeHandler = std::function<void(const Outcome& outcome)>;

    // Run-time state: a copy of the component starts without it.
    struct RunTime {
        RunTime() = default;
        RunTime(const RunTime&) : RunTime() {}
        RunTime& operator=(const RunTime&) { return *this; }

        std::shared_ptr<platform::cloud::CloudCredentials> cachedCredentials;
        std::shared_ptr<platform::cloud::CloudFunctionClient> lambdaClient;

        std::optional<AWSEventSettings> awsEventSettings;
        bool settingsHandled = false;
        EventQueue batchedEvents;
        platform::text::DateTime lastSendTime = platform::text::DateTime::Minimum();
        bool hasSentCachedBatchEvents = false;
        std::optional<std::string> lastTransitionEventLocation;
        // The oldest events of the batch that the send under way carries; 0 when none is under way.
        size_t inFlightEvents = 0;
        // Events that were due with the send under way but did not fit in it: they follow at once.
        size_t dueAfterInFlight = 0;
        // A send was asked for while another was under way, or before the stored batch was read.
        bool sendAfterInFlight = false;
        // Events dropped from the front of a full batch since the last line that counted them.
        size_t droppedEvents = 0;

        platform::Connection initComplete;
        platform::Connection gameReady;
        platform::Connection grabedSettings;
    };

    template <typename Payload>
    static std::optional<std::string> PayloadText(const Payload& payload, platform::json::Style style) {
        if constexpr (std::is_same_v<Payload, std::nullptr_t> || std::is_same_v<Payload, std::nullopt_t>) {
            return std::nullopt;
        } else if constexpr (platform::json::detail::IsOptional<Payload>::value ||
                             platform::json::detail::IsSharedPointer<Payload>::value) {
            if (!payload) {
                return std::nullopt;
            }
            return PayloadText(*payload, style);
        } else if constexpr (std::is_pointer_v<Payload>) {
            if (payload == nullptr) {
                return std::nullopt;
            }
            return PayloadText(*payload, style);
        } else {
            return style == platform::json::Style::Compact ? platform::json::WriteCompact(payload)
                                                           : platform::json::WriteGeneral(payload);
        }
    }

    static std::string ChooseQualifier(const std::string& overrideQualifier);
    static void Log(std::string_view line);
    static void LogError(std::string_view line);

    void InvokeWithCallback(const std::string& functionName, std::optional<std::string> payloadText,
                            std::string qualifier, Callback callback);
    // `clientContext`: the JSON object the function sees as its client context; empty for none.
    void Invoke(const std::string& functionName, std::optional<std::string> payloadText,
                std::string qualifier, OutcomeHandler handler, std::string clientContext = {});
    platform::cloud::CloudFunctionClient* LambdaClient();
    // Sends one invocation; a call the service throttled goes again after a wait that doubles, and
    // only its last refusal reaches `complete`.
    void Send(platform::cloud::CloudInvokeRequest request, platform::cloud::CloudInvokeCompletion complete,
              int throttled);
    platform::Routine SendAfter(double seconds, platform::cloud::CloudInvokeRequest request,
                                platform::cloud::CloudInvokeCompletion complete, int throttled);

    EventData MakeEvent(const std::string& location, const std::string& description, float numberInfo,
                        std::optional<std::string> description2, float numberInfo2,
                        std::optional<std::string> description3) const;
    void AddToBatch(EventData event);
    bool IsImmediateSendEvent(const std::string& description) const;
    void SendBatch();
    // The events dropped from a full batch since the last such line, in one line.
    void LogDroppedEvents();
    // Sends the oldest events, as many of the `due` oldest as one send carries; the rest of them
    // follow once it is taken.
    void SendFirstEvents(size_t due);
    void OnBatchAnswered(size_t count, const Outcome& outcome);
    void SendStoredBatch();
    void OnGameReady();

    platform::Routine ServerInitChecks();
    void RequestCountry();

    RunTime runTime_;
};

// Inserts the game's name into a payload text that lacks it, as the last member of the top-level
// object; a missing payload becomes an object holding the name alone.
std::string WithGameName(std::optional<std::string> payloadText);

}  // namespace backend
