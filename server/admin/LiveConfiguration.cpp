/*
 * Lists, reads, checks and replaces the JSON configuration files of one folder. Read and Write
 * both pass the name through IsFileName before it is joined to the folder, so a name cannot lead
 * elsewhere. Write then runs Check, keeps the old text and hands the new text to
 * WriteFileAtomically, so a refused configuration never touches the disk.
 */
#include "server/admin/LiveConfiguration.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include <fmt/format.h>

#include "backend/Config.h"
#include "platform/json/Json.h"
#include "server/admin/AtomicFile.h"
#include "server/http/JsonInput.h"

namespace server {
namespace {

// Collects the names from the reader's own field list, so a field added to backend::Config is
// accepted by Check without a change here.
std::set<std::string, std::less<>> KnownMembers() {
    std::set<std::string, std::less<>> names;
    std::apply([&](const auto&... field) { (names.emplace(field.name), ...); },
               backend::Config::JsonFields());
    return names;
}

std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// The pattern has no slash, and needs at least one character between "config" and ".json":
// "config1.2.json" passes, "config.json" does not. The search for ".." also turns away
// "config..json", which the pattern alone would take.
bool LiveConfiguration::IsFileName(const std::string& name) {
    static const std::regex kName("config[A-Za-z0-9._-]{1,64}\\.json");
    return std::regex_match(name, kName) && name.find("..") == std::string::npos;
}

std::vector<std::string> LiveConfiguration::Files() const {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && IsFileName(name)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

platform::Result<nlohmann::json> LiveConfiguration::Read(const std::string& name) const {
    if (!IsFileName(name)) {
        return platform::Error{
            fmt::format("'{}' is not a configuration file name (config<version>.json)", name)};
    }
    const auto text = ReadText(folder_ / name);
    if (!text) {
        return platform::Error{fmt::format("there is no configuration file '{}'", name)};
    }
    auto parsed = ParseJsonInput(*text);
    if (!parsed) {
        return platform::Error{fmt::format("the file '{}' is not JSON: {}", name, parsed.error().message)};
    }
    return parsed;
}

// Goes from the general to the particular and stops at the first problem, so the answer names one
// fault at a time. The later steps rely on the earlier ones: the members can be walked only in an
// object, and the qualifier and promos come from the configuration that was read.
platform::Status LiveConfiguration::Check(const nlohmann::json& config) {
    if (!config.is_object()) {
        return platform::Error{"the configuration must be a JSON object"};
    }
    static const auto kKnown = KnownMembers();
    for (const auto& [member, value] : config.items()) {
        if (!kKnown.contains(member)) {
            return platform::Error{fmt::format("'{}' is not a member of the configuration", member)};
        }
    }
    // The game's own reader, on the text the game would fetch.
    const auto read = platform::json::Read<backend::Config>(config.dump());
    if (!read) {
        return platform::Error{read.error().message};
    }
    // Looked up in the JSON itself, so that a missing flag is refused too. The text "1" passes;
    // the number 1 and the value true do not.
    for (const char* flag : {"isLive", "mustUpdate"}) {
        const auto found = config.find(flag);
        if (found == config.end() || !found->is_string() || (*found != "0" && *found != "1")) {
            return platform::Error{fmt::format("'{}' must be the text \"0\" or \"1\"", flag)};
        }
    }
    static const std::regex kQualifier("[A-Za-z0-9_$-]{0,128}");
    if (!std::regex_match(read->awsQualifier, kQualifier)) {
        return platform::Error{"'awsQualifier' must be empty or up to 128 letters, digits, '-', '_' or '$'"};
    }
    for (size_t index = 0; index < read->promos.size(); ++index) {
        if (read->promos[index].promoName.empty()) {
            return platform::Error{fmt::format("'promos[{}].promoName' must not be empty", index)};
        }
    }
    return {};
}

platform::Result<std::optional<std::string>> LiveConfiguration::Write(const std::string& name,
                                                                      const nlohmann::json& config) const {
    if (!IsFileName(name)) {
        return platform::Error{
            fmt::format("'{}' is not a configuration file name (config<version>.json)", name)};
    }
    if (auto checked = Check(config); !checked) {
        return checked.error();
    }
    // Must be read before the write, which replaces the text. A file that cannot be opened gives
    // no value, which the caller sees as a new file.
    auto before = ReadText(folder_ / name);
    if (auto written =
            WriteFileAtomically(folder_ / name, config.dump(2) + "\n", S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
        !written) {
        return written.error();
    }
    return before;
}

}  // namespace server
