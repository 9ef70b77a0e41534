#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/PngFile.h"

namespace {

namespace fs = std::filesystem;

class ScreenshotCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tarrowin-shots-" + std::to_string(getpid()) + "-" +
                                              std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    int Run(const std::string& arguments, const std::string& environment = "") {
        std::string command = environment + " '" + TARROWIN_EXECUTABLE + "' --data-dir '" +
                              (folder / "data").string() + "' " + arguments + " > '" +
                              (folder / "output.txt").string() + "' 2>&1";
        return std::system(command.c_str());
    }

    // Every shared object the dynamic loader mapped into the processes of the last run, as its own
    // debugging output tells (one file per process).
    std::string LoadedFiles() const {
        std::string loaded;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with("loader.")) {
                std::ifstream in(entry.path());
                loaded.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
        return loaded;
    }

    fs::path folder;
};

TEST_F(ScreenshotCommandTest, HeadlessRunWritesTheLastFrameAndEachScreen) {
    const fs::path shot = folder / "frame.png";
    const fs::path screens = folder / "screens";
    ASSERT_EQ(Run("--headless --frames 40 --screenshot '" + shot.string() + "' --screenshots '" +
                  screens.string() + "'"),
              0);

    auto picture = platform::render::PngFile::Load(shot);
    ASSERT_TRUE(picture) << picture.error().message;
    // Headless pictures are the reference canvas, pixel for pixel.
    EXPECT_EQ(picture->width, 1080);
    EXPECT_EQ(picture->height, 1920);

    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(screens)) {
        pictures.push_back(entry.path());
    }
    ASSERT_FALSE(pictures.empty());
    EXPECT_TRUE(platform::render::PngFile::Load(pictures.front()));
}

// The window, image, font and drawing libraries (and the many they bring) are loaded only for a run
// that draws; a headless run that captures nothing never maps them.
TEST_F(ScreenshotCommandTest, RenderingLibrariesAreLoadedOnlyForARunThatDraws) {
    const fs::path shot = folder / "frame.png";
    struct Case {
        std::string arguments;
        bool draws;
    };
    for (const Case& run : {Case{"--headless --frames 5", false},
                            Case{"--headless --frames 5 --screenshot '" + shot.string() + "'", true}}) {
        SCOPED_TRACE(run.arguments);
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with("loader.")) {
                fs::remove(entry.path());
            }
        }
        ASSERT_EQ(Run(run.arguments, "LD_DEBUG=files LD_DEBUG_OUTPUT='" + (folder / "loader").string() + "'"),
                  0);
        const std::string loaded = LoadedFiles();
        // The loader reports every library it maps, the game's own ones too.
        ASSERT_NE(loaded.find("libsqlite3"), std::string::npos);
        for (const char* library : {"libtarrowin_render", "libSDL2", "libcairo"}) {
            EXPECT_EQ(loaded.find(library) != std::string::npos, run.draws) << library;
        }
        EXPECT_EQ(fs::exists(shot), run.draws);
    }
    auto picture = platform::render::PngFile::Load(shot);
    ASSERT_TRUE(picture) << picture.error().message;
    EXPECT_EQ(picture->width, 1080);
}

TEST_F(ScreenshotCommandTest, ScreenshotNeedsAFrameCount) {
    EXPECT_NE(Run("--headless --screenshot '" + (folder / "frame.png").string() + "'"), 0);
    EXPECT_FALSE(fs::exists(folder / "frame.png"));
}

}  // namespace
