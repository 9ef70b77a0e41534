/*
 * Checks the validation, storage and atomic replacement of the game's configuration files. Good
 * supplies a configuration that passes, and the tests alter copies of it, so a refusal comes from
 * the altered member alone. The writing tests use a folder of their own and read the files back
 * from disk as well as through LiveConfiguration, which shows what a game fetching them would get.
 * The last test runs a writer thread against a reading loop to catch a file seen half written.
 */
#include "server/admin/LiveConfiguration.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"

namespace server::testing {
namespace {

// The update, live and adjust flags are the texts "0" and "1", not booleans or numbers. In the
// promos, the extra pair of braces makes a list of one object; without it the JSON library would
// build a plain object.
nlohmann::json Good() {
    return {{"mustUpdate", "0"},
            {"isLive", "1"},
            {"awsQualifier", "dev"},
            {"entitiesCompletedEventCap", 10},
            {"sendAdjustEvents", "0"},
            {"useAdTriggers", true},
            {"promos",
             {{{"promoName", "bingochests"},
               {"isEnabled", false},
               {"requiredToPlay", 3},
               {"rewards", {{{"num", 1}, {"winAmount", 100}}}}}}}};
}

// Returns the file's content unparsed, so that it can be compared byte for byte; a file that
// cannot be opened gives empty text.
std::string Text(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the game could not go by is refused, and the message names the member.
TEST(LiveConfigurationTest, RefusesWhatTheGameCouldNotReadNamingTheMember) {
    EXPECT_TRUE(LiveConfiguration::Check(Good()).ok());
    const struct {
        const char* what;
        nlohmann::json patch;  // merged into the good file
        const char* member;    // the message names it
    } cases[] = {
        // The reader's own refusals.
        {"a flag of the wrong type", {{"useAdTriggers", "yes"}}, "useAdTriggers"},
        {"a number as text", {{"entitiesCompletedEventCap", "10"}}, "entitiesCompletedEventCap"},
        {"a number out of range", {{"entitiesCompletedEventCap", 1e12}}, "entitiesCompletedEventCap"},
        {"promotions not a list", {{"promos", {{"promoName", "x"}}}}, "promos"},
        {"a promotion's reward of the wrong type",
         {{"promos", {{{"promoName", "x"}, {"rewards", {{{"num", "one"}}}}}}}},
         "num"},
        // Read, but not what was meant.
        {"a misspelt member", {{"isLve", "1"}}, "isLve"},
        {"a live flag the game takes as off", {{"isLive", "yes"}}, "isLive"},
        {"a live flag as a number", {{"isLive", 1}}, "isLive"},
        {"an update flag as a boolean", {{"mustUpdate", false}}, "mustUpdate"},
        {"a qualifier the service refuses", {{"awsQualifier", "a b"}}, "awsQualifier"},
        {"a promotion without a name", {{"promos", {{{"promoName", ""}}}}}, "promoName"},
    };
    for (const auto& c : cases) {
        nlohmann::json config = Good();
        // A merge patch replaces single members and keeps the others, but swaps a list whole: a
        // patch with "promos" leaves nothing of the good promotion.
        config.merge_patch(c.patch);
        const auto checked = LiveConfiguration::Check(config);
        // Stops here on a configuration wrongly accepted, since the next line reads an error that
        // would not exist.
        ASSERT_FALSE(checked.ok()) << c.what;
        EXPECT_NE(checked.error().message.find(c.member), std::string::npos)
            << c.what << ": " << checked.error().message;
    }
    nlohmann::json missing = Good();
    // Absence is tested apart from the table, and only the refusal is checked here, not the
    // wording.
    missing.erase("isLive");
    EXPECT_FALSE(LiveConfiguration::Check(missing).ok());
    EXPECT_FALSE(LiveConfiguration::Check(nlohmann::json::array()).ok());
}

TEST(LiveConfigurationTest, WritesWholeFilesOnlyWhenTheyAreGood) {
    TemporaryFolder folder;
    const LiveConfiguration live(folder.path());
    const auto file = folder.path() / "config1.0.0.json";
    auto first = live.Write("config1.0.0.json", Good());
    ASSERT_TRUE(first.ok()) << first.error().message;
    // A write returns the text it replaced, if there was one. The first write has nothing to
    // replace, so its result is a success holding no value.
    EXPECT_FALSE(first->has_value());
    const std::string written = Text(file);

    nlohmann::json off = Good();
    off["isLive"] = "0";
    auto second = live.Write("config1.0.0.json", off);
    ASSERT_TRUE(second.ok());
    // The first star opens the result and the second the optional text in it, which must equal the
    // earlier file exactly.
    EXPECT_EQ(**second, written);
    EXPECT_EQ(nlohmann::json::parse(Text(file))["isLive"], "0");

    off["isLive"] = "no";
    EXPECT_FALSE(live.Write("config1.0.0.json", off).ok());
    // The refused write must leave the last good file, with "0", in place.
    EXPECT_EQ(nlohmann::json::parse(Text(file))["isLive"], "0");
    for (const char* name :
         {"config.json", "../config1.json", "config1.0.0.json.bak", "settings.json", "config/1.json"}) {
        // The name is tested by itself, with a configuration known to pass, so the refusal can
        // only be about the name.
        EXPECT_FALSE(live.Write(name, Good()).ok()) << name;
        EXPECT_FALSE(LiveConfiguration::IsFileName(name)) << name;
    }
    EXPECT_EQ(live.Files(), std::vector<std::string>{"config1.0.0.json"});
    const auto read = live.Read("config1.0.0.json");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ((*read)["isLive"], "0");
    EXPECT_FALSE(live.Read("config9.json").ok());
}

// A game fetching while the file is rewritten reads one whole file or the other, never part of one.
TEST(LiveConfigurationTest, AReaderSeesTheOldFileOrTheNewNeverHalf) {
    TemporaryFolder folder;
    const LiveConfiguration live(folder.path());
    nlohmann::json on = Good();
    // Large enough that a write in place would be seen cut short.
    on["promos"] = nlohmann::json::array();
    for (int i = 0; i < 2000; ++i) {
        on["promos"].push_back({{"promoName", "promo" + std::to_string(i)}, {"requiredToPlay", i}});
    }
    nlohmann::json off = on;
    off["isLive"] = "0";
    // The file has to exist before the reader starts, or an early read would find nothing and
    // fail.
    ASSERT_TRUE(live.Write("config1.0.0.json", on).ok());

    std::atomic<bool> writing = true;
    std::thread writer([&] {
        for (int i = 0; i < 100; ++i) {
            // The file starts as `on`, so even rounds write `off` and odd ones `on`: each write
            // changes the content.
            ASSERT_TRUE(live.Write("config1.0.0.json", i % 2 == 0 ? off : on).ok());
        }
        writing = false;
    });
    int reads = 0;
    // Reading once is required even if the writer finishes before the loop begins; otherwise the
    // test could pass without having read anything.
    while (writing || reads == 0) {
        const auto text = Text(folder.path() / "config1.0.0.json");
        // With exceptions switched off, text cut short parses to a discarded value, which equals
        // neither `on` nor `off`, so the assertion below catches it.
        const auto read = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(read == on || read == off) << "read " << text.size() << " bytes of a file being written";
        ++reads;
    }
    writer.join();
}

}  // namespace
}  // namespace server::testing
