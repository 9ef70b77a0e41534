#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform::bundles {

// One record of a bundle list: the bundle's name and its checksum text, the CRC-32 of the bundle
// file as eight hexadecimal digits. A record without a checksum has none, and is always taken as
// changed.
struct BundleRecord {
    std::string name;
    std::optional<std::string> checksum;
    bool operator==(const BundleRecord&) const = default;
};

// The text form shared by the shipped list, the device's list of downloads and the server's list:
// records separated by line feeds, each split at every space into the name, the checksum and
// anything further, which is ignored. Nothing is trimmed, so a carriage return before a line feed is
// part of the checksum.
class BundleList {
  public:
    static constexpr size_t kMaxBytes = 64u * 1024u * 1024u;

    // Records with an empty name (the text after a final line feed, a line that starts with a space)
    // are left out. Refused whole: a text over kMaxBytes, one that is not UTF-8, or one with a NUL or
    // another control character than a tab or a carriage return.
    static Result<std::vector<BundleRecord>> Parse(std::string_view text);

    // The record's text without its line feed: the name, and the checksum after a space when it has one.
    static std::string Format(const BundleRecord& record);

    // Whether a server's bundle name may be used as a file name and an address part: not empty, no
    // folder separator, not only dots, and no character a URL path or a file name cannot carry.
    static bool IsPlainFileName(std::string_view name);

    // The checksum text of a bundle file's bytes, as the lists carry it ("0a1b2c3d").
    static std::string ChecksumOf(std::string_view bytes);
    // The CRC-32 a checksum text stands for, when it is one (1 to 8 hexadecimal digits).
    static std::optional<uint32_t> ReadChecksum(std::string_view checksum);
};

}  // namespace platform::bundles
