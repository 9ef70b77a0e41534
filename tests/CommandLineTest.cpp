#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the game as a person would from a terminal: its own data folder, its standard output and
// error kept apart.
class CommandLineTest : public ::testing::Test {
  protected:
    struct Outcome {
        int status = -1;
        std::string out;
        std::string err;
    };

    void SetUp() override {
        folder = fs::temp_directory_path() / ("tarrowin-command-" + std::to_string(getpid()) + "-" +
                                              std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // `environment` goes before the command, as `env` takes it.
    Outcome Run(const std::string& arguments, const std::string& environment = "") {
        const fs::path out = folder / "out.txt";
        const fs::path err = folder / "err.txt";
        const std::string command = "env " + environment + " '" + TARROWIN_EXECUTABLE + "' --data-dir '" +
                                    data().string() + "' " + arguments + " > '" + out.string() + "' 2> '" +
                                    err.string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
    }

    fs::path data() const { return folder / "data"; }

    fs::path folder;
};

TEST_F(CommandLineTest, HelpAndReadmeAgree) {
    const Outcome help = Run("--help");
    ASSERT_EQ(help.status, 0) << help.err;
    const std::string readme = ReadText(TARROWIN_README);
    ASSERT_FALSE(readme.empty());

    // The usage block, line for line.
    const std::string usage = "tarrowin [--headless]";
    const size_t start = help.out.find(usage);
    ASSERT_NE(start, std::string::npos) << help.out;
    const std::string block = help.out.substr(start, help.out.find("\n\n", start) - start);
    EXPECT_NE(readme.find(block), std::string::npos) << block;

    // Every option with its argument's name, as the README's list names it.
    const std::regex optionLine(R"(^  (--[a-z-]+)((?: [A-Z][A-Za-z]*)?))");
    int options = 0;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, optionLine)) {
            ++options;
            const std::string named = "`" + match[1].str() + match[2].str() + "`";
            EXPECT_NE(readme.find(named), std::string::npos) << named;
        }
    }
    EXPECT_GT(options, 10);
    // The library's own placeholders and notes say nothing to a player.
    EXPECT_THAT(help.out, Not(HasSubstr("TEXT")));
    EXPECT_THAT(help.out, Not(HasSubstr("Needs:")));
    EXPECT_THAT(help.out, Not(HasSubstr("Excludes:")));

    // The exit statuses, line for line, and the finished day's output.
    const size_t statuses = help.out.find("Exit status:\n");
    ASSERT_NE(statuses, std::string::npos) << help.out;
    const std::string exits = help.out.substr(statuses, help.out.find("\n\n", statuses) - statuses);
    EXPECT_NE(readme.find(exits), std::string::npos) << exits;
    for (const char* text :
         {"autoplay: achievements claimed=2 tokens=750",
          "autoplay: cards=7 spins=70 tokens=1194 money=25.84 ads=3", "autoplay: nothing left to play today",
          "autoplay: chests opened=1 items=0 tokens=0 money=0.10"}) {
        EXPECT_THAT(help.out, HasSubstr(text));
        EXPECT_NE(readme.find(text), std::string::npos) << text;
    }
}

// A mistake on the command line has one exit status, a message on the standard error and nothing on
// the standard output, and starts nothing.
TEST_F(CommandLineTest, UsageErrorsExitWithStatusTwo) {
    for (const char* arguments : {"--bogus", "--frames -1", "--frames", "--headless --screenshot shot.png",
                                  "--autoplay --press A/B", "--cash-out --type abc", "--fb-user 'no spaces'",
                                  "--backend ftp://x", "--days 0", "--days 2 --press A/B"}) {
        SCOPED_TRACE(arguments);
        const Outcome run = Run(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.out, IsEmpty());
        EXPECT_THAT(run.err, HasSubstr("Run with --help"));
        EXPECT_FALSE(fs::exists(data()));
    }
}

// A run without a usable display goes on headless and says why only in the log: the display
// libraries it did not need must not speak on the terminal either.
TEST_F(CommandLineTest, ARunWithoutADisplayPrintsNothingOnStandardError) {
    for (const char* display : {"DISPLAY=", "DISPLAY=:65001"}) {
        SCOPED_TRACE(display);
        const Outcome run = Run(
            "--frames 5", std::string("-u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + display);
        EXPECT_EQ(run.status, 0);
        EXPECT_THAT(run.err, IsEmpty());
        EXPECT_THAT(run.out, IsEmpty());
        EXPECT_THAT(ReadText(data() / "tarrowin.log"), HasSubstr("No window (no display"));
    }
}

TEST_F(CommandLineTest, AWindowedRunPrintsWhereItsLogIs) {
    // SDL's offscreen driver, asked for by name, is a window to the game without a display.
    const Outcome run = Run("--frames 5", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "tarrowin: the log is in " + (data() / "tarrowin.log").string() + "\n");
    EXPECT_THAT(run.err, IsEmpty());
}

// With the development backend inside the game and no --fb-user, "Continue with Facebook" signs in
// as this device's own test user: made by the first log-in, the same player at the next one.
TEST_F(CommandLineTest, FacebookSignInWithoutANameUsesTheDeviceTestUser) {
    const fs::path login = data() / "social-login.json";
    std::string players[2];
    for (std::string& player : players) {
        // No kept log-in: the sign-in prompt shows again, as after signing out.
        fs::remove(login);
        // Only a first start asks for consent, and it must be answered before the sign-in.
        const std::string consent = &player == &players[0]
                                        ? "--press MainCanvas/GDPRPopup/Dialog/AgeToggle "
                                          "--press MainCanvas/GDPRPopup/Dialog/AllowButton "
                                        : "";
        const Outcome run =
            Run("--headless --frames 300 " + consent + "--press MainCanvas/Prompts/FBLoginPrompt/LoginBtn");
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_TRUE(fs::exists(login)) << ReadText(data() / "tarrowin.log");
        player = nlohmann::json::parse(ReadText(login)).at("userId").get<std::string>();
    }
    EXPECT_FALSE(players[0].empty());
    EXPECT_EQ(players[0], players[1]);
    const std::string log = ReadText(data() / "tarrowin.log");
    EXPECT_THAT(log, HasSubstr("this device's test user"));
    // The name is made from the device's identifier, which the log never shows in the clear.
    const std::string device = ReadText(data() / "device-id");
    ASSERT_GE(device.size(), 12U);
    EXPECT_THAT(log, Not(HasSubstr(device.substr(0, 12))));
    // The backend made the test user once.
    int logins = 0;
    int made = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("logged in as user") != std::string::npos) {
            ++logins;
            made += line.find("(new)") != std::string::npos ? 1 : 0;
        }
    }
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(made, 1);
}

}  // namespace
