/*
 * Checks the behaviour that preference stores have in common, through the PreferenceStore
 * interface alone. Each test takes a StoreKind parameter whose factory opens the store in SetUp,
 * and the list at the end supplies the in-memory and the SQLite factory. The tests cover defaults
 * for absent keys, strict typing on reads, replacement of value and type on writes, and deletion.
 * A rule added here has to hold for both stores.
 */
#include "platform/storage/PreferenceStore.h"

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "platform/storage/SqlitePreferenceStore.h"
#include "platform/storage/TemporaryFolder.h"

namespace platform {
namespace {

// The type rules are shared by every store, so each case runs on the memory store and on a SQLite
// store in a fresh folder.
struct StoreKind {
    // Also becomes the suffix of the test name, so it must be unique in the list and use only
    // characters that GoogleTest allows there, such as letters and digits.
    const char* name;
    // Gets the folder so that a store with a file can place it there; the memory store ignores it.
    std::function<std::unique_ptr<PreferenceStore>(const storage_test::TemporaryFolder&)> open;
};

// Names the store in test output instead of printing the bytes of the factory.
void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

// GoogleTest builds a new fixture for every test and parameter, so no keys carry over from one
// test to the next.
class PreferenceStoreTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs with a null store_.
        ASSERT_TRUE(folder_.Ok());
        store_ = GetParam().open(folder_);
    }

    // Declared before store_ and therefore destroyed after it, so the store is gone before the
    // folder object that holds its file.
    storage_test::TemporaryFolder folder_;
    std::unique_ptr<PreferenceStore> store_;
};

TEST_P(PreferenceStoreTest, GetsReturnWhatWasSetOrTheDefault) {
    PreferenceStore& store = *store_;
    // Absent keys: the implicit defaults, then the caller's.
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetFloat("missing"), 0.f);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetInt("missing", 5), 5);
    EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("missing"));

    store.SetInt("RatedGame", 1);
    store.SetInt("lowest", std::numeric_limits<int32_t>::min());
    // 0.1 has no exact binary form, yet the read below is compared exactly: the store must hand
    // back the very same float, with no rounding through text.
    store.SetFloat("volume", 0.1f);
    store.SetString("AppleName", "Zoë ☃");
    // A stored empty string counts as present, so the read below must give "" and not the caller's
    // "x".
    store.SetString("blank", "");

    // A stored value wins over the caller's default, also when it equals the implicit one.
    EXPECT_EQ(store.GetInt("RatedGame", 9), 1);
    EXPECT_EQ(store.GetInt("lowest", 9), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetFloat("volume", 9.f), 0.1f);
    EXPECT_EQ(store.GetString("AppleName", "x"), "Zoë ☃");
    EXPECT_EQ(store.GetString("blank", "x"), "");
    EXPECT_TRUE(store.HasKey("blank"));

    // Keys are case-sensitive.
    EXPECT_FALSE(store.HasKey("ratedgame"));
    // Writing the second spelling must add a key, not overwrite the first: RatedGame stays 1 while
    // ratedgame becomes 2.
    store.SetInt("ratedgame", 2);
    EXPECT_EQ(store.GetInt("RatedGame"), 1);
    EXPECT_EQ(store.GetInt("ratedgame"), 2);
}

TEST_P(PreferenceStoreTest, GetOfAnotherTypeReturnsTheDefaultQuietlyAndLeavesTheValue) {
    PreferenceStore& store = *store_;
    store.SetInt("count", 3);
    store.SetFloat("ratio", 1.5f);
    store.SetString("name", "12");

    // Capturing starts after the writes, so the check for no lines covers just the mismatched
    // reads.
    log::Capture capture;
    EXPECT_EQ(store.GetFloat("count"), 0.f);
    EXPECT_EQ(store.GetString("count", "d"), "d");
    // The float 1.5 is not cut down to 1; the caller's -1 comes back because the stored type
    // differs.
    EXPECT_EQ(store.GetInt("ratio", -1), -1);
    EXPECT_EQ(store.GetString("ratio"), "");
    // No conversion from text either, even when the text reads as a number.
    EXPECT_EQ(store.GetInt("name"), 0);
    EXPECT_EQ(store.GetFloat("name", 4.f), 4.f);
    EXPECT_TRUE(capture.Lines().empty());

    // Reading with the right type again shows that the mismatched reads neither converted nor
    // removed the values.
    EXPECT_EQ(store.GetInt("count"), 3);
    EXPECT_EQ(store.GetFloat("ratio"), 1.5f);
    EXPECT_EQ(store.GetString("name"), "12");
}

TEST_P(PreferenceStoreTest, SetOfAnotherTypeReplacesValueAndType) {
    PreferenceStore& store = *store_;
    store.SetInt("key", 7);
    store.SetString("key", "seven");
    // A key holds one value of one type, so after the text write the old 7 is gone and the integer
    // read falls back to -1.
    EXPECT_EQ(store.GetInt("key", -1), -1);
    EXPECT_EQ(store.GetString("key"), "seven");
    store.SetFloat("key", 7.5f);
    EXPECT_EQ(store.GetString("key", "gone"), "gone");
    EXPECT_EQ(store.GetFloat("key"), 7.5f);
}

TEST_P(PreferenceStoreTest, DeleteKeyAndDeleteAll) {
    PreferenceStore& store = *store_;
    store.SetInt("GuestLogin", 1);
    store.SetString("AppleUserId", "abc");
    store.SetFloat("volume", 0.5f);

    store.DeleteKey("GuestLogin");
    // Deleting an absent key must do nothing, and the check on AppleUserId below shows that other
    // keys survive.
    store.DeleteKey("never set");
    EXPECT_FALSE(store.HasKey("GuestLogin"));
    EXPECT_EQ(store.GetInt("GuestLogin", 4), 4);
    EXPECT_EQ(store.GetString("AppleUserId"), "abc");

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("AppleUserId"));
    EXPECT_FALSE(store.HasKey("volume"));
    // The store stays usable after being emptied.
    store.SetInt("GuestLogin", 2);
    EXPECT_EQ(store.GetInt("GuestLogin"), 2);
}

// Runs every TEST_P above once for each kind listed, so a further store joins the shared tests by
// adding an entry with its own name and factory.
INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreTest,
    ::testing::Values(
        StoreKind{"Memory",
                  [](const storage_test::TemporaryFolder&) -> std::unique_ptr<PreferenceStore> {
                      return std::make_unique<MemoryPreferenceStore>();
                  }},
        StoreKind{"Sqlite",
                  [](const storage_test::TemporaryFolder& folder) -> std::unique_ptr<PreferenceStore> {
                      return std::make_unique<SqlitePreferenceStore>(folder / "preferences.sqlite3");
                  }}),
    [](const ::testing::TestParamInfo<StoreKind>& parameter) { return std::string(parameter.param.name); });

}  // namespace
}  // namespace platform
