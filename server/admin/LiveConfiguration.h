#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace server {

// The remote configuration files the game fetches (/config/config{version}.json), as an operator
// reads and changes them. A change is checked with the game's own configuration reader before it is
// written, and is written whole in one rename, so a game fetching meanwhile reads the old file or the
// new one.
class LiveConfiguration {
  public:
    explicit LiveConfiguration(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // "config<version>.json", a version of letters, digits, '.', '_' and '-'.
    static bool IsFileName(const std::string& name);
    // The files, by name.
    std::vector<std::string> Files() const;
    platform::Result<nlohmann::json> Read(const std::string& name) const;
    // Why the game could not go by `config`, naming the member; fine when it could. Beyond what the
    // reader refuses: members it does not know (a misspelt one would silently be missing), flags
    // other than "0" and "1", and a qualifier the function service would not take.
    static platform::Status Check(const nlohmann::json& config);
    // Checks and writes the file; answers its text before (none for a new file).
    platform::Result<std::optional<std::string>> Write(const std::string& name,
                                                       const nlohmann::json& config) const;

  private:
    std::filesystem::path folder_;
};

}  // namespace server
