#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/render/Picture.h"

namespace platform::bundles {

// A bundle of card artwork: a ZIP archive of PNG pictures, each entry named by its picture name
// ("crd_luckysevens.png" holds the picture "crd_luckysevens"). A bundle is read whole or not at all:
// anything wrong with one entry refuses the bundle, so a half-broken download never replaces
// pictures that work.
class AssetBundle {
  public:
    // Bundle files and their pictures come from a server: these bounds keep a hostile or broken one
    // from taking the device's memory.
    static constexpr size_t kMaxFileBytes = 64u * 1024u * 1024u;
    static constexpr size_t kMaxUnpackedBytes = 256u * 1024u * 1024u;
    static constexpr size_t kMaxEntries = 4096;
    static constexpr uint32_t kMaxPictureSide = 4096;
    // All pictures of a bundle together, decoded: 256 MB of pixels. A small PNG file can claim a
    // picture of many megabytes, so the files' sizes alone do not bound this.
    static constexpr uint64_t kMaxTotalPixels = uint64_t{64} * 1024 * 1024;

    using Decoder = std::function<Result<render::Picture>(std::span<const uint8_t> bytes)>;
    using Pictures = std::map<std::string, std::shared_ptr<const render::Picture>, std::less<>>;

    // The rendering module's image loader; it is handed only bytes that already look like a PNG file
    // of a bounded size.
    static Result<render::Picture> DecodeWithRenderModule(std::span<const uint8_t> bytes);

    // Reads the archive's bytes; the error says what was wrong and with which entry. Folder entries
    // are skipped; an entry whose name leaves the archive's folder ("../x.png", "/x.png"), a
    // duplicate picture name, an entry that is no PNG picture or does not decode refuses the bundle.
    static Result<AssetBundle> Read(std::span<const uint8_t> bytes,
                                    const Decoder& decode = DecodeWithRenderModule);
    static Result<AssetBundle> Read(std::string_view bytes, const Decoder& decode = DecodeWithRenderModule);

    // The picture name an entry name gives, or an error saying why the entry cannot be one.
    static Result<std::string> PictureNameOf(std::string_view entryName);

    const Pictures& pictures() const { return pictures_; }

  private:
    Pictures pictures_;
};

}  // namespace platform::bundles
