// The game's content download against the development backend over loopback, with the real HTTP
// client and the shipped assets: what a player sees after an operator drops a bundle into the
// backend's content folder.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "cards/DownloadImages.h"
#include "platform/bundles/BundleBytes.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/AssetRequestClient.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/RoutingHttpClient.h"
#include "platform/net/ScriptedNetworkReachability.h"
#include "platform/storage/AppPaths.h"
#include "server/ServerTestSupport.h"
#include "server/http/DevServer.h"

namespace cards {
namespace {

namespace fs = std::filesystem;

// One start of the game's content component on the same data folder, stepped until the server
// phase is over (or a watchdog runs out).
bool StartContent(const platform::AppPaths& paths, const std::string& server) {
    platform::World world;
    platform::net::RoutingHttpClient http(
        std::make_unique<platform::net::AssetRequestClient>(paths, world.mainThreadQueue()),
        std::make_unique<platform::net::CurlHttpClient>(world.mainThreadQueue()));
    platform::net::ScriptedNetworkReachability network{true};
    bool done = false;
    platform::Connection finished = DownloadImages::OnServerImagesLoaded.Connect([&done] { done = true; });
    world.BeginActivationBatch();
    auto& content = world.CreateObject("Content").AddComponent<DownloadImages>();
    content._serverURL = server;
    content.http = &http;
    content.reachability = &network;
    content.downloadFolder = paths.DataFolder() / DownloadImages::kDownloadFolderName;
    world.EndActivationBatch();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        world.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done;
}

TEST(ContentLoopbackTest, ABundleDroppedIntoTheBackendsContentFolderIsShownFromTheNextStart) {
    server::testing::TemporaryFolder folder;
    server::testing::ManualClock clock;
    auto started = server::DevServer::Start(server::testing::TestServerOptions(folder, clock));
    ASSERT_TRUE(started) << started.error().message;
    const std::unique_ptr<server::DevServer> backend = std::move(started).value();
    auto paths = platform::AppPaths::Create(folder.path() / "data");
    ASSERT_TRUE(paths) << paths.error().message;
    platform::log::Capture log;

    // Nothing in the content folder: the shipped bundle alone.
    ASSERT_TRUE(StartContent(*paths, backend->BaseUrl())) << ::testing::PrintToString(log.Texts());
    EXPECT_NE(DownloadImages::GetSpriteByName("icn_winnerluckysevens"), nullptr);
    EXPECT_EQ(DownloadImages::GetSpriteByName("crd_luckysevens"), nullptr);
    EXPECT_EQ(log.Count("No new bundles from server."), 1u);

    std::ofstream(folder.path() / "server" / "content" / "covers.bundle", std::ios::binary)
        << platform::bundles_test::ZipOf({{"crd_luckysevens.png", platform::bundles_test::PngOf(4, 2, 200)}});
    ASSERT_TRUE(StartContent(*paths, backend->BaseUrl())) << ::testing::PrintToString(log.Texts());
    const platform::render::Picture* cover = DownloadImages::GetSpriteByName("crd_luckysevens");
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->width, 4);
    EXPECT_NE(DownloadImages::GetSpriteByName("icn_winnerluckysevens"), nullptr);
    EXPECT_TRUE(fs::exists(paths->DataFolder() / "bundles" / "covers.bundle"));

    // Kept: the start after loads it from the data folder and downloads nothing.
    ASSERT_TRUE(StartContent(*paths, backend->BaseUrl())) << ::testing::PrintToString(log.Texts());
    EXPECT_NE(DownloadImages::GetSpriteByName("crd_luckysevens"), nullptr);
    EXPECT_EQ(log.Count("No new bundles from server."), 2u);
    EXPECT_EQ(log.Count("Downloaded bundle covers.bundle"), 1u);
}

}  // namespace
}  // namespace cards
