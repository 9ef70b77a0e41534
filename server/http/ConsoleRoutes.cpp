/*
 * Answers the operators' console over HTTP: JSON calls under /admin/api, the console's page files,
 * and the figures at /metrics. Add registers the routes, and Guarded wraps the API calls that do
 * work, checking the token and building the actor's name before a handler runs. A handler parses
 * path, query and body with small helpers that return a value or the text to answer, then reads
 * through backend_.Inspect or acts through AdminCommands. Failures leave through Fail, which sends
 * a JSON object with a message. Registration order matters, because the catch-all API routes have
 * to come after the real ones.
 */
#include "server/http/ConsoleRoutes.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "server/LogMask.h"
#include "server/admin/AdminCommands.h"
#include "server/admin/AdminRecords.h"
#include "server/http/JsonInput.h"
#include "server/storage/AuditStore.h"
#include "server/storage/EventReport.h"
#include "server/storage/PayoutStore.h"
#include "server/storage/PlayerDirectory.h"

namespace server {
namespace {

// Guarded skips this prefix by its length of 7, the space included, so the two must change
// together.
constexpr const char* kBearer = "Bearer ";
// Names a person may give in the X-Operator header, kept with their actions.
constexpr size_t kOperatorNameLimit = 64;
// In bytes, for the free-text filters: the player search and the event description.
constexpr size_t kSearchLimit = 200;
// In bytes, for a player's id, whether it comes in the path, the query or a message's recipient.
constexpr size_t kIdLimit = 256;
constexpr int64_t kDayMs = 86400000;

// Used for the call metrics; DailyEvents takes its day from the backend's clock instead.
int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Fail goes through here too, so error answers are also marked as not to be stored.
void SetJson(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    // Operators' data: never kept by a browser or a proxy.
    response.set_header("Cache-Control", "no-store");
    response.set_content(DumpJson(body), "application/json");
}

void Fail(httplib::Response& response, int status, const std::string& message) {
    SetJson(response, status, {{"message", message}});
}

// The status for an operation's failure: a record that does not exist, one settled already, or the
// request itself (`otherwise`, 400 for a change whose input the operation checks, 500 for a read).
int FailureStatus(const std::string& message, int otherwise) {
    // The status is read from the wording, so a change to these phrases in an operation's messages
    // changes what the client gets. "there is no " counts only at the start, while " is already "
    // counts anywhere in the text.
    if (message.starts_with("there is no ")) {
        return 404;
    }
    if (message.find(" is already ") != std::string::npos) {
        return 409;
    }
    return otherwise;
}

// A whole-number query parameter within [minimum, maximum]; `fallback` when absent. The error is the
// text to answer.
platform::Result<int64_t> NumberParameter(const httplib::Request& request, const char* name, int64_t fallback,
                                          int64_t minimum, int64_t maximum) {
    // Only a missing parameter takes the fallback. One that is present but empty, as in "limit=",
    // goes on to the parse and is refused.
    if (!request.has_param(name)) {
        return fallback;
    }
    const std::string text = request.get_param_value(name);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end must be compared too:
    // "12x" parses as 12 but leaves end at the x, and is refused. A number too large for 64 bits
    // sets error. A minus sign is parsed, and then it is the range that decides.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < minimum ||
        value > maximum) {
        return platform::Error{
            fmt::format("'{}' must be a whole number from {} to {}", name, minimum, maximum)};
    }
    return value;
}

// A text query parameter of at most `limit` bytes.
platform::Result<std::string> TextParameter(const httplib::Request& request, const char* name, size_t limit) {
    // An absent parameter reads as an empty text, so the callers cannot tell it from one given
    // empty.
    std::string text = request.get_param_value(name);
    if (text.size() > limit) {
        return platform::Error{fmt::format("'{}' is over {} bytes", name, limit)};
    }
    return text;
}

// The path's number (the record's id): digits only, at least 1.
platform::Result<int64_t> PathId(const httplib::Request& request) {
    // The route's first capture group. The function may only be used by handlers whose pattern has
    // the id there.
    const std::string text = request.matches[1];
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "-5" parses as a number and is turned away by the lower bound; "007" passes as 7.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1) {
        return platform::Error{fmt::format("'{}' is not a record's number", text)};
    }
    return value;
}

// The request's body: a JSON object (sent as application/json) of only the `allowed` members.
platform::Result<nlohmann::json> BodyObject(const httplib::Request& request,
                                            const std::set<std::string>& allowed) {
    // A prefix test, so that a charset after the type, as in "application/json; charset=utf-8", is
    // accepted. The header is needed even when the body is empty.
    if (!request.get_header_value("Content-Type").starts_with("application/json")) {
        return platform::Error{"the body must be sent as application/json"};
    }
    // An empty body counts as an empty object, so an action without input can be posted without
    // one.
    auto body = ParseJsonInput(request.body.empty() ? "{}" : request.body);
    if (!body) {
        return platform::Error{"the body is not JSON: " + body.error().message};
    }
    if (!body->is_object()) {
        return platform::Error{"the body must be a JSON object"};
    }
    // An unknown member is refused rather than ignored; otherwise a misspelled optional member
    // would be dropped and the change made without it. An empty `allowed` set therefore accepts
    // only an empty object.
    for (const auto& [member, value] : body->items()) {
        if (!allowed.contains(member)) {
            return platform::Error{fmt::format("'{}' is not a member of this request", member)};
        }
    }
    return body;
}

// A member that must be a text (or absent, for `fallback`) of at most `limit` bytes.
platform::Result<std::string> TextMember(const nlohmann::json& body, const char* name, size_t limit,
                                         bool required = false) {
    const auto found = body.find(name);
    // A null is treated as an absent member. Either gives an empty text, unless `required` is set.
    // A member given as "" is present and passes even then.
    if (found == body.end() || found->is_null()) {
        if (required) {
            return platform::Error{fmt::format("'{}' is missing", name)};
        }
        return std::string();
    }
    if (!found->is_string()) {
        return platform::Error{fmt::format("'{}' must be a text", name)};
    }
    // The type check above has to come first: get_ref throws when the value is not a string.
    const auto& text = found->get_ref<const std::string&>();
    if (text.size() > limit) {
        return platform::Error{fmt::format("'{}' is over {} bytes", name, limit)};
    }
    return text;
}

// Players passes masked as true for its list, PlayerDetail passes false to show the whole address
// of one player. An empty email stays empty, so the console can still tell that there is none.
nlohmann::json SummaryJson(const PlayerSummary& player, bool masked) {
    return {{"userId", player.userId},
            {"guest", player.guest},
            {"signIn", player.guest ? "guest" : "facebook"},
            {"name", player.name},
            {"email", masked && !player.email.empty() ? MaskEmail(player.email) : player.email},
            {"coins", player.coins},
            {"moneyCents", player.moneyCents},
            {"currency", player.currency},
            {"createdAt", player.createdAt}};
}

// Goes by the ending alone, in lower case. The endings match those the page route in Add lets
// through; a new kind of page file has to be added in both places, because Page sends nosniff and
// browsers then refuse a script or style sheet of the wrong type.
const char* ContentType(const std::string& name) {
    if (name.ends_with(".html")) {
        return "text/html; charset=utf-8";
    }
    if (name.ends_with(".css")) {
        return "text/css; charset=utf-8";
    }
    if (name.ends_with(".js")) {
        return "text/javascript; charset=utf-8";
    }
    if (name.ends_with(".svg")) {
        return "image/svg+xml";
    }
    return "application/octet-stream";
}

}  // namespace

// token_ and configuration_ read options_, not the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so options_ must stay declared ahead
// of these two.
ConsoleRoutes::ConsoleRoutes(Backend& backend, const CallMetrics& metrics, Options options)
    : backend_(backend),
      metrics_(metrics),
      options_(std::move(options)),
      token_(options_.tokenFile),
      configuration_(options_.configFolder) {}

// Wraps a handler so that it runs only after the token and the operator's name have been checked.
// The returned function holds `this`, so this object must outlive the server it is registered
// with.
httplib::Server::Handler ConsoleRoutes::Guarded(Handler handler) const {
    return [this, handler = std::move(handler)](const httplib::Request& request,
                                                httplib::Response& response) {
        const std::string authorization = request.get_header_value("Authorization");
        // The prefix test must come first: substr(7) throws on a header shorter than 7 characters,
        // and the short circuit keeps it from being reached.
        if (!authorization.starts_with(kBearer) ||
            !token_.Matches(std::string_view(authorization).substr(7))) {
            // The path only: never the header, which may hold a token that is almost right.
            platform::log::Warning("server - console: {} {} refused: {}", request.method,
                                   request.path.substr(0, 256),
                                   authorization.empty() ? "no operator token" : "a wrong operator token");
            // HTTP requires a 401 answer to name the scheme the client should use.
            response.set_header("WWW-Authenticate", "Bearer realm=\"tarrowin console\"");
            Fail(response, 401, "the operator token is missing or wrong; sign in again");
            return;
        }
        const std::string name = request.get_header_value("X-Operator");
        // Control characters, such as line breaks, and bytes from 0x80 up are refused, since the
        // name becomes part of the actor text written to the log and the audit. An absent header
        // is an empty name, which passes both tests.
        const bool printable =
            std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
        if (name.size() > kOperatorNameLimit || !printable) {
            Fail(response, 400,
                 fmt::format("X-Operator must be at most {} printable ASCII characters", kOperatorNameLimit));
            return;
        }
        // The actor is "console" without a name and, for an X-Operator of "ops1", "console
        // (ops1)". The name is what the caller claims; the token alone decides access.
        handler(request, response, name.empty() ? std::string("console") : "console (" + name + ")");
    };
}

// The library tries the patterns in the order they are added and matches them against the whole
// path, so "/admin/api/events" does not take "/admin/api/events/daily". A group of [^/]+ is one
// path segment, which a handler reads from request.matches.
void ConsoleRoutes::Add(httplib::Server& http) {
    // Turns a member function into a guarded handler and drops the actor, which a read has no use
    // for.
    const auto read = [this](void (ConsoleRoutes::*method)(const httplib::Request&, httplib::Response&)) {
        return Guarded([this, method](const httplib::Request& request, httplib::Response& response,
                                      const std::string&) { (this->*method)(request, response); });
    };
    // The same for member functions that change something: they also receive the actor, to be
    // recorded with the change.
    const auto change = [this](void (ConsoleRoutes::*method)(const httplib::Request&, httplib::Response&,
                                                             const std::string&)) {
        return Guarded(
            [this, method](const httplib::Request& request, httplib::Response& response,
                           const std::string& actor) { (this->*method)(request, response, actor); });
    };

    // Touches no data: a client can use it to test its token and to learn the name its actions
    // will be kept under.
    http.Get("/admin/api/session",
             Guarded([](const httplib::Request&, httplib::Response& response, const std::string& actor) {
                 SetJson(response, 200, {{"actor", actor}});
             }));
    http.Get("/admin/api/players", read(&ConsoleRoutes::Players));
    http.Get(R"(/admin/api/players/([^/]+))", read(&ConsoleRoutes::PlayerDetail));
    http.Get(R"(/admin/api/players/([^/]+)/ledger)", read(&ConsoleRoutes::Ledger));
    http.Get("/admin/api/payouts", read(&ConsoleRoutes::Payouts));
    // Both outcomes share one handler. The pattern admits just these two words, so Settle can take
    // whatever is not "pay" as a refusal.
    http.Post(R"(/admin/api/payouts/([^/]+)/(pay|refuse))", change(&ConsoleRoutes::Settle));
    http.Get("/admin/api/support", read(&ConsoleRoutes::Support));
    http.Post(R"(/admin/api/support/([^/]+)/answered)", change(&ConsoleRoutes::MarkAnswered));
    http.Get("/admin/api/messages", Guarded([this](const httplib::Request&, httplib::Response& response,
                                                   const std::string&) { Messages(response); }));
    http.Post("/admin/api/messages", change(&ConsoleRoutes::PostMessage));
    http.Post(R"(/admin/api/messages/([^/]+)/withdraw)", change(&ConsoleRoutes::Withdraw));
    http.Get("/admin/api/config",
             Guarded([this](const httplib::Request&, httplib::Response& response, const std::string&) {
                 SetJson(response, 200, {{"files", configuration_.Files()}});
             }));
    http.Get(R"(/admin/api/config/([^/]+))", read(&ConsoleRoutes::ConfigFile));
    http.Post(R"(/admin/api/config/([^/]+))", change(&ConsoleRoutes::WriteConfig));
    http.Get("/admin/api/events", read(&ConsoleRoutes::Events));
    http.Get("/admin/api/events/daily", read(&ConsoleRoutes::DailyEvents));
    http.Get("/admin/api/health", Guarded([this](const httplib::Request&, httplib::Response& response,
                                                 const std::string&) { Health(response); }));
    http.Get("/admin/api/audit", read(&ConsoleRoutes::Audit));
    // Anything else under the API is not a page.
    const auto unknown = [](const httplib::Request& request, httplib::Response& response) {
        Fail(response, 404,
             fmt::format("no {} {} in the admin API", request.method, request.path.substr(0, 256)));
    };
    // These must stay last among the API routes, or they would answer in place of the real ones.
    // They match only paths that no earlier pattern took.
    http.Get(R"(/admin/api/.*)", unknown);
    http.Post(R"(/admin/api/.*)", unknown);

    // From here on the routes are not wrapped in Guarded and need no operator token; the pages get
    // their data through the guarded calls above.
    http.Get("/metrics", [this](const httplib::Request&, httplib::Response& response) { Metrics(response); });
    // With the closing slash, relative links in the page resolve under /admin/ rather than under
    // the root.
    http.Get("/admin",
             [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/admin/"); });
    http.Get("/admin/",
             [this](const httplib::Request&, httplib::Response& response) { Page("index.html", response); });
    // The pattern allows one plain file name with a known ending. Page joins the name to its
    // folder as it is, so no slash and no ".." may get through here.
    http.Get(R"(/admin/([A-Za-z0-9_-]+\.(html|css|js|svg)))",
             [this](const httplib::Request& request, httplib::Response& response) {
                 Page(request.matches[1], response);
             });
}

void ConsoleRoutes::Players(const httplib::Request& request, httplib::Response& response) {
    const auto text = TextParameter(request, "q", kSearchLimit);
    const auto limit = NumberParameter(request, "limit", 50, 1, kPageLimit);
    if (!text || !limit) {
        // When both parameters are bad, only the first one's error is answered.
        Fail(response, 400, !text ? text.error().message : limit.error().message);
        return;
    }
    std::vector<PlayerSummary> found;
    // The callback fills `found` by reference, and the result is used only once Inspect has
    // reported success. The other reads follow the same pattern.
    if (auto done = backend_.Inspect([&](Sql& sql) { found = PlayerDirectory(sql).Search(*text, *limit); });
        !done) {
        Fail(response, 500, done.error().message);
        return;
    }
    nlohmann::json players = nlohmann::json::array();
    for (const auto& player : found) {
        players.push_back(SummaryJson(player, true));
    }
    SetJson(response, 200, {{"players", players}});
}

void ConsoleRoutes::PlayerDetail(const httplib::Request& request, httplib::Response& response) {
    const std::string userId = request.matches[1];
    if (userId.size() > kIdLimit) {
        Fail(response, 400, fmt::format("a player's id is at most {} bytes", kIdLimit));
        return;
    }
    // Kept outside the callback so that two outcomes stay apart: a failed read answers 500, a read
    // that found no such player answers 404.
    std::optional<PlayerSummary> player;
    std::vector<DealtCard> cards;
    if (auto done = backend_.Inspect([&](Sql& sql) {
            PlayerDirectory directory(sql);
            player = directory.Get(userId);
            if (player) {
                // The cards are looked up by the record's own id, not by the userId from the path.
                // Both reads share one Inspect call.
                cards = directory.Cards(player->id);
            }
        });
        !done) {
        Fail(response, 500, done.error().message);
        return;
    }
    if (!player) {
        Fail(response, 404, fmt::format("there is no player '{}'", userId));
        return;
    }
    nlohmann::json answer = SummaryJson(*player, false);
    answer["cards"] = nlohmann::json::array();
    for (const auto& card : cards) {
        answer["cards"].push_back(
            {{"name", card.name}, {"spins", card.spins}, {"spinsClaimed", card.spinsClaimed}});
    }
    SetJson(response, 200, answer);
}

void ConsoleRoutes::Ledger(const httplib::Request& request, httplib::Response& response) {
    const std::string userId = request.matches[1];
    // `before` is for paging: a client passes the `next` of the previous answer, or leaves it out
    // for the first page.
    const auto before = NumberParameter(request, "before", 0, 0, std::numeric_limits<int64_t>::max());
    const auto limit = NumberParameter(request, "limit", 50, 1, kPageLimit);
    if (!before || !limit || userId.size() > kIdLimit) {
        Fail(response, 400,
             !before  ? before.error().message
             : !limit ? limit.error().message
                      : fmt::format("a player's id is at most {} bytes", kIdLimit));
        return;
    }
    std::optional<PlayerSummary> player;
    std::vector<LedgerEntry> entries;
    if (auto done = backend_.Inspect([&](Sql& sql) {
            PlayerDirectory directory(sql);
            player = directory.Get(userId);
            if (player) {
                // One more than the page, to tell whether another follows.
                entries = directory.Ledger(player->id, *before, *limit + 1);
            }
        });
        !done) {
        Fail(response, 500, done.error().message);
        return;
    }
    if (!player) {
        Fail(response, 404, fmt::format("there is no player '{}'", userId));
        return;
    }
    // With a limit of 50, 51 entries are asked for. If 51 come back, `more` is true, the extra one
    // is cut off, and `next` is the id of the 50th. If 50 or fewer come back, nothing is cut and
    // `next` is null. The comparison must be made before the resize.
    const bool more = static_cast<int64_t>(entries.size()) > *limit;
    entries.resize(std::min(entries.size(), static_cast<size_t>(*limit)));
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : entries) {
        list.push_back({{"id", entry.id},
                        {"createdAt", entry.createdAt},
                        {"function", entry.reason},
                        {"detail", entry.detail},
                        {"asset", entry.asset},
                        {"change", entry.delta},
                        {"balanceAfter", entry.balanceAfter}});
    }
    SetJson(response, 200,
            {{"entries", list},
             {"next", more && !entries.empty() ? nlohmann::json(entries.back().id) : nlohmann::json()}});
}

void ConsoleRoutes::Payouts(const httplib::Request& request, httplib::Response& response) {
    // Without a state the pending payouts are listed. "all" is this API's own word and is turned
    // into an empty state for the operation; other values are passed on for it to judge.
    std::string state = request.has_param("state") ? request.get_param_value("state") : "pending";
    if (state == "all") {
        state.clear();
    }
    AdminCommands commands(backend_);
    const auto payouts = commands.Payouts(state);
    if (!payouts) {
        Fail(response, FailureStatus(payouts.error().message, 400), payouts.error().message);
        return;
    }
    std::vector<PayoutStore::Total> totals;
    // The totals are read without the state, so they do not follow the filter applied to the list.
    if (auto done = backend_.Inspect([&](Sql& sql) { totals = PayoutStore(sql).Totals(); }); !done) {
        Fail(response, 500, done.error().message);
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& payout : *payouts) {
        list.push_back(ToJson(payout));
    }
    nlohmann::json sums = nlohmann::json::array();
    for (const auto& total : totals) {
        sums.push_back({{"state", total.state},
                        {"asset", total.asset},
                        {"currency", total.currency},
                        {"count", total.count},
                        {"amount", total.amount}});
    }
    SetJson(response, 200, {{"payouts", list}, {"totals", sums}});
}

void ConsoleRoutes::Settle(const httplib::Request& request, httplib::Response& response,
                           const std::string& actor) {
    const auto id = PathId(request);
    const bool pay = request.matches[2] == "pay";
    // A payment takes no members at all, so a "reason" sent with "pay" is refused instead of being
    // silently lost.
    auto body = BodyObject(request, pay ? std::set<std::string>{} : std::set<std::string>{"reason"});
    if (!id || !body) {
        Fail(response, 400, !id ? id.error().message : body.error().message);
        return;
    }
    AdminCommands commands(backend_, actor);
    // A placeholder, because the result needs a value before the branch is chosen. Each branch
    // below assigns it or returns.
    platform::Result<Payout> settled = platform::Error{""};
    if (pay) {
        settled = commands.SettlePaid(*id);
    } else {
        // The reason is required: a missing or null one answers 400 before anything is settled.
        const auto reason = TextMember(*body, "reason", AdminCommands::kTitleLimit, true);
        if (!reason) {
            Fail(response, 400, reason.error().message);
            return;
        }
        settled = commands.SettleRefused(*id, *reason);
    }
    if (!settled) {
        Fail(response, FailureStatus(settled.error().message, 400), settled.error().message);
        return;
    }
    SetJson(response, 200, ToJson(*settled));
}

void ConsoleRoutes::Support(const httplib::Request& request, httplib::Response& response) {
    const std::string all = request.get_param_value("all");
    // An absent or empty value means false. Other spellings, such as "1", are refused rather than
    // read as false.
    if (!all.empty() && all != "true" && all != "false") {
        Fail(response, 400, "'all' must be true or false");
        return;
    }
    const auto messages = AdminCommands(backend_).SupportMessages(all == "true");
    if (!messages) {
        Fail(response, 500, messages.error().message);
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& message : *messages) {
        list.push_back(ToJson(message));
    }
    SetJson(response, 200, {{"messages", list}});
}

void ConsoleRoutes::MarkAnswered(const httplib::Request& request, httplib::Response& response,
                                 const std::string& actor) {
    const auto id = PathId(request);
    // No members are allowed, but the body still has to pass as JSON: empty or {}.
    const auto body = BodyObject(request, {});
    if (!id || !body) {
        Fail(response, 400, !id ? id.error().message : body.error().message);
        return;
    }
    if (auto done = AdminCommands(backend_, actor).MarkAnswered(*id); !done) {
        // The id has been checked already, so a failure that is neither a missing record nor a
        // settled one counts as the server's own and answers 500, where Settle uses 400.
        Fail(response, FailureStatus(done.error().message, 500), done.error().message);
        return;
    }
    SetJson(response, 200, {{"id", *id}, {"answered", true}});
}

void ConsoleRoutes::Messages(httplib::Response& response) {
    const auto messages = AdminCommands(backend_).InboxMessages();
    if (!messages) {
        Fail(response, 500, messages.error().message);
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& message : *messages) {
        list.push_back(ToJson(message));
    }
    SetJson(response, 200, {{"messages", list}});
}

void ConsoleRoutes::PostMessage(const httplib::Request& request, httplib::Response& response,
                                const std::string& actor) {
    const auto body = BodyObject(request, {"type", "title", "body", "imageUrl", "buttons", "to"});
    if (!body) {
        Fail(response, 400, body.error().message);
        return;
    }
    InboxMessage message;
    // One row for each text member: its name, the field it fills and its limit in bytes. Only
    // "type" is required; the others become empty texts when absent. The loop returns at the first
    // bad member, before anything has been posted.
    for (const auto& [member, into, limit] :
         {std::tuple<const char*, std::string*, size_t>{"type", &message.type, 20},
          {"title", &message.title, AdminCommands::kTitleLimit},
          {"body", &message.body, AdminCommands::kBodyLimit},
          {"imageUrl", &message.imageUrl, AdminCommands::kAddressLimit},
          {"to", &message.userId, kIdLimit}}) {
        // Compared as a string_view, because == on two const char pointers would compare addresses
        // rather than text.
        auto text = TextMember(*body, member, limit, std::string_view(member) == "type");
        if (!text) {
            Fail(response, 400, text.error().message);
            return;
        }
        *into = std::move(text).value();
    }
    // Passed on as the JSON it came as, with an empty array when absent. Its form is not checked
    // here, which is one reason the failure below defaults to 400.
    const auto buttons = body->contains("buttons") ? (*body)["buttons"] : nlohmann::json::array();
    const auto added = AdminCommands(backend_, actor).PostMessage(message, buttons);
    if (!added) {
        Fail(response, FailureStatus(added.error().message, 400), added.error().message);
        return;
    }
    SetJson(response, 200, ToJson(*added));
}

void ConsoleRoutes::Withdraw(const httplib::Request& request, httplib::Response& response,
                             const std::string& actor) {
    const auto id = PathId(request);
    const auto body = BodyObject(request, {});
    if (!id || !body) {
        Fail(response, 400, !id ? id.error().message : body.error().message);
        return;
    }
    // The operation needs a stream to write to. What it writes is not part of the answer, which is
    // built from the id alone.
    std::ostringstream out;
    if (auto done = AdminCommands(backend_, actor).WithdrawMessage(*id, out); !done) {
        Fail(response, FailureStatus(done.error().message, 500), done.error().message);
        return;
    }
    SetJson(response, 200, {{"id", *id}, {"withdrawn", true}});
}

void ConsoleRoutes::ConfigFile(const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.matches[1];
    const auto config = configuration_.Read(name);
    if (!config) {
        // A name that is not a valid file name is the caller's mistake and answers 400. For a
        // valid one the message decides: 404 when it begins with "there is no ", otherwise 500.
        Fail(response, LiveConfiguration::IsFileName(name) ? FailureStatus(config.error().message, 500) : 400,
             config.error().message);
        return;
    }
    SetJson(response, 200, {{"name", name}, {"config", *config}});
}

void ConsoleRoutes::WriteConfig(const httplib::Request& request, httplib::Response& response,
                                const std::string& actor) {
    const std::string name = request.matches[1];
    const auto body = BodyObject(request, {"config"});
    if (!body) {
        Fail(response, 400, body.error().message);
        return;
    }
    // Tested apart from the value, so {"config": null} counts as given and goes on to Write, while
    // {} stops here.
    if (!body->contains("config")) {
        Fail(response, 400, "'config' is missing");
        return;
    }
    const auto& config = (*body)["config"];
    // On success Write returns a value that goes into the audit row ahead of the new content. The
    // audit therefore comes after the write, and a refused write leaves no row.
    const auto before = configuration_.Write(name, config);
    if (!before) {
        Fail(response, 400, before.error().message);
        return;
    }
    platform::log::Info("server - console: {} written by {}", name, actor);
    if (auto audited =
            AdminCommands(backend_, actor).Audit("write configuration", name, *before, config.dump());
        !audited) {
        // The file is written; say so, and that its record is missing.
        Fail(response, 500, "the file was written, but its audit row was not: " + audited.error().message);
        return;
    }
    SetJson(response, 200, {{"name", name}, {"config", config}});
}

void ConsoleRoutes::Events(const httplib::Request& request, httplib::Response& response) {
    const auto user = TextParameter(request, "user", kIdLimit);
    const auto description = TextParameter(request, "description", kSearchLimit);
    const auto limit = NumberParameter(request, "limit", 100, 1, kPageLimit);
    if (!user || !description || !limit) {
        Fail(response, 400,
             !user          ? user.error().message
             : !description ? description.error().message
                            : limit.error().message);
        return;
    }
    std::vector<EventReport::Event> events;
    // The filters are passed on even when empty, as they are when the request leaves them out.
    if (auto done = backend_.Inspect(
            [&](Sql& sql) { events = EventReport(sql).Latest(*user, *description, *limit); });
        !done) {
        Fail(response, 500, done.error().message);
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& event : events) {
        // A stored payload that parses is nested as JSON, so {"a":1} arrives as an object. One
        // that does not parse is sent as a plain string, so a single bad row does not fail the
        // whole list.
        auto payload = ParseJsonInput(event.payload);
        list.push_back({{"id", event.id},
                        {"receivedAt", event.receivedAt},
                        {"userId", event.userId},
                        {"location", event.location},
                        {"description", event.description},
                        {"event", payload ? std::move(payload).value() : nlohmann::json(event.payload)}});
    }
    SetJson(response, 200, {{"events", list}});
}

void ConsoleRoutes::DailyEvents(const httplib::Request& request, httplib::Response& response) {
    const auto days = NumberParameter(request, "days", 7, 1, 366);
    const auto user = TextParameter(request, "user", kIdLimit);
    if (!days || !user) {
        Fail(response, 400, !days ? days.error().message : user.error().message);
        return;
    }
    // The integer division gives the number of the current day, counted in whole days of 86400000
    // ms.
    const int64_t today = backend_.NowMs() / kDayMs;
    std::vector<EventReport::DayCount> counts;
    // The first day is today - days + 1, because today counts as one of them. With today 20000 and
    // days 7 it is 19994, so the counts start at 19994 * 86400000 = 1727481600000 and cover days
    // 19994 to 20000. With days 1 they start at today's first millisecond.
    if (auto done = backend_.Inspect(
            [&](Sql& sql) { counts = EventReport(sql).CountsPerDay((today - *days + 1) * kDayMs, *user); });
        !done) {
        Fail(response, 500, done.error().message);
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& count : counts) {
        list.push_back({{"day", count.day}, {"description", count.description}, {"count", count.count}});
    }
    SetJson(response, 200, {{"counts", list}});
}

void ConsoleRoutes::Health(httplib::Response& response) {
    const auto figures = metrics_.Snapshot(WallClockMs());
    nlohmann::json functions = nlohmann::json::array();
    for (const auto& f : figures) {
        functions.push_back({{"function", f.function},
                             {"calls", f.calls},
                             {"errors", f.errors},
                             {"p50Ms", f.p50Milliseconds},
                             {"p99Ms", f.p99Milliseconds},
                             {"perMinute", f.perMinute}});
    }
    nlohmann::json answer = {{"functions", functions}, {"store", backend_.DescribeStore()}};
    // The size comes from an optional callback; calling an empty std::function would throw, so it
    // is tested first. An unset or failing one does not fail the health answer: databaseBytes is
    // then null and databaseError tells why.
    const auto bytes = options_.databaseBytes ? options_.databaseBytes()
                                              : platform::Result<int64_t>(platform::Error{"unknown"});
    answer["databaseBytes"] = bytes ? nlohmann::json(*bytes) : nlohmann::json();
    if (!bytes) {
        answer["databaseError"] = bytes.error().message;
    }
    SetJson(response, 200, answer);
}

void ConsoleRoutes::Audit(const httplib::Request& request, httplib::Response& response) {
    // Paged by `before` like the ledger, but the answer carries no `next`.
    const auto before = NumberParameter(request, "before", 0, 0, std::numeric_limits<int64_t>::max());
    const auto limit = NumberParameter(request, "limit", 100, 1, kPageLimit);
    if (!before || !limit) {
        Fail(response, 400, !before ? before.error().message : limit.error().message);
        return;
    }
    std::vector<AuditEntry> entries;
    if (auto done = backend_.Inspect([&](Sql& sql) { entries = AuditStore(sql).List(*before, *limit); });
        !done) {
        Fail(response, 500, done.error().message);
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : entries) {
        list.push_back(ToJson(entry));
    }
    SetJson(response, 200, {{"entries", list}});
}

void ConsoleRoutes::Metrics(httplib::Response& response) {
    const auto bytes =
        options_.databaseBytes ? options_.databaseBytes() : platform::Result<int64_t>(platform::Error{""});
    // Here an unknown database size is passed as -1, since there is no place for an error text as
    // in Health. The content type is that of the Prometheus text format.
    response.set_content(CallMetrics::Prometheus(metrics_.Snapshot(WallClockMs()), bytes ? *bytes : -1),
                         "text/plain; version=0.0.4; charset=utf-8");
}

void ConsoleRoutes::Page(const std::string& name, httplib::Response& response) {
    // The file is opened anew for each request, so a changed page is served without a restart.
    // Binary mode keeps its bytes as they are. The name must be a bare file name, because an
    // absolute one would replace pagesFolder in the join.
    std::ifstream in(options_.pagesFolder / name, std::ios::binary);
    if (!in) {
        Fail(response, 404, fmt::format("there is no console page '{}'", name));
        return;
    }
    std::ostringstream content;
    content << in.rdbuf();
    // Only this server's own scripts run in the console, and no other site may frame it.
    response.set_header(
        "Content-Security-Policy",
        "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'; form-action 'self'");
    response.set_header("X-Frame-Options", "DENY");
    // Makes browsers keep to the declared type instead of guessing one from the content, so what
    // ContentType returns is binding.
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_content(content.str(), ContentType(name));
}

}  // namespace server
