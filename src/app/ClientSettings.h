#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/BackendAddresses.h"
#include "platform/ads/LocalAdNetworkSettings.h"
#include "platform/core/Result.h"

namespace app {

// The client's settings file in the data folder: a JSON object whose members are all optional texts.
//   "backend"        one base for every address (the --backend option replaces it)
//   "functions", "configuration", "time", "geolocation", "content", "graph"
//                    one address each, replacing what the base gives for it
//   "ads"            the local ad network, an object of numbers, all optional:
//                    "loadDelaySeconds", "loadFailureRate" and "displayFailureRate" (0 to 1),
//                    "errorCode", "adLengthSeconds", "interstitialCloseDelaySeconds"
// Unknown members are refused, so that a misspelt name does not go unnoticed.
class ClientSettings {
  public:
    static constexpr const char* kFileName = "client-settings.json";

    std::optional<std::string> backend;
    std::optional<std::string> functions;
    std::optional<std::string> configuration;
    std::optional<std::string> time;
    std::optional<std::string> geolocation;
    std::optional<std::string> content;
    std::optional<std::string> graph;
    platform::ads::LocalAdNetworkSettings ads;

    // A missing file is no settings at all; an unreadable or malformed one is an error naming it.
    static platform::Result<ClientSettings> Load(const std::filesystem::path& file);
    static platform::Result<ClientSettings> Parse(std::string_view text);

    // The addresses to use: the base (from the command line when given, else from the file), then each
    // address the file sets on its own. Every address set is checked.
    platform::Result<BackendAddresses> Resolve(const std::optional<std::string>& commandLineBackend) const;
};

}  // namespace app
