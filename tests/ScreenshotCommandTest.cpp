#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/PngFile.h"

namespace {

namespace fs = std::filesystem;

class ScreenshotCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tarrowin-shots-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    int Run(const std::string& arguments) {
        std::string command = std::string("'") + TARROWIN_EXECUTABLE + "' --data-dir '" +
                              (folder / "data").string() + "' " + arguments + " > '" +
                              (folder / "output.txt").string() + "' 2>&1";
        return std::system(command.c_str());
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

TEST_F(ScreenshotCommandTest, ScreenshotNeedsAFrameCount) {
    EXPECT_NE(Run("--headless --screenshot '" + (folder / "frame.png").string() + "'"), 0);
    EXPECT_FALSE(fs::exists(folder / "frame.png"));
}

}  // namespace
