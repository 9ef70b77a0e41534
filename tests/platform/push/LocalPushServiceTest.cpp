#include "platform/push/LocalPushService.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/MainThreadQueue.h"
#include "platform/storage/TemporaryFolder.h"

namespace platform::push {
namespace {

TEST(LocalPushServiceTest, TheTokenIsKeptInTheDataFolderAndHandedOutOnTheMainThread) {
    storage_test::TemporaryFolder folder;
    MainThreadQueue queue;
    auto first = LocalPushService::Create(folder.Path(), queue);
    ASSERT_TRUE(first.ok()) << first.error().message;
    std::vector<std::string> tokens;
    (*first)->Register([&](const std::string& token) { tokens.push_back(token); }, {});
    EXPECT_TRUE(tokens.empty());  // never inside the call
    queue.Drain();
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0], (*first)->token());

    // The next run on the folder hands out the same token; another folder another one.
    auto again = LocalPushService::Create(folder.Path(), queue);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ((*again)->token(), tokens[0]);
    storage_test::TemporaryFolder other;
    auto elsewhere = LocalPushService::Create(other.Path(), queue);
    ASSERT_TRUE(elsewhere.ok());
    EXPECT_NE((*elsewhere)->token(), tokens[0]);

    // A damaged file is replaced rather than handed out.
    std::ofstream(folder / LocalPushService::kTokenFileName, std::ios::trunc) << "not a token\n";
    auto repaired = LocalPushService::Create(folder.Path(), queue);
    ASSERT_TRUE(repaired.ok());
    EXPECT_NE((*repaired)->token(), "not a token");
    EXPECT_NE((*repaired)->token(), tokens[0]);
}

TEST(LocalPushServiceTest, NoHandlerIsCalledAfterUnregistering) {
    storage_test::TemporaryFolder folder;
    MainThreadQueue queue;
    auto service = LocalPushService::Create(folder.Path(), queue);
    ASSERT_TRUE(service.ok());
    int calls = 0;
    (*service)->Register([&](const std::string&) { ++calls; }, {});
    (*service)->Unregister();
    queue.Drain();
    EXPECT_EQ(calls, 0);
    // Registering again replaces the first handlers; only the second is told.
    int second = 0;
    (*service)->Register([&](const std::string&) { ++calls; }, {});
    (*service)->Register([&](const std::string&) { ++second; }, {});
    queue.Drain();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace platform::push
