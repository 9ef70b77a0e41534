/*
 * Packs the two index lists into one byte string and writes it, or reads a whole file back and
 * checks it before returning any list. Write and Read share the layout through PutWord and
 * TakeWord, so a change on one side needs the same on the other. Lists of 3 and 2 entries make 4 +
 * 16 + 12 = 32 bytes.
 */
#include "promotions/ImageOrders.h"

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <fmt/format.h>

namespace promotions {

namespace {

constexpr std::array<char, 4> kMagic{'T', 'I', 'O', '1'};
// No image list comes near this; a larger count is a damaged file, not a reason to allocate.
constexpr uint32_t kMaxEntries = 1 << 16;

// Puts the lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0, 0.
void PutWord(std::string& out, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((word >> shift) & 0xff));
    }
}

bool TakeWord(const std::string& in, size_t& at, uint32_t& word) {
    // The subtraction is unsigned, so at must not be past the end; Read ensures this by checking
    // the size first.
    if (in.size() - at < 4) {
        return false;
    }
    word = 0;
    for (int byte = 0; byte < 4; ++byte) {
        // Through unsigned char a byte of 0xff stays 255; a negative char would set all the higher
        // bits of the word.
        word |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + byte])) << (8 * byte);
    }
    at += 4;
    return true;
}

bool TakeList(const std::string& in, size_t& at, std::vector<int32_t>& list) {
    uint32_t count = 0;
    if (!TakeWord(in, at, count) || count > kMaxEntries) {
        return false;
    }
    list.clear();
    for (uint32_t entry = 0; entry < count; ++entry) {
        uint32_t word = 0;
        if (!TakeWord(in, at, word)) {
            return false;
        }
        list.push_back(static_cast<int32_t>(word));
    }
    return true;
}

}  // namespace

platform::Status ImageOrders::Write(const std::filesystem::path& file, const ImageOrders& orders) {
    std::string bytes(kMagic.begin(), kMagic.end());
    for (const auto* list : {&orders.winningSpritesOrder, &orders.losingSpritesOrder}) {
        PutWord(bytes, static_cast<uint32_t>(list->size()));
        for (int32_t entry : *list) {
            PutWord(bytes, static_cast<uint32_t>(entry));
        }
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, since a failed final flush shows only then.
    if (!out) {
        return platform::Error{fmt::format("cannot write {}", file.string())};
    }
    return {};
}

platform::Result<std::optional<ImageOrders>> ImageOrders::Read(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return std::optional<ImageOrders>();
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets failbit without eofbit and ends here.
    if (!in.good() && !in.eof()) {
        return platform::Error{fmt::format("cannot read {}", file.string())};
    }
    ImageOrders orders;
    size_t at = kMagic.size();
    // The order matters: the magic is compared only when the file is long enough, the winning list
    // is read before the losing one, and leftover bytes make the file invalid.
    if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()) ||
        !TakeList(bytes, at, orders.winningSpritesOrder) || !TakeList(bytes, at, orders.losingSpritesOrder) ||
        at != bytes.size()) {
        return platform::Error{fmt::format("{} is not an image order file", file.string())};
    }
    return std::optional<ImageOrders>(std::move(orders));
}

}  // namespace promotions
