// Load on the development backend over loopback: simulated players claim spins as fast as the rules
// allow, next to a hello-world handler on the same HTTP stack, each for a fixed time, in one run.
//
//   build/dev/bench/tarrowin_bench --benchmark_filter=ServerLoad
//
// Each runs a second before its measured time (see kWarmUp). Counters: requests (claims, or hello
// answers) per second, the 50th/99th percentile and the longest latency in milliseconds. The database lives
// under the temporary folder; point TMPDIR at a disk to measure a disk's syncs.
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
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
#include "server/storage/sqlite/Database.h"
#include "server/storage/sqlite/SqliteSchema.h"
#include "server/storage/sqlite/SqliteSession.h"

namespace {

constexpr int kPlayers = 64;
constexpr auto kRunTime = std::chrono::seconds(3);
// Run before the measured time and left out of it: connections opening, and for the backend the
// database's first pages and the log's file growing to the length it is then reused at.
constexpr auto kWarmUp = std::chrono::seconds(1);
constexpr const char* kClaimPath = "/2015-03-31/functions/Korvane-ClaimRewards/invocations";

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

struct Measured {
    // Requests started before this are not counted (failures always are).
    Clock::time_point from;
    int64_t requests = 0;
    int64_t failures = 0;
    std::string firstFailure;
    std::vector<double> latenciesMs;

    void Fail(const std::string& what) {
        if (failures++ == 0) {
            firstFailure = what;
        }
    }
    bool Counts(Clock::time_point started) const { return started >= from; }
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
};

class HttpChannel : public Channel {
  public:
    explicit HttpChannel(int port) : client_(Connect(port)) {}

    std::optional<nlohmann::json> Call(const char* function, const nlohmann::json& payload, double& latencyMs,
                                       std::string& failure) override {
        const std::string path = fmt::format("/2015-03-31/functions/{}/invocations", function);
        const std::string body = payload.dump();
        const auto started = Clock::now();
        auto result = client_.Post(path.c_str(), body, "application/json");
        latencyMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (!result || result->status != 200 || result->has_header("X-Amz-Function-Error")) {
            failure = fmt::format("{} {}: {}", function, body,
                                  result ? result->body : httplib::to_string(result.error()));
            return std::nullopt;
        }
        return nlohmann::json::parse(result->body, nullptr, false);
    }

  private:
    httplib::Client client_;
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

// One simulated player after another: init check, card state, every spin claimed in order (money wins
// where the win sequence schedules them, as the client deals them), extra cards while the day allows,
// then a new player.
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
server::ServerOptions LoadOptions(const std::filesystem::path& folder, server::Durability durability) {
    auto options = server::ServerOptions::InFolder(folder);
    options.durability = durability;
    auto settings = server::ServerSettings::Defaults();
    settings["spinsPerMachine"] = 50;
    settings["dailyRefreshAmounts"] = 7;
    settings["server"]["tokenWinsPerCard"] = 10;
    std::ofstream(options.settingsFile) << settings.dump();
    options.workerThreads = kPlayers + 8;
    return options;
}

// Runs `kPlayers` threads for the fixed time after the warm-up, each playing `play(thread, deadline,
// measured)`, and reports what they measured.
void RunPlayers(benchmark::State& state, const std::function<void(int, Clock::time_point, Measured&)>& play) {
    for (auto _ : state) {
        std::vector<Measured> perThread(kPlayers);
        std::vector<std::thread> threads;
        const auto from = Clock::now() + kWarmUp;
        const auto deadline = from + kRunTime;
        for (auto& measured : perThread) {
            measured.from = from;
        }
        for (int t = 0; t < kPlayers; ++t) {
            threads.emplace_back([&, t] {
                // Named, so that a profile tells the players from the server's threads.
                pthread_setname_np(pthread_self(), "load-player");
                play(t, deadline, perThread[static_cast<size_t>(t)]);
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        Report(state, perThread, std::chrono::duration<double>(Clock::now() - from).count());
    }
}

// The players claim spins, each on a channel of its own.
void RunPlayers(benchmark::State& state, const std::function<std::unique_ptr<Channel>()>& open) {
    RunPlayers(state, [&](int t, Clock::time_point deadline, Measured& measured) {
        auto channel = open();
        PlayClaims(*channel, t, deadline, measured);
    });
}

server::Durability DurabilityOf(const benchmark::State& state) {
    return state.range(0) == 0 ? server::Durability::PowerLoss : server::Durability::ProcessCrash;
}

// One player after another on one thread, the calls run inline: what a claim costs the database
// thread, in claims per second of that thread (p50/p99: one claim's work).
void BM_ServerClaimWork(benchmark::State& state) {
    TemporaryFolder folder;
    const auto options = LoadOptions(folder.path(), server::Durability::ProcessCrash);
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

// Starts a server in a fresh folder and runs the players against it, each on a channel from `open`.
void RunAgainstServer(benchmark::State& state,
                      const std::function<std::unique_ptr<Channel>(server::DevServer&)>& open) {
    TemporaryFolder folder;
    // Every call over HTTP logs its line, as the server always does; into a file, as in the game.
    platform::log::OpenFile(folder.path() / "load.log");
    auto options = LoadOptions(folder.path(), DurabilityOf(state));
    auto started = server::DevServer::Start(std::move(options));
    if (!started) {
        platform::log::CloseFile();
        state.SkipWithError(started.error().message.c_str());
        return;
    }
    auto& server = *started.value();
    RunPlayers(state, [&] { return open(server); });
    // Speed that loses a payment does not count.
    if (const auto mismatches = server.backend().LedgerMismatches(); !mismatches) {
        state.SkipWithError(("the ledger could not be read: " + mismatches.error().message).c_str());
    } else if (!mismatches->empty()) {
        state.SkipWithError(("balances that do not match their ledger: " + *mismatches).c_str());
    }
    server.Stop();
    platform::log::CloseFile();
}

// 0: commits synced to the disk (the server's default); 1: commits that survive a killed process
// but not a power cut, which shows how much of the time the disk's syncs take.
void ServerArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(0)->Arg(1);
}

void BM_ServerLoadClaims(benchmark::State& state) {
    RunAgainstServer(state,
                     [](server::DevServer& server) { return std::make_unique<HttpChannel>(server.Port()); });
}
BENCHMARK(BM_ServerLoadClaims)
    ->Apply(ServerArguments)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// The same players calling the backend in-process: the database thread's own ceiling.
void BM_ServerLoadClaimsWithoutHttp(benchmark::State& state) {
    RunAgainstServer(
        state, [](server::DevServer& server) { return std::make_unique<DirectChannel>(server.backend()); });
}
BENCHMARK(BM_ServerLoadClaimsWithoutHttp)
    ->Apply(ServerArguments)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// The same stack answering a fixed text: the ceiling the claims are measured against.
void BM_ServerLoadHelloWorld(benchmark::State& state) {
    server::HttpServer http;
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(100000);
    http.set_keep_alive_timeout(2);
    server::ConnectionHub::Limits limits;
    limits.workers = kPlayers + 8;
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
    RunPlayers(state, [&](int, Clock::time_point deadline, Measured& measured) {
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
BENCHMARK(BM_ServerLoadHelloWorld)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
