/*
 * Fills in the file locations of a server kept in one folder and hands the backend its share of
 * the options. The folders of the card definitions and the console come from macros, so they are
 * fixed when the program is built.
 */
#include "server/ServerOptions.h"

#include "server/functions/CardCatalog.h"

namespace server {

// Options not set here keep their defaults, so operatorTokenFile stays empty and the console is
// off.
ServerOptions ServerOptions::InFolder(const std::filesystem::path& folder) {
    ServerOptions options;
    options.databaseFile = folder / "server.db";
    options.configFolder = folder / "config";
    options.contentFolder = folder / "content";
    options.settingsFile = folder / "settings.json";
    options.signingKeyFile = folder / "signing-key";
    options.cardsFile = DefaultCardsFile();
    return options;
}

std::filesystem::path ServerOptions::DefaultCardsFile() {
    return std::filesystem::path(TARROWIN_ASSETS_DIR) / CardCatalog::kFileName;
}

std::filesystem::path ServerOptions::DefaultConsoleFolder() {
    return TARROWIN_CONSOLE_DIR;
}

Backend::Options ServerOptions::BackendOptions() const {
    // Designated initializers must follow the order in which Backend::Options declares its fields.
    return {.databaseFile = databaseFile,
            .postgresUri = postgresUri,
            .postgresConnections = postgresConnections,
            .postgresSessionOptions = postgresSessionOptions,
            .settingsFile = settingsFile,
            .cardsFile = cardsFile,
            .clock = clock,
            .seed = seed,
            .durability = durability,
            .devMode = devMode};
}

}  // namespace server
