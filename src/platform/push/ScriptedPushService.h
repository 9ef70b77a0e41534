#pragma once

#include <optional>
#include <string>

#include "platform/push/PushService.h"

namespace platform::push {

// A push service that tests drive by hand: the dependency check and the token arrive only when the
// test says so.
class ScriptedPushService final : public PushService {
  public:
    void CheckDependencies(DependencyCallback callback) override { pendingCheck_ = std::move(callback); }
    void Register(TokenHandler onToken, MessageHandler onMessage) override {
        onToken_ = std::move(onToken);
        onMessage_ = std::move(onMessage);
        ++registrations;
    }
    void Unregister() override {
        onToken_ = nullptr;
        onMessage_ = nullptr;
    }

    // Answers the dependency check the game asked for, if it asked; false when it did not.
    bool AnswerCheck(DependencyStatus status) {
        auto callback = std::move(pendingCheck_);
        pendingCheck_ = nullptr;
        if (!callback) {
            return false;
        }
        callback(status);
        return true;
    }
    // Hands a token to whoever registered; false when nobody did.
    bool ReportToken(const std::string& token) {
        if (!onToken_) {
            return false;
        }
        onToken_(token);
        return true;
    }
    bool ReportMessage(const PushMessage& message) {
        if (!onMessage_) {
            return false;
        }
        onMessage_(message);
        return true;
    }

    int registrations = 0;

  private:
    DependencyCallback pendingCheck_;
    TokenHandler onToken_;
    MessageHandler onMessage_;
};

}  // namespace platform::push
