#pragma once

#include "platform/device/DeviceServices.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/net/HttpClient.h"
#include "promotions/Messaging.h"

namespace scenes {

// The layer the backend's messages show on, over the screens of `machine`, and only over `lobby`: a
// full-screen message with text, a full-screen picture, and a toast.
promotions::Messaging& BuildMessages(platform::World& world, platform::GameObject& canvas,
                                     platform::StateMachine& machine, platform::GameObject& lobby,
                                     platform::net::HttpClient* http,
                                     platform::device::DeviceServices* device);

}  // namespace scenes
