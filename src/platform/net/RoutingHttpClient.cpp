/*
 * Forwards each request to one of two owned clients, chosen by its address, and returns that
 * client's own handle.
 */
#include "platform/net/RoutingHttpClient.h"

#include <cassert>
#include <utility>

#include "platform/net/AssetRequestClient.h"

namespace platform::net {

RoutingHttpClient::RoutingHttpClient(std::unique_ptr<HttpClient> assets, std::unique_ptr<HttpClient> network)
    : assets_(std::move(assets)), network_(std::move(network)) {
    assert(assets_ && network_);
}

HttpRequestHandle RoutingHttpClient::StartRequest(HttpRequest request, HttpCompletion completion) {
    // Chosen before the request is moved on, because the test reads its url.
    HttpClient& target = AssetRequestClient::IsAssetUrl(request.url) ? *assets_ : *network_;
    return target.Send(std::move(request), std::move(completion));
}

}  // namespace platform::net
