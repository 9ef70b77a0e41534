#pragma once

#include <vector>

#include "app/animation/TweenData.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"

namespace app {

// A group of tweens of an animation sequence that share a delay. A repeater plays every tween on
// every one of its targets, each target `DelayBetweenCycles` later than the one before.
struct Step {
    bool Repeater = false;
    float Delay = 0;
    float DelayBetweenCycles = 0;
    std::vector<platform::Ref<platform::GameObject>> Targets;
    std::vector<::app::TweenData> TweenData;
};

}  // namespace app
