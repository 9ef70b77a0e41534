#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "scenes/SceneCatalog.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int /*signal*/) { stopSignal = 1; }

std::filesystem::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "tarrowin";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "tarrowin";
    }
    return std::filesystem::current_path() / "tarrowin-data";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tarrowin: deal the day's cards, spin the reels, win tokens and money."};
    app.set_version_flag("--version", std::string(TARROWIN_APP_VERSION));

    bool headless = false;
    int64_t frames = 0;
    std::string dataFolder = DefaultDataFolder().string();
    bool verbose = false;
    app.add_flag("--headless", headless,
                 "Run without a window, on a virtual clock that steps frames as fast as the machine allows");
    app.add_option("--frames", frames, "Stop after this many frames (0: run until the game quits or Ctrl-C)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", dataFolder, "Folder for the game's saved data and log file")
        ->capture_default_str();
    app.add_flag("--verbose", verbose, "Copy the log to the terminal");
    CLI11_PARSE(app, argc, argv);

    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    if (error) {
        std::cerr << "Cannot create the data folder " << dataFolder << ": " << error.message() << "\n";
        return 1;
    }
    platform::log::OpenFile(std::filesystem::path(dataFolder) / "tarrowin.log");
    platform::log::SetTerminal(verbose);

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    platform::World world;
    scenes::RegisterScenes(world);
    platform::log::Info("Tarrowin {} starting ({}), data in {}", TARROWIN_APP_VERSION,
                        headless ? "headless" : "windowed", dataFolder);
    if (!headless) {
        // Until the window arrives the game keeps real time without one.
        platform::log::Warning("No window support in this build yet: running without a window in real time");
    }
    world.LoadSceneNow(scenes::kSplashScene);

    platform::FrameLoop loop(world, {.pacing = headless ? platform::Pacing::Virtual : platform::Pacing::RealTime,
                                     .maxFrames = frames,
                                     .pump = {},
                                     .stopRequested = [] { return stopSignal != 0; }});
    int64_t ran = loop.Run();
    world.Shutdown();
    platform::log::Info("Tarrowin stopped after {} frames", ran);
    return 0;
}
