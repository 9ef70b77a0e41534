#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/social/AccessToken.h"

namespace platform::social {

// How a log-in ended. A cancelled log-in has no error and no token; a failed one has an error text.
struct LoginResult {
    // Empty unless the log-in failed.
    std::string error;
    bool cancelled = false;
    // The new current token after a log-in that neither failed nor was cancelled.
    std::optional<AccessToken> accessToken;

    static LoginResult Succeeded(AccessToken token) {
        LoginResult result;
        result.accessToken = std::move(token);
        return result;
    }
    static LoginResult Cancelled() {
        LoginResult result;
        result.cancelled = true;
        return result;
    }
    static LoginResult Failed(std::string error) {
        LoginResult result;
        result.error = std::move(error);
        return result;
    }
};

}  // namespace platform::social
