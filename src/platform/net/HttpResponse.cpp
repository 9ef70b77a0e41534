/*
 * Builds responses and turns failed ones into a single line of text. An empty transportError marks
 * a response as answered, so the two factories differ in which fields they fill, and ErrorText
 * tests that field before it looks at the status. The phrase table serves both WithStatus and
 * ErrorText, which falls back on it when the server sent no words of its own.
 */
#include "platform/net/HttpResponse.h"

#include <utility>

#include <fmt/format.h>

namespace platform::net {

std::string HttpResponse::ErrorText() const {
    if (!Answered()) {
        return transportError;
    }
    // Statuses below 400 give no text, redirects such as 302 included, although Succeeded is false
    // for them.
    if (statusCode < 400) {
        return {};
    }
    // The view points into reason or at a string literal, so nothing is copied before the text is
    // formatted. With an empty reason, 404 becomes "HTTP 404 Not Found", while 599, which the
    // table lacks, becomes "HTTP 599".
    std::string_view words = reason.empty() ? StandardReasonPhrase(statusCode) : std::string_view(reason);
    if (words.empty()) {
        return fmt::format("HTTP {}", statusCode);
    }
    return fmt::format("HTTP {} {}", statusCode, words);
}

HttpResponse HttpResponse::WithStatus(int statusCode, std::string body) {
    HttpResponse response;
    response.statusCode = statusCode;
    response.reason = std::string(StandardReasonPhrase(statusCode));
    response.body = std::move(body);
    return response;
}

// The cause must not be empty: with an empty transportError, Answered would report an answer with
// status 0.
HttpResponse HttpResponse::TransportFailure(std::string cause) {
    HttpResponse response;
    response.transportError = std::move(cause);
    return response;
}

std::string_view StandardReasonPhrase(int statusCode) {
    switch (statusCode) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 413:
            return "Content Too Large";
        case 415:
            return "Unsupported Media Type";
        case 422:
            return "Unprocessable Content";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return {};
    }
}

}  // namespace platform::net
