#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/device/DeviceServices.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/engine/StateMachine.h"
#include "platform/net/HttpClient.h"
#include "promotions/Message.h"
#include "promotions/MessagePopup.h"

namespace promotions {

// Asks the backend for messages when the player reaches the lobby, and shows at most one of them per
// poll, over the lobby only. What was seen is the backend's to keep: the shown id goes back to it.
class Messaging : public platform::Behaviour<Messaging> {
  public:
    static constexpr const char* kFunctionName = "Framework-Messages";
    // Gets a downloaded picture under its address; true when it can now be shown by that name.
    using PictureReceived = std::function<bool(const std::string& name, const std::string& bytes)>;

    float _minTimeBetweenPolls = 300;
    platform::Ref<platform::StateMachine> _menuStateMachine;
    platform::Ref<platform::GameObject> _stateToCheckOn;
    platform::Ref<platform::GameObject> _parent;
    platform::Ref<MessagePopup> _fullScreenMessage;
    platform::Ref<MessagePopup> _fullScreenImage;
    platform::Ref<MessagePopup> _notificationMessage;

    platform::net::HttpClient* http = nullptr;
    PictureReceived pictureReceived;
    platform::device::DeviceServices* device = nullptr;

    float _timeLastChecked = 0;
    bool _enteredState = false;
    bool _canShowPopup = false;

    struct Choice {
        Message message;
        platform::Ref<MessagePopup> popupTemplate;
    };
    // The newest full-screen message after the last seen one, else the oldest toast; never "inbox".
    std::optional<Choice> CheckPopups(int64_t lastSeenMessageId, const std::vector<Message>& messages) const;

    void CheckForMessages(platform::GameObject* state);
    void SetCanShow(platform::GameObject* state, bool entered);

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;

  private:
    void ShowMessage(int64_t lastSeenMessageId, const std::vector<Message>& messages);
    void HandlePopup(Choice choice);
    platform::Routine WaitUntilCanShow(Choice choice, std::string image);

    bool polled_ = false;
    platform::Connection entered_;
    platform::Connection exited_;
    platform::Connection ready_;
};

}  // namespace promotions
