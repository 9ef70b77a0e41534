/*
 * Checks the life of the operator's token file: creation, reuse on a later start, rotation and
 * comparison with an offered token. Each test works in a temporary folder and looks at the file
 * itself as well as at the answers of OperatorToken.
 */
#include "server/admin/OperatorToken.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"

namespace server::testing {
namespace {

mode_t Permissions(const std::filesystem::path& file) {
    // The mask drops the file type bits and leaves the nine permission bits, so a private file
    // compares equal to 0600.
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return info.st_mode & 0777;
}

// Made once, readable by its owner only, kept across starts, and replaced whole by a rotation.
TEST(OperatorTokenTest, IsMadeOnceOwnerOnlyAndRotated) {
    TemporaryFolder folder;
    // The "data" folder does not exist yet, so Ensure has to create it too.
    const OperatorToken token(folder.path() / "data" / "operator-token");
    const auto made = token.Ensure();
    ASSERT_TRUE(made.ok()) << made.error().message;
    EXPECT_TRUE(made->made);
    EXPECT_GE(made->token.size(), 40u);
    EXPECT_EQ(Permissions(token.file()), 0600);
    EXPECT_FALSE(std::filesystem::exists(token.file().string() + ".new"));

    const auto again = token.Ensure();
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again->made);
    EXPECT_EQ(again->token, made->token);
    EXPECT_TRUE(token.Matches(made->token));

    const auto rotated = token.Rotate();
    ASSERT_TRUE(rotated.ok());
    EXPECT_NE(*rotated, made->token);
    EXPECT_FALSE(token.Matches(made->token));
    EXPECT_TRUE(token.Matches(*rotated));
    EXPECT_EQ(Permissions(token.file()), 0600);
}

TEST(OperatorTokenTest, MatchesOnlyTheWholeToken) {
    TemporaryFolder folder;
    const OperatorToken token(folder.path() / "operator-token");
    const auto made = token.Ensure();
    ASSERT_TRUE(made.ok());
    const std::string& good = made->token;
    // Each offer is empty or one character away from the token, so a comparison by prefix, or one
    // that trims spaces and line ends, would fail here.
    for (const std::string& offered : {std::string(), good.substr(0, good.size() - 1), good + "x",
                                       good + "\n", " " + good, good.substr(1)}) {
        EXPECT_FALSE(token.Matches(offered)) << "'" << offered << "'";
    }
    // No file, or an empty one, matches nothing, not even an empty offer.
    const OperatorToken missing(folder.path() / "none");
    EXPECT_FALSE(missing.Matches(""));
    std::ofstream(folder.path() / "empty") << "";
    EXPECT_FALSE(OperatorToken(folder.path() / "empty").Matches(""));
    // An existing empty file is an error for Ensure, which does not treat it as absent and fill
    // it.
    EXPECT_FALSE(OperatorToken(folder.path() / "empty").Ensure().ok());
}

}  // namespace
}  // namespace server::testing
