/*
 * Converts between bundle list text and records, and checks the names and checksums found in them.
 * Parse tests the whole text first and then splits it, without judging the fields: whether a name
 * is usable or a checksum is hexadecimal is answered by IsPlainFileName and ReadChecksum, which
 * callers ask separately.
 */
#include "platform/bundles/BundleList.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/bundles/BundleChecksum.h"
#include "platform/text/Utf8.h"

namespace platform::bundles {

Result<std::vector<BundleRecord>> BundleList::Parse(std::string_view text) {
    if (text.size() > kMaxBytes) {
        return Error{fmt::format("the list has {} bytes; at most {} are taken", text.size(), kMaxBytes)};
    }
    if (!text::IsWellFormedUtf8(text)) {
        return Error{"the list is not UTF-8 text"};
    }
    const auto control = std::find_if(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Compared as unsigned, so the bytes of multi-byte UTF-8 characters do not count as
        // negative and thus as control characters.
        return (byte < 0x20 && c != '\n' && c != '\r' && c != '\t') || byte == 0x7f;
    });
    if (control != text.end()) {
        return Error{fmt::format("the list holds the control character {:#04x} at byte {}",
                                 static_cast<unsigned char>(*control), control - text.begin())};
    }
    std::vector<BundleRecord> records;
    size_t start = 0;
    // A final line feed leaves one empty line at `start == text.size()`, which is skipped below.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const size_t nameEnd = std::min(line.find(' '), line.size());
        if (nameEnd == 0) {
            continue;
        }
        BundleRecord record{std::string(line.substr(0, nameEnd)), std::nullopt};
        // "a.zip 0a1b2c3d x" gives the checksum "0a1b2c3d". A name followed by a space and nothing
        // else gets an empty checksum, not a missing one.
        if (nameEnd < line.size()) {
            const std::string_view rest = line.substr(nameEnd + 1);
            record.checksum = std::string(rest.substr(0, std::min(rest.find(' '), rest.size())));
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::string BundleList::Format(const BundleRecord& record) {
    return record.checksum ? record.name + " " + *record.checksum : record.name;
}

bool BundleList::IsPlainFileName(std::string_view name) {
    if (name.empty() || std::all_of(name.begin(), name.end(), [](char c) { return c == '.'; })) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f || c == '/' || c == '\\' || c == '?' || c == '#' || c == '%' ||
               c == ' ' || c == ':';
    });
}

std::string BundleList::ChecksumOf(std::string_view bytes) {
    return BundleChecksum(bytes);
}

std::optional<uint32_t> BundleList::ReadChecksum(std::string_view checksum) {
    // Eight digits fill 32 bits exactly, so the multiplication below cannot overflow.
    if (checksum.empty() || checksum.size() > 8) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (const char c : checksum) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // "1f" gives 1, then 1 * 16 + 15 = 31. Upper and lower case, and leading zeros, make no
        // difference to the value.
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace platform::bundles
