#include <gtest/gtest.h>

#include "cards/CardDefinitions.h"
#include "platform/storage/AppPaths.h"
#include "platform/storage/TemporaryFolder.h"
#include "server/functions/CardCatalog.h"

namespace cards {
namespace {

// The game refuses to start on a definitions file that breaks its rules, and the development backend
// deals from the same file: the one we ship must satisfy both.
TEST(ShippedCardsTest, TheShippedDefinitionsSatisfyTheGameAndTheBackend) {
    platform::storage_test::TemporaryFolder scratch;
    ASSERT_TRUE(scratch.Ok());
    auto paths = platform::AppPaths::Create(scratch / "data", platform::AppPaths::DefaultAssetsFolder());
    ASSERT_TRUE(paths) << paths.error().message;

    auto definitions = CardDefinitions::Load(*paths);
    ASSERT_TRUE(definitions) << definitions.error().message;
    EXPECT_GE(definitions->machines().size(), CardDefinitions::kMinimumCards);

    auto catalog =
        server::CardCatalog::Load(platform::AppPaths::DefaultAssetsFolder() / CardDefinitions::kFileName);
    ASSERT_TRUE(catalog) << catalog.error().message;
}

}  // namespace
}  // namespace cards
