/*
 * Checks that a picture saved as PNG reads back with the same size and bytes, and that loads,
 * saves and encodes that cannot work give an error. The fixture hands each test an empty folder
 * and deletes it afterwards, so tests create their own input files.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/PngFile.h"

namespace platform::render {
namespace {

namespace fs = std::filesystem;

class PngFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at once out of each other's folders.
        folder = fs::temp_directory_path() / ("tarrowin-png-" + std::to_string(getpid()));
        // Clears what a killed run with the same id left; a missing folder is no error.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(PngFileTest, PicturesComeBackAsTheyWereSaved) {
    // Straight alpha survives: a half-transparent colour keeps its colour, not a darker one.
    Picture picture(3, 2);
    // Six RGBA pixels, 3 * 2 * 4 = 24 bytes. The third, blue with alpha 0, would come back black
    // if colours were multiplied by alpha.
    const uint8_t pixels[] = {255, 0,  0,  255, 0,   255, 0,   128, 0, 0, 255, 0,
                              10,  20, 30, 40,  255, 255, 255, 255, 1, 2, 3,   4};
    picture.pixels.assign(std::begin(pixels), std::end(pixels));
    // Nothing creates "deeper" beforehand, so Save has to.
    const fs::path file = folder / "deeper" / "picture.png";

    ASSERT_TRUE(PngFile::Save(picture, file));
    EXPECT_FALSE(fs::exists(folder / "deeper" / "picture.png.partial"));
    auto loaded = PngFile::Load(file);
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(loaded->width, 3);
    EXPECT_EQ(loaded->height, 2);
    EXPECT_EQ(loaded->pixels, picture.pixels);
}

TEST_F(PngFileTest, FailuresNameTheFile) {
    std::ofstream(folder / "notes.png") << "a text, not a picture";
    std::ofstream(folder / "plain") << "a file where a folder should be";

    for (const fs::path& file : {folder / "missing.png", folder / "notes.png"}) {
        auto loaded = PngFile::Load(file);
        ASSERT_FALSE(loaded) << file;
        EXPECT_NE(loaded.error().message.find("cannot read the picture " + file.string() + ": "),
                  std::string::npos)
            << loaded.error().message;
    }
    // "plain" is a regular file, so no folder can be made there, whatever the user's permissions.
    const fs::path unwritable = folder / "plain" / "shot.png";
    Status saved = PngFile::Save(Picture(2, 2), unwritable);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().message.find("cannot write " + unwritable.string() + ": "), std::string::npos)
        << saved.error().message;
    EXPECT_FALSE(PngFile::Encode(Picture{}));
}

}  // namespace
}  // namespace platform::render
