#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "server/Backend.h"

namespace server {

// Where the development server listens and keeps its files.
struct ServerOptions {
    std::string host = "127.0.0.1";
    // 0 picks a free port; DevServer::Port() tells which.
    int port = 0;
    // The database file, or (when set) a PostgreSQL URI with the connections this server keeps to it.
    std::filesystem::path databaseFile;
    std::string postgresUri;
    size_t postgresConnections = 32;
    // Server settings for every PostgreSQL session ("-c search_path=x"), for tests.
    std::string postgresSessionOptions;
    // Remote configuration files, served as /config/<name>.
    std::filesystem::path configFolder;
    // Card content, served as /android/<name>; its *.bundle files are the list when it has no
    // bundlesDebug.txt of its own.
    std::filesystem::path contentFolder;
    std::filesystem::path settingsFile;
    std::filesystem::path cardsFile;
    // The operator console's token (made here on first start); empty: no console, no /metrics.
    std::filesystem::path operatorTokenFile;
    // The console's pages.
    std::filesystem::path consoleFolder = DefaultConsoleFolder();
    // Also serves the operator addresses under /dev/.
    bool devMode = false;
    Durability durability = Durability::PowerLoss;

    Backend::Clock clock = [] {
        return std::chrono::system_clock::now();
    };
    std::optional<uint32_t> seed;
    // The threads that answer requests once they have arrived whole; slow and idle connections hold none.
    size_t workerThreads = 64;
    // The function service's own limit for a synchronous request.
    size_t maxPayloadBytes = 6291456;
    // The key the identity pool's ids and keys are derived from (made here on first start): servers
    // sharing a database share it, so that each takes the keys another handed out. Empty: a key of
    // this process only.
    std::filesystem::path signingKeyFile;
    // How long the identity pool's temporary keys last.
    std::chrono::seconds credentialsTtl{3600};
    // Takes function calls without a signature too, as the player they name (old clients, calls typed
    // by hand); a signed call is checked all the same.
    bool allowUnsigned = false;

    // Every file in one folder: server.db, settings.json, signing-key, config/ and content/, with the card
    // definitions from the assets folder this build was configured with.
    static ServerOptions InFolder(const std::filesystem::path& folder);
    // What the backend behind the HTTP side is opened with.
    Backend::Options BackendOptions() const;
    static std::filesystem::path DefaultCardsFile();
    static std::filesystem::path DefaultConsoleFolder();
};

}  // namespace server
