#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/net/HttpHeaders.h"
#include "platform/net/HttpMethod.h"

namespace platform::net {

struct HttpRequest {
    static constexpr std::chrono::milliseconds kDefaultTimeout{std::chrono::seconds(30)};

    HttpMethod method = HttpMethod::Get;
    std::string url;
    HttpHeaders headers;
    // Bytes, not text: a picture upload is as welcome as JSON.
    std::string body;
    // Covers the whole exchange, from resolving the host to the last byte of the answer. Zero or less
    // means the default: no request may wait forever.
    std::chrono::milliseconds timeout = kDefaultTimeout;
    // The most bytes of answer body taken; a longer answer fails as a transport failure that says so.
    // Zero: no bound.
    size_t maxBodyBytes = 0;

    std::chrono::milliseconds EffectiveTimeout() const {
        return timeout > std::chrono::milliseconds::zero() ? timeout : kDefaultTimeout;
    }

    static HttpRequest Get(std::string url) {
        HttpRequest request;
        request.url = std::move(url);
        return request;
    }

    static HttpRequest Post(std::string url, std::string body, std::string contentType) {
        HttpRequest request;
        request.method = HttpMethod::Post;
        request.url = std::move(url);
        request.body = std::move(body);
        request.headers.Set("Content-Type", std::move(contentType));
        return request;
    }
};

}  // namespace platform::net
