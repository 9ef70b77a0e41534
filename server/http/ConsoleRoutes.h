#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include <httplib.h>

#include "platform/core/Result.h"
#include "server/Backend.h"
#include "server/admin/LiveConfiguration.h"
#include "server/admin/OperatorToken.h"
#include "server/http/CallMetrics.h"

namespace server {

// The operator console: its pages under /admin/ (static files from `pagesFolder`), the JSON admin API
// under /admin/api/ that they call, and /metrics for a monitoring system. Every API request carries
// the operator token as "Authorization: Bearer TOKEN"; a header, never a cookie, so a page of another
// site cannot make a browser send it. The pages themselves hold nothing secret and need none.
class ConsoleRoutes {
  public:
    struct Options {
        std::filesystem::path pagesFolder;
        std::filesystem::path tokenFile;
        std::filesystem::path configFolder;
        // The database's size in bytes, for the health figures.
        std::function<platform::Result<int64_t>()> databaseBytes;
    };

    ConsoleRoutes(Backend& backend, const CallMetrics& metrics, Options options);
    void Add(httplib::Server& http);

    // The most rows one page of a list holds.
    static constexpr int64_t kPageLimit = 500;

  private:
    using Handler =
        std::function<void(const httplib::Request&, httplib::Response&, const std::string& actor)>;
    // Wraps an API handler: the token checked (401 and a log line without it), the actor named.
    httplib::Server::Handler Guarded(Handler handler) const;

    void Players(const httplib::Request& request, httplib::Response& response);
    void PlayerDetail(const httplib::Request& request, httplib::Response& response);
    void Ledger(const httplib::Request& request, httplib::Response& response);
    void Payouts(const httplib::Request& request, httplib::Response& response);
    void Settle(const httplib::Request& request, httplib::Response& response, const std::string& actor);
    void Support(const httplib::Request& request, httplib::Response& response);
    void MarkAnswered(const httplib::Request& request, httplib::Response& response, const std::string& actor);
    void Messages(httplib::Response& response);
    void PostMessage(const httplib::Request& request, httplib::Response& response, const std::string& actor);
    void Withdraw(const httplib::Request& request, httplib::Response& response, const std::string& actor);
    void ConfigFile(const httplib::Request& request, httplib::Response& response);
    void WriteConfig(const httplib::Request& request, httplib::Response& response, const std::string& actor);
    void Events(const httplib::Request& request, httplib::Response& response);
    void DailyEvents(const httplib::Request& request, httplib::Response& response);
    void Health(httplib::Response& response);
    void Audit(const httplib::Request& request, httplib::Response& response);
    void Metrics(httplib::Response& response);
    void Page(const std::string& name, httplib::Response& response);

    Backend& backend_;
    const CallMetrics& metrics_;
    Options options_;
    OperatorToken token_;
    LiveConfiguration configuration_;
};

}  // namespace server
