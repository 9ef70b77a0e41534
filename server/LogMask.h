#pragma once

// The server's log masks as the client's does; the masking itself lives with the log.
#include "platform/log/LogMask.h"

namespace server {

using platform::log::MaskEmail;
using platform::log::MaskId;

}  // namespace server
