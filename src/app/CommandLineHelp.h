#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace app {

// How --help shows the game's command line: the usage as the README gives it, each option's
// argument without the library's "Needs:" and "Excludes:" notes (the descriptions say them in
// words), and a footer with the exit statuses and what a run prints.
class CommandLineHelp final : public CLI::Formatter {
  public:
    // The status of a run stopped by a mistake on its command line.
    static constexpr int kUsageError = 2;
    static constexpr const char* kUsage =
        "tarrowin [--headless] [--frames N] [--data-dir DIR] [--verbose] [--seed N]\n"
        "         [--backend URL] [--app-version VERSION] [--screenshot FILE] [--screenshots DIR]\n"
        "         [--fb-user NAME] [--press PATH]... [--type CHARACTERS]... [--autoplay]\n"
        "         [--window-size WIDTHxHEIGHT] [--ads MODE] [--cash-out] [--days N] [--dev-menu]\n"
        "         [--version] [--help]\n";
    static constexpr const char* kFooter =
        "What a run prints: a windowed run prints one line with its log file's path; --autoplay prints\n"
        "one line per card, one for the chest calendar it opens after them\n"
        "(\"autoplay: chests opened=1 items=0 tokens=0 money=0.10\"), then\n"
        "\"autoplay: achievements claimed=2 tokens=750\" (the rewards it claimed at the end of the day),\n"
        "and ends with \"autoplay: cards=7 spins=70 tokens=1194 money=25.84 ads=3\"\n"
        "(what the wallet shows at the end, and the ads it watched), or says\n"
        "\"autoplay: nothing left to play today\" first. Faults go to the standard error, one line each;\n"
        "the log file says more.\n"
        "\n"
        "Exit status:\n"
        "  0  the run ended as asked (the game quit, the frames ran, the day was played)\n"
        "  1  the game could not start or go on, or --autoplay or --screenshot failed\n"
        "  2  the command line was wrong (an unknown option, a bad value, options that need or exclude\n"
        "     each other)\n";

    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
};

}  // namespace app
