#include "platform/cloud/IdentityPoolSigner.h"

#include <ctime>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/cloud/SignatureV4.h"
#include "platform/log/Log.h"

namespace platform::cloud {

namespace {

using TimePoint = std::chrono::system_clock::time_point;

std::string AmzDate(TimePoint time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

std::string RefusalType(const net::HttpResponse& response) {
    std::string type = response.headers.Get("x-amzn-ErrorType").value_or("");
    if (const auto colon = type.find(':'); colon != std::string::npos) {
        type.erase(colon);
    }
    return type;
}

}  // namespace

IdentityPoolSigner::IdentityPoolSigner(std::shared_ptr<IdentityPoolClient> pool,
                                       CredentialsSource credentials, Clock clock, Delay delay)
    : pool_(std::move(pool)),
      credentials_(std::move(credentials)),
      clock_(clock ? std::move(clock) : Clock(&std::chrono::system_clock::now)),
      delay_(std::move(delay)) {}

IdentityPoolSigner::~IdentityPoolSigner() = default;

TimePoint IdentityPoolSigner::Now() const {
    return clock_() + clockOffset_;
}

Result<net::HttpRequest> IdentityPoolSigner::SignWith(net::HttpRequest request, const CloudAccessKeys& keys,
                                                      const std::string& region, TimePoint now) {
    const std::string_view url = request.url;
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) {
        return Error{fmt::format("'{}' is not an address with a host", request.url)};
    }
    const size_t hostStart = scheme + 3;
    const size_t pathStart = std::min(url.find('/', hostStart), url.size());
    const std::string host(url.substr(hostStart, std::min(url.find('?', hostStart), pathStart) - hostStart));
    if (host.empty()) {
        return Error{fmt::format("'{}' is not an address with a host", request.url)};
    }
    const std::string_view target = pathStart < url.size() ? url.substr(pathStart) : std::string_view("/");
    const size_t question = target.find('?');

    // What is signed is what is sent: the host is written out rather than left to the transport.
    request.headers.Set("Host", host);
    const std::string amzDate = AmzDate(now);
    request.headers.Set("X-Amz-Date", amzDate);
    request.headers.Set("X-Amz-Security-Token", keys.sessionToken);
    request.headers.Remove("Authorization");

    SigningInput input;
    input.method = std::string(net::HttpMethodName(request.method));
    input.path = std::string(target.substr(0, question));
    input.query =
        question == std::string_view::npos ? std::string() : std::string(target.substr(question + 1));
    for (const auto& [name, value] : request.headers) {
        input.headers.emplace_back(name, value);
    }
    input.body = request.body;
    const auto parts =
        SignatureV4::Sign(input, SignatureV4::SignableHeaderNames(input), keys.accessKeyId, keys.secretKey,
                          {.region = region, .service = kSigningName, .amzDate = amzDate});
    request.headers.Set("Authorization", parts.authorization);
    return request;
}

bool IdentityPoolSigner::KeysFresh(const CloudCredentials& credentials) const {
    const auto& keys = credentials.AccessKeys();
    return keys && Now() + kRefreshBeforeExpiry < keys->expiration;
}

void IdentityPoolSigner::Sign(net::HttpRequest request, Done done) {
    std::shared_ptr<CloudCredentials> credentials = credentials_ ? credentials_() : nullptr;
    if (!credentials) {
        done(Error{"no identity-pool credentials are set"});
        return;
    }
    if (KeysFresh(*credentials)) {
        done(SignWith(std::move(request), *credentials->AccessKeys(), credentials->Region(), Now()));
        return;
    }
    waiting_.push_back({std::move(request), std::move(done)});
    if (!fetching_) {
        Fetch(std::move(credentials));
    }
}

void IdentityPoolSigner::Fetch(std::shared_ptr<CloudCredentials> credentials) {
    fetching_ = true;
    if (auto stored = credentials->IdentityId()) {
        AskForKeys(std::move(credentials), true, 0);
    } else {
        AskForIdentity(std::move(credentials), 0);
    }
}

void IdentityPoolSigner::AskForIdentity(std::shared_ptr<CloudCredentials> credentials, int attempt) {
    std::weak_ptr<const void> alive = alive_;
    pool_->GetId(credentials->IdentityPoolId(), credentials->Logins(),
                 [this, alive, credentials, attempt](Result<std::string, IdentityPoolError> identityId) {
                     if (alive.expired()) {
                         return;
                     }
                     if (!identityId) {
                         NoteServerTime(identityId.error().serverTime);
                         if (!RetryLater(identityId.error(), attempt, [this, credentials, attempt] {
                                 AskForIdentity(credentials, attempt + 1);
                             })) {
                             Finish(credentials, "GetId failed: " + identityId.error().Describe());
                         }
                         return;
                     }
                     credentials->SetIdentityId(identityId.value());
                     AskForKeys(credentials, false, 0);
                 });
}

void IdentityPoolSigner::AskForKeys(std::shared_ptr<CloudCredentials> credentials, bool identityWasStored,
                                    int attempt) {
    std::weak_ptr<const void> alive = alive_;
    const std::string identityId = credentials->IdentityId().value_or("");
    auto sentLogins = credentials->Logins();
    pool_->GetCredentialsForIdentity(
        identityId, sentLogins,
        [this, alive, credentials, identityWasStored, attempt,
         sentLogins](Result<IssuedCredentials, IdentityPoolError> issued) {
            if (alive.expired()) {
                return;
            }
            if (!issued) {
                const IdentityPoolError& error = issued.error();
                NoteServerTime(error.serverTime);
                if (error.type == "NotAuthorizedException" && credentials->Logins() != sentLogins) {
                    // A sign-in finished while the keys were asked for without its token: ask with it.
                    log::Info("cloud: a login arrived while keys were asked for; asking again with it");
                    AskForKeys(credentials, identityWasStored, attempt);
                    return;
                }
                if (error.type == "ResourceNotFoundException" && identityWasStored) {
                    // The pool no longer knows the identity this device kept: a new one, once.
                    log::Info("cloud: the stored identity is unknown to the pool; asking for a new one");
                    credentials->ClearIdentityCache();
                    AskForIdentity(credentials, 0);
                    return;
                }
                if (!RetryLater(error, attempt, [this, credentials, identityWasStored, attempt] {
                        AskForKeys(credentials, identityWasStored, attempt + 1);
                    })) {
                    Finish(credentials, "GetCredentialsForIdentity failed: " + error.Describe());
                }
                return;
            }
            NoteServerTime(issued->serverTime);
            credentials->SetAccessKeys(std::move(issued->keys));
            Finish(credentials, {});
        });
}

bool IdentityPoolSigner::RetryLater(const IdentityPoolError& error, int attempt,
                                    std::function<void()> retry) {
    if (error.type != "TooManyRequestsException" || !delay_ || attempt + 1 >= kThrottleAttempts) {
        return false;
    }
    const auto pause = kFirstThrottlePause * (1 << attempt);
    log::Info("cloud: the identity pool is throttling; trying again in {} ms", pause.count());
    std::weak_ptr<const void> alive = alive_;
    delay_(pause, [alive, retry = std::move(retry)] {
        if (!alive.expired()) {
            retry();
        }
    });
    return true;
}

void IdentityPoolSigner::NoteServerTime(const std::optional<TimePoint>& serverTime) {
    if (serverTime.has_value()) {
        const TimePoint server = serverTime.value();
        clockOffset_ = server - clock_();
    }
}

void IdentityPoolSigner::Finish(const std::shared_ptr<CloudCredentials>& credentials,
                                const std::string& failure) {
    fetching_ = false;
    std::vector<Waiting> waiting;
    waiting.swap(waiting_);
    if (!failure.empty()) {
        log::Warning("cloud: no keys from the identity pool: {}", failure);
    }
    for (auto& call : waiting) {
        if (!failure.empty() || !credentials->AccessKeys()) {
            call.done(Error{failure.empty() ? "the identity pool gave no keys" : failure});
        } else {
            call.done(
                SignWith(std::move(call.request), *credentials->AccessKeys(), credentials->Region(), Now()));
        }
    }
}

bool IdentityPoolSigner::Recover(const net::HttpResponse& refusal) {
    if (refusal.statusCode != 403) {
        return false;
    }
    const std::string type = RefusalType(refusal);
    std::optional<TimePoint> serverTime;
    if (const auto date = refusal.headers.Get("Date")) {
        serverTime = IdentityPoolClient::ParseHttpDate(*date);
    }
    if (type == "InvalidSignatureException") {
        const std::string body = refusal.body;
        // Only a refusal over the time is mended by the service's clock.
        if (serverTime && (body.find("Signature expired") != std::string::npos ||
                           body.find("Signature not yet current") != std::string::npos)) {
            NoteServerTime(serverTime);
            log::Info("cloud: the clock differs from the service's; signing again by its time");
            return true;
        }
        return false;
    }
    if (type == "ExpiredTokenException" || type == "UnrecognizedClientException") {
        NoteServerTime(serverTime);
        if (auto credentials = credentials_ ? credentials_() : nullptr) {
            credentials->Clear();
        }
        log::Info("cloud: the service refused the keys ({}); fetching new ones", type);
        return true;
    }
    return false;
}

}  // namespace platform::cloud
