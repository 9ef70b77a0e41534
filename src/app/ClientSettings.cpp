/*
 * Reads the optional settings file and turns it into backend addresses. Load reads the text, Parse
 * checks each member against the tables below and fills a ClientSettings, and Resolve later
 * combines that with the command line's base. Parsing is strict: an unknown name or a wrong type
 * fails the whole file, so a misspelt setting is reported instead of silently ignored. Errors
 * travel up as results, each layer adding where the problem was found.
 */
#include "app/ClientSettings.h"

#include <array>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/json/JsonReader.h"

namespace app {

namespace {

using Member = std::optional<std::string> ClientSettings::*;

// Maps each text setting's name to the field it fills. A new setting needs an entry here, a larger
// array size and its name in Parse's error text; one that overrides an address also needs a row in
// Resolve.
constexpr std::array<std::pair<std::string_view, Member>, 7> kMembers{{
    {"backend", &ClientSettings::backend},
    {"functions", &ClientSettings::functions},
    {"configuration", &ClientSettings::configuration},
    {"time", &ClientSettings::time},
    {"geolocation", &ClientSettings::geolocation},
    {"content", &ClientSettings::content},
    {"graph", &ClientSettings::graph},
}};

// One numeric member of "ads" with its allowed range; both ends are allowed.
struct AdsMember {
    std::string_view name;
    double platform::ads::LocalAdNetworkSettings::*member;
    double minimum;
    double maximum;
};

constexpr std::array<AdsMember, 5> kAdsMembers{{
    {"loadDelaySeconds", &platform::ads::LocalAdNetworkSettings::loadDelaySeconds, 0, 3600},
    {"loadFailureRate", &platform::ads::LocalAdNetworkSettings::loadFailureRate, 0, 1},
    {"displayFailureRate", &platform::ads::LocalAdNetworkSettings::displayFailureRate, 0, 1},
    {"adLengthSeconds", &platform::ads::LocalAdNetworkSettings::adLengthSeconds, 0, 3600},
    {"interstitialCloseDelaySeconds", &platform::ads::LocalAdNetworkSettings::interstitialCloseDelaySeconds,
     0, 3600},
}};

// Writes into ads member by member, so after an error the earlier members are already changed.
// Parse then returns the error and drops the half-filled settings.
platform::Status ParseAds(const nlohmann::json& value, platform::ads::LocalAdNetworkSettings& ads) {
    if (!value.is_object()) {
        return platform::Error{"setting \"ads\" must be an object"};
    }
    for (const auto& [key, number] : value.items()) {
        // Handled apart from the table, whose entries point to double fields, while errorCode is
        // an int and must not have a fraction.
        if (key == "errorCode") {
            if (!number.is_number_integer()) {
                return platform::Error{"setting \"ads\": \"errorCode\" must be a whole number"};
            }
            ads.errorCode = number.get<int>();
            continue;
        }
        const auto* member =
            std::find_if(kAdsMembers.begin(), kAdsMembers.end(),
                         [&name = key](const AdsMember& entry) { return entry.name == name; });
        if (member == kAdsMembers.end()) {
            return platform::Error{fmt::format(
                "setting \"ads\": unknown member \"{}\" (known: loadDelaySeconds, loadFailureRate, "
                "displayFailureRate, errorCode, adLengthSeconds, interstitialCloseDelaySeconds)",
                key)};
        }
        // The type is tested first, because get<double> throws on a text. For loadFailureRate 0
        // and 1 pass, while 1.5 is refused.
        if (!number.is_number() || number.get<double>() < member->minimum ||
            number.get<double>() > member->maximum) {
            return platform::Error{fmt::format("setting \"ads\": \"{}\" must be a number from {} to {}", key,
                                               member->minimum, member->maximum)};
        }
        ads.*(member->member) = number.get<double>();
    }
    return {};
}

}  // namespace

platform::Result<ClientSettings> ClientSettings::Load(const std::filesystem::path& file) {
    std::error_code error;
    // The settings file is optional: without one the defaults apply. The error_code overload
    // reports failure without throwing, and a path that can't be examined then counts as absent.
    if (!std::filesystem::exists(file, error)) {
        return ClientSettings{};
    }
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    // Tells of a file that could not be opened. An empty file marks the failure on text, not on
    // stream, so it goes on to Parse as an empty text.
    if (!stream) {
        return platform::Error{fmt::format("cannot read the settings file {}", file.string())};
    }
    platform::Result<ClientSettings> settings = Parse(text.str());
    if (!settings) {
        return platform::Error{fmt::format("settings file {}: {}", file.string(), settings.error().message)};
    }
    return settings;
}

platform::Result<ClientSettings> ClientSettings::Parse(std::string_view text) {
    platform::Result<nlohmann::json> document = platform::json::JsonReader::Parse(text);
    if (!document) {
        return document.error();
    }
    if (!document->is_object()) {
        return platform::Error{"expected a JSON object of texts"};
    }
    ClientSettings settings;
    for (const auto& [key, value] : document->items()) {
        // Taken before the table lookup because "ads" holds an object, while the members in the
        // table must be texts.
        if (key == "ads") {
            if (platform::Status parsed = ParseAds(value, settings.ads); !parsed) {
                return parsed.error();
            }
            continue;
        }
        const auto* member = std::find_if(kMembers.begin(), kMembers.end(),
                                          [&name = key](const auto& entry) { return entry.first == name; });
        if (member == kMembers.end()) {
            return platform::Error{
                fmt::format("unknown setting \"{}\" (known: backend, functions, configuration, time, "
                            "geolocation, content, graph, ads)",
                            key)};
        }
        if (!value.is_string()) {
            return platform::Error{fmt::format("setting \"{}\" must be a text", key)};
        }
        // Only names present in the file are set; the others stay empty optionals, which Resolve
        // reads as "not given".
        settings.*(member->second) = value.get<std::string>();
    }
    return settings;
}

platform::Result<BackendAddresses> ClientSettings::Resolve(
    const std::optional<std::string>& commandLineBackend) const {
    BackendAddresses addresses;
    // The command line replaces only the file's "backend", which then isn't even checked; the
    // file's single addresses still override the base from the command line.
    const std::optional<std::string>& base = commandLineBackend ? commandLineBackend : backend;
    if (base) {
        if (platform::Status valid = CheckServerAddress(*base); !valid) {
            return platform::Error{fmt::format(
                "{}: {}", commandLineBackend ? "--backend" : "setting \"backend\"", valid.error().message)};
        }
        addresses = BackendAddresses::FromBase(*base);
    }
    // Pairs each setting with the address it overrides. The identity pool has no row, so it comes
    // from the base alone.
    const std::array<std::pair<std::string_view, std::pair<Member, std::string BackendAddresses::*>>, 6>
        parts{{
            {"functions", {&ClientSettings::functions, &BackendAddresses::functions}},
            {"configuration", {&ClientSettings::configuration, &BackendAddresses::configuration}},
            {"time", {&ClientSettings::time, &BackendAddresses::time}},
            {"geolocation", {&ClientSettings::geolocation, &BackendAddresses::geolocation}},
            {"content", {&ClientSettings::content, &BackendAddresses::content}},
            {"graph", {&ClientSettings::graph, &BackendAddresses::graph}},
        }};
    for (const auto& [name, members] : parts) {
        const std::optional<std::string>& own = this->*(members.first);
        if (!own) {
            continue;
        }
        if (platform::Status valid = CheckServerAddress(*own); !valid) {
            return platform::Error{fmt::format("setting \"{}\": {}", name, valid.error().message)};
        }
        addresses.*(members.second) = *own;
    }
    return addresses;
}

}  // namespace app
