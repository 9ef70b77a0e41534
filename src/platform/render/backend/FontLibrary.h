#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/TextBox.h"
#include "platform/render/backend/SdlHandles.h"

namespace platform::render {

// DejaVu Sans in its four styles, opened once per pixel size. Bold and italic use the typeface's
// own bold and oblique files; where a file is missing the regular face is slanted or emboldened by
// the font library instead.
class FontLibrary {
  public:
    using Style = TextStyle;

    // Folders searched for the font files, in order.
    static std::vector<std::filesystem::path> DefaultFolders();

    explicit FontLibrary(std::vector<std::filesystem::path> folders = DefaultFolders());
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Sizes are clamped to 1..512 pixels. Null when no font can be opened (reported once).
    TTF_Font* Get(Style style, int pixelSize);
    bool available() const;

  private:
    struct Face {
        std::optional<std::filesystem::path> file;
        // Styles the font library has to synthesise because the file lacks them.
        int syntheticStyle = TTF_STYLE_NORMAL;
    };
    Face FaceFor(Style style) const;

    TtfLibrary ttf_;
    std::vector<std::filesystem::path> folders_;
    std::map<std::tuple<Style, int>, FontPtr> fonts_;
    bool reportedMissing_ = false;
};

}  // namespace platform::render
