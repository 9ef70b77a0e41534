#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/RenderScene.h"
#include "platform/render/ScreenshotRecorder.h"

namespace platform::render {
namespace {

namespace fs = std::filesystem;
using testing::kFrame;
using testing::RenderScene;

std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ScreenshotRecorderTest, OnePicturePerSettledScreen) {
    const fs::path folder = fs::temp_directory_path() / ("tarrowin-recorder-" + std::to_string(getpid()));
    fs::remove_all(folder);
    RenderScene scene;
    scene.renderer->SetDrawing(UiRenderer::Drawing::OnRequest);
    scene.Box("Lobby", scene.canvas, {}, {200, 400}, Color(0, 0, 1));
    // A pop-up dims the whole screen under its panel, so the pictures are named after it while it shows.
    GameObject& popup =
        scene.Box("WinPopup", scene.canvas, {}, {200, 400}, Color(0, 0, 0, 0.5f)).gameObject();
    scene.Box("Panel", popup, {}, {100, 100}, Color(1, 0, 0));
    popup.SetActive(false);
    auto& recorder = scene.world.AddSystem<ScreenshotRecorder>(scene.world, *scene.renderer);
    recorder.settleSeconds = 0.25;
    recorder.CaptureScreenChanges(folder);

    scene.world.RunFrames(30, kFrame);
    EXPECT_EQ(Files(folder), std::vector<std::string>{"001-Screen-Lobby.png"});
    // A pop-up that comes and goes before the screen settles is not taken.
    popup.SetActive(true);
    scene.world.RunFrames(5, kFrame);
    popup.SetActive(false);
    scene.world.RunFrames(30, kFrame);
    EXPECT_EQ(Files(folder).size(), 1u);
    // One that stays is, once.
    popup.SetActive(true);
    scene.world.RunFrames(60, kFrame);
    EXPECT_EQ(Files(folder), (std::vector<std::string>{"001-Screen-Lobby.png", "002-Screen-WinPopup.png"}));
    EXPECT_EQ(recorder.screensWritten(), 2);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace platform::render
