/*
 * Polls the backend for messages when the watched screen is entered or the game becomes ready
 * there, and turns the answer into at most one pop-up. The chosen message passes through an
 * optional picture download and then a coroutine that waits until the watched screen is showing.
 * Only after the pop-up is filled does the backend hear that the message was seen, so a message
 * dropped on the way is not reported. Screen changes drive both the polling and the flag the
 * coroutine waits on.
 */
#include "promotions/Messaging.h"

#include <algorithm>

#include "app/loading/LoadingController.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace promotions {

namespace {

// Keeps the messages of one type with an id above lastSeen, in ascending id order whatever order
// they came in. With lastSeen 5, ids 9, 4 and 7 give 7, 9: the front is the oldest unseen, the
// back the newest.
std::vector<Message> GetNextMessages(const std::vector<Message>& messages, int64_t lastSeen,
                                     const std::string& type) {
    std::vector<Message> next;
    for (const Message& message : messages) {
        if (message.type == type && message.id > lastSeen) {
            next.push_back(message);
        }
    }
    std::ranges::stable_sort(next, {}, &Message::id);
    return next;
}

}  // namespace

void Messaging::Awake() {
    if (!_menuStateMachine) {
        platform::log::Error("Messages - no screen machine to watch: no messages will be shown");
        return;
    }
    entered_ = _menuStateMachine->onStateEntered.Connect(
        [self = platform::Ref<Messaging>(this)](platform::GameObject* state) {
            if (self) {
                self->CheckForMessages(state);
                self->SetCanShow(state, true);
            }
        });
    // A returning player's lobby is entered at start, before the sign-in says who the player is; the
    // game being ready is then the lobby being reached.
    ready_ = app::LoadingController::OnGameReady.Connect([self = platform::Ref<Messaging>(this)] {
        if (self && self->_menuStateMachine) {
            platform::GameObject* current = self->_menuStateMachine->currentState();
            self->CheckForMessages(current);
            self->SetCanShow(current, true);
        }
    });
    exited_ = _menuStateMachine->onStateExited.Connect(
        [self = platform::Ref<Messaging>(this)](platform::GameObject* state) {
            if (self) {
                self->SetCanShow(state, false);
            }
        });
}

// Leaving any screen clears the flag, not just leaving the watched one. On a change of screens the
// exit therefore has to be reported before the entry, or the flag set by the entry would be lost.
void Messaging::SetCanShow(platform::GameObject* state, bool entered) {
    _canShowPopup = state != nullptr && state == _stateToCheckOn.get() && entered;
    _enteredState = _canShowPopup;
}

void Messaging::CheckForMessages(platform::GameObject* state) {
    backend::AWS* aws = backend::AWS::Instance;
    // These returns come before the poll time is noted, so an entry made without a user id does
    // not use up the interval and the next trigger can still poll.
    if (state == nullptr || state != _stateToCheckOn.get() || !aws || aws->UserId().empty()) {
        return;
    }
    const float now = world().time().time();
    // polled_ lets the first poll through: at 40 seconds, 40 - 0 is below 300 and would otherwise
    // be refused. After a poll at 40, one at 339 is refused and one at 340 goes out.
    if (polled_ && now - _timeLastChecked < _minTimeBetweenPolls) {
        return;
    }
    // Noted when the request is sent, not when it is answered, so a failed request also waits out
    // the interval.
    polled_ = true;
    _timeLastChecked = now;
    aws->CallLambdaFunctionWithTypedCallback<UserMessage>(
        kFunctionName, MessagePayload{.gameName = backend::GameSettings::gameName, .UID = aws->UserId()},
        [self = platform::Ref<Messaging>(this)](const std::string& error, std::optional<UserMessage> answer) {
            if (!self || !error.empty() || !answer) {
                // The next poll may bring them.
                return;
            }
            self->ShowMessage(answer->lastSeenMessageId, answer->global);
        });
}

std::optional<Messaging::Choice> Messaging::CheckPopups(int64_t lastSeenMessageId,
                                                        const std::vector<Message>& messages) const {
    // Any unseen full-screen message wins over every toast. With full-screen ids 7 and 9 unseen, 9
    // is taken, and an empty body selects the picture-only template.
    std::vector<Message> fullScreen = GetNextMessages(messages, lastSeenMessageId, "fullscreen");
    if (!fullScreen.empty()) {
        Message& newest = fullScreen.back();
        return Choice{newest, newest.body.empty() ? _fullScreenImage : _fullScreenMessage};
    }
    std::vector<Message> toasts = GetNextMessages(messages, lastSeenMessageId, "toast");
    if (!toasts.empty()) {
        return Choice{toasts.front(), _notificationMessage};
    }
    return std::nullopt;
}

void Messaging::ShowMessage(int64_t lastSeenMessageId, const std::vector<Message>& messages) {
    if (std::optional<Choice> choice = CheckPopups(lastSeenMessageId, messages)) {
        HandlePopup(std::move(*choice));
    }
}

void Messaging::HandlePopup(Choice choice) {
    // Without a picture there is nothing to download, and the empty image name makes the pop-up
    // hide its picture.
    if (choice.message.imageURL.empty()) {
        StartCoroutine(WaitUntilCanShow(std::move(choice), {}));
        return;
    }
    if (!http) {
        platform::log::Error("Messages - no network for the picture of message {}", choice.message.id);
        return;
    }
    platform::net::HttpRequest request;
    request.url = choice.message.imageURL;
    http->Send(std::move(request), *this,
               [self = platform::Ref<Messaging>(this), choice](platform::net::HttpResponse response) {
                   if (!self) {
                       return;
                   }
                   const std::string& url = choice.message.imageURL;
                   if (!response.Succeeded()) {
                       // Not shown, so not seen: the message comes again with a later poll.
                       platform::log::Warning("Messages - the picture {} failed: {}", url,
                                              response.ErrorText());
                       return;
                   }
                   // The address doubles as the picture's name: pictureReceived registers the
                   // bytes under it, and the same string later becomes the pop-up's sprite.
                   if (!self->pictureReceived || !self->pictureReceived(url, response.body)) {
                       platform::log::Warning("Messages - the picture {} cannot be shown", url);
                       return;
                   }
                   self->StartCoroutine(self->WaitUntilCanShow(choice, url));
               });
}

// The arguments are taken by value because the routine outlives its caller's variables while it is
// suspended.
platform::Routine Messaging::WaitUntilCanShow(Choice choice, std::string image) {
    // The player may have left the screen during the request or the download; the pop-up then
    // waits for the next return to it.
    co_await platform::WaitUntil([this] { return _canShowPopup; });
    // Checked after the wait, since the objects behind these references may have gone in the
    // meantime.
    if (!_parent || !choice.popupTemplate) {
        platform::log::Error("Messages - no pop-up for message {}", choice.message.id);
        co_return;
    }
    _parent->SetActive(true);
    MessagePopup& popup = world().Instantiate(*choice.popupTemplate, _parent.get());
    popup.gameObject().SetActive(true);
    backend::AWS* aws = backend::AWS::Instance;
    const std::string location = aws ? aws->LastTransitionEventLocation() : std::string();
    popup.Set(choice.message, image, location);
    // Sent last, so the early exit above leaves the message unseen.
    if (aws) {
        aws->CallLambdaFunctionWithoutCallback(kFunctionName,
                                               MessageSeenPayload{.gameName = backend::GameSettings::gameName,
                                                                  .UID = aws->UserId(),
                                                                  .lastSeenMessageID = choice.message.id});
    }
}

void Messaging::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_menuStateMachine);
    map.Remap(_stateToCheckOn);
    map.Remap(_parent);
}

}  // namespace promotions
