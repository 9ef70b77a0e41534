#pragma once

#include "platform/net/HttpResponse.h"

namespace platform::cloud::testing {

// One answer that serves both identity-pool operations, for a scripted network standing at the pool's
// address: an identity, and keys that stay fresh for the rest of the century.
inline net::HttpResponse StandingIdentityPoolAnswer() {
    return net::HttpResponse::WithStatus(
        200, R"({"IdentityId":"eu-west-2:00000000-0000-4000-8000-0000000000aa",)"
             R"("Credentials":{"AccessKeyId":"ASIATESTKEY","SecretKey":"test-secret",)"
             R"("SessionToken":"test-token","Expiration":4.0E9}})");
}

}  // namespace platform::cloud::testing
