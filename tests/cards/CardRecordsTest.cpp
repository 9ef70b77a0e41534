/*
 * Checks how card records are read from JSON, what they compute from their fields, and how a Slot
 * is written back out. Each test feeds text or a hand-filled Slot through platform::json and
 * compares the resulting fields, the message of a refused read, or the values of HasCardState,
 * RemainingSpins and the picture names. The tests build their own input and share nothing, so they
 * can run in any order.
 */
#include <string>

#include <gtest/gtest.h>

#include "cards/Slot.h"
#include "cards/User.h"
#include "cards/WinType.h"
#include "platform/json/Json.h"

namespace cards {
namespace {

TEST(CardRecordsTest, ReadsACardStateAnswer) {
    // The answer also holds a someFutureField list, and its third outcome leaves out isClaimed;
    // the read must succeed all the same.
    const char* answer = R"({
        "spinsDone": 41, "money": 2.5, "coins": 1200, "adsStarted": 3, "adsWatched": 2,
        "currency": "EUR", "rated": true, "someFutureField": [1, 2],
        "state": {
            "refreshesRemaining": 1, "creationTimestamp": 1717243200123,
            "machines": [
                {"machineName": "Lucky Sevens", "isComplete": false, "spinsDoneOnMachine": 2, "mainPrize": 10,
                 "outcomes": [{"amount": 25, "isClaimed": true, "winType": 1},
                              {"amount": 0.75, "isClaimed": false, "winType": 2},
                              {"amount": 0, "winType": 7}],
                 "slotMachineColourHex": "#CC1A26", "slotBtnStandColourHex": "#F2CC33", "fileName": "luckysevens"}
            ],
            "winSequence": [{"amount": 1.25, "spinNumber": 42}]
        }
    })";
    platform::Result<User> user = platform::json::Read<User>(answer);
    ASSERT_TRUE(user.ok()) << user.error().message;
    EXPECT_EQ(user->spinsDone, 41);
    // 2.5 has an exact float form, so comparing with EXPECT_EQ needs no tolerance.
    EXPECT_EQ(user->money, 2.5f);
    EXPECT_EQ(user->coins, 1200);
    EXPECT_EQ(user->adsWatched, 2);
    EXPECT_EQ(user->currency, "EUR");
    EXPECT_TRUE(user->rated);
    ASSERT_TRUE(user->HasCardState());
    const SlotsState& state = *user->state;
    // This value does not fit in 32 bits, so the field must stay a 64-bit integer.
    EXPECT_EQ(state.creationTimestamp, 1717243200123);
    ASSERT_EQ(state.machines->size(), 1U);
    const Slot& slot = state.machines->front();
    EXPECT_EQ(slot.machineName, "Lucky Sevens");
    EXPECT_EQ(slot.mainPrize, 10);
    ASSERT_EQ(slot.outcomes.size(), 3U);
    EXPECT_EQ(slot.outcomes[0], (Spins{25, true, static_cast<int32_t>(WinType::tokens)}));
    // Win types travel as received, also those that are dealt as a losing spin.
    EXPECT_EQ(slot.outcomes[1].winType, 2);
    EXPECT_EQ(slot.outcomes[2].winType, 7);
    // Three outcomes less spinsDoneOnMachine 2 leaves 1. Only one outcome is claimed, so counting
    // the unclaimed ones would give 2 instead.
    EXPECT_EQ(slot.RemainingSpins(), 1);
    ASSERT_EQ(state.winSequence.size(), 1U);
    EXPECT_EQ(state.winSequence[0], (Sequence{1.25f, 42}));

    // A wrong type is refused, naming where.
    platform::Result<User> broken =
        platform::json::Read<User>(R"({"state": {"machines": [{"mainPrize": "10"}]}})");
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.error().message.find("state.machines[0].mainPrize"), std::string::npos)
        << broken.error().message;
}

TEST(CardRecordsTest, OnlyAStateWithAListOfMachinesIsACardState) {
    struct Case {
        const char* answer;
        bool cardState;
    };
    // A missing state, a null state, a missing list and a null list all read without error but are
    // no card state. An empty list is one, so callers of HasCardState must still expect zero
    // machines.
    const Case cases[] = {
        {R"({"coins": 5})", false},
        {R"({"state": null})", false},
        {R"({"state": {"refreshesRemaining": 2}})", false},
        {R"({"state": {"machines": null}})", false},
        {R"({"state": {"machines": []}})", true},
        {R"({"state": {"machines": [{"machineName": "Cherry Rush"}]}})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        platform::Result<User> user = platform::json::Read<User>(c.answer);
        ASSERT_TRUE(user.ok()) << user.error().message;
        EXPECT_EQ(user->HasCardState(), c.cardState);
    }
}

TEST(CardRecordsTest, SpinsLeftOnACard) {
    struct Case {
        const char* slot;
        int32_t remaining;
    };
    // The result is the number of outcomes less the spins done, never below zero: 5 - 2 gives 3,
    // while 2 - 5 gives 0 and not -3.
    const Case cases[] = {
        // A card without outcomes has no spins, whether the list is missing or empty.
        {R"({"machineName": "A"})", 0},
        {R"({"machineName": "A", "outcomes": []})", 0},
        {R"({"outcomes": [{}, {}, {}, {}, {}], "spinsDoneOnMachine": 2})", 3},
        {R"({"outcomes": [{}, {}], "spinsDoneOnMachine": 5})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        platform::Result<Slot> slot = platform::json::Read<Slot>(c.slot);
        ASSERT_TRUE(slot.ok()) << slot.error().message;
        EXPECT_EQ(slot->RemainingSpins(), c.remaining);
    }
}

TEST(CardRecordsTest, DerivedPictureNamesFollowTheFileName) {
    Slot slot;
    slot.fileName = "luckysevens";
    EXPECT_EQ(slot.slotMainPath(), "crd_luckysevens");
    EXPECT_EQ(slot.slotBackgroundPath(), "bg_luckysevens");
    // The jackpot name has a hyphen before its suffix, whereas the A and B names append their
    // letter directly.
    EXPECT_EQ(slot.slotRollerImageJackpot(), "icn_rollerluckysevens-jackpot");
    EXPECT_EQ(slot.slotRollerImageA(), "icn_rollerluckysevensA");
    EXPECT_EQ(slot.slotRollerImageB(), "icn_rollerluckysevensB");
    EXPECT_EQ(slot.slotWinImage(), "icn_winnerluckysevens");
    EXPECT_EQ(slot.slotLogoImage(), "logo_luckysevens");
    // They are read-only properties: the general writer shows them, the reader never takes them.
    EXPECT_NE(platform::json::WriteGeneral(slot).find(R"("slotLogoImage":"logo_luckysevens")"),
              std::string::npos);
    // The written text contains the derived names as keys, so this read meets them and must still
    // produce an equal slot.
    platform::Result<Slot> read = platform::json::Read<Slot>(platform::json::WriteGeneral(slot));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, slot);
}

}  // namespace
}  // namespace cards
