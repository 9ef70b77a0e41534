/*
 * Runs one set of tests over four kinds of value asset and then checks what is special to some of
 * them. Kind supplies the samples and the stored form for each type, and the typed fixture makes
 * assets that share one name and one in-memory store, so persisting assets see each other's
 * writes. The tests assign, reset, enable and disable, then compare the value, the stored
 * preference and the announcements sent through OnChange. The remaining tests pin down how
 * booleans are decoded and how integers and floats step.
 */
#include "app/values/ValueAsset.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "app/values/BoolVar.h"
#include "app/values/FloatVars.h"
#include "app/values/IntVar.h"
#include "app/values/StringVar.h"
#include "platform/storage/MemoryPreferenceStore.h"

namespace app {
namespace {

// What differs between the kinds: two distinct sample values, how a value looks in the store, and how
// many handlers OnChange starts with.
template <typename Asset>
struct Kind;

template <>
struct Kind<IntVar> {
    static int32_t First() { return 5; }
    static int32_t Second() { return 7; }
    static int32_t Encoded(int32_t value) { return value; }
    static int32_t Stored(const platform::PreferenceStore& store, const std::string& key) {
        // The fallback differs from both samples, so a key that was not written cannot pass for a
        // stored one.
        return store.GetInt(key, -999);
    }
    static constexpr size_t kInitialHandlers = 0;
};

template <>
struct Kind<FloatVars> {
    static float First() { return 2.5f; }
    // 0.1 has no exact binary form, so the exact comparisons also show that the store returns the
    // same float bits it was given.
    static float Second() { return 0.1f; }
    static float Encoded(float value) { return value; }
    static float Stored(const platform::PreferenceStore& store, const std::string& key) {
        return store.GetFloat(key, -999.f);
    }
    static constexpr size_t kInitialHandlers = 0;
};

template <>
struct Kind<StringVar> {
    static std::string First() { return "Ada"; }
    static std::string Second() { return ""; }
    static std::string Encoded(const std::string& value) { return value; }
    static std::string Stored(const platform::PreferenceStore& store, const std::string& key) {
        return store.GetString(key, "<absent>");
    }
    // A new string asset already has one handler connected, before a test adds its own.
    static constexpr size_t kInitialHandlers = 1;
};

template <>
struct Kind<BoolVar> {
    static bool First() { return true; }
    static bool Second() { return false; }
    // Booleans are kept in the store as the integers 1 and 0, so the comparison is between
    // integers.
    static int32_t Encoded(bool value) { return value ? 1 : 0; }
    static int32_t Stored(const platform::PreferenceStore& store, const std::string& key) {
        return store.GetInt(key, -999);
    }
    static constexpr size_t kInitialHandlers = 0;
};

template <typename Asset>
class ValueAssetTest : public ::testing::Test {
  protected:
    // An asset whose starting value is First().
    Asset& Make(bool persist) {
        // Holding the assets by pointer keeps their addresses fixed when the vector grows; tests
        // keep a reference to one asset while making the next. The store is declared before the
        // vector and so outlives the assets that use it.
        assets_.push_back(std::make_unique<Asset>("Shared", store_));
        Asset& asset = *assets_.back();
        asset.Persist = persist;
        asset.StartingValue = Kind<Asset>::First();
        return asset;
    }

    platform::MemoryPreferenceStore store_;
    std::vector<std::unique_ptr<Asset>> assets_;
};

using Kinds = ::testing::Types<IntVar, FloatVars, StringVar, BoolVar>;
TYPED_TEST_SUITE(ValueAssetTest, Kinds);

TYPED_TEST(ValueAssetTest, PersistingValueReadsThePreferenceUnderItsNameOrTheStartingValue) {
    using K = Kind<TypeParam>;
    TypeParam& asset = this->Make(true);
    EXPECT_EQ(asset.Value(), K::First());
    // Reading falls back to the starting value without writing it to the store.
    EXPECT_FALSE(this->store_.HasKey("Shared"));

    asset.SetValue(K::Second());
    EXPECT_EQ(K::Stored(this->store_, "Shared"), K::Encoded(K::Second()));
    EXPECT_EQ(asset.Value(), K::Second());
    // A persisting asset keeps its value in the store alone, so the in-memory field still has its
    // default.
    EXPECT_EQ(asset._runtimeValue, decltype(asset._runtimeValue){});
    // Some kinds have no PreviousValue; the requires test drops this check for them at compile
    // time.
    if constexpr (requires { asset.PreviousValue(); }) {
        EXPECT_EQ(asset.PreviousValue(), K::First());
    }

    // The next run's asset of the same name finds it, whatever its starting value.
    TypeParam& nextRun = this->Make(true);
    nextRun.StartingValue = K::Second();
    EXPECT_EQ(nextRun.Value(), K::Second());
}

TYPED_TEST(ValueAssetTest, ListenersSeeTheNewValueBeforeCurrentValueOnEveryAssignment) {
    using K = Kind<TypeParam>;
    for (bool persist : {false, true}) {
        SCOPED_TRACE(persist ? "persisting" : "in memory");
        TypeParam& asset = this->Make(persist);
        EXPECT_EQ(asset.OnChange.ListenerCount(), K::kInitialHandlers);
        // A reset announces a change too. Doing it before the handler is connected keeps it out of
        // the three announcements counted below.
        asset.ResetValue();
        asset.CurrentValue = K::First();

        struct Seen {
            decltype(asset.Value()) value;
            decltype(asset.Value()) current;
        };
        std::vector<Seen> seen;
        const platform::Connection connection = asset.OnChange.Connect([&] {
            seen.push_back({asset.Value(), asset.CurrentValue});
        });

        asset.SetValue(K::Second());
        asset.SetValue(K::Second());  // unchanged, announced all the same
        if constexpr (requires { asset.PreviousValue(); }) {
            // The repeated assignment also moves the previous value on: it was the first sample
            // after one call and equals the second after two.
            EXPECT_EQ(asset.PreviousValue(), K::Second());
        }
        asset.ResetValue();

        // Two assignments and a reset make three announcements. In the first, Value is already the
        // second sample while CurrentValue still holds the first one; by the second, CurrentValue
        // has caught up. A handler can therefore compare old and new.
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].value, K::Second());
        EXPECT_EQ(seen[0].current, K::First());
        EXPECT_EQ(seen[1].value, K::Second());
        EXPECT_EQ(seen[1].current, K::Second());
        EXPECT_EQ(seen[2].value, K::First());
        EXPECT_EQ(asset.CurrentValue, K::First());
        if constexpr (requires { asset.PreviousValue(); }) {
            EXPECT_EQ(asset.PreviousValue(), K::Second());
        }
    }
}

TYPED_TEST(ValueAssetTest, InMemoryValueStartsOverWhenEnabledAndDisabledAndAPersistingOneDoesNot) {
    using K = Kind<TypeParam>;
    TypeParam& inMemory = this->Make(false);
    TypeParam& persisting = this->Make(true);
    this->store_.DeleteAll();
    persisting.SetValue(K::Second());
    // Writing the field directly changes the value without an announcement, so the count below
    // starts with OnEnable.
    inMemory._runtimeValue = K::Second();

    int inMemoryChanges = 0;
    int persistingChanges = 0;
    const platform::Connection first = inMemory.OnChange.Connect([&] { ++inMemoryChanges; });
    const platform::Connection second = persisting.OnChange.Connect([&] { ++persistingChanges; });

    inMemory.OnEnable();
    persisting.OnEnable();
    EXPECT_EQ(inMemoryChanges, 1);
    EXPECT_EQ(inMemory.Value(), K::First());
    EXPECT_EQ(inMemory.CurrentValue, K::First());
    EXPECT_EQ(persisting.Value(), K::Second());
    EXPECT_EQ(persisting.CurrentValue, K::Second());

    inMemory.SetValue(K::Second());
    inMemory.OnDisable();
    persisting.OnDisable();
    // One change each from OnEnable, SetValue and OnDisable.
    EXPECT_EQ(inMemoryChanges, 3);
    EXPECT_EQ(inMemory.Value(), K::First());
    // Enabling and disabling leave a persisting asset's stored value in place and announce
    // nothing; its SetValue came before the handler was connected.
    EXPECT_EQ(persistingChanges, 0);
    EXPECT_EQ(persisting.Value(), K::Second());
}

TEST(BoolVarTest, OnlyAStoredOneReadsTrue) {
    using Stored = std::optional<platform::PreferenceStore::Value>;
    struct Case {
        Stored stored;
        bool startingValue;
        bool expected;
    };
    // With no integer under the key the starting value is returned. A stored integer overrides it
    // and is compared with 1, not with zero: 2 and -1 read false even though the asset starts as
    // true.
    const Case cases[] = {
        {std::nullopt, false, false},
        {std::nullopt, true, true},
        {int32_t{1}, false, true},
        {int32_t{0}, true, false},
        {int32_t{2}, true, false},
        {int32_t{-1}, true, false},
        // A float under the key is not an integer: the starting value stands in.
        {1.f, false, false},
        {1.f, true, true},
    };
    for (const Case& c : cases) {
        platform::MemoryPreferenceStore store;
        if (c.stored) {
            // The setter is chosen by the type held in the variant, so the float cases really put
            // a float under the key and not a converted integer.
            std::visit(
                [&store](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, int32_t>) {
                        store.SetInt("Flag", value);
                    } else if constexpr (std::is_same_v<T, float>) {
                        store.SetFloat("Flag", value);
                    } else {
                        store.SetString("Flag", value);
                    }
                },
                *c.stored);
        }
        BoolVar flag("Flag", store);
        flag.Persist = true;
        flag.StartingValue = c.startingValue;
        // The loop variable refers into the array, so the pointer difference is the index of the
        // case.
        EXPECT_EQ(flag.Value(), c.expected) << "case " << (&c - cases);
    }
}

TEST(IntVarTest, StepsKeepThePreviousValueAndWrapAtTheEnds) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* step;
        void (IntVar::*apply)();
        int32_t from;
        int32_t expected;
    };
    // The last three cases wrap around. From the maximum, the first unit of the million lands on
    // the minimum and 999999 remain, hence kMin + 999999. Writing it that way also keeps the
    // expected value itself from overflowing a signed integer.
    const Case cases[] = {
        {"Increment", &IntVar::Increment, 5, 6},
        {"Decrement", &IntVar::Decrement, 5, 4},
        {"AddMillion", &IntVar::AddMillion, -5, 999995},
        {"Increment", &IntVar::Increment, kMax, kMin},
        {"Decrement", &IntVar::Decrement, kMin, kMax},
        {"AddMillion", &IntVar::AddMillion, kMax, kMin + 999999},
    };
    platform::MemoryPreferenceStore store;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " from " + std::to_string(c.from));
        IntVar value("Count", store);
        value.SetValue(c.from);
        // Counting starts after the value has been set up, so the one change expected comes from
        // the step.
        int changes = 0;
        const platform::Connection connection = value.OnChange.Connect([&] { ++changes; });
        (value.*c.apply)();
        EXPECT_EQ(value.Value(), c.expected);
        EXPECT_EQ(value.PreviousValue(), c.from);
        EXPECT_EQ(changes, 1);
    }
}

TEST(FloatVarsTest, StepsByOneKeepThePreviousValue) {
    platform::MemoryPreferenceStore store;
    FloatVars value("Amount", store);
    value.SetValue(1.5f);
    value.Increment();
    EXPECT_EQ(value.Value(), 2.5f);
    EXPECT_EQ(value.PreviousValue(), 1.5f);
    value.Decrement();
    value.Decrement();
    EXPECT_EQ(value.Value(), 0.5f);
    // The values run 1.5, 2.5, 1.5, 0.5, so the previous one is the result of the first decrement.
    // Halves are exact in binary, which allows exact comparison.
    EXPECT_EQ(value.PreviousValue(), 1.5f);
}

}  // namespace
}  // namespace app
