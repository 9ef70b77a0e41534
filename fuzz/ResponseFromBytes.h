#pragma once

// An HTTP answer as it comes off the wire, from a fuzzer's bytes: two bytes of status, header lines
// "Name: value" up to an empty line (a line without a colon is the reason), then the body.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/HttpResponse.h"

inline platform::net::HttpResponse ResponseFromBytes(const uint8_t* data, size_t size) {
    platform::net::HttpResponse response;
    if (size < 2) {
        return response;
    }
    response.statusCode = (data[0] << 8 | data[1]) % 600;
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty()) {
            break;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            response.reason = std::string(line);
            continue;
        }
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') {
            value.remove_prefix(1);
        }
        response.headers.Add(std::string(line.substr(0, colon)), std::string(value));
    }
    response.body = std::string(rest);
    return response;
}
