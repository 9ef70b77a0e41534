/*
 * Runs the fault proxy as a command-line program: it parses the options, turns the fault texts
 * into rules, starts the proxy and sleeps until a signal asks it to stop. The signal handler and
 * main share one flag, and the shutdown and the final counts happen in main. The exit code is 2
 * for a bad fault text, 1 when the proxy can't start and 0 after a requested stop; CLI11 picks the
 * code when parsing itself ends the run.
 */
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "faultproxy/FaultProxy.h"

namespace {

// A signal handler may portably write this type; volatile makes the loop in main read it afresh on
// each pass.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int /*signal*/) {
    // Nothing more is done here because stopping the proxy or printing isn't allowed inside a
    // signal handler.
    stopSignal = 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "tarrowin-fault-proxy: an HTTP proxy on 127.0.0.1 for trying the game on a slow and lossy network. "
        "It forwards every request to TARGET and sends back the answer; for the backend functions "
        "(POST /2015-03-31/functions/NAME/invocations) it can delay answers, lose answers after the target "
        "did the work, and fail calls without forwarding them. NAME is a function name, or * for every "
        "function without a rule of its own (a function with a rule of its own takes nothing from *). Calls "
        "are counted per function from 1, and 'every Nth' means calls N, 2N, 3N, ... Every other request "
        "is forwarded as it is. It prints the address it listens on when it is ready, writes each fault "
        "injected to the standard error, and a count per function when it stops (Ctrl-C or SIGTERM)."};
    faultproxy::FaultProxy::Options options;
    // The texts are only collected during parsing and become rules afterwards, so the order of
    // different options doesn't matter. "--delay Save=1 --lose Save=3" builds one rule with a
    // delay of 1000 ms and every third answer lost.
    std::vector<std::string> delays;
    std::vector<std::string> losses;
    std::vector<std::string> failures;
    std::string shape = "close";
    app.add_option("--target", options.target, "Base address to forward to, e.g. http://127.0.0.1:8080")
        ->type_name("URL")
        ->required();
    app.add_option("--port", options.port, "Port to listen on, on 127.0.0.1 (default 0: any free port)")
        ->type_name("PORT")
        ->check(CLI::Range(0, 65535));
    app.add_option("--delay", delays,
                   "NAME=SECONDS: hold every answer of NAME (a lost or failed one too) this long before it "
                   "goes out; repeat for more functions")
        ->type_name("NAME=SECONDS");
    app.add_option("--lose", losses,
                   "NAME=N: forward every call of NAME, but lose every Nth answer after the target answered "
                   "(the target did the work; the caller never learns it)")
        ->type_name("NAME=N");
    app.add_option("--fail", failures,
                   "NAME=N: do not forward every Nth call of NAME; it fails as a lost answer does")
        ->type_name("NAME=N");
    app.add_option("--lost-as", shape,
                   "How a lost answer or a failed call shows: 'close' shuts the connection without a byte "
                   "of an answer, '502' answers 502 Bad Gateway (default: close)")
        ->check(CLI::IsMember({"close", "502"}));
    // This macro returns from main on a parse error and also for --help, so nothing below runs in
    // either case.
    CLI11_PARSE(app, argc, argv);

    // The first bad text ends the program before the proxy starts. Within one option, a name given
    // twice keeps its last value.
    for (const auto& text : delays) {
        if (auto added = faultproxy::FaultRules::AddDelay(options.rules, text); !added) {
            std::cerr << "tarrowin-fault-proxy: --delay: " << added.error().message << "\n";
            return 2;
        }
    }
    for (const auto& text : losses) {
        if (auto added = faultproxy::FaultRules::AddLoss(options.rules, text); !added) {
            std::cerr << "tarrowin-fault-proxy: --lose: " << added.error().message << "\n";
            return 2;
        }
    }
    for (const auto& text : failures) {
        if (auto added = faultproxy::FaultRules::AddFailure(options.rules, text); !added) {
            std::cerr << "tarrowin-fault-proxy: --fail: " << added.error().message << "\n";
            return 2;
        }
    }
    // IsMember has already limited `shape` to the two words, so anything but "502" is "close"
    // here.
    options.lossShape = shape == "502" ? faultproxy::LossShape::BadGateway : faultproxy::LossShape::Close;
    // Captures nothing, so it doesn't depend on how long main's local variables live.
    options.log = [](const std::string& line) {
        std::cerr << "tarrowin-fault-proxy: " << line << std::endl;
    };

    auto proxy = faultproxy::FaultProxy::Start(options);
    if (!proxy) {
        std::cerr << "tarrowin-fault-proxy: " << proxy.error().message << "\n";
        return 1;
    }
    // Installed before the address is printed: a script may send SIGTERM as soon as it reads that
    // line, and the default action would end the process without the counts.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    // Scripts read the address off this line.
    std::cout << "tarrowin-fault-proxy: listening on " << (*proxy)->BaseUrl() << ", forwarding to "
              << options.target << std::endl;
    while (stopSignal == 0) {
        pause();
    }
    (*proxy)->Stop();
    // The totals go to standard error like the log lines, so that a script reading standard output
    // finds just the address line there.
    for (const auto& [function, counts] : (*proxy)->Counts()) {
        std::cerr << fmt::format("tarrowin-fault-proxy: {}: {} calls, {} answers lost, {} failed\n", function,
                                 counts.calls, counts.lost, counts.failed);
    }
    return 0;
}
