#include "platform/net/CurlHttpClient.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include <curl/curl.h>
#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/net/CurlLibrary.h"

namespace platform::net {

namespace {

using Id = HttpCompletionRegistry::Id;
using Clock = std::chrono::steady_clock;

// How long the worker sleeps when nothing happens; any Send, Cancel or stop wakes it at once.
constexpr int kIdlePollMilliseconds = 1000;
// A long because libcurl reads this option from variable arguments as a long; an int there could
// be misread.
constexpr long kRedirectLimit = 10;

// Loopback never goes through a proxy: the embedded development backend lives there. Hosts the user
// exempted through the environment stay exempt, because setting the option replaces the variable.
const std::string& NoProxyList() {
    // Built once on first use, so later changes to the environment are not seen.
    static const std::string list = [] {
        std::string hosts = "localhost,127.0.0.1,::1";
        for (const char* variable : {"no_proxy", "NO_PROXY"}) {
            // The lower-case variable wins when both are set, and an empty one counts as unset.
            if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
                hosts += ',';
                hosts += value;
                break;
            }
        }
        return hosts;
    }();
    return list;
}

// 30000 ms reads "30 s" and 1500 ms reads "1.5 s".
std::string DescribeTimeout(std::chrono::milliseconds timeout) {
    if (timeout.count() % 1000 == 0) {
        return fmt::format("{} s", timeout.count() / 1000);
    }
    return fmt::format("{:g} s", static_cast<double>(timeout.count()) / 1000.0);
}

struct HostAndPort {
    std::string host;
    std::string port;
};

// Used for error texts only. Parts that cannot be parsed stay empty, so the caller gets a thinner
// message rather than a second failure.
HostAndPort ParseHostAndPort(const CurlLibrary& curl, const std::string& url) {
    HostAndPort parts;
    CURLU* parsed = curl.url();
    if (parsed == nullptr) {
        return parts;
    }
    if (curl.urlSet(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        if (curl.urlGet(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            parts.host = host;
            // The strings from urlGet are allocated by libcurl and have to go back through its own
            // free.
            curl.free(host);
        }
        char* port = nullptr;
        // With this flag a URL that names no port yields its scheme's default, such as 443 for
        // https; without it the call would report that there is no port.
        if (curl.urlGet(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            parts.port = port;
            curl.free(port);
        }
    }
    curl.urlCleanup(parsed);
    return parts;
}

HttpResponse Unstartable(const std::string& url, const std::string& reason) {
    return HttpResponse::TransportFailure(fmt::format("could not start the request to {}: {}", url, reason));
}

// Returns a view into the given text, so the result is valid only as long as that text. Line ends
// are stripped too, because libcurl passes header lines with them.
std::string_view TrimSpace(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// "HTTP/1.1 404 Not Found\r\n" gives "Not Found"; a line without words gives an empty text.
std::string ReasonOfStatusLine(std::string_view line) {
    line = TrimSpace(line);
    const auto afterVersion = line.find(' ');
    if (afterVersion == std::string_view::npos) {
        return {};
    }
    // In "HTTP/2 200" there is no second space, so the reason comes out empty.
    const auto afterCode = line.find(' ', afterVersion + 1);
    if (afterCode == std::string_view::npos) {
        return {};
    }
    return std::string(TrimSpace(line.substr(afterCode + 1)));
}

}  // namespace

class CurlHttpClient::Worker {
  public:
    Worker(MainThreadQueue& mainThread, std::weak_ptr<HttpCompletionRegistry> completions)
        : mainThread_(mainThread), completions_(std::move(completions)) {}

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Submit(Id id, HttpRequest request) {
        std::unique_lock lock(mutex_);
        if (unavailable_) {
            // Copied while the lock is held, which is then released so that posting the answer
            // never happens under this mutex.
            const std::string reason = *unavailable_;
            lock.unlock();
            Deliver(id, Unstartable(request.url, reason));
            return;
        }
        // Until the library is loaded the request is held; the worker starts it once it is.
        submitted_.emplace_back(id, std::move(request));
        WakeLocked();
    }

    // Only records the id; the worker removes the transfer on its next pass. After a failed load
    // no loop is left to empty the list, so nothing is added. An id whose transfer has already
    // finished does no harm, as Abandon then finds nothing.
    void Cancel(Id id) {
        std::lock_guard lock(mutex_);
        if (!unavailable_) {
            cancelled_.push_back(id);
            WakeLocked();
        }
    }

    // May come while the library is still loading. The wake does nothing then, but Serve looks at
    // the flag before it starts any request.
    void Stop() {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        WakeLocked();
    }

    // The whole life of the worker thread. Close may rely on a valid multi handle because it runs
    // only after Open has succeeded.
    void Run(const Loader& load) {
        if (!Open(load)) {
            return;
        }
        Serve();
        Close();
    }

  private:
    // Loading takes a few milliseconds (the dynamic loader maps and relocates libcurl's libraries),
    // never longer: a stop asked for meanwhile is seen right after.
    bool Open(const Loader& load) {
        // Called without the mutex, so that Submit and Cancel do not block while the library
        // loads.
        Result<const CurlLibrary*> library = load();
        if (!library) {
            Fail(library.error().message);
            return false;
        }
        const CurlLibrary& curl = **library;
        CURLM* multi = curl.multiInit();
        if (multi == nullptr) {
            Fail("curl_multi_init failed");
            return false;
        }
        // Servers that give each kept-alive connection a thread of their own (the development
        // backend does) stall extra connections until an idle one times out; a few connections per
        // host, reused, serve a burst of requests faster. Requests beyond the limit wait their turn.
        curl.multiSetopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
        curl.multiSetopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, kConnectionsInTotal);
        // Both pointers are published together, once the handle is fully set up. Requests
        // submitted earlier need no wake, because Serve collects them on its first pass.
        std::lock_guard lock(mutex_);
        curl_ = &curl;
        multi_ = multi;
        return true;
    }

    void Fail(const std::string& reason) {
        log::Error("http: {}; every request fails", reason);
        std::vector<std::pair<Id, HttpRequest>> held;
        {
            // Setting the reason and taking the held requests under one lock leaves no gap: a
            // concurrent Submit either lands in the held list or sees the reason and answers for
            // itself.
            std::lock_guard lock(mutex_);
            unavailable_ = reason;
            held.swap(submitted_);
            cancelled_.clear();
        }
        for (auto& [id, request] : held) {
            Deliver(id, Unstartable(request.url, reason));
        }
    }

    // The caller must hold the mutex. Close clears the handle under the same mutex before freeing
    // it, so a wake cannot reach a freed handle. libcurl remembers a wake that arrives between two
    // polls, so a note left while the worker is busy makes its next poll return at once.
    void WakeLocked() {
        if (multi_ != nullptr) {
            curl_->multiWakeup(multi_);
        }
    }

    void Serve() {
        for (;;) {
            std::vector<std::pair<Id, HttpRequest>> submitted;
            std::vector<Id> cancelled;
            {
                std::lock_guard lock(mutex_);
                // Checked before the new work is taken over, so requests still waiting at a stop
                // stay in the list for Close to count.
                if (stopping_) {
                    break;
                }
                // Swapping keeps the lock short: starting transfers happens on the local lists
                // while other threads can go on submitting.
                submitted.swap(submitted_);
                cancelled.swap(cancelled_);
            }
            for (auto& [id, request] : submitted) {
                Start(id, std::move(request));
            }
            // After starting: a request cancelled right after Send arrives in the same batch.
            for (Id id : cancelled) {
                Abandon(id);
            }

            int running = 0;
            curl_->multiPerform(multi_, &running);
            int remaining = 0;
            while (CURLMsg* message = curl_->multiInfoRead(multi_, &remaining)) {
                if (message->msg == CURLMSG_DONE) {
                    // Both values are copied out first, because the message is no longer valid
                    // once Finish removes the handle from the multi handle.
                    CURL* easy = message->easy_handle;
                    CURLcode result = message->data.result;
                    Finish(easy, result);
                }
            }
            // Comes after the finished transfers are collected, so one that completed in this pass
            // gets its real answer even if its deadline has just gone by.
            ExpireOverdue();
            curl_->multiPoll(multi_, nullptr, 0, PollTimeoutMilliseconds(), nullptr);
        }
    }

    void Close() {
        size_t unstarted = 0;
        // The shared handle is cleared under the lock and freed later through this local copy; a
        // late Cancel then finds null and skips the wake.
        CURLM* multi = nullptr;
        {
            std::lock_guard lock(mutex_);
            unstarted = submitted_.size();
            submitted_.clear();
            multi = multi_;
            multi_ = nullptr;
        }
        if (!transfers_.empty() || unstarted > 0) {
            log::Info("http: shutting down with {} request(s) in flight; they are abandoned unanswered",
                      transfers_.size() + unstarted);
        }
        // Order matters: each easy handle leaves the multi handle first, clearing the map then
        // cleans the easy handles up, and the multi handle goes last.
        for (auto& [easy, transfer] : transfers_) {
            curl_->multiRemoveHandle(multi, easy);
        }
        transfers_.clear();
        curl_->multiCleanup(multi);
    }

    struct Transfer {
        const CurlLibrary* curl = nullptr;
        Id id = 0;
        HttpRequest request;
        Clock::time_point deadline;
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        HttpHeaders responseHeaders;
        std::string responseReason;
        std::string responseBody;
        bool bodyTooLarge = false;
        // Starts empty, which is how DescribeFailure can tell whether libcurl wrote a message.
        char errorText[CURL_ERROR_SIZE] = {};

        Transfer() = default;
        Transfer(const Transfer&) = delete;
        Transfer& operator=(const Transfer&) = delete;
        // Uses the library pointer without a check, so that has to be set right after
        // construction, before anything can fail. Freeing a null list does nothing.
        ~Transfer() {
            curl->slistFreeAll(headerList);
            if (easy != nullptr) {
                curl->easyCleanup(easy);
            }
        }
    };

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const size_t bound = transfer->request.maxBodyBytes;
        if (bound != 0 && size * count > bound - std::min(bound, transfer->responseBody.size())) {
            // Returning less than was handed over makes libcurl stop the transfer.
            transfer->bodyTooLarge = true;
            return 0;
        }
        transfer->responseBody.append(data, size * count);
        return size * count;
    }

    // Gets one line per call, for each response in a redirect chain. Lines that are neither a
    // status line nor contain a colon, such as the blank one that ends the headers, are ignored.
    static size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // A new status line: an interim 100 Continue or a redirect's headers are not the answer's.
            transfer->responseHeaders = HttpHeaders();
            transfer->responseReason = ReasonOfStatusLine(line);
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            // Split at the first colon, so a value with colons of its own, such as a URL in
            // Location, stays whole.
            transfer->responseHeaders.Add(std::string(TrimSpace(line.substr(0, colon))),
                                          std::string(TrimSpace(line.substr(colon + 1))));
        }
        return size * count;
    }

    bool Configure(Transfer& transfer) {
        CURL* easy = transfer.easy;
        const HttpRequest& request = transfer.request;
        bool ok = true;
        // After the first failure the remaining options are skipped and the result stays false.
        // The value goes into a variable argument list with the type it has here, which is why
        // numbers are written as 1L or cast explicitly.
        auto set = [&](CURLoption option, auto value) {
            ok = ok && curl_->easySetopt(easy, option, value) == CURLE_OK;
        };

        set(CURLOPT_URL, request.url.c_str());
        set(CURLOPT_PRIVATE, &transfer);
        set(CURLOPT_ERRORBUFFER, transfer.errorText);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_TCP_NODELAY, 1L);
        set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.EffectiveTimeout().count()));
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, kRedirectLimit);
        set(CURLOPT_NOPROXY, NoProxyList().c_str());
        // The body arrives decoded. Brotli is not offered: the answers are small, and packing one at
        // a server's default brotli quality takes milliseconds, more than the bytes it saves.
        set(CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
        // A host name still being resolved when the client is destroyed must not hold up the
        // destructor until the system resolver gives up.
        set(CURLOPT_QUICK_EXIT, 1L);
        set(CURLOPT_WRITEFUNCTION, &Worker::OnBody);
        set(CURLOPT_WRITEDATA, &transfer);
        set(CURLOPT_HEADERFUNCTION, &Worker::OnHeaderLine);
        set(CURLOPT_HEADERDATA, &transfer);

        // POST and PUT send a body even when it is empty, so the server sees a length of zero;
        // DELETE sends one only when there is something in it.
        const bool sendsBody = request.method == HttpMethod::Post || request.method == HttpMethod::Put ||
                               (request.method == HttpMethod::Delete && !request.body.empty());
        switch (request.method) {
            case HttpMethod::Get:
                set(CURLOPT_HTTPGET, 1L);
                break;
            // Tells libcurl not to wait for a body, which a HEAD answer lacks even if it states a
            // length.
            case HttpMethod::Head:
                set(CURLOPT_NOBODY, 1L);
                break;
            case HttpMethod::Post:
                set(CURLOPT_POST, 1L);
                break;
            case HttpMethod::Put:
            // This option changes just the method word. The body, if there is one, comes from the
            // post fields set below.
            case HttpMethod::Delete:
                set(CURLOPT_CUSTOMREQUEST, HttpMethodName(request.method).data());
                break;
        }
        // The size is passed separately because the body may contain zero bytes; libcurl would
        // otherwise measure it as a C string and stop at the first.
        if (sendsBody) {
            // The body lives in the transfer until it is cleaned up, so libcurl need not copy it.
            set(CURLOPT_POSTFIELDS, request.body.data());
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }

        for (const auto& [name, value] : request.headers) {
            // "Name;" is libcurl's spelling of a header sent with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            // A failed append returns null and leaves the old list as it was, so the result is
            // held apart until checked and the transfer can still free the list.
            curl_slist* extended = curl_->slistAppend(transfer.headerList, line.c_str());
            if (extended == nullptr) {
                return false;
            }
            transfer.headerList = extended;
        }
        // Waiting for "100 Continue" costs a round trip (or a second, with servers that never send
        // it) on every larger upload.
        if (sendsBody && !request.headers.Contains("Expect")) {
            // A name with a colon and nothing after it tells libcurl to leave that header out.
            transfer.headerList = curl_->slistAppend(transfer.headerList, "Expect:");
        }
        set(CURLOPT_HTTPHEADER, transfer.headerList);
        return ok;
    }

    void Start(Id id, HttpRequest request) {
        auto transfer = std::make_unique<Transfer>();
        transfer->curl = curl_;
        transfer->id = id;
        transfer->request = std::move(request);
        // Counted from here and not from the moment a connection is free, so time spent queued
        // uses up the same allowance.
        transfer->deadline = Clock::now() + transfer->request.EffectiveTimeout();
        transfer->easy = curl_->easyInit();
        // The transfer is not in the map yet, so on failure it is simply destroyed on return,
        // along with its easy handle and header list.
        if (transfer->easy == nullptr || !Configure(*transfer) ||
            curl_->multiAddHandle(multi_, transfer->easy) != CURLM_OK) {
            Deliver(id, HttpResponse::TransportFailure(
                            fmt::format("could not start the request to {}", transfer->request.url)));
            return;
        }
        CURL* easy = transfer->easy;
        transfers_.emplace(easy, std::move(transfer));
    }

    // libcurl times the transfers it runs, but not those queued behind the per-host connection limit:
    // without this a request could wait for a free connection forever.
    void ExpireOverdue() {
        const Clock::time_point now = Clock::now();
        // Collected first, because Finish erases from the map and would invalidate the iterator of
        // a loop over it.
        std::vector<CURL*> overdue;
        for (const auto& [easy, transfer] : transfers_) {
            if (transfer->deadline <= now) {
                overdue.push_back(easy);
            }
        }
        for (CURL* easy : overdue) {
            // Takes the same path as a timeout reported by libcurl, so both give the caller the
            // same message.
            Finish(easy, CURLE_OPERATION_TIMEDOUT);
        }
    }

    // Gives the time to the nearest deadline, at most the idle poll: with 250 ms and 4000 ms left
    // the result is 250, and an overdue transfer gives 0.
    int PollTimeoutMilliseconds() const {
        auto wait = std::chrono::milliseconds(kIdlePollMilliseconds);
        const Clock::time_point now = Clock::now();
        for (const auto& [easy, transfer] : transfers_) {
            // Rounded up, so that 0.4 ms left becomes 1 and not 0; rounding down would make the
            // loop spin until the deadline passes.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(transfer->deadline - now);
            wait = std::clamp(left, std::chrono::milliseconds::zero(), wait);
        }
        return static_cast<int>(wait.count());
    }

    // Searches by id because the map is keyed by easy handle. No response is posted: the
    // completion was removed from the registry before the cancel was sent.
    void Abandon(Id id) {
        for (auto found = transfers_.begin(); found != transfers_.end(); ++found) {
            if (found->second->id == id) {
                curl_->multiRemoveHandle(multi_, found->first);
                transfers_.erase(found);
                return;
            }
        }
    }

    // Single exit for transfers that ended by themselves or ran out of time. Taking the transfer
    // out of the map first means it is answered at most once.
    void Finish(CURL* easy, CURLcode result) {
        auto found = transfers_.find(easy);
        if (found == transfers_.end()) {
            return;
        }
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        transfers_.erase(found);
        // Has to happen before the transfer is destroyed at the end of this method, which cleans
        // up the easy handle. Until then the handle and the error text can still be read below.
        curl_->multiRemoveHandle(multi_, easy);

        HttpResponse response;
        // Means that the exchange was completed, not that the server agreed: a 404 or 500 also
        // comes through here, with its headers and body.
        if (result == CURLE_OK) {
            long status = 0;
            curl_->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            response.statusCode = static_cast<int>(status);
            response.reason = std::move(transfer->responseReason);
            response.headers = std::move(transfer->responseHeaders);
            response.body = std::move(transfer->responseBody);
        } else {
            response = HttpResponse::TransportFailure(DescribeFailure(*transfer, result));
        }
        // Logged before the response is moved into the delivery.
        log::Debug("http: {} {} -> {}", HttpMethodName(transfer->request.method), transfer->request.url,
                   response.Answered() ? std::to_string(response.statusCode) : response.transportError);
        Deliver(transfer->id, std::move(response));
    }

    std::string DescribeFailure(const Transfer& transfer, CURLcode result) const {
        const HttpRequest& request = transfer.request;
        if (result == CURLE_WRITE_ERROR && transfer.bodyTooLarge) {
            return fmt::format("the answer is larger than {} bytes", request.maxBodyBytes);
        }
        switch (result) {
            case CURLE_COULDNT_RESOLVE_HOST:
                return fmt::format("could not resolve host {}", ParseHostAndPort(*curl_, request.url).host);
            case CURLE_OPERATION_TIMEDOUT:
                return fmt::format("timed out after {}", DescribeTimeout(request.EffectiveTimeout()));
            case CURLE_COULDNT_CONNECT: {
                long systemError = 0;
                curl_->easyGetinfo(transfer.easy, CURLINFO_OS_ERRNO, &systemError);
                HostAndPort target = ParseHostAndPort(*curl_, request.url);
                if (systemError == ECONNREFUSED) {
                    return fmt::format("connection refused by {} port {}", target.host, target.port);
                }
                return fmt::format("could not connect to {} port {}: {}", target.host, target.port,
                                   systemError != 0
                                       ? std::system_category().message(static_cast<int>(systemError))
                                       : std::string(curl_->easyStrerror(result)));
            }
            default:
                return fmt::format("{} ({})", curl_->easyStrerror(result),
                                   transfer.errorText[0] != '\0' ? transfer.errorText : request.url);
        }
    }

    // The delivery is posted and not called, so completions run on the main thread although this
    // is mostly called from the worker.
    void Deliver(Id id, HttpResponse response) {
        mainThread_.Post(HttpCompletionRegistry::Delivery(completions_, id, std::move(response)));
    }

    MainThreadQueue& mainThread_;
    const std::weak_ptr<HttpCompletionRegistry> completions_;

    // Set once by the worker thread when the library is ready, and cleared when it stops, under the
    // mutex: other threads use them only to wake the worker.
    const CurlLibrary* curl_ = nullptr;
    // Null before Open and after Close, which doubles as the sign that there is no poll to wake.
    CURLM* multi_ = nullptr;

    // Guards the four members below as well as changes to the two pointers above.
    std::mutex mutex_;
    bool stopping_ = false;
    // Empty while the library loads and while it works. Once set it stays set, and later requests
    // are refused with this text.
    std::optional<std::string> unavailable_;
    std::vector<std::pair<Id, HttpRequest>> submitted_;
    std::vector<Id> cancelled_;

    // Touched by the worker thread only.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers_;
};

CurlHttpClient::CurlHttpClient(MainThreadQueue& mainThread)
    : CurlHttpClient(mainThread, &CurlLibrary::Shared) {}

// The thread starts as soon as its member is initialised and uses a plain pointer to the worker,
// so the worker has to exist first and outlive the thread; the join in the destructor sees to the
// latter.
CurlHttpClient::CurlHttpClient(MainThreadQueue& mainThread, Loader load)
    : mainThread_(mainThread),
      completions_(std::make_shared<HttpCompletionRegistry>()),
      worker_(std::make_shared<Worker>(mainThread_, completions_)),
      thread_([worker = worker_.get(), load = std::move(load)] { worker->Run(load); }) {}

CurlHttpClient::~CurlHttpClient() {
    // Without the stop, the join would wait forever, as Serve leaves its loop only on that flag.
    worker_->Stop();
    thread_.join();
    // Completions die here, on the main thread; answers still queued find nobody to call.
    completions_.reset();
}

HttpRequestHandle CurlHttpClient::StartRequest(HttpRequest request, HttpCompletion completion) {
    // Registered before it is submitted, because the answer may be posted before this method
    // returns.
    const Id id = completions_->Add(std::move(completion));
    worker_->Submit(id, std::move(request));
    return HttpRequestHandle(
        [completions = std::weak_ptr(completions_), worker = std::weak_ptr(worker_), id] {
            auto registry = completions.lock();
            // When the id is no longer registered there is nothing left to cancel, and the worker
            // is not disturbed. The weak pointers let a handle outlive the client and then do
            // nothing.
            if (!registry || !registry->Remove(id)) {
                return;
            }
            if (auto transfers = worker.lock()) {
                transfers->Cancel(id);
            }
        });
}

}  // namespace platform::net
