/*
 * Exercises a client that serves files of the assets folder through the same request and response
 * types as HTTP. The fixture builds a real folder tree, and a request's answer goes through the
 * main thread queue, so a test must drain that queue to see it. Covered are the mapping from
 * address to status, the error texts, delivery and cancelling, and the building of addresses from
 * file names.
 */
#include "platform/net/AssetRequestClient.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/QueuePumping.h"
#include "platform/storage/TemporaryFolder.h"

namespace platform::net {
namespace {

// A scratch folder holding an assets folder, a data folder and, beside them, a file the assets must
// never reach:
//   outside.txt   assets/bundles.txt   assets/cards/card one.bin   data/
class AssetRequestClientTest : public ::testing::Test {
  protected:
    // The folders have to exist before the files are written, because an ofstream creates no
    // directories. The client is emplaced last since it needs the finished paths.
    void SetUp() override {
        ASSERT_TRUE(scratch_.Ok());
        std::filesystem::create_directories(scratch_ / "assets" / "cards");
        Write(scratch_ / "outside.txt", "secret");
        Write(scratch_ / "assets" / "bundles.txt", kBundles);
        Write(scratch_ / "assets" / "cards" / "card one.bin", kCardBytes);
        Result<AppPaths> paths = AppPaths::Create(scratch_ / "data", scratch_ / "assets");
        ASSERT_TRUE(paths) << paths.error().message;
        client_.emplace(*paths, queue_);
    }

    // Binary mode keeps line ends unchanged, and the temporary stream closes the file at the end
    // of the statement, before anyone reads it.
    static void Write(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // The handle stays alive in this frame until the wait is over. A missing answer is reported by
    // EXPECT, as ASSERT cannot be used in a function that returns a value, and the caller then
    // gets an empty optional.
    std::optional<HttpResponse> Fetch(HttpRequest request) {
        std::optional<HttpResponse> answer;
        HttpRequestHandle handle =
            client_->Send(std::move(request), [&](HttpResponse response) { answer = response; });
        EXPECT_TRUE(testing::DrainUntil(queue_, [&] { return answer.has_value(); }));
        return answer;
    }

    static inline const std::string kBundles = "cards 1a2b\nreels 3c4d\n";
    // The length is given because the bytes contain nulls: without it the string would end after
    // the first 4 of its 10 bytes.
    static inline const std::string kCardBytes = std::string("PK\x03\x04\0\0card", 10);

    storage_test::TemporaryFolder scratch_;
    MainThreadQueue queue_;
    std::optional<AssetRequestClient> client_;
};

TEST_F(AssetRequestClientTest, AnswersByAddress) {
    struct Case {
        std::string url;
        int status;
        std::string body;  // checked for 200 only
    };
    const std::vector<Case> cases = {
        // Files in the folder, however the address spells them.
        {"asset:///bundles.txt", 200, kBundles},
        {"ASSET:///bundles.txt", 200, kBundles},
        {"asset:///cards/card%20one.bin", 200, kCardBytes},
        {"asset:///bundles.txt?version=2#top", 200, kBundles},
        // Not there, or not a file.
        {"asset:///missing.txt", 404, ""},
        {"asset:///cards", 404, ""},
        // Ways out of the folder, plain, encoded or absolute.
        {"asset:///../outside.txt", 400, ""},
        {"asset:///%2E%2E/outside.txt", 400, ""},
        {"asset:////etc/passwd", 400, ""},
        // Not an address of this folder at all, or one that names nothing.
        {"asset://host/bundles.txt", 400, ""},
        {"asset:///", 400, ""},
        {"asset:///bundles%2", 400, ""},
        {"asset:///bundles.txt%00.png", 400, ""},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.url);
        std::optional<HttpResponse> response = Fetch(HttpRequest::Get(expected.url));
        ASSERT_TRUE(response.has_value());
        EXPECT_TRUE(response->Answered());
        EXPECT_EQ(response->statusCode, expected.status) << response->ErrorText();
        if (expected.status == 200) {
            EXPECT_EQ(response->body, expected.body);
            EXPECT_EQ(response->ErrorText(), "");
        } else {
            EXPECT_EQ(response->body.find("secret"), std::string::npos);
            EXPECT_FALSE(response->ErrorText().empty());
        }
    }
}

TEST_F(AssetRequestClientTest, ErrorTextsSayWhatWentWrong) {
    EXPECT_EQ(Fetch(HttpRequest::Get("asset:///missing.txt"))->ErrorText(),
              "HTTP 404 Not Found: no asset \"missing.txt\" in the assets folder");
    EXPECT_EQ(Fetch(HttpRequest::Get("asset:///../outside.txt"))->ErrorText(),
              "HTTP 400 Bad Request: refusing file name \"../outside.txt\" in the assets folder: it has a "
              "\"..\" part");
    std::optional<HttpResponse> post = Fetch(HttpRequest::Post("asset:///bundles.txt", "x", "text/plain"));
    EXPECT_EQ(post->statusCode, 405);
    EXPECT_EQ(post->headers.Get("Allow"), "GET");
}

TEST_F(AssetRequestClientTest, AnswersOnlyWhenTheQueueIsDrainedAndNeverWhenCancelled) {
    int calls = 0;
    HttpRequestHandle handle =
        client_->Send(HttpRequest::Get("asset:///bundles.txt"), [&](HttpResponse) { ++calls; });
    EXPECT_EQ(calls, 0);
    queue_.Drain();
    EXPECT_EQ(calls, 1);
    handle.Cancel();

    int unwantedCalls = 0;
    // The handle is cancelled before the queue is drained. The request after it keeps its handle
    // but loses its client, and neither may be called back.
    client_->Send(HttpRequest::Get("asset:///bundles.txt"), [&](HttpResponse) { ++unwantedCalls; }).Cancel();
    HttpRequestHandle orphan =
        client_->Send(HttpRequest::Get("asset:///bundles.txt"), [&](HttpResponse) { ++unwantedCalls; });
    client_.reset();
    queue_.Drain();
    EXPECT_EQ(unwantedCalls, 0);
    orphan.Cancel();
}

TEST_F(AssetRequestClientTest, UrlForReachesTheFileItNames) {
    EXPECT_EQ(AssetRequestClient::UrlFor("cards/card one.bin"), "asset:///cards/card%20one.bin");
    EXPECT_EQ(AssetRequestClient::UrlFor("a%b#c?d"), "asset:///a%25b%23c%3Fd");
    // Non-ASCII text is escaped byte by byte, so the two UTF-8 bytes of é become two escapes.
    EXPECT_EQ(AssetRequestClient::UrlFor("\xc3\xa9"), "asset:///%C3%A9");
    for (const std::string name : {"bundles.txt", "cards/card one.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Fetch(HttpRequest::Get(AssetRequestClient::UrlFor(name)))->statusCode, 200);
    }

    EXPECT_TRUE(AssetRequestClient::IsAssetUrl("asset:///bundles.txt"));
    EXPECT_TRUE(AssetRequestClient::IsAssetUrl("Asset:bundles.txt"));
    // The scheme has to match as a whole up to the colon; a shared beginning is not enough.
    EXPECT_FALSE(AssetRequestClient::IsAssetUrl("assets:///bundles.txt"));
    EXPECT_FALSE(AssetRequestClient::IsAssetUrl("http://example.test/asset:///x"));
}

}  // namespace
}  // namespace platform::net
