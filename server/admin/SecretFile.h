#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/core/Result.h"

namespace server {

// A secret kept on the first line of a file readable by its owner only (0600), made of random bytes
// when the file is missing and made anew by Rotate (written to a temporary file and renamed over it).
class SecretFile {
  public:
    // `what` names the secret in error messages ("operator token").
    SecretFile(std::filesystem::path file, std::string what, size_t randomBytes)
        : file_(std::move(file)), what_(std::move(what)), randomBytes_(randomBytes) {}

    // `made` tells whether this call made it, so that a new secret can be shown once.
    struct Ensured {
        std::string secret;
        bool made = false;
    };
    platform::Result<Ensured> Ensure() const;
    platform::Result<std::string> Rotate() const;
    platform::Result<std::string> Read() const;

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    std::string what_;
    size_t randomBytes_;
};

}  // namespace server
