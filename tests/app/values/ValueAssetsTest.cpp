/*
 * Follows a set of values through a shutdown and a second start on the same preference store: the
 * help flag comes back, while the tokens and the user id start over.
 */
#include "app/values/ValueAssets.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage/MemoryPreferenceStore.h"

namespace app {
namespace {

TEST(ValueAssetsTest, OnlyTheHelpFlagOutlastsTheRun) {
    platform::MemoryPreferenceStore store;
    auto run = std::make_unique<ValueAssets>(store);
    EXPECT_FALSE(run->seenHowToPay().Value());
    run->seenHowToPay().Set(true);
    run->tokens().SetValue(40);
    run->userId().SetNewValue("device-1");

    // A listener still connected at shutdown sees the in-memory values put back.
    IntVar& tokens = run->tokens();
    std::vector<int32_t> tokensSeen;
    const platform::Connection connection =
        tokens.OnChange.Connect([&] { tokensSeen.push_back(tokens.Value()); });
    // Destroying the set puts the tokens back from 40 to 0 and announces it once, while the
    // handler can still read them. The tokens reference must not be used after this line, so the
    // check looks at the recorded list.
    run.reset();
    EXPECT_EQ(tokensSeen, std::vector<int32_t>{0});
    EXPECT_EQ(store.GetInt("SeenHowToPay", -1), 1);

    ValueAssets nextRun(store);
    EXPECT_TRUE(nextRun.seenHowToPay().Value());
    EXPECT_TRUE(nextRun.seenHowToPay().CurrentValue);
    EXPECT_EQ(nextRun.tokens().Value(), 0);
    EXPECT_EQ(nextRun.userId().Value(), "");
}

}  // namespace
}  // namespace app
