#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/EngineSystem.h"

namespace platform {
class World;
}

namespace platform::render {

class UiRenderer;

// Screenshots of a run, through the renderer's capture: one chosen frame into a file, and one
// picture into a folder each time the screen changes.
//
// A change of screen is a change of the scene, or of which screen objects near the top of the tree
// (down to `screenDepth` levels below a root) are active, where they are, or how opaque their groups
// make them. The picture is taken once the screen has stayed the same for `settleSeconds` of real
// time, so slides and fades have finished; a screen that changes back before settling is not taken.
class ScreenshotRecorder final : public EngineSystem {
  public:
    ScreenshotRecorder(World& world, UiRenderer& renderer) : world_(&world), renderer_(&renderer) {}

    int screenDepth = 4;
    double settleSeconds = 0.4;

    // Frames count from 1, as Time::frameCount does.
    void CaptureFrame(int64_t frame, std::filesystem::path file);
    // Names the pictures "001-Scene-Screen.png" and onwards, after the scene and the screen on top:
    // the last object drawn, down to `screenDepth`, whose image covers at least half the canvas (a
    // screen, or the dim layer of a pop-up), without a "(Clone)" suffix.
    void CaptureScreenChanges(std::filesystem::path folder);

    // The chosen frame was written; false until then and when writing failed.
    bool frameWritten() const { return frameWritten_; }
    int screensWritten() const { return screensWritten_; }
    // The screen has changed and its picture is not taken yet: something that plays the game by
    // itself waits for this before it moves on, so that every screen it passes is taken.
    bool screenPending() const { return folder_.has_value() && pending_; }

    // Requests this frame's capture before the renderer draws (layout runs just before rendering).
    void Layout(World& world) override;

  private:
    std::string Signature(std::string& topScreen) const;

    World* world_;
    UiRenderer* renderer_;
    std::optional<int64_t> frame_;
    std::filesystem::path frameFile_;
    bool frameWritten_ = false;

    std::optional<std::filesystem::path> folder_;
    std::string shownSignature_;
    std::string pendingSignature_;
    std::string pendingName_;
    double pendingSince_ = 0;
    bool pending_ = false;
    int screensWritten_ = 0;
    int screensRequested_ = 0;
};

}  // namespace platform::render
