/*
 * Turns a style and a pixel size into an open font. Get looks in the cache first, then lets
 * FaceFor choose a file and the styles to synthesise, opens it and keeps it. The library owns the
 * fonts it hands out, and callers must not close them.
 */
#include "platform/render/backend/FontLibrary.h"

#include <algorithm>
#include <system_error>

#include "platform/render/backend/ModuleLog.h"

namespace platform::render {

namespace {
const char* FileName(FontLibrary::Style style) {
    if (style.bold && style.italic) {
        return "DejaVuSans-BoldOblique.ttf";
    }
    if (style.bold) {
        return "DejaVuSans-Bold.ttf";
    }
    if (style.italic) {
        return "DejaVuSans-Oblique.ttf";
    }
    return "DejaVuSans.ttf";
}
}  // namespace

std::vector<std::filesystem::path> FontLibrary::DefaultFolders() {
    return {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
            "/usr/local/share/fonts"};
}

FontLibrary::FontLibrary(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {}

FontLibrary::Face FontLibrary::FaceFor(Style style) const {
    auto find = [this](const char* name) -> std::optional<std::filesystem::path> {
        for (const auto& folder : folders_) {
            // With an error code, a folder that is missing or unreadable counts as no match
            // instead of throwing.
            std::error_code error;
            std::filesystem::path candidate = folder / name;
            if (std::filesystem::is_regular_file(candidate, error)) {
                return candidate;
            }
        }
        return std::nullopt;
    };
    if (auto exact = find(FileName(style))) {
        return {exact, TTF_STYLE_NORMAL};
    }
    // Fall back towards the regular face, asking the font library for what the file lacks.
    if (style.bold && style.italic) {
        if (auto bold = find(FileName({.bold = true}))) {
            return {bold, TTF_STYLE_ITALIC};
        }
    }
    int synthetic = (style.bold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0);
    // The file may be empty here, when the regular face is missing too; Get checks for that.
    return {find(FileName({})), synthetic};
}

TTF_Font* FontLibrary::Get(Style style, int pixelSize) {
    if (!ttf_.ok()) {
        return nullptr;
    }
    // Clamping before the key is built lets out-of-range sizes share an entry: 600 and 512 are the
    // same font.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_tuple(style, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second.get();
    }
    Face face = FaceFor(style);
    if (!face.file) {
        // Failures are not cached, so each later call searches again; the flag, shared with the
        // failure to open below, keeps the log to one line.
        if (!reportedMissing_) {
            reportedMissing_ = true;
            ModuleLog(
                log::Level::Error,
                "Fonts unavailable: DejaVu Sans not found (install fonts-dejavu-core); texts are not drawn");
        }
        return nullptr;
    }
    FontPtr font(TTF_OpenFont(face.file->c_str(), pixelSize));
    if (!font) {
        if (!reportedMissing_) {
            reportedMissing_ = true;
            ModuleLog(log::Level::Error, fmt::format("Fonts unavailable: cannot open {}: {}",
                                                     face.file->string(), TTF_GetError()));
        }
        return nullptr;
    }
    TTF_SetFontStyle(font.get(), face.syntheticStyle);
    TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
    // Taken before the move, which leaves `font` empty.
    TTF_Font* result = font.get();
    fonts_.emplace(key, std::move(font));
    return result;
}

// Looks only for the regular face's file, without opening it.
bool FontLibrary::available() const {
    return ttf_.ok() && FaceFor({}).file.has_value();
}

}  // namespace platform::render
