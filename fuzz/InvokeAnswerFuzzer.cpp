// The reader of the function service's answers to an invoke: status, headers and body as they come
// off the wire, then the game's error test of the payload. Input: two bytes of status, header lines
// "Name: value" up to an empty line, then the body.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cloud/LambdaInvokeClient.h"
#include "platform/json/ErrorMessage.h"
#include "platform/log/Log.h"
#include "platform/net/HttpResponse.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::log::SetTerminal(false);
    platform::log::SetMinimumLevel(platform::log::Level::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    platform::net::HttpResponse response;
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
    const auto result = platform::cloud::LambdaInvokeClient::Interpret(response);
    if (!result) {
        (void)platform::cloud::CloudFunctionClient::IsThrottled(result.error().message);
        return 0;
    }
    if (platform::json::ContainsErrorMessage(result->payload)) {
        (void)platform::json::ReadErrorMessage(result->payload);
    }
    return 0;
}
