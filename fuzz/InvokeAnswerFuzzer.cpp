// The reader of the function service's answers to an invoke: status, headers and body as they come
// off the wire (ResponseFromBytes), then the game's error test of the payload.
#include <cstddef>
#include <cstdint>

#include "ResponseFromBytes.h"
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
    const platform::net::HttpResponse response = ResponseFromBytes(data, size);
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
