#pragma once

#include <functional>
#include <string>

namespace platform::push {

// What the push messaging service found when asked whether it can run on this device.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

// The text a failed dependency check is logged with.
const char* DependencyStatusText(DependencyStatus status);

struct PushMessage {
    // Who sent it, as the service names the sender.
    std::string from;
    std::string body;
};

// The device's push messaging service: it checks that it can run, then hands out the registration
// token under which a backend reaches this installation, and the messages that arrive for it. Every
// answer comes on the main thread, in a later frame than the call that asked for it.
class PushService {
  public:
    using DependencyCallback = std::function<void(DependencyStatus status)>;
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushMessage& message)>;

    virtual ~PushService() = default;

    virtual void CheckDependencies(DependencyCallback callback) = 0;
    // The token is reported once registered, and again whenever the service changes it. A second
    // registration replaces the handlers of the first.
    virtual void Register(TokenHandler onToken, MessageHandler onMessage) = 0;
    // No handler is called after this, not even for an answer already on its way.
    virtual void Unregister() = 0;
};

}  // namespace platform::push
