#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "server/admin/SecretFile.h"

namespace server {

// The secret the console and its API ask for, kept in one file readable by its owner only (0600).
// The file is read again for every check, so `tarrowin-server admin token` rotates it for a running
// server too.
class OperatorToken {
  public:
    explicit OperatorToken(std::filesystem::path file) : file_(std::move(file), "operator token", 32) {}

    // Makes the token when the file is missing. `made` tells whether it was, so that the new token is
    // shown once.
    struct Ensured {
        std::string token;
        bool made = false;
    };
    platform::Result<Ensured> Ensure() const;
    // A new token in place of the old (written to a temporary file and renamed over it).
    platform::Result<std::string> Rotate() const;
    // Whether `offered` is the stored token, in time that does not depend on where they differ; false
    // when no token can be read.
    bool Matches(std::string_view offered) const;

    const std::filesystem::path& file() const { return file_.file(); }

  private:
    SecretFile file_;
};

}  // namespace server
