/*
 * Decides on each layout pass whether the renderer should capture this frame. One path compares
 * the frame number with a chosen one. The other describes the visible top of the object tree as a
 * string, waits until that string has stayed equal for the settling time, and requests a picture
 * if it differs from the last one taken. The same walk picks the object that names the file.
 * Requests report back through callbacks, which alone update the written flag and counter.
 */
#include "platform/render/ScreenshotRecorder.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace platform::render {

void ScreenshotRecorder::CaptureFrame(int64_t frame, std::filesystem::path file) {
    // A later call replaces the earlier choice. The frame must still lie ahead or be the current
    // one before its layout, as Layout tests for equality.
    frame_ = frame;
    frameFile_ = std::move(file);
    frameWritten_ = false;
}

void ScreenshotRecorder::CaptureScreenChanges(std::filesystem::path folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        log::Error("Screenshots: cannot make the folder {}: {}", folder.string(), error.message());
    }
    folder_ = std::move(folder);
}

namespace {
// The screen a picture is named after: the last object drawn (hierarchy order) whose image covers at
// least half of its root's rectangle, which is a screen or a pop-up's dim layer.
struct TopScreen {
    // Area of the root being walked, the measure for the half-size test. The struct is shared by
    // all roots, so a match under a later root overrides an earlier one.
    float rootArea = 0;
    const GameObject* object = nullptr;
    Rect area;
};

void Describe(const GameObject& object, int depth, int maximumDepth, std::string& out, TopScreen& top) {
    // Returning here skips the whole subtree, so changes below a hidden or too deep object do not
    // alter the signature.
    if (!object.activeInHierarchy() || depth > maximumDepth) {
        return;
    }
    if (const RectTransform* rect = object.rectTransform()) {
        const float alpha = ui::CanvasGroup::EffectiveAlpha(object);
        if (alpha <= 0.01f) {
            return;  // hidden by its group: the same as inactive to a person
        }
        const Rect area = rect->worldRect();
        // Coarse, so that sub-unit jitter is no change of screen.
        out += fmt::format("{}:{}@{},{},{},{}a{};", depth, object.name(), std::lround(area.min.x / 10),
                           std::lround(area.min.y / 10), std::lround(area.size.x / 10),
                           std::lround(area.size.y / 10), std::lround(alpha * 10));
        if (depth == 0) {
            // Depth 0 only sets the measure; a root itself is never the named screen. Under a 1920
            // by 1080 root, a 1920 by 600 image qualifies and a 1920 by 500 one does not.
            top.rootArea = area.size.x * area.size.y;
        } else if (object.GetComponent<ui::Image>() && area.size.x * area.size.y >= top.rootArea * 0.5f) {
            // A screen's own background (a picture filling it, with nothing on it) is the screen.
            const bool background = top.object && object.IsDescendantOf(*top.object) && area == top.area &&
                                    object.children().empty();
            if (!background) {
                top = {top.rootArea, &object, area};
            }
        }
    }
    for (const auto& child : object.children()) {
        Describe(*child, depth + 1, maximumDepth, out, top);
    }
}

// Turns an object name into a file name part: "Shop Menu(Clone)" becomes "Shop_Menu". It works on
// bytes, so a two-byte UTF-8 letter becomes two underscores, and an empty name becomes "Screen".
std::string FileSafe(std::string_view name) {
    constexpr std::string_view kClone = "(Clone)";
    if (name.ends_with(kClone)) {
        name.remove_suffix(kClone.size());
    }
    std::string safe;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        safe.push_back(plain ? c : '_');
    }
    return safe.empty() ? "Screen" : safe;
}
}  // namespace

std::string ScreenshotRecorder::Signature(std::string& topScreen) const {
    std::string signature = world_->activeSceneName() + "|";
    TopScreen top;
    for (const auto& root : world_->roots()) {
        Describe(*root, 0, screenDepth, signature, top);
    }
    topScreen = top.object ? top.object->name() : std::string();
    return signature;
}

void ScreenshotRecorder::Layout(World& world) {
    if (frame_ && world.time().frameCount() == *frame_) {
        std::filesystem::path file = frameFile_;
        renderer_->CaptureScreenshot(file, [this](const Status& written) { frameWritten_ = written.ok(); });
    }
    if (!folder_) {
        return;
    }
    std::string name;
    std::string signature = Signature(name);
    const double now = world.time().realtimeAsDouble();
    // Any difference restarts the wait: with 0.4 seconds to settle, changes at 10.0 and 10.3 give
    // a picture at 10.7 at the earliest. The first signature contains at least "|", so it differs
    // from the empty start value and the opening screen is taken too.
    if (signature != pendingSignature_) {
        pendingSignature_ = std::move(signature);
        pendingName_ = name;
        pendingSince_ = now;
        pending_ = true;
        return;
    }
    if (!pending_ || now - pendingSince_ < settleSeconds) {
        return;
    }
    // Cleared before the comparison, so a screen that came back also stops counting as pending.
    pending_ = false;
    if (pendingSignature_ == shownSignature_) {
        return;  // changed and came back before it settled
    }
    shownSignature_ = pendingSignature_;
    // Numbered by request, not by success, so a failed write leaves a gap instead of reusing a
    // number.
    ++screensRequested_;
    std::filesystem::path file =
        *folder_ / fmt::format("{:03}-{}-{}.png", screensRequested_, FileSafe(world.activeSceneName()),
                               FileSafe(pendingName_));
    // The callback holds `this`, so the recorder has to exist whenever the renderer calls it.
    renderer_->CaptureScreenshot(file, [this](const Status& written) {
        if (written) {
            ++screensWritten_;
        }
    });
}

}  // namespace platform::render
