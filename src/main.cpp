#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/display/Screen.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsSystem2D.h"
#include "platform/random/Random.h"
#include "platform/render/ArtworkCatalog.h"
#include "platform/render/DisplaySetup.h"
#include "platform/render/ScreenshotRecorder.h"
#include "platform/render/UiRenderer.h"
#include "platform/storage/AppPaths.h"
#include "platform/ui/EventSystem.h"
#include "scenes/GameArtwork.h"
#include "scenes/SceneCatalog.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int /*signal*/) {
    stopSignal = 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tarrowin: deal the day's cards, spin the reels, win tokens and money."};
    app.set_version_flag("--version", std::string(TARROWIN_APP_VERSION));

    bool headless = false;
    int64_t frames = 0;
    std::string dataFolder;
    bool verbose = false;
    std::optional<uint32_t> seed;
    app.add_flag("--headless", headless,
                 "Run without a window, on a virtual clock that steps frames as fast as the machine allows");
    app.add_option("--frames", frames, "Stop after this many frames (0: run until the game quits or Ctrl-C)")
        ->type_name("N")
        ->check(CLI::Validator(
            [](const std::string& text) -> std::string {
                int64_t value = -1;
                auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
                bool whole = failure == std::errc{} && end == text.data() + text.size();
                return whole && value >= 0
                           ? ""
                           : "expected a whole number of frames, 0 or more, not '" + text + "'";
            },
            ""));
    app.add_option("--data-dir", dataFolder,
                   "Folder for the game's saved data and log file (default: $XDG_DATA_HOME/tarrowin, "
                   "else ~/.local/share/tarrowin)");
    app.add_flag("--verbose", verbose, "Copy the log to the terminal");
    app.add_option("--seed", seed,
                   "Seed the game's random numbers (reel spins, shuffles) so that a run can be "
                   "repeated (default: a fresh seed each run)")
        ->type_name("N");
    std::string screenshotFile;
    std::string screenshotFolder;
    app.add_option("--screenshot", screenshotFile,
                   "Write the last frame (frame N of --frames N) as a PNG file")
        ->type_name("FILE")
        ->needs(app.get_option("--frames"));
    app.add_option("--screenshots", screenshotFolder,
                   "Write a PNG file into this folder each time the screen changes, once it has settled")
        ->type_name("DIR");
    CLI11_PARSE(app, argc, argv);

    auto paths = platform::AppPaths::Create(
        dataFolder.empty() ? std::nullopt : std::optional<std::filesystem::path>(dataFolder));
    if (!paths) {
        std::cerr << "tarrowin: " << paths.error().message << "\n";
        return 1;
    }
    platform::log::OpenFile(paths->DataFolder() / "tarrowin.log");
    platform::log::SetTerminal(verbose);

    if (seed) {
        platform::Random::Default().Seed(*seed);
        platform::log::Info("Random numbers seeded with {}", *seed);
    }

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    platform::World world;
    world.AddSystem<platform::display::Screen>();
    world.AddSystem<platform::physics::PhysicsSystem2D>();
    platform::ui::EventSystem::Of(world);
    scenes::RegisterScenes(world);
    using platform::render::DisplaySetup;
    DisplaySetup display =
        DisplaySetup::Install(world, headless ? DisplaySetup::Mode::Headless : DisplaySetup::Mode::Windowed);
    headless = !display.windowed();
    scenes::GameArtwork::AddTo(platform::render::ArtworkCatalog::Of(world));
    auto& screenshots = world.AddSystem<platform::render::ScreenshotRecorder>(world, display.renderer());
    if (!screenshotFile.empty()) {
        screenshots.CaptureFrame(frames, screenshotFile);
    }
    if (!screenshotFolder.empty()) {
        screenshots.CaptureScreenChanges(screenshotFolder);
    }
    platform::log::Info("Tarrowin {} starting ({}), data in {}", TARROWIN_APP_VERSION,
                        headless ? "headless" : "windowed", paths->DataFolder().string());
    world.LoadSceneNow(scenes::kSplashScene);

    platform::FrameLoop loop(world,
                             {.pacing = headless ? platform::Pacing::Virtual : platform::Pacing::RealTime,
                              .maxFrames = frames,
                              .pump = display.pump(),
                              .stopRequested = [] {
                                  return stopSignal != 0;
                              }});
    int64_t ran = loop.Run();
    world.Shutdown();
    platform::log::Info("Tarrowin stopped after {} frames", ran);
    if (!screenshotFile.empty() && !screenshots.frameWritten()) {
        std::cerr << "tarrowin: the screenshot " << screenshotFile << " was not written (see the log)\n";
        return 1;
    }
    return 0;
}
