#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/core/Result.h"

namespace promotions {

// The order in which a cycle's item icons and empty-door images are shown: each list is a shuffle of
// the indexes of its images. Kept in "imageorder.bin" so that icons keep their places across restarts.
struct ImageOrders {
    static constexpr const char* kFileName = "imageorder.bin";

    std::vector<int32_t> winningSpritesOrder;
    std::vector<int32_t> losingSpritesOrder;

    // The file: "TIO1", then each list as a count and its entries, all 32-bit little-endian.
    static platform::Status Write(const std::filesystem::path& file, const ImageOrders& orders);
    // None when the file does not exist; an error when it is not one that Write wrote.
    static platform::Result<std::optional<ImageOrders>> Read(const std::filesystem::path& file);

    bool operator==(const ImageOrders&) const = default;
};

}  // namespace promotions
