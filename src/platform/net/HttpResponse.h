#pragma once

#include <string>
#include <string_view>

#include "platform/net/HttpHeaders.h"

namespace platform::net {

// Either an answer (any status, 404 and 500 included) or a transport failure: then statusCode is 0,
// headers and body are empty and transportError says why ("connection refused by 127.0.0.1 port
// 8080", "timed out after 30 s", "could not resolve host example.invalid").
struct HttpResponse {
    int statusCode = 0;
    // The status line's own words ("Not Found"); empty when the server sent none, as HTTP/2 never does.
    std::string reason;
    HttpHeaders headers;
    // Bytes, not necessarily text: pictures and bundles arrive here as they were sent.
    std::string body;
    std::string transportError;

    bool Answered() const { return transportError.empty(); }
    bool Succeeded() const { return Answered() && statusCode >= 200 && statusCode < 300; }

    // Empty unless the request failed: the transport failure, or for an error status (400 and up)
    // "HTTP 404 Not Found". Callers log this text as the request's error, whichever way it failed.
    std::string ErrorText() const;

    // An answer with the usual reason phrase, for doubles and local answers.
    static HttpResponse WithStatus(int statusCode, std::string body = {});
    static HttpResponse TransportFailure(std::string cause);
};

// The usual phrase for a status code ("Not Found" for 404), or an empty text for an unusual code.
std::string_view StandardReasonPhrase(int statusCode);

}  // namespace platform::net
