#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace server {

// The server's secret that the identity pool's ids, session tokens and secret keys are derived from,
// so that any server holding the same key takes what another handed out, and none keeps a table of
// keys. Kept in one file readable by its owner only (0600), made with a random key on first start.
class SigningKey {
  public:
    // Text shorter than this is refused as a key.
    static constexpr size_t kMinimumLength = 32;
    // What a key made here holds.
    static constexpr size_t kRandomBytes = 32;

    // The key in `file`, made when the file is missing; `made` tells whether it was.
    struct Loaded;
    static platform::Result<Loaded> LoadOrMake(const std::filesystem::path& file);
    // A key of this process only: what it hands out dies with it.
    static platform::Result<SigningKey> Random();

    // The MAC of `text` for `purpose` (raw bytes): one key, kept apart by purpose.
    std::string Mac(std::string_view purpose, std::string_view text) const;
    // Tells keys apart without revealing them (hex).
    std::string Fingerprint() const;

  private:
    explicit SigningKey(std::string key) : key_(std::move(key)) {}

    std::string key_;
};

struct SigningKey::Loaded {
    SigningKey key;
    bool made = false;
};

}  // namespace server
