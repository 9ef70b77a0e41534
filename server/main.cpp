#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "platform/log/Log.h"
#include "platform/storage/AppPaths.h"
#include "server/admin/AdminCommands.h"
#include "server/admin/OperatorToken.h"
#include "server/http/DevServer.h"

namespace {

// A signal handler may portably write to an object of this type, and volatile makes the loop in
// main read it afresh on each pass.
volatile std::sig_atomic_t stopSignal = 0;

// Sets the flag and leaves the rest to main, because locking, allocating or printing is not
// allowed inside a signal handler.
void OnStopSignal(int /*signal*/) {
    stopSignal = 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A request's body of a few megabytes, and the copies made of it, go back to the system once
    // answered. Left to itself the allocator raises this threshold after the first large free and
    // then keeps such buffers in each worker's arena, so a burst of large requests kept the server
    // hundreds of megabytes larger for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Each connection is a descriptor; take all the system allows this process.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    auto dataFolder = platform::AppPaths::DefaultDataFolder();
    const std::filesystem::path home =
        dataFolder ? *dataFolder / "server" : std::filesystem::path("tarrowin-server");
    server::ServerOptions options = server::ServerOptions::InFolder(home);
    options.port = 8123;
    options.operatorTokenFile = home / "operator-token";

    CLI::App app{
        "Tarrowin development backend: the game's backend functions, remote configuration, server time, "
        "geolocation, card content and the emulated social graph on one HTTP port, with its data in one "
        "SQLite file or in PostgreSQL (several servers may share one PostgreSQL database)."};
    app.set_version_flag("--version", std::string(TARROWIN_APP_VERSION));
    app.add_option("--host", options.host, "Address to listen on")->capture_default_str();
    app.add_option("--port", options.port, "Port to listen on (0: a free port, printed at start)")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    std::string database = options.databaseFile.string();
    app.add_option(
           "--db", database,
           "SQLite database file (created with its schema when missing; the players of the files an "
           "earlier server kept beside it, FILE's name with -1, -2... before its extension, move into it "
           "once), or a PostgreSQL connection URI postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE[?...] "
           "(its tables are made or brought up to date at start; the password may instead come from "
           "PGPASSWORD or ~/.pgpass)")
        ->type_name("FILE|URI")
        ->capture_default_str();
    app.add_option("--db-connections", options.postgresConnections,
                   "Connections kept open to PostgreSQL (each call holds one while it runs)")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    app.add_option("--config-dir", options.configFolder,
                   "Folder of the remote configuration files served as /config/config{version}.json (a live "
                   "configuration for this version is written when missing)")
        ->type_name("DIR")
        ->capture_default_str();
    app.add_option(
           "--content-dir", options.contentFolder,
           "Folder of the card content served as /android/{name}; without a bundlesDebug.txt of its own "
           "the list is made from the folder's *.bundle files and their CRC-32")
        ->type_name("DIR")
        ->capture_default_str();
    app.add_option(
           "--settings", options.settingsFile,
           "Game settings file answered by the settings function (written with complete defaults when "
           "missing; its \"server\" member holds the dealing rules)")
        ->type_name("FILE")
        ->capture_default_str();
    app.add_option("--cards", options.cardsFile,
                   "Card definitions the server deals from (the client's cards.json)")
        ->type_name("FILE")
        ->capture_default_str();
    std::string syncMode = "full";
    app.add_option(
           "--sync", syncMode,
           "SQLite only. full: an answered call survives a power cut (a disk sync per group of calls); "
           "normal: it survives the server being killed but not a power cut, without the syncs. "
           "PostgreSQL commits as its server is configured (synchronous_commit)")
        ->capture_default_str()
        ->check(CLI::IsMember({"full", "normal"}));
    app.add_option(
           "--seed", options.seed,
           "Deal repeatably: with one seed a fresh database deals the same cards and wins in the same "
           "order (default: a fresh seed each start)")
        ->type_name("N");
    app.add_option("--token-file", options.operatorTokenFile,
                   "The operator console's token (/admin/): made on first start (owner-only, printed once), "
                   "made anew by `admin token`")
        ->type_name("FILE")
        ->capture_default_str();
    app.add_option(
           "--signing-key", options.signingKeyFile,
           "The key the identity pool's ids and temporary keys are derived from: made on first start "
           "(owner-only); servers sharing one PostgreSQL database must be given the same file, so that "
           "each takes the keys another handed out")
        ->type_name("FILE")
        ->capture_default_str();
    app.add_flag(
        "--dev-mode", options.devMode,
        "Also serve operator addresses: GET /dev/events?user=ID&limit=N lists recorded analytics events");
    app.add_flag("--allow-unsigned", options.allowUnsigned,
                 "Also take function calls that carry no signature, as the player their payload names "
                 "(calls typed by hand, old clients); signed calls are checked all the same");
    int64_t credentialsTtl = options.credentialsTtl.count();
    app.add_option("--credentials-ttl", credentialsTtl,
                   "How long the identity pool's temporary keys last (shorter for tests)")
        ->capture_default_str()
        ->check(CLI::Range(int64_t{1}, int64_t{12 * 3600}))
        ->type_name("SECONDS");
    int64_t clockOffset = 0;
    app.add_option("--clock-offset", clockOffset,
                   "Move the server's clock by this many seconds (its days, refresh periods and promotion "
                   "calendars follow it; for trying a later day); only with --dev-mode")
        ->type_name("SECONDS");
    // Operator commands on the same database, instead of serving it.
    CLI::App* admin = app.add_subcommand(
        "admin", "Operator commands on the database --db names (a running server may use it meanwhile)");
    admin->require_subcommand(1);
    app.fallthrough();
    bool all = false;
    int64_t payoutId = 0;
    std::string reason;
    CLI::App* payouts = admin->add_subcommand("payouts", "List the pending payout requests, newest first");
    payouts->add_flag("--all", all, "Every payout, settled ones too");
    CLI::App* pay = admin->add_subcommand("pay", "Mark a pending payout paid");
    pay->add_option("ID", payoutId, "The payout's number, as `admin payouts` lists it")->required();
    CLI::App* refuse = admin->add_subcommand(
        "refuse", "Mark a pending payout refused and give its amount back to the player through the ledger");
    refuse->add_option("ID", payoutId, "The payout's number")->required();
    refuse->add_option("REASON", reason, "Why, kept with the payout and in the ledger")->required();
    CLI::App* messages =
        admin->add_subcommand("messages", "List the unanswered support messages, newest first");
    messages->add_flag("--all", all, "Every message, answered ones too");
    server::InboxMessage inbox;
    std::vector<std::string> buttons;
    int64_t messageId = 0;
    CLI::App* message = admin->add_subcommand("message", "Add an inbox message for one player or everyone");
    message->add_option("--type", inbox.type, "fullscreen, toast or inbox")->required();
    message->add_option("--title", inbox.title, "Heading");
    message->add_option("--body", inbox.body, "Text (none: a picture-only full-screen message)");
    message->add_option("--image", inbox.imageUrl, "Address of a picture")->type_name("URL");
    message
        ->add_option(
            "--button", buttons,
            "A button, TYPE|TEXT|LINK (TYPE primary, image or secondary; LINK may be empty); repeatable")
        ->type_name("BUTTON");
    message->add_option("--to", inbox.userId, "The player's id (FBid); none: everyone")->type_name("ID");
    CLI::App* inboxList = admin->add_subcommand("inbox", "List the inbox messages, newest first");
    CLI::App* withdraw =
        admin->add_subcommand("withdraw", "Withdraw an inbox message (it is no longer offered)");
    withdraw->add_option("ID", messageId, "The message's number, as `admin inbox` lists it")->required();
    int64_t supportId = 0;
    CLI::App* answered = admin->add_subcommand("answered", "Mark a support message answered");
    answered->add_option("ID", supportId, "The message's number, as `admin messages` lists it")->required();
    CLI::App* token = admin->add_subcommand(
        "token", "Make a new operator token in place of the old (--token-file), and print it once");
    CLI11_PARSE(app, argc, argv);
    options.credentialsTtl = std::chrono::seconds(credentialsTtl);
    options.durability =
        syncMode == "full" ? server::Durability::PowerLoss : server::Durability::ProcessCrash;
    if (clockOffset != 0) {
        if (!options.devMode) {
            std::cerr << "tarrowin-server: --clock-offset needs --dev-mode\n";
            return 2;
        }
        options.clock = [clockOffset] {
            return std::chrono::system_clock::now() + std::chrono::seconds(clockOffset);
        };
    }
    if (server::StoreOptions::IsPostgresUri(database)) {
        options.postgresUri = database;
    } else {
        options.databaseFile = database;
    }

    if (admin->parsed()) {
        auto backend = server::Backend::Open(options.BackendOptions());
        if (!backend) {
            std::cerr << "tarrowin-server: " << backend.error().message << "\n";
            return 1;
        }
        server::AdminCommands commands(**backend);
        platform::Status done;
        if (payouts->parsed()) {
            done = commands.ListPayouts(std::cout, all);
        } else if (pay->parsed()) {
            done = commands.Pay(payoutId, std::cout);
        } else if (refuse->parsed()) {
            done = commands.Refuse(payoutId, reason, std::cout);
        } else if (message->parsed()) {
            done = commands.AddMessage(inbox, buttons, std::cout);
        } else if (inboxList->parsed()) {
            done = commands.ListInbox(std::cout);
        } else if (withdraw->parsed()) {
            done = commands.WithdrawMessage(messageId, std::cout);
        } else if (answered->parsed()) {
            done = commands.MarkAnswered(supportId);
            if (done) {
                std::cout << "message " << supportId << " marked answered\n";
            }
        } else if (token->parsed()) {
            const auto rotated = server::OperatorToken(options.operatorTokenFile).Rotate();
            if (rotated) {
                // The audit keeps that it was rotated, never the token.
                done = commands.Audit("rotate operator token", options.operatorTokenFile.string(),
                                      std::nullopt, std::nullopt);
                std::cout << "operator token (in " << options.operatorTokenFile.string()
                          << "; the console asks for it): " << *rotated << "\n";
            } else {
                done = rotated.error();
            }
        } else {
            done = commands.ListMessages(std::cout, all);
        }
        if (!done) {
            std::cerr << "tarrowin-server: " << done.error().message << "\n";
            return 1;
        }
        return 0;
    }

    platform::log::SetTerminal(true);
    auto server = server::DevServer::Start(options);
    if (!server) {
        std::cerr << "tarrowin-server: " << server.error().message << "\n";
        return 1;
    }
    if (const auto& made = (*server)->NewOperatorToken(); !made.empty()) {
        // Shown this once, on the terminal only: the log file never holds it.
        std::cout << "tarrowin-server: operator token for the console at " << (*server)->BaseUrl()
                  << "/admin/ (kept in " << options.operatorTokenFile.string()
                  << "; `tarrowin-server admin token` makes a new one): " << made << std::endl;
    }
    std::cout << "tarrowin-server: serving " << (*server)->BaseUrl() << " (" << (*server)->DescribeStore()
              << "); Ctrl-C stops" << std::endl;

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    while (stopSignal == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    (*server)->Stop();
    return 0;
}
