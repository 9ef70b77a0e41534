#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::device {

// A 128-bit identifier in its usual text form, xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx: sessions,
// advertising identifiers, temporary file names. A value type; the zero identifier is the default.
class Guid {
  public:
    using Bytes = std::array<uint8_t, 16>;

    Guid() = default;
    explicit Guid(const Bytes& bytes) : bytes_(bytes) {}

    // A random (version 4) identifier, xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx with y one of 8, 9, a, b.
    // Its 122 random bits come from the kernel's generator, never from a seeded engine: identifiers
    // made on different devices must not collide, and the same seed would give the same identifier.
    // Safe from any thread.
    static Guid NewRandom();

    // The usual text form with hexadecimal digits in either case; no braces, no surrounding space.
    // Any version is accepted: a stored or received identifier need not be one of ours.
    static std::optional<Guid> Parse(std::string_view text);
    static bool IsValid(std::string_view text) { return Parse(text).has_value(); }

    // Lowercase, with dashes.
    std::string ToString() const;
    // Lowercase, the 32 digits alone.
    std::string ToHex() const;

    const Bytes& AsBytes() const { return bytes_; }

    bool operator==(const Guid&) const = default;

  private:
    Bytes bytes_{};
};

}  // namespace platform::device
