/*
 * Gives server tests a throwaway folder, options, a database of their own, a backend to call and a
 * plain socket to speak HTTP over. A backend test runs from Open, which builds options and
 * database and then the backend, through Call, on which the answering, failing and claiming
 * helpers rest. The database object edits the options, so it has to be made before the backend is
 * opened from them. Most problems are recorded as test failures instead of being thrown, and the
 * helpers then still return a value. The socket side keeps bytes read beyond one answer for the
 * next read.
 */
#include "server/ServerTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>

#include <fmt/format.h>

#include "server/ServerSettings.h"
#include "server/storage/postgres/PgConnection.h"

namespace server::testing {

TemporaryFolder::TemporaryFolder() : TemporaryFolder(std::filesystem::temp_directory_path()) {}

// Two random draws, padded to eight hex digits each, make a 16-digit suffix, so tests running at
// the same time do not share a folder.
TemporaryFolder::TemporaryFolder(const std::filesystem::path& parent) {
    std::random_device entropy;
    path_ = parent / fmt::format("tarrowin-server-test-{:08x}{:08x}", entropy(), entropy());
    std::filesystem::create_directories(path_);
}

// On Linux /dev/shm is normally held in memory, which spares tests the disk. The error_code
// overload turns a failed check into false, and so into the ordinary temporary folder.
std::filesystem::path TemporaryFolder::MemoryParent() {
    std::error_code ignored;
    const std::filesystem::path memory = "/dev/shm";
    return std::filesystem::is_directory(memory, ignored) ? memory : std::filesystem::temp_directory_path();
}

// The overload without an error code can throw, which must not happen in a destructor; a folder
// that cannot be removed is left behind silently.
TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// A merge patch with an object goes into nested objects, replaces arrays whole and removes a key
// whose value is null. serverOverrides is merged last, so it wins over the same key given under
// "server" in overrides.
nlohmann::json TestSettings(const nlohmann::json& overrides, const nlohmann::json& serverOverrides) {
    nlohmann::json settings = ServerSettings::Defaults();
    settings.merge_patch(overrides);
    settings["server"].merge_patch(serverOverrides);
    return settings;
}

ServerOptions TestServerOptions(const TemporaryFolder& folder, ManualClock& clock,
                                const nlohmann::json& settings) {
    ServerOptions options = ServerOptions::InFolder(folder.path() / "server");
    std::filesystem::create_directories(folder.path() / "server");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a server reads it.
    std::ofstream(options.settingsFile) << settings.dump(2);
    options.clock = clock.AsClock();
    // A fixed seed, so that what is drawn from it can repeat from run to run.
    options.seed = 7;
    options.workerThreads = 16;
    // These tests speak to the server as raw HTTP; the signed path has tests of its own.
    options.allowUnsigned = true;
    return options;
}

// Builds the suffix of a parameterized test's name, where GoogleTest accepts only letters, digits
// and underscores.
std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// GoogleTest finds this by argument-dependent lookup and uses it to print the value in messages.
void PrintTo(StoreKind kind, std::ostream* out) {
    *out << (kind == StoreKind::Sqlite ? "SQLite" : "PostgreSQL");
}

// SQLite needs no preparation and leaves the options alone. For PostgreSQL it creates a schema and
// points the options at it, only after that worked. A constructor has no result to return, so
// callers must check ok() before going on.
TestDatabase::TestDatabase(StoreKind kind, ServerOptions& options) {
    if (kind == StoreKind::Sqlite) {
        return;
    }
    const char* uri = std::getenv("TARROWIN_TEST_POSTGRES");
    if (uri == nullptr || *uri == '\0') {
        // A missing variable is a failure and not a skip, so a run without PostgreSQL cannot pass
        // unnoticed.
        ok_ = false;
        ADD_FAILURE() << "TARROWIN_TEST_POSTGRES is not set: the PostgreSQL store's tests need a server. Run "
                         "them through scripts/pg-test-cluster.sh run -- ctest --preset dev (a throwaway "
                         "cluster), or set it to a libpq URI of a server of your own";
        return;
    }
    uri_ = uri;
    static std::atomic<int> counter{0};
    // A name looks like backend_4242_0_98765. The counter separates databases within one process,
    // the process id separates test processes running side by side, and the random part separates
    // runs that meet the same id on one server.
    schema_ = fmt::format("backend_{}_{}_{}", ::getpid(), counter++, std::random_device{}() % 100000);
    PgConnectOptions admin;
    admin.uri = uri_;
    auto connection = PgConnection::Open(admin);
    if (!connection) {
        ok_ = false;
        ADD_FAILURE() << "cannot reach the test PostgreSQL: " << connection.error().Text();
        return;
    }
    // A name this test made, not a value from outside.
    if (auto made = (*connection)->Execute("CREATE SCHEMA " + schema_); !made) {
        ok_ = false;
        ADD_FAILURE() << made.error().Text();
        return;
    }
    options.postgresUri = uri_;
    // Unqualified table names then resolve to this schema in each session. ServerKillTest cuts the
    // string at its first space to rebuild it as a URI parameter, so keep that shape.
    options.postgresSessionOptions = "-c search_path=" + schema_;
    options.postgresConnections = 8;
}

// An empty schema_ means SQLite or a missing URI, with nothing to drop. CASCADE takes the tables
// along. The drop waits for locks held by open transactions, so a backend on this schema should be
// gone first.
TestDatabase::~TestDatabase() {
    if (schema_.empty()) {
        return;
    }
    PgConnectOptions admin;
    admin.uri = uri_;
    if (auto connection = PgConnection::Open(admin)) {
        auto dropped = (*connection)->Execute("DROP SCHEMA " + schema_ + " CASCADE");
        EXPECT_TRUE(dropped) << dropped.error().Text();
    }
}

// Starts from nothing each time: the earlier backend, its database and the server folder all go,
// so players made before a second Open are lost. devMode_ is read here and has no effect on a
// backend already open.
void BackendTest::Open(const nlohmann::json& settings) {
    // The backend goes before its database, so that its connections are closed when the schema is
    // dropped.
    backend_.reset();
    database_.reset();
    std::filesystem::remove_all(folder_.path() / "server");
    ServerOptions options = TestServerOptions(folder_, clock_, settings);
    options.devMode = devMode_;
    database_ = std::make_unique<TestDatabase>(GetParam(), options);
    // ASSERT leaves only this method; the calling test runs on unless it checks for a fatal
    // failure.
    ASSERT_TRUE(database_->ok());
    auto opened = Backend::Open(options.BackendOptions());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    backend_ = std::move(opened).value();
}

// Opens a backend with the default settings on first use. A test that needs other settings has to
// call Open before its first call.
Backend::Invocation BackendTest::Call(const std::string& function, const nlohmann::json& payload) {
    if (!backend_) {
        Open();
    }
    return backend_->Invoke(function, payload);
}

// The status is checked with EXPECT, so the body is returned even when the call failed, and the
// test goes on with it.
nlohmann::json BackendTest::Answer(const std::string& function, const nlohmann::json& payload) {
    auto invocation = Call(function, payload);
    EXPECT_EQ(invocation.status, Backend::Invocation::Status::Answered)
        << function << " " << payload.dump() << ": " << invocation.message;
    return invocation.body;
}

std::string BackendTest::ErrorMessage(const std::string& function, const nlohmann::json& payload) {
    auto invocation = Call(function, payload);
    EXPECT_EQ(invocation.status, Backend::Invocation::Status::FunctionError)
        << function << " " << payload.dump() << " answered " << invocation.body.dump();
    // The error fields are read only for a function error, as another body need not have them. The
    // message must be the same in the body and in the invocation.
    if (invocation.status == Backend::Invocation::Status::FunctionError) {
        EXPECT_EQ(invocation.body["errorMessage"], invocation.message);
        EXPECT_FALSE(invocation.body["errorType"].get<std::string>().empty());
    }
    return invocation.message;
}

void BackendTest::CreatePlayer(const std::string& id, bool guest) {
    Answer("Korvane_InitCheck", {{"FBid", id}, {"IDFA", ""}, {"gameName", "tarrowin"}, {"guest", guest}});
}

nlohmann::json BackendTest::State(const std::string& id) {
    return Answer("korvane-dev-getState", {{"FBid", id}, {"gameName", "tarrowin"}, {"guest", true}});
}

// Sends the values as given, whether or not they match the dealt card, so a test can also make a
// false claim. DealtClaim builds a matching one.
nlohmann::json BackendTest::Claim(const std::string& id, const std::string& machine, int spin, int winType,
                                  const std::string& amount) {
    return Answer("Korvane-ClaimRewards", {{"FBid", id},
                                           {"machineName", machine},
                                           {"machineSpinNumber", spin},
                                           {"winType", winType},
                                           {"amount", amount},
                                           {"gameName", "tarrowin"}});
}

std::string BackendTest::LedgerMismatches() {
    // The qualifier is needed: inside the class the bare name finds this member, which takes no
    // argument.
    return testing::LedgerMismatches(*backend_);
}

// An empty string means the books agree. A failed check also returns one, but has recorded a
// failure by then.
std::string LedgerMismatches(Backend& backend) {
    auto mismatches = backend.LedgerMismatches();
    EXPECT_TRUE(mismatches) << mismatches.error().message;
    return mismatches ? *std::move(mismatches) : std::string();
}

// Drops trailing zeros, so 5.0 becomes "5" and 2.5 stays "2.5". It keeps six significant digits:
// 1234567 would become "1.23457e+06".
std::string AmountText(double amount) {
    return fmt::format("{:g}", amount);
}

// The position in outcomes is the spin number, so index must be within that array.
nlohmann::json DealtClaim(const std::string& id, const nlohmann::json& machine, size_t index) {
    const auto& outcome = machine["outcomes"][index];
    return {{"FBid", id},
            {"machineName", machine["machineName"]},
            {"machineSpinNumber", index},
            {"winType", outcome["winType"]},
            {"amount", AmountText(outcome["amount"].get<double>())}};
}

// Searches machine by machine and returns the claims from spin 0 up to and including the first
// outcome of winType 1. With winTypes 0, 2, 1 that is three claims. A winType 3 met earlier ends
// the search of that machine, so 0, 3, 1 yields nothing and the next machine is tried. The list is
// empty when no machine qualifies.
std::vector<nlohmann::json> ClaimsUpToFirstTokenWin(const std::string& id, const nlohmann::json& state) {
    for (const auto& machine : state["state"]["machines"]) {
        const auto& outcomes = machine["outcomes"];
        for (size_t i = 0; i < outcomes.size() && outcomes[i]["winType"] != 3; ++i) {
            if (outcomes[i]["winType"] == 1) {
                std::vector<nlohmann::json> claims;
                for (size_t spin = 0; spin <= i; ++spin) {
                    claims.push_back(DealtClaim(id, machine, spin));
                }
                return claims;
            }
        }
    }
    return {};
}

// Connects to the loopback address. A refused connection does not throw; it only leaves connected_
// false.
RawConnection::RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
}

RawConnection::~RawConnection() {
    ::close(socket_);
}

// send may take only part of the bytes, so the loop continues from where it stopped. MSG_NOSIGNAL
// turns a connection closed by the server into an error here, where SIGPIPE would end the test
// program.
bool RawConnection::Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0) {
            return false;
        }
        sent += static_cast<size_t>(written);
    }
    return true;
}

// Closes the sending half only: the server sees the end of the input, while its answer can still
// be read.
void RawConnection::EndSending() {
    ::shutdown(socket_, SHUT_WR);
}

// Makes one read of up to 64 KiB and appends it. A timeout, a closed connection and an error all
// give false, so callers cannot tell them apart.
bool RawConnection::Receive(std::string& into, std::chrono::steady_clock::time_point until) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd entry{socket_, POLLIN, 0};
    // Less than a whole millisecond left counts as none. The check also keeps a negative timeout
    // from poll, which would wait without end.
    if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
        return false;
    }
    char chunk[65536];
    const ssize_t received = ::recv(socket_, chunk, sizeof(chunk), 0);
    if (received <= 0) {
        return false;
    }
    into.append(chunk, static_cast<size_t>(received));
    return true;
}

// Begins with what ReadAnswer read too much of, then reads until the server closes or patience
// runs out. On a connection that is kept open it therefore takes the full patience.
std::string RawConnection::ReadAll(std::chrono::milliseconds patience) {
    std::string received = std::move(pending_);
    pending_.clear();
    const auto until = std::chrono::steady_clock::now() + patience;
    while (Receive(received, until)) {
    }
    return received;
}

// Returns one answer and leaves later bytes in pending_, so several answers on one connection can
// be taken in turn. With the blank line at 40 and a length of 5, the answer is 40 + 4 + 5 = 49
// bytes. On a timeout it returns an empty string and keeps the partial bytes.
std::string RawConnection::ReadAnswer(std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const auto headEnd = pending_.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            const auto length = pending_.find("Content-Length: ");
            // A match beyond headEnd would lie in the body and is ignored. The 16 skips
            // "Content-Length: " itself, and the search is case-sensitive; without the header the
            // body counts as empty.
            const size_t bodyBytes = length != std::string::npos && length < headEnd
                                         ? std::strtoul(pending_.c_str() + length + 16, nullptr, 10)
                                         : 0;
            if (pending_.size() >= headEnd + 4 + bodyBytes) {
                std::string answer = pending_.substr(0, headEnd + 4 + bodyBytes);
                pending_.erase(0, answer.size());
                return answer;
            }
        }
        if (!Receive(pending_, until)) {
            return {};
        }
    }
}

// The status digits start at index 9, just after "HTTP/1.1 ". The headers include the status line
// but not the blank line, and the body is everything after it. Input without that start or without
// a blank line gives a default RawAnswer.
RawAnswer ParseRawAnswer(const std::string& raw) {
    RawAnswer answer;
    const auto headEnd = raw.find("\r\n\r\n");
    if (raw.starts_with("HTTP/1.1 ") && headEnd != std::string::npos) {
        answer.status = std::atoi(raw.c_str() + 9);
        answer.headers = raw.substr(0, headEnd);
        answer.body = raw.substr(headEnd + 4);
    }
    return answer;
}

}  // namespace server::testing
