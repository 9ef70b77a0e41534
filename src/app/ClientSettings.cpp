/*
 * Reads optional address settings from a JSON file and turns them into the set of backend
 * addresses. Load passes the file's text to Parse, which fills the members through a table of
 * member pointers; Resolve then lays the individual addresses over those derived from the base.
 * Failures travel back as error results, and Load and Resolve put the file, setting or option
 * concerned in front of the message.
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

// Parse accepts exactly the names in this table. A new setting also needs the array size raised,
// its name added to the text of the unknown-setting error and, if it is an address of its own, a
// row in Resolve.
constexpr std::array<std::pair<std::string_view, Member>, 7> kMembers{{
    {"backend", &ClientSettings::backend},
    {"functions", &ClientSettings::functions},
    {"configuration", &ClientSettings::configuration},
    {"time", &ClientSettings::time},
    {"geolocation", &ClientSettings::geolocation},
    {"content", &ClientSettings::content},
    {"graph", &ClientSettings::graph},
}};

}  // namespace

platform::Result<ClientSettings> ClientSettings::Load(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return ClientSettings{};
    }
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    // A failed open shows on `stream`. An empty file sets the fail state on `text` instead, so it
    // passes this test and reaches Parse as empty text.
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
        const auto* member = std::find_if(kMembers.begin(), kMembers.end(),
                                          [&](const auto& entry) { return entry.first == key; });
        if (member == kMembers.end()) {
            return platform::Error{
                fmt::format("unknown setting \"{}\" (known: backend, functions, configuration, time, "
                            "geolocation, content, graph)",
                            key)};
        }
        if (!value.is_string()) {
            return platform::Error{fmt::format("setting \"{}\" must be a text", key)};
        }
        // An empty text still counts as set, so Resolve refuses it rather than falling back to the
        // base.
        settings.*(member->second) = value.get<std::string>();
    }
    return settings;
}

platform::Result<BackendAddresses> ClientSettings::Resolve(
    const std::optional<std::string>& commandLineBackend) const {
    BackendAddresses addresses;
    // The command line replaces the file's "backend" entirely; the file's value is then not even
    // checked. With neither given, the addresses start out empty and only those set one by one are
    // filled in.
    const std::optional<std::string>& base = commandLineBackend ? commandLineBackend : backend;
    if (base) {
        if (platform::Status valid = CheckServerAddress(*base); !valid) {
            return platform::Error{fmt::format(
                "{}: {}", commandLineBackend ? "--backend" : "setting \"backend\"", valid.error().message)};
        }
        addresses = BackendAddresses::FromBase(*base);
    }
    // "backend" has no row because FromBase has already spread it over all six addresses.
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
