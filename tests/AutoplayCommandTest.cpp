#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;

class AutoplayCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tarrowin-autoplay-" + std::to_string(getpid()) + "-" +
                                              std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Plays a day with the embedded backend on the fresh data folder `name`; its exit status, and its
    // standard output in `out`.
    int Autoplay(const std::string& name, const std::string& arguments, std::string& out) {
        const fs::path output = folder / (name + ".out");
        const std::string command = std::string("'") + TARROWIN_EXECUTABLE +
                                    "' --headless --autoplay --data-dir '" + (folder / name).string() + "' " +
                                    arguments + " > '" + output.string() + "' 2> '" +
                                    (folder / (name + ".err")).string() + "'";
        const int status = std::system(command.c_str());
        std::ifstream in(output);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return status;
    }

    std::string Errors(const std::string& name) const {
        std::ifstream in(folder / (name + ".err"));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder;
};

// The seed reaches the backend the game starts inside itself too: the same cards are dealt, with the
// same wins, so every line is the same.
TEST_F(AutoplayCommandTest, TwoRunsWithOneSeedPrintTheSameLines) {
    std::string first;
    std::string second;
    ASSERT_EQ(Autoplay("first", "--seed 5", first), 0) << Errors("first");
    ASSERT_EQ(Autoplay("second", "--seed 5", second), 0) << Errors("second");
    EXPECT_THAT(first, ::testing::HasSubstr("autoplay: cards="));
    EXPECT_EQ(first, second);
}

// Neither backend takes an unsigned call, so a day that plays to its end was signed throughout.
TEST_F(AutoplayCommandTest, ASignedDayPlaysAgainstTheStandAloneServer) {
    const fs::path data = folder / "server";
    fs::create_directories(data);
    server::testing::ServerProcess process(
        {"--host", "127.0.0.1", "--port", "0", "--db", (data / "server.db").string(), "--settings",
         (data / "settings.json").string(), "--config-dir", (data / "config").string(), "--content-dir",
         (data / "content").string(), "--seed", "5", "--sync", "normal"},
        folder / "server.log");
    const int port = process.Start();
    ASSERT_GT(port, 0);
    std::string out;
    ASSERT_EQ(Autoplay("player", "--seed 5 --backend http://127.0.0.1:" + std::to_string(port), out), 0)
        << Errors("player");
    EXPECT_THAT(out, ::testing::HasSubstr("autoplay: cards="));
    process.Kill();
    std::ifstream in(folder / "server.log");
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_THAT(log, ::testing::HasSubstr("identity pool GetCredentialsForIdentity 200"));
    EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("refused")));
}

}  // namespace
