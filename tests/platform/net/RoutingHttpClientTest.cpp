/*
 * Checks that one client can stand in front of two others and choose between them by the address
 * of each request. The first test puts recorders behind the router and compares which addresses
 * reached which side. The second puts the asset client and the curl client behind it, gives them a
 * temporary folder and a loopback server, and drains one queue until both answers are in.
 */
#include "platform/net/RoutingHttpClient.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/AssetRequestClient.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/HttpTestServer.h"
#include "platform/net/QueuePumping.h"
#include "platform/storage/TemporaryFolder.h"

namespace platform::net {
namespace {

// Remembers where requests went; answers nothing.
class RecordingClient final : public HttpClient {
  public:
    // Keeps a reference, so the test can still read the list after the router has taken ownership
    // of the client.
    explicit RecordingClient(std::vector<std::string>& sent) : sent_(sent) {}

    // Counts what was sent: nothing is ever answered.
    size_t RequestsInFlight() const override { return sent_.size(); }

  protected:
    HttpRequestHandle StartRequest(HttpRequest request, HttpCompletion) override {
        sent_.push_back(request.url);
        return {};
    }

  private:
    std::vector<std::string>& sent_;
};

TEST(RoutingHttpClient, AssetAddressesGoToTheAssetsAndTheRestToTheNetwork) {
    std::vector<std::string> assets;
    std::vector<std::string> network;
    RoutingHttpClient router(std::make_unique<RecordingClient>(assets),
                             std::make_unique<RecordingClient>(network));
    EXPECT_EQ(router.RequestsInFlight(), 0U);
    for (const char* url : {"asset:///bundles.txt", "http://127.0.0.1:1/config1.0.0.json",
                            "ASSET:///cards.json", "https://content.test/android/asset:///x", ""}) {
        router.Send(HttpRequest::Get(url), nullptr);
    }
    EXPECT_EQ(assets, (std::vector<std::string>{"asset:///bundles.txt", "ASSET:///cards.json"}));
    EXPECT_EQ(network, (std::vector<std::string>{"http://127.0.0.1:1/config1.0.0.json",
                                                 "https://content.test/android/asset:///x", ""}));
    // The router adds up both clients: 2 + 3 = 5.
    EXPECT_EQ(router.RequestsInFlight(), 5U);
}

TEST(RoutingHttpClient, BothKindsAnswerThroughOneQueue) {
    storage_test::TemporaryFolder scratch;
    ASSERT_TRUE(scratch.Ok());
    std::filesystem::create_directories(scratch / "assets");
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // client reads it.
    std::ofstream(scratch / "assets" / "bundles.txt") << "cards 1a2b\n";
    Result<AppPaths> paths = AppPaths::Create(scratch / "data", scratch / "assets");
    ASSERT_TRUE(paths) << paths.error().message;

    // Declared before the router, so it is destroyed after the clients that post to it.
    MainThreadQueue queue;
    testing::HttpTestServer server;
    RoutingHttpClient router(std::make_unique<AssetRequestClient>(*paths, queue),
                             std::make_unique<CurlHttpClient>(queue));
    std::optional<HttpResponse> asset;
    std::optional<HttpResponse> web;
    router.Send(HttpRequest::Get("asset:///bundles.txt"), [&](HttpResponse response) { asset = response; });
    router.Send(HttpRequest::Get(server.Url("/text")), [&](HttpResponse response) { web = response; });
    ASSERT_TRUE(testing::DrainUntil(queue, [&] { return asset && web; }));
    EXPECT_EQ(asset->body, "cards 1a2b\n");
    EXPECT_EQ(web->body, testing::HttpTestServer::kText);
}

}  // namespace
}  // namespace platform::net
