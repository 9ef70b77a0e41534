/*
 * Settles where the game keeps its data and finds its assets, and turns file names into paths
 * below those two folders. Create is the way to an AppPaths: it chooses the data folder, makes it
 * absolute, creates it on disk, and only then calls the private constructor. The two Resolve
 * functions share one set of checks, which work on the text of the name and don't look at the
 * disk.
 */
#include "platform/storage/AppPaths.h"

#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

namespace platform {
namespace {

// Added to the default location only; a folder given as an override is used as it is. Changing
// either name would leave data stored under the old one unread.
constexpr const char* kAppFolderName = "tarrowin";
constexpr const char* kPreferencesFileName = "preferences.sqlite3";

#ifndef TARROWIN_ASSETS_DIR
#error "the build sets TARROWIN_ASSETS_DIR to the folder of the shipped assets"
#endif

std::optional<std::filesystem::path> AbsoluteFromEnvironment(const AppPaths::EnvironmentLookup& lookup,
                                                             const char* name) {
    std::optional<std::string> value = lookup(name);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    std::filesystem::path folder(*value);
    // A relative value would depend on the working directory, so it counts as unset and the caller
    // moves on to its next choice.
    if (!folder.is_absolute()) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace

std::optional<std::string> AppPaths::ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // Building a std::string from a null pointer is undefined, so an unset variable has to be
    // caught here. A variable set to nothing comes back as an empty string instead.
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

Result<std::filesystem::path> AppPaths::DefaultDataFolder(const EnvironmentLookup& lookup) {
    if (auto dataHome = AbsoluteFromEnvironment(lookup, "XDG_DATA_HOME")) {
        return *dataHome / kAppFolderName;
    }
    // With XDG_DATA_HOME set to "data" and HOME to "/home/player", the first is passed over and
    // the result is "/home/player/.local/share/tarrowin".
    if (auto home = AbsoluteFromEnvironment(lookup, "HOME")) {
        return *home / ".local" / "share" / kAppFolderName;
    }
    return Error{"no data folder: neither XDG_DATA_HOME nor HOME holds an absolute path; pass --data-dir"};
}

std::filesystem::path AppPaths::DefaultAssetsFolder() {
    return std::filesystem::path(TARROWIN_ASSETS_DIR);
}

Result<AppPaths> AppPaths::Create(const std::optional<std::filesystem::path>& dataFolderOverride,
                                  const std::filesystem::path& assetsFolder) {
    std::filesystem::path dataFolder;
    if (dataFolderOverride) {
        // An empty override is an error and doesn't fall back to the default folder.
        if (dataFolderOverride->empty()) {
            return Error{"the data folder given is empty"};
        }
        dataFolder = *dataFolderOverride;
    } else {
        auto defaultFolder = DefaultDataFolder();
        if (!defaultFolder) {
            return defaultFolder.error();
        }
        dataFolder = std::move(defaultFolder).value();
    }

    std::error_code error;
    // A relative folder is fixed against the working directory of this moment, so a later change
    // of directory can't move the data.
    std::filesystem::path absoluteFolder = std::filesystem::absolute(dataFolder, error).lexically_normal();
    if (error) {
        return Error{fmt::format("cannot locate data folder {}: {}", dataFolder.string(), error.message())};
    }
    // "/x/y/" and "/x/y" name one folder; keep the form without the trailing separator.
    if (!absoluteFolder.has_filename() && absoluteFolder.has_relative_path()) {
        // The root "/" has no file name either, but it has no relative part, so it never gets
        // here.
        absoluteFolder = absoluteFolder.parent_path();
    }
    dataFolder = std::move(absoluteFolder);
    // True only when a folder was made; one that already exists gives false without an error, and
    // so keeps its permissions below.
    const bool created = std::filesystem::create_directories(dataFolder, error);
    if (error) {
        return Error{fmt::format("cannot create data folder {}: {}", dataFolder.string(), error.message())};
    }
    if (!std::filesystem::is_directory(dataFolder, error)) {
        return Error{fmt::format("data folder {} exists but is not a folder", dataFolder.string())};
    }
    if (created) {
        // It holds the player's ids and sign-in state: private to the user, as XDG asks for.
        std::filesystem::permissions(dataFolder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    }

    std::filesystem::path assets = std::filesystem::absolute(assetsFolder, error).lexically_normal();
    if (error) {
        return Error{
            fmt::format("cannot locate assets folder {}: {}", assetsFolder.string(), error.message())};
    }
    return AppPaths(std::move(dataFolder), std::move(assets));
}

AppPaths::AppPaths(std::filesystem::path dataFolder, std::filesystem::path assetsFolder)
    : dataFolder_(std::move(dataFolder)), assetsFolder_(std::move(assetsFolder)) {}

std::filesystem::path AppPaths::PreferencesFile() const {
    return dataFolder_ / kPreferencesFileName;
}

Result<std::filesystem::path> AppPaths::ResolveDataFile(std::string_view name) const {
    return ResolveInside(dataFolder_, name, "data folder");
}

Result<std::filesystem::path> AppPaths::ResolveAssetFile(std::string_view name) const {
    return ResolveInside(assetsFolder_, name, "assets folder");
}

Result<std::filesystem::path> AppPaths::ResolveInside(const std::filesystem::path& folder,
                                                      std::string_view name,
                                                      std::string_view folderDescription) {
    auto refuse = [&](std::string_view reason) {
        return Error{fmt::format("refusing file name \"{}\" in the {}: {}", name, folderDescription, reason)};
    };
    if (name.empty()) {
        return refuse("it is empty");
    }
    // System file calls stop at the first NUL, so the file opened could differ from the name
    // checked here.
    if (name.find('\0') != std::string_view::npos) {
        return refuse("it contains a NUL character");
    }
    const std::filesystem::path relative(name);
    // Joining a folder with an absolute path drops the folder and yields the absolute path alone,
    // so this must be ruled out before the join at the end.
    if (relative.has_root_path()) {
        return refuse("it is absolute");
    }
    // Every ".." is refused, not only those that climb out after normalising: the rule stays obvious
    // and a symbolic link inside the folder cannot turn "link/.." into a way out.
    for (const auto& part : relative) {
        if (part == "..") {
            return refuse("it has a \"..\" part");
        }
    }
    // Normalising comes after the ".." check because it would hide such parts: "a/../b" becomes
    // "b". A name such as "a/" or "a/." ends up without a file name, while "." counts as having
    // one and needs its own test.
    const std::filesystem::path normal = relative.lexically_normal();
    if (!normal.has_filename() || normal == ".") {
        return refuse("it names a folder, not a file");
    }
    // What is left is relative and free of "..", so "bundles/./a.bin" becomes "bundles/a.bin"
    // below the folder. The file need not exist.
    return folder / normal;
}

}  // namespace platform
