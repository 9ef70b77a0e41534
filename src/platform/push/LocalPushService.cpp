/*
 * Answers push calls from a token kept in a file in the data folder. Create reads that token, or
 * makes and stores one, before it constructs the service, so a failed write yields an error and no
 * object. Register and CheckDependencies reply through the main thread queue, and a shared
 * registration counter tells a posted token answer whether it is still wanted.
 */
#include "platform/push/LocalPushService.h"

#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "platform/device/Guid.h"
#include "platform/log/Log.h"

namespace platform::push {
namespace {

// Two identifiers' worth of hex: about the length of a real registration token's random part.
std::string NewToken() {
    return "local:" + device::Guid::NewRandom().ToHex() + device::Guid::NewRandom().ToHex();
}

bool LooksLikeToken(const std::string& text) {
    // The size test rejects a bare "local:", whose 6 characters leave the hex search nothing to
    // object to.
    return text.size() > 6 && text.rfind("local:", 0) == 0 &&
           text.find_first_not_of("0123456789abcdef", 6) == std::string::npos;
}

}  // namespace

Result<std::unique_ptr<LocalPushService>> LocalPushService::Create(const std::filesystem::path& dataFolder,
                                                                   MainThreadQueue& mainThread) {
    const std::filesystem::path file = dataFolder / kTokenFileName;
    std::string token;
    if (std::ifstream in(file); in) {
        std::getline(in, token);
    }
    // A missing file leaves the token empty, which fails here just as a damaged one does.
    if (!LooksLikeToken(token)) {
        token = NewToken();
        // Written beside and renamed over, so a killed run never leaves half a token to be read.
        const std::filesystem::path temporary = file.string() + ".tmp";
        {
            std::ofstream out(temporary, std::ios::trunc);
            out << token << "\n";
            // Flushing brings a buffered write error into the stream state before the rename can
            // replace the old file.
            out.flush();
            if (!out) {
                return Error{fmt::format("push token: cannot write {}", temporary.string())};
            }
        }
        std::error_code failed;
        std::filesystem::rename(temporary, file, failed);
        if (failed) {
            return Error{fmt::format("push token: cannot write {}: {}", file.string(), failed.message())};
        }
    }
    return std::unique_ptr<LocalPushService>(new LocalPushService(std::move(token), mainThread));
}

LocalPushService::LocalPushService(std::string token, MainThreadQueue& mainThread)
    : token_(std::move(token)), mainThread_(mainThread) {}

void LocalPushService::CheckDependencies(DependencyCallback callback) {
    mainThread_.Post([callback = std::move(callback)] {
        if (callback) {
            callback(DependencyStatus::Available);
        }
    });
}

void LocalPushService::Register(TokenHandler onToken, MessageHandler onMessage) {
    const uint64_t number = ++*registration_;
    onToken_ = std::move(onToken);
    onMessage_ = std::move(onMessage);
    mainThread_.Post([this, number, current = std::weak_ptr<uint64_t>(registration_)] {
        // The lock fails once the service is destroyed, so the members behind this are read only
        // while it lives.
        const auto live = current.lock();
        if (live && *live == number && onToken_) {
            onToken_(token_);
        }
    });
}

void LocalPushService::Unregister() {
    // After Register made 1, this makes 2, so the answer posted with 1 is dropped even if a new
    // Register follows.
    ++*registration_;
    onToken_ = nullptr;
    onMessage_ = nullptr;
}

}  // namespace platform::push
