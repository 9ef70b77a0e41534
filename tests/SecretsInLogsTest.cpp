#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names of fields and columns that hold what must never be logged.
bool NamesASecret(std::string name) {
    for (auto& character : name) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    for (const char* word : {"token", "secret", "key", "signature", "email", "password", "credential"}) {
        if (name.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Secrets this long are searched for by every run of this many of their characters.
constexpr size_t kWindow = 16;

// The line of `text` around `at`, for a message.
std::string Line(const std::string& text, size_t at) {
    const size_t start = text.rfind('\n', at);
    return text.substr(start == std::string::npos ? 0 : start + 1, 300);
}

// Values short enough to turn up by chance (flags, small numbers) say nothing.
void Keep(std::set<std::string>& secrets, const std::string& value) {
    if (value.size() >= 8) {
        secrets.insert(value);
    }
}

void CollectFromJson(const nlohmann::json& value, bool secret, std::set<std::string>& secrets) {
    if (value.is_object()) {
        for (const auto& [name, member] : value.items()) {
            CollectFromJson(member, secret || NamesASecret(name), secrets);
        }
    } else if (value.is_array()) {
        for (const auto& member : value) {
            CollectFromJson(member, secret, secrets);
        }
    } else if (value.is_string() && secret) {
        Keep(secrets, value.get<std::string>());
    }
}

// Every text of a column whose name says secret, in every table; and in a key-value table, every
// value whose key does (JSON values are searched by their fields' names as well).
void CollectFromDatabase(const fs::path& file, std::set<std::string>& secrets) {
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << file;
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement,
                       nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    for (const auto& table : tables) {
        const std::string query = "SELECT * FROM \"" + table + "\"";
        ASSERT_EQ(sqlite3_prepare_v2(database, query.c_str(), -1, &statement, nullptr), SQLITE_OK) << table;
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            bool keyedSecret = false;
            for (int column = 0; column < columns; ++column) {
                const std::string name = sqlite3_column_name(statement, column);
                const auto* text = sqlite3_column_text(statement, column);
                if (!text) {
                    continue;
                }
                const std::string value(reinterpret_cast<const char*>(text));
                if (name == "key") {
                    keyedSecret = NamesASecret(value);
                    continue;
                }
                if (NamesASecret(name) || (name == "value" && keyedSecret)) {
                    Keep(secrets, value);
                }
                const auto parsed = nlohmann::json::parse(value, nullptr, false);
                if (parsed.is_structured()) {
                    CollectFromJson(parsed, NamesASecret(name), secrets);
                }
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
}

class SecretsInLogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tarrowin-secrets-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "server");
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Runs the game on the data folder with --verbose; its exit status. What it printed is kept.
    int Game(const std::string& name, const std::string& arguments) {
        const std::string command = std::string("'") + TARROWIN_EXECUTABLE +
                                    "' --headless --verbose --backend " + url_ + " --data-dir '" +
                                    (folder_ / "data").string() + "' " + arguments + " > '" +
                                    (folder_ / (name + ".out")).string() + "' 2>&1";
        return std::system(command.c_str());
    }

    fs::path folder_;
    std::string url_;
};

// A player signs in with the social network, plays a day with its cash-out and trade, and gives an
// e-mail address on the way: no line the game or the server logged holds a token, a key, a
// signature, a session token or a whole e-mail address, whether the run's data folder and the
// server's database hold it or it only passed through.
TEST_F(SecretsInLogsTest, AVerboseDayLogsNoSecretOfTheGameOrTheServer) {
    // Thresholds a new player's day reaches, so the cash-out form takes its e-mail address.
    std::ofstream(folder_ / "server" / "settings.json")
        << R"({"minimumCashoutAmount": 0.01, "coinsPerVoucher": 1})";
    const fs::path serverFolder = folder_ / "server";
    server::testing::ServerProcess server(
        {"--port", "0", "--sync", "normal", "--db", (serverFolder / "server.db").string(), "--config-dir",
         (serverFolder / "config").string(), "--content-dir", (serverFolder / "content").string(),
         "--settings", (serverFolder / "settings.json").string(), "--signing-key",
         (serverFolder / "signing-key").string()},
        folder_ / "server.out");
    const int port = server.Start();
    ASSERT_NE(port, 0) << ReadFile(folder_ / "server.out");
    url_ = "http://127.0.0.1:" + std::to_string(port);

    ASSERT_EQ(Game("sign-in",
                   "--fb-user secret-tester --frames 3000 --press MainCanvas/GDPRPopup/Dialog/AgeToggle "
                   "--press MainCanvas/GDPRPopup/Dialog/AllowButton "
                   "--press MainCanvas/Prompts/FBLoginPrompt/LoginBtn"),
              0)
        << ReadFile(folder_ / "sign-in.out");
    ASSERT_EQ(Game("day", "--autoplay --cash-out"), 0) << ReadFile(folder_ / "day.out");
    const std::string day = ReadFile(folder_ / "day.out");
    ASSERT_NE(day.find("cash-out money requested"), std::string::npos) << day;

    std::set<std::string> secrets;
    for (const auto& entry : fs::recursive_directory_iterator(folder_ / "data")) {
        if (entry.path().extension() == ".json") {
            CollectFromJson(nlohmann::json::parse(ReadFile(entry.path()), nullptr, false), false, secrets);
        }
    }
    CollectFromDatabase(folder_ / "data" / "preferences.sqlite3", secrets);
    CollectFromDatabase(serverFolder / "server.db", secrets);
    // The server's signing key, made at its start.
    const std::string signingKey = ReadFile(serverFolder / "signing-key");
    ASSERT_FALSE(signingKey.empty());
    Keep(secrets, signingKey.substr(0, signingKey.find('\n')));
    // The social token and both e-mail addresses are among them, so the search finds what it must.
    const std::string login = ReadFile(folder_ / "data" / "social-login.json");
    const std::string token = nlohmann::json::parse(login).value("accessToken", "");
    ASSERT_FALSE(token.empty()) << login;
    EXPECT_TRUE(secrets.contains(token));
    EXPECT_TRUE(secrets.contains("autoplay@tarrowin.test"));
    EXPECT_TRUE(secrets.contains("secret-tester@test-users.invalid"));

    // What the values cannot name: a signature or a key as it travels, and any e-mail address.
    const std::vector<std::pair<const char*, std::regex>> shapes{
        {"an e-mail address", std::regex(R"([A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+)")},
        {"a signature", std::regex(R"(Signature=[0-9a-fA-F]{16})")},
        {"a session token header", std::regex(R"(X-Amz-Security-Token\s*[:=]\s*[^\s"])", std::regex::icase)},
        {"a secret key", std::regex(R"re("(SecretKey|SecretAccessKey|SessionToken)"\s*:\s*"[^"])re")},
        {"a bearer token", std::regex(R"(Bearer\s+[A-Za-z0-9._~+/=-]{8})")},
        {"an access token", std::regex(R"(access_token["=:\s]+[A-Za-z0-9._~+/-]{8})")},
    };
    std::unordered_map<std::string_view, const std::string*> windows;
    for (const auto& secret : secrets) {
        for (size_t at = 0; secret.size() >= kWindow && at + kWindow <= secret.size(); ++at) {
            windows.emplace(std::string_view(secret).substr(at, kWindow), &secret);
        }
    }
    for (const auto& log : {folder_ / "sign-in.out", folder_ / "day.out", folder_ / "data" / "tarrowin.log",
                            folder_ / "server.out"}) {
        const std::string text = ReadFile(log);
        ASSERT_FALSE(text.empty()) << log;
        for (const auto& secret : secrets) {
            if (secret.size() >= kWindow) {
                continue;
            }
            const auto at = text.find(secret);
            EXPECT_EQ(at, std::string::npos)
                << log.filename() << " holds '" << secret << "': " << Line(text, at);
        }
        // A long secret counts as given away by any part of it: a cut-short token still opens the door.
        for (size_t at = 0; at + kWindow <= text.size(); ++at) {
            const auto found = windows.find(std::string_view(text).substr(at, kWindow));
            if (found != windows.end()) {
                ADD_FAILURE() << log.filename() << " holds part of '" << *found->second
                              << "': " << Line(text, at);
                break;
            }
        }
        for (const auto& [what, shape] : shapes) {
            std::smatch match;
            EXPECT_FALSE(std::regex_search(text, match, shape))
                << log.filename() << " holds " << what << ": " << match.str();
        }
    }
}

}  // namespace
