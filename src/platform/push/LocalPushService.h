#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Result.h"
#include "platform/push/PushService.h"

namespace platform::push {

// The push service of a desktop or headless run. No push network reaches a desktop, so it only
// does what the game can observe of one: its dependencies are there, and it hands out a registration
// token made once and kept in the data folder, so that the backend keeps one token per installation
// from run to run. No message ever arrives.
class LocalPushService final : public PushService {
  public:
    static constexpr const char* kTokenFileName = "push-token";

    // Fails when the data folder cannot hold the token: a token that changed on every run would be
    // stored again on every start.
    static Result<std::unique_ptr<LocalPushService>> Create(const std::filesystem::path& dataFolder,
                                                            MainThreadQueue& mainThread);

    void CheckDependencies(DependencyCallback callback) override;
    void Register(TokenHandler onToken, MessageHandler onMessage) override;
    void Unregister() override;

    const std::string& token() const { return token_; }

  private:
    LocalPushService(std::string token, MainThreadQueue& mainThread);

    std::string token_;
    MainThreadQueue& mainThread_;
    TokenHandler onToken_;
    MessageHandler onMessage_;
    // Answers posted for an earlier registration find another number here and are dropped.
    std::shared_ptr<uint64_t> registration_ = std::make_shared<uint64_t>(0);
};

}  // namespace platform::push
