// The readers of the identity pool's answers: an identity id, temporary keys with their expiry, an
// error with its type, and the Date header they carry, from answers as they come off the wire
// (ResponseFromBytes).
#include <cstddef>
#include <cstdint>

#include "ResponseFromBytes.h"
#include "platform/cloud/IdentityPoolClient.h"
#include "platform/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::log::SetTerminal(false);
    platform::log::SetMinimumLevel(platform::log::Level::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    using platform::cloud::IdentityPoolClient;
    const platform::net::HttpResponse response = ResponseFromBytes(data, size);
    (void)IdentityPoolClient::ReadIdentityId(response);
    (void)IdentityPoolClient::ReadCredentials(response);
    (void)IdentityPoolClient::ReadError(response).Describe();
    if (const auto date = response.headers.Get("Date")) {
        (void)IdentityPoolClient::ParseHttpDate(*date);
    }
    return 0;
}
