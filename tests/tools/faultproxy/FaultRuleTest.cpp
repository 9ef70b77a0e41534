#include "faultproxy/FaultRule.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

namespace faultproxy {
namespace {

using std::chrono::milliseconds;

TEST(FaultRuleTest, OptionTextsBecomeRulesOrNameTheirFault) {
    using Add = platform::Status (*)(FaultRules&, std::string_view);
    struct Case {
        Add add;
        std::string text;
        std::string function;  // empty: refused
        FaultRule rule;
    };
    const Case cases[] = {
        // Accepted, down to the millisecond and with names as the backend spells them.
        {&FaultRules::AddDelay,
         "Korvane-ClaimRewards=3",
         "Korvane-ClaimRewards",
         {.delay = milliseconds(3000)}},
        {&FaultRules::AddDelay, "*=0.25", "*", {.delay = milliseconds(250)}},
        {&FaultRules::AddDelay, "Korvane_InitCheck=0", "Korvane_InitCheck", {}},
        {&FaultRules::AddLoss, "Korvane-ClaimRewards=3", "Korvane-ClaimRewards", {.loseEvery = 3}},
        {&FaultRules::AddFailure,
         "Framework-RecordEventBatch=1",
         "Framework-RecordEventBatch",
         {.failEvery = 1}},
        // Refused: no name, no value, not a number, out of range.
        {&FaultRules::AddDelay, "=3", "", {}},
        {&FaultRules::AddDelay, "Korvane-ClaimRewards", "", {}},
        {&FaultRules::AddDelay, "Korvane-ClaimRewards=", "", {}},
        {&FaultRules::AddDelay, "Korvane-ClaimRewards=-1", "", {}},
        {&FaultRules::AddDelay, "Korvane-ClaimRewards=601", "", {}},
        {&FaultRules::AddDelay, "Korvane-ClaimRewards=3s", "", {}},
        {&FaultRules::AddLoss, "Korvane-ClaimRewards=0", "", {}},
        {&FaultRules::AddLoss, "Korvane-ClaimRewards=1.5", "", {}},
        {&FaultRules::AddFailure, "Korvane-ClaimRewards=x", "", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        FaultRules rules;
        const platform::Status added = test.add(rules, test.text);
        if (test.function.empty()) {
            ASSERT_FALSE(added.ok());
            EXPECT_NE(added.error().message.find(test.text), std::string::npos) << added.error().message;
            EXPECT_TRUE(rules.empty());
        } else {
            ASSERT_TRUE(added.ok()) << added.error().message;
            EXPECT_EQ(rules.For(test.function), test.rule);
        }
    }
}

TEST(FaultRuleTest, AFunctionsOwnRuleWinsOverTheOneForEveryFunction) {
    FaultRules rules;
    ASSERT_TRUE(FaultRules::AddDelay(rules, "*=1").ok());
    ASSERT_TRUE(FaultRules::AddLoss(rules, "Korvane-ClaimRewards=3").ok());
    ASSERT_TRUE(FaultRules::AddDelay(rules, "Korvane-ClaimRewards=2").ok());
    EXPECT_EQ(rules.For("Korvane-ClaimRewards"), (FaultRule{.delay = milliseconds(2000), .loseEvery = 3}));
    EXPECT_EQ(rules.For("Korvane_InitCheck"), FaultRule{.delay = milliseconds(1000)});
    EXPECT_EQ(FaultRules().For("Korvane_InitCheck"), FaultRule{});
}

}  // namespace
}  // namespace faultproxy
