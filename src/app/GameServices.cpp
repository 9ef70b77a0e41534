/*
 * Builds the adapters one run works with and gathers them under a single owner. Create opens the
 * preference store on another thread while it builds the device services, then fills a Parts value
 * step by step, because later adapters need earlier ones. A device or push failure ends it with
 * that error. The constructor takes over the finished Parts and logs which backend addresses are
 * set.
 */
#include "app/GameServices.h"

#include <cctype>
#include <future>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/analytics/LocalGameAnalytics.h"
#include "platform/device/LocalDeviceServices.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/net/AssetRequestClient.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/LocalNetworkReachability.h"
#include "platform/net/RoutingHttpClient.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/push/LocalPushService.h"
#include "platform/social/GraphSocialNetwork.h"
#include "platform/storage/SqlitePreferenceStore.h"

namespace app {

platform::Result<std::unique_ptr<GameServices>> GameServices::Create(const platform::AppPaths& paths,
                                                                     Options options,
                                                                     platform::MainThreadQueue& mainThread) {
    // Made alongside the device's identifiers: on a first start both wait for disk syncs.
    auto preferences = std::async(std::launch::async, [file = paths.PreferencesFile()] {
        // An exception thrown here is kept in the future and rethrown by get() below.
        return std::make_unique<platform::SqlitePreferenceStore>(file);
    });
    platform::device::LocalDeviceServices::Options deviceOptions;
    deviceOptions.dataFolder = paths.DataFolder();
    deviceOptions.appVersion = options.appVersion;
    if (options.headless) {
        deviceOptions.addressOpener.clear();
    }
    auto device = platform::device::LocalDeviceServices::Create(std::move(deviceOptions), mainThread);
    if (!device) {
        // Leaving here still waits for the store: a future from std::async blocks in its
        // destructor until the task ends.
        return device.error();
    }

    // When every server lives on this machine the loopback network is all the game needs.
    const auto loopback = !options.addresses.IsEmpty() && options.addresses.AllOnThisMachine()
                              ? platform::net::LocalNetworkReachability::Loopback::Counts
                              : platform::net::LocalNetworkReachability::Loopback::Ignored;

    // Initialisers run in the order written, so get() waits for the store before the HTTP clients
    // are made. The addresses and version are moved out of the options here, so the loopback
    // choice and the device's copy of the version have to come first.
    Parts parts{
        .paths = paths,
        .preferences = preferences.get(),
        .http = std::make_unique<platform::net::RoutingHttpClient>(
            std::make_unique<platform::net::AssetRequestClient>(paths, mainThread),
            std::make_unique<platform::net::CurlHttpClient>(mainThread)),
        .reachability = std::make_unique<platform::net::LocalNetworkReachability>(loopback),
        .device = std::move(device).value(),
        .addresses = std::move(options.addresses),
        .appVersion = std::move(options.appVersion),
        .headless = options.headless,
        .social = nullptr,
    };
    // A given name wins; without one, deviceTestUser derives a name from the device made above,
    // and otherwise it stays empty.
    std::string facebookUser = std::move(options.facebookUser);
    if (facebookUser.empty() && options.deviceTestUser) {
        facebookUser = DeviceTestUserName(parts.device->DeviceUniqueIdentifier());
        platform::log::Info("Facebook sign-ins log in as this device's test user {}",
                            platform::log::MaskId(facebookUser));
    }
    // The reference is to the heap object, so moving Parts later moves only the owning pointer and
    // leaves the reference valid.
    parts.social = std::make_unique<platform::social::GraphSocialNetwork>(
        *parts.http, mainThread,
        platform::social::GraphSocialNetwork::Options{
            .graphAddress = parts.addresses.graph,
            .testUser = std::move(facebookUser),
            .loginFile = paths.DataFolder() / kSocialLoginFileName});
    parts.ads = std::make_unique<platform::ads::LocalAdNetwork>(mainThread, std::move(options.adClock),
                                                                options.adNetwork);
    parts.analytics = std::make_unique<platform::analytics::LocalGameAnalytics>(mainThread);
    auto push = platform::push::LocalPushService::Create(paths.DataFolder(), mainThread);
    if (!push) {
        // This return destroys parts in reverse member order, so the social network still goes
        // before the HTTP client.
        return push.error();
    }
    parts.push = std::move(push).value();
    parts.notifications = std::make_unique<platform::notifications::DesktopNotifications>();
    parts.devMenu = options.devMenu;
    return std::make_unique<GameServices>(std::move(parts));
}

std::string GameServices::DeviceTestUserName(std::string_view deviceIdentifier) {
    // A part of the identifier tells devices apart on a development backend without handing the
    // whole of it to the social network.
    std::string name = "device-";
    // A shorter identifier is used whole, and an empty one gives just "device-". For example,
    // "ab12_cd34_ef56" is cut to "ab12_cd34_ef" and becomes "device-ab12-cd34-ef". Identifiers
    // that share their first 12 characters share a name.
    for (char c : deviceIdentifier.substr(0, 12)) {
        // The cast matters because std::isalnum is undefined for negative char values other than
        // EOF.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    }
    return name;
}

GameServices::GameServices(Parts parts) : parts_(std::move(parts)) {
    // Read from the member, because the parameter has already been moved from.
    const BackendAddresses& addresses = parts_.addresses;
    if (addresses.IsEmpty()) {
        platform::log::Warning(
            "No backend address is set (--backend URL, or the settings file in the data folder): backend "
            "functions, configuration, time and content requests will fail");
        return;
    }
    // Addresses can be set singly, so each is reported separately.
    platform::log::Info("Backend functions at {}",
                        addresses.functions.empty() ? "(not set)" : addresses.functions);
    platform::log::Info("Configuration at {}",
                        addresses.configuration.empty() ? "(not set)" : addresses.configuration);
    platform::log::Info("Server time at {}", addresses.time.empty() ? "(not set)" : addresses.time);
    platform::log::Info("Geolocation at {}",
                        addresses.geolocation.empty() ? "(not set)" : addresses.geolocation);
    platform::log::Info("Content at {}", addresses.content.empty() ? "(not set)" : addresses.content);
    platform::log::Info("Social graph at {}", addresses.graph.empty() ? "(not set)" : addresses.graph);
}

// The HTTP client joins its worker here, before the queue it posts to can go.
GameServices::~GameServices() = default;

}  // namespace app
