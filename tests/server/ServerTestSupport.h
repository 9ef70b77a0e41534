#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "server/Backend.h"
#include "server/ServerOptions.h"

namespace server::testing {

// A fresh folder under the system's temporary folder (or under `parent`), removed with the object.
class TemporaryFolder {
  public:
    TemporaryFolder();
    explicit TemporaryFolder(const std::filesystem::path& parent);
    // In memory (/dev/shm) where the system has it, else as above: for a test whose outcome would
    // otherwise follow how fast the disk syncs while every other test syncs on it too.
    static std::filesystem::path MemoryParent();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// 2024-03-05 12:00:00 UTC: between the default refresh times 0600 and 1800.
inline constexpr int64_t kNoonMs = 1709640000000;
inline constexpr int64_t kHourMs = 60LL * 60 * 1000;

// A clock the test moves by hand.
class ManualClock {
  public:
    explicit ManualClock(int64_t nowMs = kNoonMs) : nowMs_(nowMs) {}
    void Set(int64_t nowMs) { nowMs_ = nowMs; }
    void Advance(int64_t ms) { nowMs_ += ms; }
    Backend::Clock AsClock() {
        return [this] {
            return std::chrono::system_clock::time_point(std::chrono::milliseconds(nowMs_.load()));
        };
    }

  private:
    std::atomic<int64_t> nowMs_;
};

// Settings for tests: the defaults with `serverOverrides` merged into "server" and `overrides` into
// the whole record. Dealing is seeded.
nlohmann::json TestSettings(const nlohmann::json& overrides = nlohmann::json::object(),
                            const nlohmann::json& serverOverrides = nlohmann::json::object());

ServerOptions TestServerOptions(const TemporaryFolder& folder, ManualClock& clock,
                                const nlohmann::json& settings = TestSettings());

// The two stores the backend runs on.
enum class StoreKind { Sqlite, Postgres };
// "Sqlite" / "Postgres", for parameterised test names.
std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info);
void PrintTo(StoreKind kind, std::ostream* out);
#define TARROWIN_EVERY_STORE                                                                         \
    ::testing::Values(::server::testing::StoreKind::Sqlite, ::server::testing::StoreKind::Postgres), \
        ::server::testing::StoreName

// A fresh database of the kind: the options' file as it is, or a schema of its own in the PostgreSQL
// server named by TARROWIN_TEST_POSTGRES (dropped with the object). Without the variable a PostgreSQL
// store fails the test and says how to get one.
class TestDatabase {
  public:
    TestDatabase(StoreKind kind, ServerOptions& options);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool ok() const { return ok_; }

  private:
    bool ok_ = true;
    std::string uri_;
    std::string schema_;
};

// A backend on a temporary database with the shipped card definitions, once per store.
class BackendTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    // Opens the backend; call again with other settings to reopen on a fresh database.
    void Open(const nlohmann::json& settings = TestSettings());

    Backend::Invocation Call(const std::string& function, const nlohmann::json& payload);
    // Asserts (non-fatally) that the function answered, and returns the answer.
    nlohmann::json Answer(const std::string& function, const nlohmann::json& payload);
    // The error message of a function error; empty, with a failure, when the call answered.
    std::string ErrorMessage(const std::string& function, const nlohmann::json& payload);

    // Runs the init check for a guest with this id.
    void CreatePlayer(const std::string& id, bool guest = true);
    nlohmann::json State(const std::string& id);
    nlohmann::json Claim(const std::string& id, const std::string& machine, int spin, int winType,
                         const std::string& amount);

    // Per player and asset, the stored balance against the sum of the ledger; empty when they agree.
    std::string LedgerMismatches();

    TemporaryFolder folder_;
    ManualClock clock_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<TestDatabase> database_;
    // Opens the backend in dev mode (its developer functions honoured).
    bool devMode_ = false;
};

// Per player and asset, the stored balance against the sum of the ledger; empty when they agree.
std::string LedgerMismatches(Backend& backend);

// A connection that writes exactly the bytes given, as no well-behaved client would.
class RawConnection {
  public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool Send(const std::string& bytes);
    // Ends the client's side; the server sees the connection close.
    void EndSending();
    // Everything the server writes until it closes, or what came within `patience`.
    std::string ReadAll(std::chrono::milliseconds patience = std::chrono::seconds(5));
    // One answer: its head and the Content-Length bytes after it; empty if none came within `patience`.
    std::string ReadAnswer(std::chrono::milliseconds patience = std::chrono::seconds(5));

  private:
    bool Receive(std::string& into, std::chrono::steady_clock::time_point until);

    int socket_;
    bool connected_ = false;
    std::string pending_;
};

// An HTTP answer as read off the wire.
struct RawAnswer {
    int status = 0;
    std::string headers;
    std::string body;
};
RawAnswer ParseRawAnswer(const std::string& raw);

// The spin's amount as the client writes it.
std::string AmountText(double amount);

// The claim payload of spin `index` of a card as the state shows it, claimed as dealt.
nlohmann::json DealtClaim(const std::string& id, const nlohmann::json& machine, size_t index);

// The claims, in spin order and as dealt, that play the first card of the state whose first token win
// comes before any jackpot up to and including that win; empty when no card has one. Claims are
// taken only in spin order, so a test that wants a token win paid sends all of them.
std::vector<nlohmann::json> ClaimsUpToFirstTokenWin(const std::string& id, const nlohmann::json& state);

}  // namespace server::testing
