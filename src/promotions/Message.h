#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace promotions {

struct MessageButton {
    // "primary", "image", or anything else for a secondary button.
    std::string type;
    std::string text;
    std::string link;
    TARROWIN_JSON_FIELDS(MessageButton, type, text, link)
};

struct Message {
    int64_t id = 0;
    std::string imageURL;
    std::string title;
    // Empty for a picture-only message.
    std::string body;
    // "fullscreen", "toast" or "inbox".
    std::string type;
    std::vector<MessageButton> buttons;
    TARROWIN_JSON_FIELDS(Message, id, imageURL, title, body, type, buttons)
};

struct UserMessage {
    int64_t lastSeenMessageId = 0;
    std::vector<Message> personal;
    std::vector<Message> global;
    TARROWIN_JSON_FIELDS(UserMessage, lastSeenMessageId, personal, global)
};

struct MessagePayload {
    std::string gameName;
    std::string UID;
    TARROWIN_JSON_FIELDS(MessagePayload, gameName, UID)
};

// The backend tells the seen notice from a poll by its last field.
struct MessageSeenPayload {
    std::string gameName;
    std::string UID;
    int64_t lastSeenMessageID = 0;
    TARROWIN_JSON_FIELDS(MessageSeenPayload, gameName, UID, lastSeenMessageID)
};

}  // namespace promotions
