// The bundle reader on any bytes, with the rendering module's image loader: it must refuse or read
// them, never crash, and a bundle it reads holds only pictures with pixels under plain names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/bundles/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bundle = platform::bundles::AssetBundle::Read(std::span<const uint8_t>(data, size));
    if (!bundle) {
        return 0;
    }
    for (const auto& [name, picture] : bundle->pictures()) {
        if (name.empty() || name.find('/') != std::string::npos || !picture || picture->empty() ||
            picture->pixels.size() !=
                static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4) {
            std::abort();
        }
    }
    return 0;
}
