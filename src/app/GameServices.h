#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/BackendAddresses.h"
#include "platform/ads/AdMediation.h"
#include "platform/ads/LocalAdNetworkSettings.h"
#include "platform/analytics/GameAnalytics.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Result.h"
#include "platform/device/DeviceServices.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkReachability.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/push/PushService.h"
#include "platform/social/SocialNetwork.h"
#include "platform/storage/AppPaths.h"
#include "platform/storage/PreferenceStore.h"

namespace app {

// The adapters of one run and the settings every scene needs, built once by the program and handed to
// the scene builders, which give each component the pieces it uses as its settings. It must outlive
// every component that was given one of its pieces: shut the World down before destroying it.
class GameServices {
  public:
    struct Parts {
        platform::AppPaths paths;
        std::unique_ptr<platform::PreferenceStore> preferences;
        std::unique_ptr<platform::net::HttpClient> http;
        std::unique_ptr<platform::net::NetworkReachability> reachability;
        std::unique_ptr<platform::device::DeviceServices> device;
        BackendAddresses addresses;
        std::string appVersion;
        bool headless = false;
        // Last: it sends through `http`, so it must go first.
        std::unique_ptr<platform::social::SocialNetwork> social;
        // None: the game runs without ads (every ad is "not loaded").
        std::unique_ptr<platform::ads::AdMediation> ads = nullptr;
        std::unique_ptr<platform::analytics::GameAnalytics> analytics = nullptr;
        // None: no push token is ever received.
        std::unique_ptr<platform::push::PushService> push = nullptr;
        // None: reminders are only logged.
        std::unique_ptr<platform::notifications::LocalNotifications> notifications = nullptr;
        // The developer debug menu is reachable (--dev-menu).
        bool devMenu = false;
    };

    struct Options {
        BackendAddresses addresses;
        // The version reported to the backend and used to pick the configuration file.
        std::string appVersion = TARROWIN_APP_VERSION;
        // The test user the social network logs in as; empty: this device's own test user when
        // `deviceTestUser` is set, else Facebook log-ins fail and say so.
        std::string facebookUser{};
        bool deviceTestUser = false;
        // No browser or mail program is started when headless.
        bool headless = false;
        // The developer debug menu is reachable from the lobby's side menu.
        bool devMenu = false;
        // The local ad network's behaviour, and the clock its waits run on (the world's real time,
        // which a headless run steps virtually).
        platform::ads::LocalAdNetworkSettings adNetwork{};
        std::function<double()> adClock{};
    };

    // Where the social network keeps its log-in between runs, in the data folder.
    static constexpr const char* kSocialLoginFileName = "social-login.json";

    // The test user a device signs in as when no name is given: the same for every run on the
    // device's data folder, so the backend makes it on the first log-in and finds it again after.
    static std::string DeviceTestUserName(std::string_view deviceIdentifier);

    // The real adapters: preferences in the data folder, HTTP over libcurl with asset:/// addresses
    // served from the assets folder, this machine's network interfaces, the local device, and the
    // social network of the backend's graph. Their answers are delivered through `mainThread`, which
    // must outlive the services.
    static platform::Result<std::unique_ptr<GameServices>> Create(const platform::AppPaths& paths,
                                                                  Options options,
                                                                  platform::MainThreadQueue& mainThread);

    explicit GameServices(Parts parts);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    const platform::AppPaths& paths() const { return parts_.paths; }
    platform::PreferenceStore& preferences() const { return *parts_.preferences; }
    platform::net::HttpClient& http() const { return *parts_.http; }
    platform::net::NetworkReachability& reachability() const { return *parts_.reachability; }
    platform::device::DeviceServices& device() const { return *parts_.device; }
    // Null when the program runs without one.
    platform::social::SocialNetwork* social() const { return parts_.social.get(); }
    // Null when the program runs without one.
    platform::ads::AdMediation* ads() const { return parts_.ads.get(); }
    platform::analytics::GameAnalytics* analytics() const { return parts_.analytics.get(); }
    platform::push::PushService* push() const { return parts_.push.get(); }
    platform::notifications::LocalNotifications* notifications() const { return parts_.notifications.get(); }
    bool devMenu() const { return parts_.devMenu; }
    const BackendAddresses& addresses() const { return parts_.addresses; }
    const std::string& appVersion() const { return parts_.appVersion; }
    bool headless() const { return parts_.headless; }

  private:
    Parts parts_;
};

}  // namespace app
