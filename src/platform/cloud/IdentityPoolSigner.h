#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cloud/CloudCredentials.h"
#include "platform/cloud/IdentityPoolClient.h"
#include "platform/cloud/RequestSigner.h"

namespace platform::cloud {

// Signs function calls (Signature Version 4, signing name "lambda") with the identity pool's
// temporary keys. The keys are fetched when a call needs them and kept until five minutes before
// they expire; calls that arrive meanwhile wait for the same fetch. The identity is asked for once
// and kept per pool by the credentials; one the pool no longer knows is forgotten and a new one asked
// for, once; a throttled request is tried again after a growing pause; any other failure reaches
// every waiting call.
class IdentityPoolSigner final : public RequestSigner {
  public:
    using CredentialsSource = std::function<std::shared_ptr<CloudCredentials>()>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // Runs `then` on the main thread after the pause; unset, a throttled request is not tried again.
    using Delay = std::function<void(std::chrono::milliseconds pause, std::function<void()> then)>;

    static constexpr const char* kSigningName = "lambda";
    static constexpr std::chrono::minutes kRefreshBeforeExpiry{5};
    static constexpr int kThrottleAttempts = 4;
    static constexpr std::chrono::milliseconds kFirstThrottlePause{250};

    IdentityPoolSigner(std::shared_ptr<IdentityPoolClient> pool, CredentialsSource credentials,
                       Clock clock = &std::chrono::system_clock::now, Delay delay = {});
    ~IdentityPoolSigner() override;

    void Sign(net::HttpRequest request, Done done) override;
    // A refused signature with the service's time: the clock is corrected; unknown or expired keys:
    // they are dropped. Either way the call is worth signing again.
    bool Recover(const net::HttpResponse& refusal) override;

    // Signs with these keys at this time, setting Host, X-Amz-Date and X-Amz-Security-Token.
    static Result<net::HttpRequest> SignWith(net::HttpRequest request, const CloudAccessKeys& keys,
                                             const std::string& region,
                                             std::chrono::system_clock::time_point now);
    // The local clock corrected by what the services' answers said of theirs.
    std::chrono::system_clock::time_point Now() const;

  private:
    struct Waiting {
        net::HttpRequest request;
        Done done;
    };

    bool KeysFresh(const CloudCredentials& credentials) const;
    void Fetch(std::shared_ptr<CloudCredentials> credentials);
    void AskForIdentity(std::shared_ptr<CloudCredentials> credentials, int attempt);
    void AskForKeys(std::shared_ptr<CloudCredentials> credentials, bool identityWasStored, int attempt);
    // Retries a throttled step after its pause; false when it is not to be retried.
    bool RetryLater(const IdentityPoolError& error, int attempt, std::function<void()> retry);
    void NoteServerTime(const std::optional<std::chrono::system_clock::time_point>& serverTime);
    void Finish(const std::shared_ptr<CloudCredentials>& credentials, const std::string& failure);

    std::shared_ptr<IdentityPoolClient> pool_;
    CredentialsSource credentials_;
    Clock clock_;
    Delay delay_;
    std::chrono::system_clock::duration clockOffset_{};
    bool fetching_ = false;
    std::vector<Waiting> waiting_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::cloud
