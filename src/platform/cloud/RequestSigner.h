#pragma once

#include <functional>

#include "platform/core/Result.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace platform::cloud {

// Makes a backend request acceptable to the service (credentials and signature headers) just before it
// is sent. Signing may have to fetch credentials first, so it finishes through `done`, on the main
// thread, now or later; a failure is handed on to the caller as a network error.
class RequestSigner {
  public:
    using Done = std::function<void(Result<net::HttpRequest> signedRequest)>;

    RequestSigner() = default;
    RequestSigner(const RequestSigner&) = delete;
    RequestSigner& operator=(const RequestSigner&) = delete;
    virtual ~RequestSigner() = default;

    virtual void Sign(net::HttpRequest request, Done done) = 0;
    // The service refused a signed request (`refusal`, status 403); true when the signer changed what
    // made it refuse (its clock, its keys), so that the request is worth signing and sending once more.
    virtual bool Recover(const net::HttpResponse& /*refusal*/) { return false; }
};

// Sends requests as they are: the development backend takes them unsigned.
class UnsignedRequests final : public RequestSigner {
  public:
    void Sign(net::HttpRequest request, Done done) override { done(std::move(request)); }
};

}  // namespace platform::cloud
