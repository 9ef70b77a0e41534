/*
 * Starts the game from its command line, runs the frame loop and turns the outcome into an exit
 * status. The options are parsed first; then come the data folder and log, the card definitions
 * and the backend addresses, with an embedded backend started when no address is set. The world,
 * display, services, shared values and scenes are built on top of these, each using what came
 * before it. After the loop they are taken down in an order that keeps alive what others still
 * use, and only then are the results of the autoplay and the screenshot reported.
 */
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/BackendAddresses.h"
#include "app/ClientSettings.h"
#include "app/CommandLineHelp.h"
#include "app/GameServices.h"
#include "app/values/ValueAssets.h"
#include "cards/CardDefinitions.h"
#include "cards/ClaimOutbox.h"
#include "devtools/Autoplay.h"
#include "devtools/BackendBalances.h"
#include "devtools/ScriptedPresses.h"
#include "devtools/ServerClock.h"
#include "platform/ads/LocalAdNetworkSettings.h"
#include "platform/device/LocalDeviceServices.h"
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
#include "platform/social/GraphSocialNetwork.h"
#include "platform/storage/AppPaths.h"
#include "platform/ui/EventSystem.h"
#include "scenes/GameArtwork.h"
#include "scenes/SceneCatalog.h"
#include "server/EmbeddedBackend.h"
#include "server/http/DevServer.h"

namespace {

// Volatile sig_atomic_t is a type that a signal handler may write while the main code reads it.
volatile std::sig_atomic_t stopSignal = 0;

// Does no more than set the flag, since little else is allowed inside a signal handler; the frame
// loop asks for the flag and the normal shutdown follows.
void OnStopSignal(int /*signal*/) {
    stopSignal = 1;
}

// "WIDTHxHEIGHT" in pixels.
std::optional<std::pair<int, int>> WindowSize(std::string_view text) {
    // Splits at the first 'x': "540x960" gives 540 and 960. In "1x2x3" the second part is "2x3",
    // which is refused below as not all digits.
    const size_t by = text.find('x');
    if (by == std::string_view::npos) {
        return std::nullopt;
    }
    auto number = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars stops at the first character it cannot use, so "960px" would pass as 960
        // without the comparison of end. Values such as 0, -5 and 20000 fall outside the range and
        // are refused.
        if (failure != std::errc{} || end != digits.data() + digits.size() || value < 1 || value > 16384) {
            return std::nullopt;
        }
        return value;
    };
    auto width = number(text.substr(0, by));
    auto height = number(text.substr(by + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return std::pair{*width, *height};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tarrowin: deal the day's cards, spin the reels, win tokens and money."};
    app.formatter(std::make_shared<app::CommandLineHelp>());
    app.footer(app::CommandLineHelp::kFooter);
    app.set_version_flag("--version", std::string(TARROWIN_APP_VERSION),
                         "Print the version this build was made with and exit");

    // The options below write straight into these variables during parsing, so the values given
    // here are the defaults and the variables must live until the parse is done.
    bool headless = false;
    int64_t frames = 0;
    std::string dataFolder;
    bool verbose = false;
    // Optional, so that a seed of 0 can be told from no seed at all.
    std::optional<uint32_t> seed;
    std::optional<std::string> backend;
    std::string appVersion = TARROWIN_APP_VERSION;
    std::string facebookUser;
    bool autoplay = false;
    std::string adsMode;
    app.add_flag("--headless", headless,
                 "Run without a window, on a virtual clock that steps frames as fast as the machine allows. "
                 "Without a display the game runs headless by itself, and then plays the day as --autoplay "
                 "does unless --frames, --screenshot or --press asks for something else");
    app.add_option("--frames", frames, "Stop after this many frames (0: run until the game quits or Ctrl-C)")
        ->type_name("N")
        ->check(CLI::Validator(
            [](const std::string& text) -> std::string {
                // The whole text must be read: "10x" is refused although it starts with a number,
                // and so is "-3". In CLI11 an empty string from a validator means that the value
                // is accepted.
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
                   "else ~/.local/share/tarrowin)")
        ->type_name("DIR");
    app.add_flag("--verbose", verbose, "Copy the log to the terminal");
    app.add_option("--seed", seed,
                   "Seed the game's random numbers (reel spins, shuffles) and the development backend's "
                   "dealing, when the game starts its own, so that a run can be repeated: two --autoplay "
                   "runs with one seed on fresh data folders on the same day print the same lines "
                   "(default: a fresh seed each run)")
        ->type_name("N");
    std::string screenshotFile;
    std::string screenshotFolder;
    // The lookup of --frames throws if that option has not been added yet, so --frames must stay
    // above this one.
    app.add_option("--screenshot", screenshotFile,
                   "Write the last frame (frame N of --frames N, which it needs) as a PNG file")
        ->type_name("FILE")
        ->needs(app.get_option("--frames"));
    app.add_option("--screenshots", screenshotFolder,
                   "Write a PNG file into this folder each time the screen changes, once it has settled")
        ->type_name("DIR");
    std::string windowSize;
    app.add_option("--window-size", windowSize,
                   "Size of the window in pixels (default: 540x960; the game's own canvas is 1080x1920)")
        ->type_name("WIDTHxHEIGHT")
        ->check(CLI::Validator(
            [](const std::string& text) -> std::string {
                // Uses the function that later reads the size, so what passes here can be read
                // there as well.
                return WindowSize(text)
                           ? ""
                           : "expected WIDTHxHEIGHT in pixels, each from 1 to 16384, not '" + text + "'";
            },
            ""));
    app.add_option(
           "--backend", backend,
           "Base address of the backend, e.g. http://127.0.0.1:8080: functions at URL, configuration "
           "at URL/config/, server time at URL/live/time, geolocation at URL/live/geo, content at URL, "
           "social graph at URL/graph/. "
           "Replaces the \"backend\" entry of the settings file in the data folder; addresses the file "
           "sets one by one still apply (default: the development backend, started inside the game on a "
           "free loopback port with its data in the data folder's \"server\" folder)")
        ->type_name("URL")
        ->check(CLI::Validator(
            [](const std::string& text) -> std::string {
                platform::Status valid = app::CheckServerAddress(text);
                return valid ? "" : valid.error().message;
            },
            ""));
    app.add_option(
           "--app-version", appVersion,
           "Version reported to the backend and used to pick the configuration file config{VERSION}.json "
           "(default: this build's, " TARROWIN_APP_VERSION ")")
        ->type_name("VERSION")
        ->check(CLI::Validator(
            [](const std::string& text) -> std::string {
                // The version becomes part of a file name, so only plain characters are let
                // through: "1.4.2-rc_1" passes, while "1/2" and an empty text do not.
                const bool plain = !text.empty() && text.find_first_not_of(
                                                        "0123456789"
                                                        "abcdefghijklmnopqrstuvwxyz"
                                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                        "._-") == std::string::npos;
                return plain ? "" : "expected letters, digits, '.', '_' or '-', not '" + text + "'";
            },
            ""));
    app.add_option("--fb-user", facebookUser,
                   "The backend's test user that signing in with Facebook logs in as, created on first use "
                   "(default: with the development backend inside the game, a test user of this device; "
                   "with --backend, none, and a Facebook sign-in fails)")
        ->type_name("NAME")
        ->check(CLI::Validator(
            [](const std::string& text) -> std::string {
                platform::Status valid = platform::social::GraphSocialNetwork::CheckTestUserName(text);
                return valid ? "" : valid.error().message;
            },
            ""));
    // Presses and texts are made in the order given, so each occurrence is taken as it is read.
    std::vector<devtools::ScriptedPresses::Step> scripted;
    app.add_option_function<std::vector<std::string>>(
           "--press",
           [&scripted](const std::vector<std::string>& paths) {
               for (const std::string& path : paths) {
                   scripted.push_back({.kind = devtools::ScriptedPresses::Step::Kind::Press, .value = path});
               }
           },
           "Press the button at this path of screen objects once it shows, e.g. "
           "MainCanvas/Prompts/FBLoginPrompt/GuestLoginBtn; repeat for more presses, made in order "
           "(not with --autoplay)")
        ->type_name("PATH")
        ->trigger_on_parse();
    // Appends to the same list as --press, and each occurrence is handled when it is read:
    // "--press A --type hi --press B" becomes press A, type hi, press B.
    app.add_option_function<std::vector<std::string>>(
           "--type",
           [&scripted](const std::vector<std::string>& texts) {
               for (const std::string& text : texts) {
                   scripted.push_back({.kind = devtools::ScriptedPresses::Step::Kind::Type, .value = text});
               }
           },
           "Type the CHARACTERS into the text input that has the focus, as keys, in turn with the presses "
           "(press "
           "the input first to give it the focus); repeat for more texts (not with --autoplay)")
        ->type_name("CHARACTERS")
        ->trigger_on_parse();
    // The exclusions look up --press and --type by name, so this option and the two below with the
    // same exclusions must be added after both.
    app.add_flag("--autoplay", autoplay,
                 "Play the day as a new player would, through the screen's buttons: sign in as a guest, "
                 "choose the first currency, play every card of the day (banking money wins), open the chest "
                 "calendar's doors it may (watching ads for those offered for a video), claim the "
                 "achievements and the link task the day made claimable, print a line per card, one for the "
                 "chests, one with the claims and a last line with the totals, check the wallet against the "
                 "backend and the wins the cards and chests showed against what the backend paid during the "
                 "run, and exit (0 when the day was played and both agree, else 1 with the reason; not with "
                 "--press)")
        ->excludes(app.get_option("--press"))
        ->excludes(app.get_option("--type"));
    // The variable stays empty when the option is not given, which later means that the settings
    // file decides. The list of accepted modes must match what ForMode knows, since its result is
    // used there without a test.
    app.add_option(
           "--ads", adsMode,
           "How the game's local ad network behaves, for quick tries (MODE): normal (ads load in 0.5 s and "
           "show), slow (loads take 5 s) or fail (no ad ever loads or shows). Replaces the \"ads\" "
           "entry of the settings file in the data folder")
        ->type_name("MODE")
        ->check(CLI::IsMember({"fail", "slow", "normal"}));
    // Only noted here; the autoplay itself is switched on after parsing, together with the other
    // options that imply it.
    bool cashOut = false;
    app.add_flag(
           "--cash-out", cashOut,
           "With the autoplay (which it turns on): once the day is played and checked, open the cash-out "
           "entry and the token trade, request what a reached threshold allows through the cash-out "
           "form (typing an address into it), and print what was requested")
        ->excludes(app.get_option("--press"))
        ->excludes(app.get_option("--type"));
    int days = 1;
    app.add_option("--days", days,
                   "With the autoplay (which it turns on): play N days, the backend's clock moved a day on "
                   "after each but the last (the embedded backend then serves the developer functions; "
                   "a --backend must be a tarrowin-server started with --dev-mode)")
        ->type_name("N")
        ->check(CLI::Range(1, 366))
        ->excludes(app.get_option("--press"))
        ->excludes(app.get_option("--type"));
    // Read in two places below: it makes an embedded backend serve its developer functions, and it
    // is handed to the services for the menu. It does not turn on the autoplay.
    bool devMenu = false;
    app.add_flag(
        "--dev-menu", devMenu,
        "Make the developer debug menu reachable from the lobby's side menu (\"Debug menu\"): force "
        "wins, complete or delete today's cards, add tokens or money on the player's own account. The "
        "development backend the game starts itself then serves the developer functions, as "
        "tarrowin-server --dev-mode does; a backend named with --backend must run with --dev-mode");
    try {
        // CLI11 also reports --help and --version by throwing, so the handler below sees more than
        // mistakes.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version end well; every other mistake on the command line has one status.
        return app.exit(error) == 0 ? 0 : app::CommandLineHelp::kUsageError;
    }
    platform::render::Window::Options window;
    // Without --window-size the text is empty, WindowSize gives none, and the window options keep
    // their own defaults. A malformed size was already refused during parsing.
    if (auto size = WindowSize(windowSize)) {
        window.width = size->first;
        window.height = size->second;
    }

    // An empty folder name is passed on as none, which leaves the choice of the default folder to
    // AppPaths.
    auto paths = platform::AppPaths::Create(
        dataFolder.empty() ? std::nullopt : std::optional<std::filesystem::path>(dataFolder));
    if (!paths) {
        std::cerr << "tarrowin: " << paths.error().message << "\n";
        return 1;
    }
    // The log file lies in the data folder, so it can be opened only now; the failures before this
    // point are reported on the terminal alone.
    platform::log::OpenFile(paths->DataFolder() / "tarrowin.log");
    platform::log::SetTerminal(verbose);

    // Asking for the cash-out or for more than one day implies the autoplay. This must come before
    // the test for a missing display, which looks at the flag.
    autoplay = autoplay || cashOut || days > 1;
    // Seeded early, before the world and the scenes exist, so that their random draws follow the
    // seed. The same seed is given to the embedded backend further down.
    if (seed) {
        platform::Random::Default().Seed(*seed);
        platform::log::Info("Random numbers seeded with {}", *seed);
    }

    // A broken definitions file would only surface as cards that cannot be dealt or shown: refuse it
    // before anything starts.
    auto cardDefinitions = cards::CardDefinitions::Load(*paths);
    if (!cardDefinitions) {
        std::cerr << "tarrowin: " << cardDefinitions.error().message << "\n";
        return 1;
    }

    const std::filesystem::path settingsFile = paths->DataFolder() / app::ClientSettings::kFileName;
    auto settings = app::ClientSettings::Load(settingsFile);
    // A failure to load the settings is carried over into addresses, so the one check below covers
    // both. Past that check the settings are known to be loaded, and their ads entry can be read.
    auto addresses =
        settings ? settings->Resolve(backend) : platform::Result<app::BackendAddresses>(settings.error());
    if (!addresses) {
        platform::log::Error("tarrowin: {}", addresses.error().message);
        std::cerr << "tarrowin: " << addresses.error().message << "\n";
        return 1;
    }

    // With no backend named anywhere, the game brings its own: the development backend, in this
    // process, on a loopback port (that of the last run when it is free).
    std::unique_ptr<server::EmbeddedBackend> embeddedBackend;
    // Empty means that neither the settings file nor --backend gave an address.
    if (addresses->IsEmpty()) {
        const std::filesystem::path serverFolder = paths->DataFolder() / "server";
        // Several days move its clock on, which only its developer functions do.
        auto started = server::EmbeddedBackend::Start(serverFolder, seed, /*devMode=*/devMenu || days > 1);
        if (!started) {
            platform::log::Error("tarrowin: the development backend did not start: {}",
                                 started.error().message);
            std::cerr << "tarrowin: the development backend did not start: " << started.error().message
                      << "\n";
            return 1;
        }
        // Kept in main for the whole run. Further down, a non-null pointer is also the sign that
        // the game uses its own backend, for the test user, the wait before the first frame and
        // the final stop.
        embeddedBackend = std::move(started).value();
        platform::log::Info("Development backend started at {}, its data in {}{}", embeddedBackend->BaseUrl(),
                            serverFolder.string(), devMenu ? ", serving the developer functions" : "");
        *addresses = app::BackendAddresses::FromBase(embeddedBackend->BaseUrl());
    }

    // From here on Ctrl-C and a termination request only set the flag, so the loop can end and the
    // teardown below still runs.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    // Declared after the embedded backend and before the services, so that an early return
    // destroys the services first, then the world, then the backend.
    platform::World world;
    world.AddSystem<platform::display::Screen>();
    world.AddSystem<platform::physics::PhysicsSystem2D>();
    platform::ui::EventSystem::Of(world);
    using platform::render::DisplaySetup;
    // The mode is a request: a windowed run can come back without a window, which is why
    // display.windowed() is asked from here on.
    DisplaySetup display = DisplaySetup::Install(
        world, headless ? DisplaySetup::Mode::Headless : DisplaySetup::Mode::Windowed, window);
    // A run that wanted a window but has no display to open one on plays by itself, unless it was
    // asked to do something else.
    if (!headless && !display.windowed() && frames == 0 && screenshotFile.empty() && scripted.empty() &&
        !autoplay) {
        // The command line's exclusions were checked during parsing and know nothing of this
        // switch, so the test of the scripted steps above is what keeps the autoplay and a script
        // apart.
        autoplay = true;
        platform::log::Info("No display: playing the day by itself, as with --autoplay");
        std::cout << "tarrowin: no display, so the game plays the day by itself (--autoplay)" << std::endl;
    }
    // From here on the flag tells what the run got rather than what was asked for; the services
    // and the pacing of the loop depend on that.
    headless = !display.windowed();
    if (display.windowed()) {
        // A window says nothing on the terminal by itself; this tells where to look when it goes wrong.
        std::cout << "tarrowin: the log is in " << (paths->DataFolder() / "tarrowin.log").string()
                  << std::endl;
    }
    // The names are copied out now because the definitions are moved away when the scenes are
    // registered.
    std::vector<std::string> cardNames;
    for (const auto& machine : cardDefinitions->machines()) {
        cardNames.push_back(machine->MachineName);
    }
    scenes::GameArtwork::AddTo(platform::render::ArtworkCatalog::Of(world), cardNames);
    auto& screenshots = world.AddSystem<platform::render::ScreenshotRecorder>(world, display.renderer());
    if (!screenshotFile.empty()) {
        // The frame number is that of --frames, which --screenshot requires, so the picture is
        // taken of the last frame of the run.
        screenshots.CaptureFrame(frames, screenshotFile);
    }
    if (!screenshotFolder.empty()) {
        screenshots.CaptureScreenChanges(screenshotFolder);
    }
    platform::log::Info("Tarrowin {} starting ({}), data in {}", appVersion,
                        headless ? "headless" : "windowed", paths->DataFolder().string());
    // The addresses are moved into the services and must not be read after this. The ad clock
    // refers to the world, which has to outlive the services.
    auto services = app::GameServices::Create(
        *paths,
        {.addresses = std::move(addresses).value(),
         .appVersion = appVersion,
         .facebookUser = facebookUser,
         .deviceTestUser = embeddedBackend != nullptr,
         .headless = headless,
         .devMenu = devMenu,
         .adNetwork =
             adsMode.empty() ? settings->ads : *platform::ads::LocalAdNetworkSettings::ForMode(adsMode),
         .adClock =
             [&world] {
                 return world.time().realtimeAsDouble();
             }},
        world.mainThreadQueue());
    if (!services) {
        platform::log::Error("tarrowin: {}", services.error().message);
        std::cerr << "tarrowin: " << services.error().message << "\n";
        return 1;
    }
    // Only the local implementation of the device services takes part in the display; for any
    // other the cast gives null and the step is skipped.
    if (auto* local = dynamic_cast<platform::device::LocalDeviceServices*>(&(*services)->device())) {
        display.ServeDevice(*local);
    }
    {
        // Text inputs paste from and copy to the device's clipboard (the desktop's with a window), so
        // a headless run's typing takes the same road as a player's.
        platform::device::DeviceServices& device = (*services)->device();
        auto& events = platform::ui::EventSystem::Of(world);
        // Both callbacks refer to the device object owned by the services, so they may be called
        // only while the services exist; the world is shut down before those are released.
        events.readClipboard = [&device] {
            return device.ClipboardText();
        };
        events.writeClipboard = [&device](std::string_view text) {
            device.SetClipboardText(text);
        };
    }
    // The shared values outlive every scene: they are loaded before the first scene and unloaded
    // after the world has shut down.
    auto values = std::make_unique<app::ValueAssets>((*services)->preferences());
    // Takes the card definitions over for good: the local result is left moved-from and is not
    // used below.
    scenes::RegisterScenes(world, **services, *values,
                           std::make_shared<cards::CardDefinitions>(std::move(cardDefinitions).value()));
    if (!scripted.empty()) {
        world.AddSystem<devtools::ScriptedPresses>(world, std::move(scripted));
    }
    // Stays null without the autoplay. The world owns the system, and main reads it, like the
    // screenshot recorder, even after Shutdown, so systems must stay in place until the world
    // itself is destroyed.
    devtools::Autoplay* player = nullptr;
    if (autoplay) {
        devtools::Autoplay::Options options;
        options.cashOut = cashOut;
        options.days = days;
        options.moveClock = &devtools::ServerClock::MoveOn;
        // A claim waiting to be sent again changes the wallet once it is answered.
        options.answersPending = [&services] {
            return (*services)->http().RequestsInFlight() > 0 ||
                   (cards::ClaimOutbox::instance && !cards::ClaimOutbox::instance->Empty());
        };
        // Set only when screen changes are recorded: the autoplay then holds while a picture is
        // pending, so that it does not leave a screen before it is written.
        if (!screenshotFolder.empty()) {
            options.holdWhile = [&screenshots] {
                return screenshots.screenPending();
            };
        }
        player = &world.AddSystem<devtools::Autoplay>(world, &devtools::BackendBalances::Fetch, std::cout,
                                                      std::move(options));
    }
    // Loaded at once, so the systems, the shared values and the scene registrations above have to
    // be in place before this call.
    world.LoadSceneNow(scenes::kSplashScene);
    // The backend opened while the game started; it must serve before the first frame asks it anything.
    if (embeddedBackend) {
        if (auto open = embeddedBackend->WaitUntilOpen(); !open) {
            platform::log::Error("tarrowin: the development backend did not start: {}", open.error().message);
            std::cerr << "tarrowin: the development backend did not start: " << open.error().message << "\n";
            return 1;
        }
    }

    // A headless run uses a virtual clock and a windowed one real time. A limit of 0 frames means
    // none, and the stop flag is read through a callback because the signal can arrive at any
    // moment.
    platform::FrameLoop loop(world,
                             {.pacing = headless ? platform::Pacing::Virtual : platform::Pacing::RealTime,
                              .maxFrames = frames,
                              .pump = display.pump(),
                              .stopRequested = [] { return stopSignal != 0; },
                              .waitingOnOutside =
                                  [&services] {
                                      // Answers arrive in real time even when the game's clock is
                                      // virtual, so the loop has to be told that one is still on
                                      // its way.
                                      return (*services)->http().RequestsInFlight() > 0;
                                  }});
    // Measured around the loop alone, so start and teardown do not count; the steady clock is not
    // disturbed when the system time is changed.
    const auto loopStart = std::chrono::steady_clock::now();
    int64_t ran = loop.Run();
    const double loopSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
    // Gives a reason only to an autoplay that neither finished nor failed by itself, so that a
    // failure it already recorded is not overwritten.
    if (player && !player->succeeded() && player->failure().empty()) {
        // The signal is looked at first, then the frame limit: with --frames 500 and 500 frames
        // run, the reason names the 500 frames. The limit is compared only when it is above 0,
        // since any count would reach 0.
        player->Abandon(stopSignal != 0 ? "interrupted before the day was played"
                        : frames > 0 && ran >= frames
                            ? fmt::format("stopped after {} frames, before the day was played", ran)
                            : std::string("the game quit before the day was played"));
    }
    // Components go first, while the adapters they were given still work; the adapters then stop
    // their workers while the World's queue, which they post to, is still there.
    world.Shutdown();
    // The shared values were built on the services' preferences, so they go before the services
    // do.
    values.reset();
    // Destroys the services but keeps the empty result object, to which callbacks made above still
    // refer; none of them may run after this.
    services.value().reset();
    // Last: the game's HTTP worker may still have been talking to it.
    if (embeddedBackend) {
        embeddedBackend->Stop();
    }
    // The benchmark reads the pace off this line.
    platform::log::Info("Tarrowin stopped after {} frames: {:.1f} game seconds in {:.3f} s of wall time", ran,
                        world.time().timeAsDouble(), loopSeconds);
    // Reported after everything has been stopped, so a failed day still gets the full teardown and
    // the closing log line. It also comes before the screenshot check, so its message is the one
    // shown when both went wrong.
    if (player && !player->succeeded()) {
        std::cerr << "tarrowin: autoplay: " << player->failure() << "\n";
        return 1;
    }
    // The run can end before the requested frame, for example on Ctrl-C; a missing picture then
    // turns an otherwise good run into a failure, which a calling script can see from the status.
    if (!screenshotFile.empty() && !screenshots.frameWritten()) {
        std::cerr << "tarrowin: the screenshot " << screenshotFile << " was not written (see the log)\n";
        return 1;
    }
    return 0;
}
