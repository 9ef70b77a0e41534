#include "platform/text/Utf8.h"

#include <cstddef>

namespace platform::text {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Length of the longest prefix of a sequence at `bytes[0]` that can still become well-formed
// (at least 1), and whether it is complete. The ranges are those of the Unicode standard's table of
// well-formed byte sequences, so a bad byte ends the sequence before it, not after.
struct Sequence {
    size_t length;
    bool wellFormed;
};

Sequence ReadSequence(std::string_view bytes) {
    const auto byte = [&](size_t index) {
        return static_cast<unsigned char>(bytes[index]);
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {1, true};
    }
    size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {1, false};
    }
    for (size_t index = 1; index < length; ++index) {
        if (index >= bytes.size()) {
            return {index, false};
        }
        const unsigned char next = byte(index);
        const unsigned char low = index == 1 ? secondLow : 0x80;
        const unsigned char high = index == 1 ? secondHigh : 0xBF;
        if (next < low || next > high) {
            return {index, false};
        }
    }
    return {length, true};
}

}  // namespace

std::string DecodeUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const Sequence sequence = ReadSequence(bytes);
        if (sequence.wellFormed) {
            text.append(bytes.substr(0, sequence.length));
        } else {
            text.append(kReplacementCharacter);
        }
        bytes.remove_prefix(sequence.length);
    }
    return text;
}

size_t WellFormedSequenceLength(std::string_view bytes) {
    if (bytes.empty()) {
        return 0;
    }
    const Sequence sequence = ReadSequence(bytes);
    return sequence.wellFormed ? sequence.length : 0;
}

bool IsWellFormedUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const Sequence sequence = ReadSequence(bytes);
        if (!sequence.wellFormed) {
            return false;
        }
        bytes.remove_prefix(sequence.length);
    }
    return true;
}

}  // namespace platform::text
