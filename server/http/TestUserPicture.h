#pragma once

#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace server {

// The profile picture of a test user: a PNG of kTestUserPictureSize pixels square, drawn from the
// user's name, so that the same name always gets the same picture and two names almost never look
// alike (a colour and a mirrored pattern of cells, both from a hash of the name).
inline constexpr int kTestUserPictureSize = 200;
platform::Result<std::string> DrawTestUserPicture(std::string_view name);

}  // namespace server
