// Load on the development backend over loopback: simulated players claim spins as fast as the rules
// allow, on the SQLite file and on PostgreSQL, with one server or two sharing one database, unsigned
// and (the *Signed points) signed as the game signs its calls, next to a hello-world handler on the
// same HTTP stack, each for a fixed time, in one run.
//
//   build/dev/bench/tarrowin_bench --benchmark_filter=ServerLoad
//   bench/storage-load.sh        (a throwaway PostgreSQL, pgbench beside the claims, one table)
//
// Each runs a second before its measured time (see kWarmUp). Counters: requests (claims, or hello
// answers) per second, the 50th/99th percentile and the longest latency in milliseconds. The SQLite
// database lives under the temporary folder; point TMPDIR at a disk to measure a disk's syncs. The
// PostgreSQL benchmarks run against the server TARROWIN_TEST_POSTGRES names (a libpq URI), each in a
// schema of its own that is dropped after it, and fail when it is not set.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/cloud/CloudCredentials.h"
#include "platform/cloud/IdentityPoolSigner.h"
#include "platform/log/Log.h"
#include "platform/net/HttpRequest.h"
#include "server/ServerSettings.h"
#include "server/functions/CallContext.h"
#include "server/functions/CardCatalog.h"
#include "server/functions/CardFunctions.h"
#include "server/functions/Payload.h"
#include "server/functions/PlayerFunctions.h"
#include "server/functions/RefreshSchedule.h"
#include "server/http/DevServer.h"
#include "server/http/HttpServer.h"
#include "server/storage/PlayerStore.h"
#include "server/storage/Query.h"
#include "server/storage/postgres/PgConnection.h"
#include "server/storage/sqlite/Database.h"
#include "server/storage/sqlite/SqliteSchema.h"
#include "server/storage/sqlite/SqliteSession.h"

namespace {

constexpr auto kRunTime = std::chrono::seconds(3);
// Run before the measured time and left out of it: connections opening, and for the backend the
// database's first pages and the log's file growing to the length it is then reused at.
constexpr auto kWarmUp = std::chrono::seconds(1);
constexpr const char* kClaimPath = "/2015-03-31/functions/Korvane-ClaimRewards/invocations";
// The game's identity pool and region, which its signed calls are scoped to.
constexpr const char* kIdentityPoolId = "eu-west-2:6f1d0c2e-8a4b-4c3e-9d7f-2b5a1e0c4d93";
constexpr const char* kSigningRegion = "eu-west-2";

using Clock = std::chrono::steady_clock;

class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarrowin-load-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

// CPU seconds this thread has used.
double ThreadCpuSeconds() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

struct Measured {
    // Requests started before this are not counted (failures always are).
    Clock::time_point from;
    int64_t requests = 0;
    int64_t failures = 0;
    std::string firstFailure;
    std::vector<double> latenciesMs;
    // The thread's CPU seconds when its first counted request started, and when it stopped.
    std::optional<double> cpuFrom;
    double cpuTo = 0;

    void Fail(const std::string& what) {
        if (failures++ == 0) {
            firstFailure = what;
        }
    }
    bool Counts(Clock::time_point started) {
        if (started < from) {
            return false;
        }
        if (!cpuFrom) {
            cpuFrom = ThreadCpuSeconds();
        }
        return true;
    }
};

void Report(benchmark::State& state, std::vector<Measured>& perThread, double seconds) {
    Measured all;
    for (auto& measured : perThread) {
        all.requests += measured.requests;
        all.failures += measured.failures;
        if (all.firstFailure.empty()) {
            all.firstFailure = measured.firstFailure;
        }
        all.latenciesMs.insert(all.latenciesMs.end(), measured.latenciesMs.begin(),
                               measured.latenciesMs.end());
    }
    std::sort(all.latenciesMs.begin(), all.latenciesMs.end());
    auto percentile = [&](double p) {
        if (all.latenciesMs.empty()) {
            return 0.0;
        }
        const auto index = static_cast<size_t>(p * static_cast<double>(all.latenciesMs.size() - 1));
        return all.latenciesMs[index];
    };
    state.counters["per_s"] = static_cast<double>(all.requests) / seconds;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    // A stall (a thread that waited seconds) hides above the 99th percentile but costs the rate.
    state.counters["max_ms"] = all.latenciesMs.empty() ? 0.0 : all.latenciesMs.back();
    state.counters["failures"] = static_cast<double>(all.failures);
    if (all.failures > 0) {
        state.SkipWithError(
            fmt::format("{} requests failed, the first: {}", all.failures, all.firstFailure).c_str());
    }
}

httplib::Client Connect(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_tcp_nodelay(true);
    client.set_keep_alive(true);
    client.set_read_timeout(10);
    return client;
}

// How a simulated player reaches the backend: over HTTP as the game does, or straight into the
// backend, which leaves the HTTP stack out and shows what the database thread alone can take.
class Channel {
  public:
    virtual ~Channel() = default;
    // The function's answer, or nullopt with `failure` set. Only the round trip is timed into
    // `latencyMs`, as for the hello-world requests: the caller's JSON work is not.
    virtual std::optional<nlohmann::json> Call(const char* function, const nlohmann::json& payload,
                                               double& latencyMs, std::string& failure) = 0;
    // Before each new player. A signing channel asks the identity pool for an identity and its keys
    // here, as a new install of the game does (an identity acts for the one guest player it first
    // named); false with `failure` set when it got none.
    virtual bool NewPlayer(std::string& /*failure*/) { return true; }
};

enum class Signing { Unsigned, Signed };

class HttpChannel : public Channel {
  public:
    // Signed: every call signed as the game signs it, with the keys of the current player's identity.
    // The signing runs on the player's thread before the round trip, so its CPU is counted with the
    // players' (`player_cores`) and not in the latency, as the game's signing is the device's work.
    HttpChannel(int port, Signing signing) : port_(port), signing_(signing), client_(Connect(port)) {}

    bool NewPlayer(std::string& failure) override {
        if (signing_ == Signing::Unsigned) {
            return true;
        }
        const auto identity = PoolCall("GetId", {{"IdentityPoolId", kIdentityPoolId}}, failure);
        if (!identity) {
            return false;
        }
        const auto keys = PoolCall("GetCredentialsForIdentity",
                                   {{"IdentityId", identity->value("IdentityId", std::string())}}, failure);
        if (!keys) {
            return false;
        }
        const auto credentials = keys->value("Credentials", nlohmann::json::object());
        keys_ = platform::cloud::CloudAccessKeys{credentials.value("AccessKeyId", std::string()),
                                                 credentials.value("SecretKey", std::string()),
                                                 credentials.value("SessionToken", std::string()),
                                                 {}};
        return true;
    }

    std::optional<nlohmann::json> Call(const char* function, const nlohmann::json& payload, double& latencyMs,
                                       std::string& failure) override {
        const std::string path = fmt::format("/2015-03-31/functions/{}/invocations", function);
        std::string body = payload.dump();
        httplib::Headers headers;
        if (signing_ == Signing::Signed) {
            auto request = platform::net::HttpRequest::Post(fmt::format("http://127.0.0.1:{}{}", port_, path),
                                                            std::move(body), "application/json");
            request.headers.Set("X-Amz-Invocation-Type", "RequestResponse");
            auto signedRequest = platform::cloud::IdentityPoolSigner::SignWith(
                std::move(request), keys_, kSigningRegion, std::chrono::system_clock::now());
            if (!signedRequest) {
                failure = fmt::format("{}: cannot sign: {}", function, signedRequest.error().message);
                return std::nullopt;
            }
            for (const auto& [field, value] : signedRequest->headers) {
                if (field != "Content-Type") {
                    headers.emplace(field, value);
                }
            }
            body = std::move(signedRequest->body);
        }
        const auto started = Clock::now();
        auto result = client_.Post(path, headers, body, "application/json");
        latencyMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (!result || result->status != 200 || result->has_header("X-Amz-Function-Error")) {
            failure = fmt::format("{} {}: {}", function, body,
                                  result ? result->body : httplib::to_string(result.error()));
            return std::nullopt;
        }
        return nlohmann::json::parse(result->body, nullptr, false);
    }

  private:
    std::optional<nlohmann::json> PoolCall(const std::string& operation, const nlohmann::json& body,
                                           std::string& failure) {
        auto result = client_.Post("/", {{"X-Amz-Target", "AWSCognitoIdentityService." + operation}},
                                   body.dump(), "application/x-amz-json-1.1");
        if (!result || result->status != 200) {
            failure =
                fmt::format("{}: {}", operation, result ? result->body : httplib::to_string(result.error()));
            return std::nullopt;
        }
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    int port_;
    Signing signing_;
    httplib::Client client_;
    platform::cloud::CloudAccessKeys keys_;
};

class DirectChannel : public Channel {
  public:
    explicit DirectChannel(server::Backend& backend) : backend_(backend) {}

    std::optional<nlohmann::json> Call(const char* function, const nlohmann::json& payload, double& latencyMs,
                                       std::string& failure) override {
        const auto started = Clock::now();
        auto invocation = backend_.Invoke(function, payload);
        latencyMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (invocation.status != server::Backend::Invocation::Status::Answered) {
            failure = fmt::format("{} {}: {} {}", function, payload.dump(), invocation.message,
                                  invocation.body.dump());
            return std::nullopt;
        }
        return std::move(invocation.body);
    }

  private:
    server::Backend& backend_;
};

// The functions run on the calling thread in open transactions of `batch` calls, as the database
// thread runs them under load: the database work alone, without threads handing calls over.
// Answers are there at once, inside the transaction.
class InlineChannel : public Channel {
  public:
    InlineChannel(const server::ServerOptions& options, size_t batch)
        : settings_(server::ServerSettings::LoadOrCreate(options.settingsFile).value()),
          catalog_(server::CardCatalog::Load(options.cardsFile).value()),
          schedule_(settings_.refreshMinutes),
          random_(7),
          database_(options.databaseFile, std::chrono::seconds(5), server::Durability::ProcessCrash),
          session_(database_),
          batch_(batch) {
        server::MigrateSchema(database_);
        server::RegisterCardFunctions(functions_);
        server::RegisterPlayerFunctions(functions_, settings_);
        database_.Execute("BEGIN IMMEDIATE");
    }
    ~InlineChannel() override {
        try {
            database_.Execute("COMMIT");
        } catch (const std::exception& error) {
            fmt::print(stderr, "the last commit failed: {}\n", error.what());
        }
    }

    std::optional<nlohmann::json> Call(const char* function, const nlohmann::json& payload, double& latencyMs,
                                       std::string& failure) override {
        const auto started = Clock::now();
        nlohmann::json answer;
        const auto& called = functions_.find(function)->second;
        // As the database thread runs them: a savepoint unless the function needs none.
        const bool savepoint = !called.refusesBeforeWriting;
        try {
            if (savepoint) {
                server::Write(session_, "SAVEPOINT call");
            }
            const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
            server::CallContext call{session_,
                                     server::PlayerStore(session_),
                                     server::CardStore(session_),
                                     server::EventStore(session_),
                                     now,
                                     callRandom_,
                                     settings_,
                                     catalog_,
                                     schedule_};
            answer = called.handler(call, server::Payload(payload)).Take();
            if (savepoint) {
                server::Write(session_, "RELEASE call");
            }
        } catch (const std::exception& error) {
            failure = fmt::format("{} {}: {}", function, payload.dump(), error.what());
            if (savepoint) {
                database_.Execute("ROLLBACK TO call; RELEASE call");
            }
            return std::nullopt;
        }
        if (++calls_ % batch_ == 0) {
            server::Write(session_, "COMMIT");
            server::Write(session_, "BEGIN IMMEDIATE");
        }
        latencyMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        return answer;
    }

  private:
    server::ServerSettings settings_;
    server::CardCatalog catalog_;
    server::RefreshSchedule schedule_;
    platform::Random random_;
    server::CallRandom callRandom_{random_};
    server::Database database_;
    server::SqliteSession session_;
    server::FunctionTable functions_;
    size_t batch_;
    size_t calls_ = 0;
};

// One simulated player after another: on a signing channel an identity and keys of its own, then init
// check, card state, every spin claimed in order (money wins where the win sequence schedules them, as
// the client deals them), extra cards while the day allows, then a new player.
void PlayClaims(Channel& channel, int thread, Clock::time_point deadline, Measured& measured) {
    double latencyMs = 0;
    std::string failure;
    auto invoke = [&](const char* function, const nlohmann::json& payload) -> nlohmann::json {
        auto answer = channel.Call(function, payload, latencyMs, failure);
        if (!answer) {
            measured.Fail(failure);
            return {};
        }
        return *std::move(answer);
    };
    for (int generation = 0; Clock::now() < deadline; ++generation) {
        const std::string id = fmt::format("load-{}-{}", thread, generation);
        if (!channel.NewPlayer(failure)) {
            measured.Fail(failure);
            break;
        }
        invoke("Korvane_InitCheck", {{"FBid", id}, {"IDFA", ""}, {"guest", true}, {"gameName", "tarrowin"}});
        nlohmann::json user = invoke("korvane-dev-getState", {{"FBid", id}, {"guest", true}});
        while (user.is_object() && Clock::now() < deadline) {
            int64_t spinsDone = user["spinsDone"];
            for (const auto& machine : user["state"]["machines"]) {
                if (machine["isComplete"].get<bool>()) {
                    continue;
                }
                const auto& outcomes = machine["outcomes"];
                for (size_t i = 0; i < outcomes.size() && Clock::now() < deadline; ++i) {
                    nlohmann::json claim{
                        {"FBid", id},
                        {"machineName", machine["machineName"]},
                        {"machineSpinNumber", i},
                        {"winType", outcomes[i]["winType"]},
                        {"amount", fmt::format("{:g}", outcomes[i]["amount"].get<double>())}};
                    for (const auto& scheduled : user["state"]["winSequence"]) {
                        if (scheduled["spinNumber"] == spinsDone) {
                            claim["winType"] = 2;
                            claim["amount"] = fmt::format("{:g}", scheduled["amount"].get<double>());
                        }
                    }
                    const auto started = Clock::now();
                    auto wallet = channel.Call("Korvane-ClaimRewards", claim, latencyMs, failure);
                    const bool counts = measured.Counts(started);
                    if (counts) {
                        measured.latenciesMs.push_back(latencyMs);
                    }
                    if (!wallet || !wallet->is_object()) {
                        measured.Fail(failure);
                        continue;
                    }
                    measured.requests += counts ? 1 : 0;
                    spinsDone = (*wallet)["spinsDone"];
                    if (claim["winType"] == 3) {
                        break;
                    }
                }
            }
            if (Clock::now() >= deadline || user["state"]["refreshesRemaining"].get<int>() <= 0) {
                break;
            }
            // As the game does: the rewarded ad counted, then the extra cards it pays for.
            invoke("Korvane-incrementAdsWatched", {{"FBid", id}, {"type", "adsWatched"}});
            user = invoke("korvane-dev-getState", {{"FBid", id}, {"getExtraCards", true}});
        }
    }
}

// The players' rules: short cards, many of them, tokens often, so that claims outnumber the rest.
server::ServerOptions LoadOptions(const std::filesystem::path& folder, int players,
                                  Signing signing = Signing::Unsigned) {
    auto options = server::ServerOptions::InFolder(folder);
    auto settings = server::ServerSettings::Defaults();
    settings["spinsPerMachine"] = 50;
    settings["dailyRefreshAmounts"] = 7;
    settings["server"]["tokenWinsPerCard"] = 10;
    // Every simulated player calls from this one address, each as fast as its answers come.
    settings["server"]["callLimits"]["perAddress"]["callsPerSecond"] = 0;
    settings["server"]["callLimits"]["perPlayer"]["callsPerSecond"] = 0;
    std::ofstream(options.settingsFile) << settings.dump();
    // A worker per player: a worker waits for its call's commit, and the more calls wait together,
    // the more the SQLite store commits in one sync.
    options.workerThreads = static_cast<size_t>(players) + 8;
    // Unsigned: the players are raw HTTP clients measuring the functions and the store. Signed: the
    // server takes signed calls only, as in production, and checks each caller's identity.
    options.allowUnsigned = signing == Signing::Unsigned;
    return options;
}

// Every player's connection is two descriptors of this process, the client's end and the server's.
void RaiseDescriptorLimit() {
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

// Where the CPU went during the measured time, in cores (CPU seconds per second): the whole
// machine's busy time, this process (the players' threads and the servers), and the PostgreSQL
// server's processes when one is named. On a shared machine, busy minus these is someone else's work.
// Each sample reads a few small files, so that it is cheap also among a thousand threads.
class CpuShares {
  public:
    // `postmaster`: the PostgreSQL server's first process, whose children serve the connections;
    // 0 for none.
    explicit CpuShares(pid_t postmaster) : postmaster_(postmaster) {}

    void Start() {
        started_ = Clock::now();
        first_ = Sample();
    }
    // `players`: the CPU seconds the players' threads used in the measured time.
    void Stop(benchmark::State& state, double players) const {
        const Totals last = Sample();
        const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
        if (seconds <= 0) {
            return;
        }
        state.counters["busy_cores"] = (last.machine - first_.machine) / seconds;
        state.counters["player_cores"] = players / seconds;
        state.counters["server_cores"] = std::max(0.0, (last.process - first_.process - players) / seconds);
        if (postmaster_ != 0) {
            // Per process: one that started between the samples counts whole.
            double database = 0;
            for (const auto& [pid, used] : last.database) {
                const auto before = first_.database.find(pid);
                database += used - (before != first_.database.end() ? before->second : 0.0);
            }
            state.counters["db_cores"] = database / seconds;
        }
    }

  private:
    struct Totals {
        double machine = 0;
        double process = 0;
        std::map<pid_t, double> database;
    };

    // utime + stime of a process, in seconds: fields 14 and 15 of its stat line, after the command
    // name (which may hold spaces).
    static double ProcessCpuSeconds(pid_t pid) {
        static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
        std::ifstream in(fmt::format("/proc/{}/stat", pid));
        std::string line;
        std::getline(in, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos) {
            return 0;
        }
        std::istringstream rest(line.substr(close + 1));
        std::vector<std::string> fields;
        for (std::string field; rest >> field && fields.size() < 13;) {
            fields.push_back(field);
        }
        return fields.size() < 13 ? 0 : (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
    }

    Totals Sample() const {
        Totals totals;
        static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
        {
            std::ifstream stat("/proc/stat");
            std::string cpu;
            stat >> cpu;
            double user = 0, nice = 0, system = 0, idle = 0, wait = 0, irq = 0, softirq = 0, steal = 0;
            stat >> user >> nice >> system >> idle >> wait >> irq >> softirq >> steal;
            totals.machine = (user + nice + system + irq + softirq + steal) / ticks;
        }
        timespec used{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
        totals.process = static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
        if (postmaster_ != 0) {
            totals.database[postmaster_] = ProcessCpuSeconds(postmaster_);
            std::ifstream children(fmt::format("/proc/{}/task/{}/children", postmaster_, postmaster_));
            for (pid_t child = 0; children >> child;) {
                totals.database[child] = ProcessCpuSeconds(child);
            }
        }
        return totals;
    }

    pid_t postmaster_;
    Clock::time_point started_;
    Totals first_;
};

// Runs `players` threads for the fixed time after the warm-up, each playing `play(thread, deadline,
// measured)`, and reports what they measured.
void RunPlayers(benchmark::State& state, int players,
                const std::function<void(int, Clock::time_point, Measured&)>& play, pid_t postmaster = 0) {
    RaiseDescriptorLimit();
    CpuShares cpu(postmaster);
    for (auto _ : state) {
        std::vector<Measured> perThread(static_cast<size_t>(players));
        std::vector<std::thread> threads;
        const auto from = Clock::now() + kWarmUp;
        const auto deadline = from + kRunTime;
        for (auto& measured : perThread) {
            measured.from = from;
        }
        for (int t = 0; t < players; ++t) {
            threads.emplace_back([&, t] {
                // Named, so that a profile tells the players from the server's threads.
                pthread_setname_np(pthread_self(), "load-player");
                auto& measured = perThread[static_cast<size_t>(t)];
                play(t, deadline, measured);
                measured.cpuTo = ThreadCpuSeconds();
            });
        }
        // The CPU of the measured time, not of the start (the last players' calls are in it).
        std::this_thread::sleep_until(from);
        cpu.Start();
        std::this_thread::sleep_until(deadline);
        for (auto& thread : threads) {
            thread.join();
        }
        double playersCpu = 0;
        for (const auto& measured : perThread) {
            playersCpu += measured.cpuFrom ? measured.cpuTo - *measured.cpuFrom : 0.0;
        }
        cpu.Stop(state, playersCpu);
        Report(state, perThread, std::chrono::duration<double>(Clock::now() - from).count());
    }
}

// The players claim spins, each on a channel of its own.
void RunPlayers(benchmark::State& state, int players,
                const std::function<std::unique_ptr<Channel>(int)>& open, pid_t postmaster) {
    RunPlayers(
        state, players,
        [&](int t, Clock::time_point deadline, Measured& measured) {
            auto channel = open(t);
            PlayClaims(*channel, t, deadline, measured);
        },
        postmaster);
}

// One player after another on one thread, the calls run inline: what a claim costs the database
// thread, in claims per second of that thread (p50/p99: one claim's work).
void BM_ServerClaimWork(benchmark::State& state) {
    TemporaryFolder folder;
    const auto options = LoadOptions(folder.path(), 1);
    for (auto _ : state) {
        std::vector<Measured> measured(1);
        measured[0].from = Clock::now() + kWarmUp;
        {
            InlineChannel channel(options, 32);
            PlayClaims(channel, 0, measured[0].from + kRunTime, measured[0]);
        }
        Report(state, measured, std::chrono::duration<double>(Clock::now() - measured[0].from).count());
    }
}
BENCHMARK(BM_ServerClaimWork)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A schema of its own in the PostgreSQL server TARROWIN_TEST_POSTGRES names, so that each benchmark
// starts on empty tables beside whatever else the database holds (pgbench's tables); dropped after.
class PostgresSchema {
  public:
    // Why there is none, when there is none.
    std::string failure;
    std::string uri;
    std::string sessionOptions;
    // The server's first process, when it runs on this machine and its processes can be seen.
    pid_t postmaster = 0;

    PostgresSchema() {
        const char* named = std::getenv("TARROWIN_TEST_POSTGRES");
        if (named == nullptr || *named == '\0') {
            failure =
                "TARROWIN_TEST_POSTGRES is not set: run bench/storage-load.sh (a throwaway cluster), or "
                "set it to a libpq URI of a server of your own";
            return;
        }
        uri = named;
        static int counter = 0;
        schema_ = fmt::format("load_{}_{}", ::getpid(), counter++);
        if (auto made = Execute("CREATE SCHEMA " + schema_); !made.empty()) {
            failure = "cannot make a schema for the benchmark: " + made;
            schema_.clear();
            return;
        }
        sessionOptions = "-c search_path=" + schema_;
        postmaster = FindPostmaster();
    }
    ~PostgresSchema() {
        if (!schema_.empty()) {
            if (auto dropped = Execute("DROP SCHEMA " + schema_ + " CASCADE"); !dropped.empty()) {
                fmt::print(stderr, "could not drop the schema {}: {}\n", schema_, dropped);
            }
        }
    }
    PostgresSchema(const PostgresSchema&) = delete;
    PostgresSchema& operator=(const PostgresSchema&) = delete;

  private:
    // The error, empty when done. The statement is a name this benchmark made, not a value from outside.
    std::string Execute(const std::string& sql) const {
        server::PgConnectOptions admin;
        admin.uri = uri;
        auto connection = server::PgConnection::Open(admin);
        if (!connection) {
            return connection.error().Text();
        }
        auto done = (*connection)->Execute(sql);
        return done ? std::string() : done.error().Text();
    }

    // The parent of a session's server process, when both are PostgreSQL's processes on this machine
    // (a server elsewhere has its process ids in another machine's table).
    pid_t FindPostmaster() const {
        server::PgConnectOptions admin;
        admin.uri = uri;
        auto connection = server::PgConnection::Open(admin);
        if (!connection) {
            return 0;
        }
        std::ifstream stat(fmt::format("/proc/{}/stat", (*connection)->BackendPid()));
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos) {
            return 0;
        }
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        long parent = 0;
        rest >> state >> parent;
        const auto named = [](long pid) {
            std::ifstream comm(fmt::format("/proc/{}/comm", pid));
            std::string name;
            std::getline(comm, name);
            return name;
        };
        if (named((*connection)->BackendPid()) != "postgres" || named(parent) != "postgres") {
            return 0;
        }
        return static_cast<pid_t>(parent);
    }

    std::string schema_;
};

// Starts one server per options, each in a folder of its own, and runs the players against them,
// player t on server t % servers, each on a channel from `open`. The ledger is checked at the end
// through the first server (they share the database, when there are several).
void RunAgainstServers(benchmark::State& state, int players, std::vector<server::ServerOptions> options,
                       const std::function<std::unique_ptr<Channel>(server::DevServer&)>& open,
                       const std::filesystem::path& logFile, pid_t postmaster = 0) {
    // Every call over HTTP logs its line, as the server always does; into a file, as in the game.
    platform::log::OpenFile(logFile);
    std::vector<std::unique_ptr<server::DevServer>> servers;
    for (auto& one : options) {
        auto started = server::DevServer::Start(std::move(one));
        if (!started) {
            state.SkipWithError(started.error().message.c_str());
            servers.clear();
            platform::log::CloseFile();
            return;
        }
        servers.push_back(std::move(started).value());
    }
    const std::function<std::unique_ptr<Channel>(int)> channelOf = [&](int t) {
        return open(*servers[static_cast<size_t>(t) % servers.size()]);
    };
    RunPlayers(state, players, channelOf, postmaster);
    // Speed that loses a payment does not count.
    if (const auto mismatches = servers.front()->backend().LedgerMismatches(); !mismatches) {
        state.SkipWithError(("the ledger could not be read: " + mismatches.error().message).c_str());
    } else if (!mismatches->empty()) {
        state.SkipWithError(("balances that do not match their ledger: " + *mismatches).c_str());
    }
    for (auto& server : servers) {
        server->Stop();
    }
    platform::log::CloseFile();
}

std::unique_ptr<Channel> OverHttp(server::DevServer& server) {
    return std::make_unique<HttpChannel>(server.Port(), Signing::Unsigned);
}

std::unique_ptr<Channel> SignedOverHttp(server::DevServer& server) {
    return std::make_unique<HttpChannel>(server.Port(), Signing::Signed);
}

std::unique_ptr<Channel> InProcess(server::DevServer& server) {
    return std::make_unique<DirectChannel>(server.backend());
}

// The SQLite file: range(0) players; range(1) 0 for commits synced to the disk (the server's
// default), 1 for commits that survive a killed process but not a power cut, which shows how much
// of the time the disk's syncs take. `signing`: whether the server takes unsigned calls; the channels
// from `open` sign theirs or not to match.
void RunOnSqlite(benchmark::State& state,
                 const std::function<std::unique_ptr<Channel>(server::DevServer&)>& open,
                 Signing signing = Signing::Unsigned) {
    TemporaryFolder folder;
    const int players = static_cast<int>(state.range(0));
    auto options = LoadOptions(folder.path(), players, signing);
    options.durability =
        state.range(1) == 0 ? server::Durability::PowerLoss : server::Durability::ProcessCrash;
    std::vector<server::ServerOptions> one;
    one.push_back(std::move(options));
    RunAgainstServers(state, players, std::move(one), open, folder.path() / "load.log");
}

// PostgreSQL: range(0) players, range(1) servers on the one database, each with its own pool, the
// players split evenly between them; range(2) the connections of each server's pool. Calls beyond
// it wait for a connection, so 1,024 players share the pool rather than open 1,024 sessions.
void RunOnPostgres(benchmark::State& state,
                   const std::function<std::unique_ptr<Channel>(server::DevServer&)>& open,
                   Signing signing = Signing::Unsigned) {
    PostgresSchema schema;
    if (!schema.failure.empty()) {
        state.SkipWithError(schema.failure.c_str());
        return;
    }
    TemporaryFolder folder;
    const int players = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const auto pool = static_cast<size_t>(state.range(2));
    std::vector<server::ServerOptions> options;
    for (int index = 0; index < count; ++index) {
        const auto own = folder.path() / fmt::format("server{}", index);
        std::filesystem::create_directories(own);
        auto one = LoadOptions(own, (players + count - 1) / count, signing);
        // One key for every server, as the servers of one database are given: each takes the keys
        // another handed out.
        one.signingKeyFile = folder.path() / "signing-key";
        one.postgresUri = schema.uri;
        one.postgresSessionOptions = schema.sessionOptions;
        one.postgresConnections = pool;
        // A worker holds a connection for its call's transaction and waits for one when all are out:
        // twice the pool keeps every connection busy while others parse and answer.
        one.workerThreads = std::min(one.workerThreads, 2 * pool + 8);
        options.push_back(std::move(one));
    }
    state.counters["connections"] = static_cast<double>(pool * static_cast<size_t>(count));
    RunAgainstServers(state, players, std::move(options), open, folder.path() / "load.log",
                      schema.postmaster);
}

void SqliteArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"players", "sync"});
    benchmark->Args({64, 0})->Args({64, 1})->Args({256, 0})->Args({1024, 0});
}

void PostgresArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"players", "servers", "connections"});
    for (const int servers : {1, 2}) {
        for (const int players : {64, 256, 1024}) {
            // The server's default pool.
            benchmark->Args({players, servers, 32});
        }
    }
    // Servers that are the limit, each with 4 connections, while the database has room: what a
    // second server adds when the database is not what holds the rate (on one machine the cores are
    // shared by everything, so the full-size points above mostly measure the machine).
    benchmark->Args({64, 1, 4})->Args({64, 2, 4});
}

void BM_ServerLoadClaims(benchmark::State& state) {
    RunOnSqlite(state, OverHttp);
}
BENCHMARK(BM_ServerLoadClaims)
    ->Apply(SqliteArguments)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

void BM_ServerLoadClaimsPostgres(benchmark::State& state) {
    RunOnPostgres(state, OverHttp);
}
BENCHMARK(BM_ServerLoadClaimsPostgres)
    ->Apply(PostgresArguments)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// The same claims with every call signed as the game signs it (each player an identity and keys of its
// own from the server's identity pool), and the server taking signed calls only: what checking a
// signature and reading the caller's identity costs a claim. The players' signing is their threads'
// CPU (`player_cores`), outside the latency. On SQLite also `sync:1`, where no call waits for the
// disk: how much of what signing costs there is the wait for syncs.
void BM_ServerLoadClaimsSigned(benchmark::State& state) {
    RunOnSqlite(state, SignedOverHttp, Signing::Signed);
}
BENCHMARK(BM_ServerLoadClaimsSigned)
    ->ArgNames({"players", "sync"})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

void BM_ServerLoadClaimsPostgresSigned(benchmark::State& state) {
    RunOnPostgres(state, SignedOverHttp, Signing::Signed);
}
BENCHMARK(BM_ServerLoadClaimsPostgresSigned)
    ->ArgNames({"players", "servers", "connections"})
    ->Args({64, 1, 32})
    ->Args({64, 2, 32})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// The same players calling the backend in-process: what the store takes without the HTTP stack.
void BM_ServerLoadClaimsWithoutHttp(benchmark::State& state) {
    RunOnSqlite(state, InProcess);
}
BENCHMARK(BM_ServerLoadClaimsWithoutHttp)
    ->ArgNames({"players", "sync"})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

void BM_ServerLoadClaimsPostgresWithoutHttp(benchmark::State& state) {
    RunOnPostgres(state, InProcess);
}
BENCHMARK(BM_ServerLoadClaimsPostgresWithoutHttp)
    ->ArgNames({"players", "servers", "connections"})
    ->Args({64, 1, 32})
    ->Args({256, 1, 32})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// The same stack answering a fixed text: the ceiling the claims are measured against.
void BM_ServerLoadHelloWorld(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    server::HttpServer http;
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(100000);
    // As the server keeps them: a player starved of CPU for a few seconds on a loaded machine finds
    // its connection still open.
    http.set_keep_alive_timeout(5);
    server::ConnectionHub::Limits limits;
    limits.workers = static_cast<size_t>(players) + 8;
    http.SetLimits(limits);
    http.Post("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"hello":"world"})", "application/json");
    });
    const int port = http.bind_to_any_port("127.0.0.1");
    if (port <= 0 || !http.WidenBacklog()) {
        state.SkipWithError("cannot listen on a loopback port");
        return;
    }
    std::thread listener([&] { http.listen_after_bind(); });
    while (!http.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string body = R"({"FBid":"load","machineName":"Lucky Sevens","machineSpinNumber":1})";
    RunPlayers(state, players, [&](int, Clock::time_point deadline, Measured& measured) {
        auto client = Connect(port);
        while (Clock::now() < deadline) {
            const auto started = Clock::now();
            auto result = client.Post("/hello", body, "application/json");
            const bool counts = measured.Counts(started);
            if (counts) {
                measured.latenciesMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - started).count());
            }
            if (result && result->status == 200) {
                measured.requests += counts ? 1 : 0;
            } else {
                measured.Fail("hello: " + (result ? result->body : httplib::to_string(result.error())));
            }
        }
    });
    http.stop();
    listener.join();
}
BENCHMARK(BM_ServerLoadHelloWorld)
    ->ArgName("players")
    ->Arg(64)
    ->Arg(1024)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
