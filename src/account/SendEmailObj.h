#pragma once

#include <string>

#include "platform/json/Json.h"

namespace account {

// A message to support from the contact form.
struct SendEmailObj {
    std::string FBid;
    std::string email;
    std::string subject;
    std::string body;
    TARROWIN_JSON_FIELDS(SendEmailObj, FBid, email, subject, body)
};

}  // namespace account
