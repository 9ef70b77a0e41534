#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/RenderModule.h"

namespace platform::render {
namespace {

namespace fs = std::filesystem;

struct BrokenModule {
    // In a folder of the test's own, or a library the loader finds by name.
    const char* name;
    bool systemLibrary;
    // Written into the file first; none: no file at all.
    const char* contents;
    // What the loader said about it.
    const char* reason;
};

class RenderModuleTest : public ::testing::TestWithParam<BrokenModule> {};

// A module that cannot be used is an error that names the file and says what the loader found.
TEST_P(RenderModuleTest, UnusableModuleIsAnErrorNamingTheFile) {
    const BrokenModule& broken = GetParam();
    const fs::path folder = fs::temp_directory_path() / ("tarrowin-module-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = broken.systemLibrary ? fs::path(broken.name) : folder / broken.name;
    if (broken.contents) {
        std::ofstream(file) << broken.contents;
    }

    auto opened = RenderModule::Open(file);
    fs::remove_all(folder);
    ASSERT_FALSE(opened);
    const std::string& message = opened.error().message;
    EXPECT_NE(message.find("cannot load the rendering module " + file.string()), std::string::npos)
        << message;
    EXPECT_NE(message.find(broken.reason), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderModuleTest,
    ::testing::Values(BrokenModule{"missing", false, nullptr, "No such file"},
                      BrokenModule{
                          "libtext.so", false,
                          "not a shared library, only a text long enough to be read as the header of one\n",
                          "invalid ELF header"},
                      // A real library without the module's entry point.
                      BrokenModule{"libm.so.6", true, nullptr, "tarrowin_render_backend"}),
    [](const ::testing::TestParamInfo<BrokenModule>& param) {
        std::string name;
        for (char c : std::string(param.param.name)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

}  // namespace
}  // namespace platform::render
