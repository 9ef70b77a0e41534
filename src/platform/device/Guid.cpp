/*
 * Makes, reads and prints 128-bit identifiers held as sixteen bytes. Parsing and printing share
 * one table of dash positions, so text written by ToString parses back to an equal identifier. The
 * dashed form is built from the plain hexadecimal one.
 */
#include "platform/device/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

namespace platform::device {
namespace {

constexpr std::string_view kDigits = "0123456789abcdef";

// Positions of the dashes in the text form.
constexpr bool IsDashAt(size_t index) {
    // Indexes count the dashes too: eight digits fill 0 to 7, a dash sits at 8, four digits fill 9
    // to 12.
    return index == 8 || index == 13 || index == 18 || index == 23;
}

int HexValue(char character) {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

void FillRandom(Guid::Bytes& bytes) {
    size_t filled = 0;
    while (filled < bytes.size()) {
        // The call may return fewer bytes than asked, so each round continues behind those already
        // filled. An interrupted call is repeated; other errors leave the remaining bytes to the
        // fallback below.
        const ssize_t result = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (result > 0) {
            filled += static_cast<size_t>(result);
        } else if (result < 0 && errno != EINTR) {
            break;
        }
    }
    if (filled == bytes.size()) {
        return;
    }
    // Only a kernel without getrandom gets here; the library's device reads /dev/urandom instead.
    std::random_device device;
    for (size_t index = filled; index < bytes.size(); ++index) {
        bytes[index] = static_cast<uint8_t>(device());
    }
}

}  // namespace

Guid Guid::NewRandom() {
    Bytes bytes;
    FillRandom(bytes);
    // The version replaces the upper four bits and the lower four stay random: 0xab becomes 0x4b.
    // Below, the variant replaces two bits: 0xff becomes 0xbf.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);
    return Guid(bytes);
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    Bytes bytes{};
    size_t digit = 0;
    for (size_t index = 0; index < text.size(); ++index) {
        if (IsDashAt(index)) {
            if (text[index] != '-') {
                return std::nullopt;
            }
            continue;
        }
        const int value = HexValue(text[index]);
        if (value < 0) {
            return std::nullopt;
        }
        // An even digit fills the upper half of its byte, the next one the lower: "a7" gives 0xa0,
        // then 0xa7. The OR relies on the bytes starting at zero.
        bytes[digit / 2] = static_cast<uint8_t>(bytes[digit / 2] | (digit % 2 == 0 ? value << 4 : value));
        ++digit;
    }
    return Guid(bytes);
}

std::string Guid::ToString() const {
    std::string text;
    text.reserve(36);
    const std::string hex = ToHex();
    for (size_t digit = 0; digit < hex.size(); ++digit) {
        // The current length is the index the next character will take.
        if (IsDashAt(text.size())) {
            text += '-';
        }
        text += hex[digit];
    }
    return text;
}

std::string Guid::ToHex() const {
    std::string text;
    text.reserve(32);
    for (uint8_t byte : bytes_) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

}  // namespace platform::device
