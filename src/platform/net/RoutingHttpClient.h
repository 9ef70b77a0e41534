#pragma once

#include <memory>

#include "platform/net/HttpClient.h"

namespace platform::net {

// The one HttpClient game code is given: asset addresses ("asset:///...") go to the assets client,
// every other address to the network client. Both are owned, and each keeps its own promise about
// completions, so a handle from either cancels the same way.
class RoutingHttpClient final : public HttpClient {
  public:
    RoutingHttpClient(std::unique_ptr<HttpClient> assets, std::unique_ptr<HttpClient> network);

    size_t RequestsInFlight() const override {
        return assets_->RequestsInFlight() + network_->RequestsInFlight();
    }

  protected:
    HttpRequestHandle StartRequest(HttpRequest request, HttpCompletion completion) override;

  private:
    std::unique_ptr<HttpClient> assets_;
    std::unique_ptr<HttpClient> network_;
};

}  // namespace platform::net
