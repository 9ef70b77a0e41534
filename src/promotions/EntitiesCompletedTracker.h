#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"
#include "platform/storage/PreferenceStore.h"

namespace promotions {

// Counts the cards each player completes on this device and reports every `_sendInterval`-th one, up
// to the cap the remote configuration sets.
class EntitiesCompletedTracker : public platform::Behaviour<EntitiesCompletedTracker> {
  public:
    static constexpr const char* kCountKeyPrefix = "EntitiesCompleted_";

    // 0 reports nothing; -1 every card.
    int _sendInterval = 10;
    platform::PreferenceStore* preferences = nullptr;
    std::function<std::string()> userId;
    std::function<void(const std::string& name)> logEvent;

    void CardCompleted();

  protected:
    void Start() override;

  private:
    platform::Connection completed_;
};

}  // namespace promotions
