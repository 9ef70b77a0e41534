/*
 * Tests how AppPaths chooses the default data folder, creates the folders and turns file names
 * into paths inside the data folder. The default is tested through a lookup function over a map,
 * so the real environment plays no part, while creation and name checks work on a temporary folder
 * on disk. Results carry either a value or an error, and the tests check the one that applies,
 * including words that a refusal must contain.
 */
#include "platform/storage/AppPaths.h"

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/storage/TemporaryFolder.h"

namespace platform {
namespace {

using namespace std::string_literals;
using storage_test::TemporaryFolder;

// Each case is a whole environment. With both variables set, /data gives /data/tarrowin; with just
// HOME=/home/ann, the folder is /home/ann/.local/share/tarrowin.
TEST(AppPaths, DefaultDataFolderFollowsTheEnvironment) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::optional<std::filesystem::path> expected;  // empty: no folder can be chosen
    };
    const Case cases[] = {
        {"data home wins", {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/ann"}}, "/data/tarrowin"},
        {"data home alone", {{"XDG_DATA_HOME", "/data"}}, "/data/tarrowin"},
        {"home only", {{"HOME", "/home/ann"}}, "/home/ann/.local/share/tarrowin"},
        // The XDG rules make empty and relative values invalid, so they fall back to the home folder.
        {"empty data home",
         {{"XDG_DATA_HOME", ""}, {"HOME", "/home/ann"}},
         "/home/ann/.local/share/tarrowin"},
        {"relative data home",
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/ann"}},
         "/home/ann/.local/share/tarrowin"},
        {"relative home", {{"HOME", "ann"}}, std::nullopt},
        {"nothing set", {}, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A variable set to an empty string comes back as an empty value and an unset one as
        // nullopt, so the "empty data home" case differs from "home only".
        auto lookup = [&](const char* name) -> std::optional<std::string> {
            auto found = test.environment.find(name);
            return found != test.environment.end() ? std::optional(found->second) : std::nullopt;
        };
        const auto folder = AppPaths::DefaultDataFolder(lookup);
        if (test.expected) {
            // The streamed message is evaluated only when the assertion fails, which is when there
            // is an error to read.
            ASSERT_TRUE(folder.ok()) << folder.error().message;
            EXPECT_EQ(*folder, *test.expected);
        } else {
            ASSERT_FALSE(folder.ok());
            // When no folder can be chosen, the message has to point the user to the option that
            // sets one.
            EXPECT_NE(folder.error().message.find("--data-dir"), std::string::npos) << folder.error().message;
        }
    }
}

TEST(AppPaths, CreateMakesTheDataFolderPrivateAndBothFoldersAbsolute) {
    TemporaryFolder temporary;
    ASSERT_TRUE(temporary.Ok());
    const std::filesystem::path dataFolder = temporary / "nested" / "data";

    // Appending "" adds a trailing separator. Paths compare part by part and "data/" has an extra
    // empty part, so the check on DataFolder below passes only if the separator has been dropped.
    auto paths = AppPaths::Create(dataFolder / "", "relative/assets");
    ASSERT_TRUE(paths.ok()) << paths.error().message;
    EXPECT_EQ(paths->DataFolder(), dataFolder);
    EXPECT_TRUE(std::filesystem::is_directory(dataFolder));
    // The comparison is exact: owner_all is mode 0700, so a single group or other bit would fail
    // it.
    EXPECT_EQ(std::filesystem::status(dataFolder).permissions(), std::filesystem::perms::owner_all);
    // A relative assets folder is resolved against the working directory, not against the data
    // folder.
    EXPECT_EQ(paths->AssetsFolder(), std::filesystem::current_path() / "relative" / "assets");
    EXPECT_EQ(paths->PreferencesFile().parent_path(), dataFolder);

    // An existing folder is taken as it is.
    std::ofstream(dataFolder / "imageorder.bin") << "kept";
    auto again = AppPaths::Create(dataFolder);
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "imageorder.bin"));
}

TEST(AppPaths, CreateRefusesAFolderItCannotHave) {
    TemporaryFolder temporary;
    ASSERT_TRUE(temporary.Ok());
    std::ofstream(temporary / "plain") << "x";

    // The refused folders are an empty path, an existing plain file, and a folder that would have
    // to be created beneath that file.
    const std::filesystem::path refused[] = {"", temporary / "plain", temporary / "plain" / "data"};
    for (const auto& folder : refused) {
        SCOPED_TRACE(folder.string());
        // The assets folder is a good one here, so the refusal has to come from the data folder.
        auto paths = AppPaths::Create(folder, temporary.Path());
        ASSERT_FALSE(paths.ok());
        EXPECT_FALSE(paths.error().message.empty());
    }
}

TEST(AppPaths, ResolveDataFileKeepsNamesInsideTheFolder) {
    TemporaryFolder temporary;
    ASSERT_TRUE(temporary.Ok());
    auto paths = AppPaths::Create(temporary.Path(), temporary.Path());
    ASSERT_TRUE(paths.ok()) << paths.error().message;
    // Expected paths are built from the folder AppPaths reports, so they hold even if Create wrote
    // the temporary path differently. The reference needs paths to outlive it.
    const std::filesystem::path& folder = paths->DataFolder();

    // Path comparison ignores doubled separators but counts a "." part, so "bundles//./cards_1"
    // matches its expected path only after tidying. Three dots are an ordinary file name, unlike
    // "..".
    const std::pair<std::string, std::filesystem::path> accepted[] = {
        {"imageorder.bin", folder / "imageorder.bin"},
        {"bundles/cards_1", folder / "bundles" / "cards_1"},
        // Redundant separators and "." parts are tidied, not refused.
        {"./updatedbundles.txt", folder / "updatedbundles.txt"},
        {"bundles//./cards_1", folder / "bundles" / "cards_1"},
        {"...", folder / "..."},
    };
    for (const auto& [name, expected] : accepted) {
        SCOPED_TRACE(name);
        auto resolved = paths->ResolveDataFile(name);
        ASSERT_TRUE(resolved.ok()) << resolved.error().message;
        EXPECT_EQ(*resolved, expected);
    }

    // The s suffix on the last name keeps its full length; built from a plain literal, the string
    // would end at the NUL and become the acceptable name "image".
    const std::string refused[] = {
        // Ways out of the folder.
        "..",
        "../outside",
        "bundles/../../outside",
        "/etc/passwd",
        "//etc/passwd",
        // A ".." that would land back inside is refused as well.
        "bundles/../imageorder.bin",
        // Names that are not a file.
        "",
        ".",
        "bundles/",
        // A NUL would cut the name short in any system call.
        "image\0order.bin"s,
    };
    for (const auto& name : refused) {
        SCOPED_TRACE(name);
        auto resolved = paths->ResolveDataFile(name);
        ASSERT_FALSE(resolved.ok()) << resolved->string();
        // Looking for "refusing" ties the failure to the name check, so an unrelated error does
        // not pass as a refusal.
        EXPECT_NE(resolved.error().message.find("refusing"), std::string::npos) << resolved.error().message;
    }
}

}  // namespace
}  // namespace platform
