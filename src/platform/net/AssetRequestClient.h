#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/MainThreadQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpCompletionRegistry.h"
#include "platform/storage/AppPaths.h"

namespace platform::net {

// The read-only assets folder behind the same asynchronous interface as the network, so shipped
// content is read the same way wherever the folder lives. "asset:///bundles.txt" answers 200 with the
// file's bytes, 404 when there is no such file, 400 for a name the folder refuses (see
// AppPaths::ResolveAssetFile) and 405 for any method but GET. The file is read on the main thread
// when the queue delivers the answer.
class AssetRequestClient final : public HttpClient {
  public:
    static constexpr std::string_view kScheme = "asset";

    AssetRequestClient(AppPaths paths, MainThreadQueue& mainThread);
    ~AssetRequestClient() override;
    AssetRequestClient(const AssetRequestClient&) = delete;
    AssetRequestClient& operator=(const AssetRequestClient&) = delete;

    // "asset:///" followed by the name, with characters outside a URL path percent-encoded.
    static std::string UrlFor(std::string_view relativeName);
    static bool IsAssetUrl(std::string_view url);

    size_t RequestsInFlight() const override { return completions_->Count(); }

  protected:
    HttpRequestHandle StartRequest(HttpRequest request, HttpCompletion completion) override;

  private:
    AppPaths paths_;
    MainThreadQueue& mainThread_;
    std::shared_ptr<HttpCompletionRegistry> completions_;
};

}  // namespace platform::net
