/*
 * Runs the content download component over real folders and a scripted HTTP client, and checks
 * which copy of a bundle ends up in use, what is kept on disk and what is requested. A test puts
 * shipped bundles, earlier downloads and server answers into a ContentRig, calls Start to run the
 * component for a number of frames, and then looks at the registered pictures, the files, the log
 * and the requests. Restart stands for the next start of the app: the folders stay, while the
 * world and the HTTP client are new. Pictures, checksums and loaded bundles are read from the
 * component's statics.
 */
#include "cards/DownloadImages.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bundles/BundleBytes.h"
#include "platform/bundles/BundleChecksum.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/AssetRequestClient.h"
#include "platform/net/ScriptedHttpClient.h"
#include "platform/net/ScriptedNetworkReachability.h"
#include "platform/render/ArtworkCatalog.h"
#include "platform/storage/TemporaryFolder.h"

namespace cards {
namespace {

namespace fs = std::filesystem;
using platform::bundles::BundleChecksum;
using platform::bundles_test::PngOf;
using platform::bundles_test::ZipOf;
using platform::net::HttpRequest;
using platform::net::HttpResponse;

constexpr const char* kServer = "http://content.test";
const std::string kServerList = std::string(kServer) + "/android/bundlesDebug.txt";

std::string ServerUrl(const std::string& name) {
    return std::string(kServer) + "/android/" + name;
}

// A bundle with the card "gold"'s cover in one shade of red, so a test sees which copy is in use.
std::string GoldBundle(uint8_t red) {
    // The shade works as a version number: GoldRed() reads it back, so the tests ship 10, serve 20
    // and see from one number which copy won.
    return ZipOf({{"crd_gold.png", PngOf(2, 2, red)}});
}

// One line of a bundle list, the name and the checksum of the bytes separated by a space. Passing
// other bytes under the same name is how a test makes a bundle look changed.
std::string Record(const std::string& name, const std::string& bytes) {
    return name + " " + BundleChecksum(bytes) + "\n";
}

// Counts the raises of the three completion events while it lives.
struct PhaseEvents {
    // The counters follow the phases in the order in which the connections below name them:
    // earlier downloads, shipped bundles, server bundles. The handlers capture `this`, so the
    // object must stay where it was built, which is why the rig holds it by pointer.
    int updated = 0;
    int shipped = 0;
    int server = 0;
    platform::Connection a = DownloadImages::OnUpdatedImagesLoaded.Connect([this] { ++updated; });
    platform::Connection b = DownloadImages::OnDefaultImagesLoaded.Connect([this] { ++shipped; });
    platform::Connection c = DownloadImages::OnServerImagesLoaded.Connect([this] { ++server; });
};

// A device with an assets folder and a data folder on disk, and a content server whose files a test
// sets. Restart() is the app started again on the same folders.
class ContentRig {
  public:
    ContentRig() {
        // Only the assets folder is made up front. The download folder does not exist until a test
        // or the component writes to it.
        fs::create_directories(scratch_ / "assets");
        Restart();
    }
    ~ContentRig() {
        // The client was built on the world's main thread queue, so it goes before the world does.
        http_.reset();
        world_.reset();
    }

    // The new client and the new event counters start at zero, so counts after a restart cover the
    // new run alone. The log, the server's answers, the network and the folders carry over; a
    // message logged before the restart is still found afterwards.
    void Restart() {
        http_.reset();
        world_ = std::make_unique<platform::World>();
        http_ = std::make_unique<platform::net::ScriptedHttpClient>(world_->mainThreadQueue());
        http_->SetResponder([this](const HttpRequest& request) { return Serve(request.url); });
        events_ = std::make_unique<PhaseEvents>();
    }

    // Meant to be called once per world, since every call adds another content object. The fields
    // are set within the activation batch because AddComponent returns before they can be filled
    // in. The default of 120 frames is 2 s of game time. The returned reference ends with the next
    // Restart.
    DownloadImages& Start(int frames = 120, const std::string& serverUrl = kServer) {
        world_->BeginActivationBatch();
        auto& content = world_->CreateObject("Content").AddComponent<DownloadImages>();
        content._serverURL = serverUrl;
        content.http = http_.get();
        content.reachability = &network;
        content.downloadFolder = DownloadFolder();
        world_->EndActivationBatch();
        world_->RunFrames(frames, 1.0 / 60);
        return content;
    }

    void Ship(const std::string& name, const std::string& bytes) { Write(scratch_ / "assets" / name, bytes); }
    void WriteDownloaded(const std::string& name, const std::string& bytes) {
        Write(DownloadFolder() / name, bytes);
    }
    std::string Downloaded(const std::string& name) const { return Read(DownloadFolder() / name); }
    bool HasDownloaded(const std::string& name) const { return fs::exists(DownloadFolder() / name); }
    fs::path DownloadFolder() const { return scratch_ / "data" / DownloadImages::kDownloadFolderName; }

    // The red of the picture registered as the gold cover, or -1 when there is none.
    static int GoldRed() {
        // The first byte of the first pixel. -1 lies outside the range of a byte, so a missing
        // cover cannot be mistaken for a black one.
        const platform::render::Picture* cover = DownloadImages::GetSpriteByName("crd_gold");
        return cover ? cover->pixels[0] : -1;
    }

    platform::World& world() { return *world_; }
    platform::net::ScriptedHttpClient& http() { return *http_; }
    PhaseEvents& events() { return *events_; }

    // Keyed by the complete URL; an address without an entry is answered with 404.
    std::map<std::string, HttpResponse> server;
    platform::net::ScriptedNetworkReachability network{true};
    platform::log::Capture log;

  private:
    HttpResponse Serve(const std::string& url) const {
        if (platform::net::AssetRequestClient::IsAssetUrl(url)) {
            const fs::path file = scratch_ / "assets" / url.substr(std::string("asset:///").size());
            return fs::exists(file) ? HttpResponse::WithStatus(200, Read(file))
                                    : HttpResponse::WithStatus(404);
        }
        auto found = server.find(url);
        return found != server.end() ? found->second : HttpResponse::WithStatus(404);
    }

    static void Write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read right after.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string Read(const fs::path& file) {
        // A file that cannot be opened reads as an empty string, so tests use HasDownloaded to
        // tell a missing file from an empty one.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    platform::storage_test::TemporaryFolder scratch_;
    std::unique_ptr<platform::World> world_;
    std::unique_ptr<platform::net::ScriptedHttpClient> http_;
    std::unique_ptr<PhaseEvents> events_;
};

TEST(DownloadImagesTest, ServerListEqualToTheShippedOneDownloadsNothing) {
    ContentRig rig;
    const std::string gold = GoldBundle(10);
    rig.Ship("bundles.txt", Record("gold.bundle", gold));
    rig.Ship("gold.bundle", gold);
    // Both lists name the same checksum, which is what tells the component that it already holds
    // this bundle.
    rig.server[kServerList] = HttpResponse::WithStatus(200, Record("gold.bundle", gold));

    DownloadImages& content = rig.Start();

    EXPECT_EQ(ContentRig::GoldRed(), 10);
    // A loaded picture has to arrive in two places, the component's own sprites and the artwork
    // catalog of the world.
    EXPECT_TRUE(platform::render::ArtworkCatalog::Of(rig.world()).Find("crd_gold").picture);
    EXPECT_EQ(DownloadImages::CurrentCRCs.at("gold.bundle"), BundleChecksum(gold));
    EXPECT_EQ(rig.http().CountRequestsTo(ServerUrl("gold.bundle")), 0u);
    EXPECT_TRUE(rig.log.Contains("No new bundles from server."));
    EXPECT_EQ(rig.events().updated, 1);
    EXPECT_EQ(rig.events().shipped, 1);
    // The server phase ends with its event even when there was nothing to fetch.
    EXPECT_EQ(rig.events().server, 1);
    EXPECT_EQ(content.pendingLoads, 0);
    // The list of downloads is not created until something has been downloaded.
    EXPECT_FALSE(rig.HasDownloaded(DownloadImages::kDownloadedListName));
}

TEST(DownloadImagesTest, BundleReplacedAfterAChecksumChangeIsKeptAcrossARestart) {
    ContentRig rig;
    const std::string shipped = GoldBundle(10);
    const std::string served = GoldBundle(20);
    const std::string silver = ZipOf({{"crd_silver.png", PngOf(1, 1, 5)}});
    rig.Ship("bundles.txt", Record("silver.bundle", silver) + Record("gold.bundle", shipped));
    rig.Ship("gold.bundle", shipped);
    rig.Ship("silver.bundle", silver);
    // Silver has the same checksum in both lists while gold does not, so gold alone is due for
    // download.
    rig.server[kServerList] =
        HttpResponse::WithStatus(200, Record("silver.bundle", silver) + Record("gold.bundle", served));
    rig.server[ServerUrl("gold.bundle")] = HttpResponse::WithStatus(200, served);

    // If the slash were kept, the addresses would contain "//android/" and miss the entries in
    // `server`, and the shade would stay at 10.
    rig.Start(120, std::string(kServer) + "/");  // a final '/' names the same server
    EXPECT_EQ(ContentRig::GoldRed(), 20);
    EXPECT_EQ(rig.Downloaded("gold.bundle"), served);
    // Silver came with the app and was not downloaded, so it has no record here.
    EXPECT_EQ(rig.Downloaded(DownloadImages::kDownloadedListName), Record("gold.bundle", served));
    EXPECT_EQ(DownloadImages::CurrentCRCs.at("gold.bundle"), BundleChecksum(served));
    EXPECT_EQ(rig.http().CountRequestsTo(ServerUrl("silver.bundle")), 0u);
    EXPECT_FALSE(rig.log.Contains("No new bundles from server."));

    // The next start loads the downloaded copy, leaves the shipped one alone and finds nothing new.
    rig.Restart();
    rig.Start();
    EXPECT_EQ(ContentRig::GoldRed(), 20);
    // The shipped list still names gold with its old checksum, yet the shipped file is not even
    // requested: the downloaded copy takes its place. Silver has no downloaded copy and is loaded
    // from the assets.
    EXPECT_EQ(rig.http().CountRequestsTo(platform::net::AssetRequestClient::UrlFor("gold.bundle")), 0u);
    EXPECT_EQ(rig.http().CountRequestsTo(platform::net::AssetRequestClient::UrlFor("silver.bundle")), 1u);
    EXPECT_EQ(rig.http().CountRequestsTo(ServerUrl("gold.bundle")), 0u);
    EXPECT_NE(DownloadImages::GetSpriteByName("crd_silver"), nullptr);
    EXPECT_TRUE(rig.log.Contains("No new bundles from server."));
}

TEST(DownloadImagesTest, PhasesEndWhenEveryLoadHasFinishedEvenAFailedOne) {
    ContentRig rig;
    const std::string gold = GoldBundle(30);
    // Covers three ways to fail: a record whose file is gone, a file that is no archive, and below
    // a shipped record whose asset is answered with 404.
    rig.WriteDownloaded(DownloadImages::kDownloadedListName, "missing.bundle 1\nbroken.bundle 2\n");
    rig.WriteDownloaded("broken.bundle", "not an archive");
    rig.Ship("bundles.txt", "gone.bundle 3\n" + Record("gold.bundle", gold));
    rig.Ship("gold.bundle", gold);
    rig.server[kServerList] = HttpResponse::WithStatus(200, "");

    DownloadImages& content = rig.Start();

    EXPECT_EQ(rig.events().updated, 1);
    EXPECT_EQ(rig.events().shipped, 1);
    // Failed loads are counted down like successful ones; otherwise the phases would wait forever
    // for them.
    EXPECT_EQ(content.pendingLoads, 0);
    EXPECT_EQ(ContentRig::GoldRed(), 30);
    for (const char* name : {"missing.bundle", "broken.bundle", "gone.bundle"}) {
        EXPECT_TRUE(
            rig.log.Contains(platform::log::Level::Error, std::string("ERROR loading bundle '") + name))
            << name;
        // The device holds no copy of these, so the server's list would bring them again.
        EXPECT_FALSE(DownloadImages::CurrentCRCs.contains(name)) << name;
        EXPECT_FALSE(DownloadImages::LoadedBundles.contains(name)) << name;
    }
    // An empty list is a valid answer, so it is not asked for again.
    EXPECT_EQ(rig.http().CountRequestsTo(kServerList), 1u);
}

// Whatever is wrong with a download, the copy in use stays, and nothing of the download is kept.
TEST(DownloadImagesTest, RefusedDownloadsLeaveTheContentInUse) {
    const std::string served = GoldBundle(20);
    // One byte over the limit, so the refusal is checked right at its edge.
    std::string oversized(platform::bundles::AssetBundle::kMaxFileBytes + 1, 'x');
    struct Case {
        const char* name;
        HttpResponse answer;
        // The list's checksum; empty: the answer's own.
        std::string listed;
        const char* error;
    };
    // The truncated bundle appears twice because two checks can catch it. With the checksum of the
    // whole file the comparison fails; with the checksum of the bytes as they arrived the
    // comparison passes and the archive reader has to refuse it.
    const std::vector<Case> cases = {
        {"malformed", HttpResponse::WithStatus(200, "not an archive"), "", "no readable ZIP archive"},
        {"truncated, checksum of the whole",
         HttpResponse::WithStatus(200, served.substr(0, served.size() - 30)), BundleChecksum(served),
         "arrived with the checksum"},
        {"truncated, checksum as it arrived",
         HttpResponse::WithStatus(200, served.substr(0, served.size() - 30)), "", "no readable ZIP archive"},
        {"picture that does not decode",
         HttpResponse::WithStatus(200,
                                  ZipOf({{"crd_gold.png", platform::bundles_test::UndecodablePngOf(2, 2)}})),
         "", "does not decode"},
        {"entry leaving its folder",
         HttpResponse::WithStatus(200, ZipOf({{"../crd_gold.png", PngOf(2, 2, 1)}})), "",
         "leaves the archive's folder"},
        {"absolute entry", HttpResponse::WithStatus(200, ZipOf({{"/crd_gold.png", PngOf(2, 2, 1)}})), "",
         "absolute"},
        {"oversized", HttpResponse::WithStatus(200, oversized), "", "at most 67108864"},
        {"server error", HttpResponse::WithStatus(500), BundleChecksum(served), "HTTP 500"},
        {"no connection", HttpResponse::TransportFailure("connection refused by content.test port 80"),
         BundleChecksum(served), "connection refused"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A rig per case gives each one its own folders, so a file kept by one case cannot pass or
        // fail the next.
        ContentRig rig;
        const std::string shipped = GoldBundle(10);
        rig.Ship("bundles.txt", Record("gold.bundle", shipped));
        rig.Ship("gold.bundle", shipped);
        // Listing the checksum of the answer's own body gets a case past the comparison, so that
        // the later check it is named after does the refusing.
        const std::string listed = test.listed.empty() ? BundleChecksum(test.answer.body) : test.listed;
        rig.server[kServerList] = HttpResponse::WithStatus(200, "gold.bundle " + listed + "\n");
        rig.server[ServerUrl("gold.bundle")] = test.answer;

        rig.Start();

        EXPECT_TRUE(rig.log.Contains(platform::log::Level::Error, test.error));
        EXPECT_EQ(ContentRig::GoldRed(), 10);
        // The recorded checksum must stay that of the copy in use. If it moved to the listed one,
        // the next start would take the bundle for up to date and not try again.
        EXPECT_EQ(DownloadImages::CurrentCRCs.at("gold.bundle"), BundleChecksum(shipped));
        EXPECT_FALSE(rig.HasDownloaded("gold.bundle"));
        EXPECT_FALSE(rig.HasDownloaded(DownloadImages::kDownloadedListName));
        EXPECT_EQ(rig.events().server, 1);
    }
}

TEST(DownloadImagesTest, ServerListFailuresAreRetriedOnceTheNetworkIsBackThenGivenUp) {
    ContentRig rig;
    // The length is given because the string would otherwise end at the first zero byte and read
    // "gold.bundle 1", an ordinary record. The 16 bytes are the 15 written characters and the
    // literal's own terminator.
    rig.server[kServerList] = HttpResponse::WithStatus(200, std::string("gold.bundle 1\0\n", 16));
    rig.network.SetReachable(false);
    rig.Start(120);
    // The scripted client answers even though the network is reported as down, so the first
    // request is made and refused. The retries wait for the network, which keeps the count at 1.
    EXPECT_EQ(rig.http().CountRequestsTo(kServerList), 1u);
    EXPECT_TRUE(
        rig.log.Contains(platform::log::Level::Error, "ERROR getting server bundles: the list is refused"));

    rig.network.SetReachable(true);
    rig.world().RunFrames(600, 1.0 / 60);
    // The first request and three retries. The 600 frames are 10 s of game time, enough for the
    // retries to run out.
    EXPECT_EQ(rig.http().CountRequestsTo(kServerList), 4u);
    // Giving up on the list does not count as finishing the server phase, so a listener for that
    // event hears nothing.
    EXPECT_EQ(rig.events().server, 0);
    EXPECT_EQ(DownloadImages::instance->tries, 3);
}

TEST(DownloadImagesTest, ServerRecordsThatAreNoPlainNamesAreSkippedAndOnesWithoutChecksumAlwaysTaken) {
    ContentRig rig;
    const std::string fresh = GoldBundle(40);
    // Of these records just the last is taken. The others climb out of the folder, name a
    // subfolder, or use names that are refused although they contain no path.
    rig.server[kServerList] = HttpResponse::WithStatus(
        200,
        "../evil.bundle 1\nart/x.bundle 2\n..\nupdatedbundles.txt 3\nevil.bundle.partial 4\nfresh.bundle\n");
    // A good bundle waits at this address, so if it is not requested the name is the reason and
    // not a failed answer.
    rig.server[ServerUrl("updatedbundles.txt")] = HttpResponse::WithStatus(200, fresh);
    rig.server[ServerUrl("fresh.bundle")] = HttpResponse::WithStatus(200, fresh);

    rig.Start();
    EXPECT_EQ(ContentRig::GoldRed(), 40);
    // The record keeps its space with nothing after it, as the server listed no checksum.
    EXPECT_EQ(rig.Downloaded(DownloadImages::kDownloadedListName), "fresh.bundle \n");
    for (const auto& request : rig.http().Requests()) {
        EXPECT_EQ(request.url.find("evil"), std::string::npos);
        EXPECT_EQ(request.url.find("x.bundle"), std::string::npos);
        EXPECT_NE(request.url, ServerUrl("updatedbundles.txt"));
    }
    // The bundle and the list of downloads; no leftover of the download lies beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(rig.DownloadFolder()), fs::directory_iterator()), 2);

    rig.Restart();
    rig.Start();
    // Without a checksum there is nothing to compare, so the bundle is fetched again at every
    // start. The client is new since the restart, so the 1 belongs to the second run.
    EXPECT_EQ(rig.http().CountRequestsTo(ServerUrl("fresh.bundle")), 1u);
    EXPECT_EQ(rig.Downloaded(DownloadImages::kDownloadedListName), "fresh.bundle \n");
}

TEST(DownloadImagesTest, RecordingADownloadKeepsTheOtherRecordsInOrder) {
    ContentRig rig;
    const std::string other = ZipOf({{"crd_other.png", PngOf(1, 1, 1)}});
    const std::string served = GoldBundle(50);
    // The gold record stands between two others, so a rewrite that appended it at the end would be
    // noticed. The line "short" does not survive the rewrite.
    rig.WriteDownloaded(
        DownloadImages::kDownloadedListName,
        Record("a.bundle", other) + "short\n" + "gold.bundle 2\n" + Record("z.bundle", other));
    for (const char* name : {"a.bundle", "gold.bundle", "z.bundle"}) {
        // The old gold.bundle holds the picture crd_other like its neighbours, so a gold cover can
        // come from nowhere but the download.
        rig.WriteDownloaded(name, other);
    }
    rig.server[kServerList] = HttpResponse::WithStatus(200, Record("gold.bundle", served));
    rig.server[ServerUrl("gold.bundle")] = HttpResponse::WithStatus(200, served);

    rig.Start();

    EXPECT_EQ(rig.Downloaded(DownloadImages::kDownloadedListName),
              Record("a.bundle", other) + Record("gold.bundle", served) + Record("z.bundle", other));
    EXPECT_EQ(ContentRig::GoldRed(), 50);
    // The replaced bundle counts once, next to a.bundle and z.bundle.
    EXPECT_EQ(DownloadImages::LoadedBundles.size(), 3u);
}

TEST(DownloadImagesTest, UnloadingForgetsTheBundlesPictures) {
    ContentRig rig;
    const std::string gold = GoldBundle(10);
    rig.Ship("bundles.txt", Record("gold.bundle", gold));
    rig.Ship("gold.bundle", gold);
    DownloadImages& content = rig.Start();
    // Makes sure the cover was there first; without this the checks below would also pass if
    // nothing had ever been loaded.
    ASSERT_EQ(ContentRig::GoldRed(), 10);

    // Unloading has to undo all that loading registered: the sprite, the entry in the world's
    // artwork catalog and the record of the loaded bundle.
    content.TryUnload("gold.bundle");
    EXPECT_EQ(DownloadImages::GetSpriteByName("crd_gold"), nullptr);
    EXPECT_FALSE(platform::render::ArtworkCatalog::Of(rig.world()).Find("crd_gold").picture);
    EXPECT_TRUE(DownloadImages::LoadedBundles.empty());
}

}  // namespace
}  // namespace cards
