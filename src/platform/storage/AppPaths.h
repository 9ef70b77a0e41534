#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace platform {

// The app's two folders: the per-user data folder (writable, kept between runs) and the read-only
// assets folder shipped with the game. File names handed in from outside (a server's bundle list, a
// stored file name) go through the Resolve functions, which keep them inside their folder.
class AppPaths {
  public:
    // Reads one environment variable; empty when unset. Injected so tests need not touch the
    // process environment.
    using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
    static std::optional<std::string> ProcessEnvironment(const char* name);

    // $XDG_DATA_HOME/tarrowin, or ~/.local/share/tarrowin when that variable is unset, empty or
    // relative (relative values are invalid by the XDG rules). Creates nothing.
    static Result<std::filesystem::path> DefaultDataFolder(
        const EnvironmentLookup& lookup = ProcessEnvironment);

    // The assets folder this build was configured with (the source tree's assets/ in a development
    // build; the TARROWIN_ASSETS_DIR cache setting points an installed build elsewhere).
    static std::filesystem::path DefaultAssetsFolder();

    // Creates the data folder (the default one unless the `--data-dir` option gave another) and makes
    // both folders absolute. The assets folder is not checked: a missing file is reported when read.
    static Result<AppPaths> Create(const std::optional<std::filesystem::path>& dataFolderOverride,
                                   const std::filesystem::path& assetsFolder = DefaultAssetsFolder());

    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    const std::filesystem::path& AssetsFolder() const { return assetsFolder_; }

    // The preference store's file, in the data folder.
    std::filesystem::path PreferencesFile() const;

    // A relative file name inside the folder. Refused: empty names, absolute names, any ".." part
    // (even one that would land back inside), names ending in a separator, and NUL characters.
    Result<std::filesystem::path> ResolveDataFile(std::string_view name) const;
    Result<std::filesystem::path> ResolveAssetFile(std::string_view name) const;

  private:
    AppPaths(std::filesystem::path dataFolder, std::filesystem::path assetsFolder);

    static Result<std::filesystem::path> ResolveInside(const std::filesystem::path& folder,
                                                       std::string_view name,
                                                       std::string_view folderDescription);

    std::filesystem::path dataFolder_;
    std::filesystem::path assetsFolder_;
};

}  // namespace platform
