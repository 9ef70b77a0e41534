#pragma once

#include <string>

namespace platform {

// A scene load in the background. Progress rises to 0.9 and holds there until activation is
// allowed; the new scene then replaces the old one at the end of that frame.
class SceneLoadOperation {
  public:
    explicit SceneLoadOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}

    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    const std::string& sceneName() const { return sceneName_; }

  private:
    friend class World;

    std::string sceneName_;
    float progress_ = 0;
    bool loaded_ = false;
    bool done_ = false;
    bool allowActivation_ = true;
};

}  // namespace platform
