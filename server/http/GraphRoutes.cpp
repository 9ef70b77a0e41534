#include "server/http/GraphRoutes.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "server/LogMask.h"
#include "server/http/JsonInput.h"
#include "server/http/TestUserPicture.h"
#include "server/http/TokenCrypto.h"
#include "server/storage/GraphStore.h"

namespace server {
namespace {

constexpr const char* kPicturesPath = "/graph/pictures/";
constexpr size_t kTokenBytes = 32;
constexpr size_t kPictureIdBytes = 16;
constexpr size_t kMaximumNameLength = 64;

constexpr int kCodeBadParameter = 100;
constexpr int kCodeAccessToken = 190;
constexpr int kCodeNotFound = 803;
constexpr int kCodeServer = 2;

constexpr const char* kTokenRequired = "An access token is required to request this resource.";
constexpr const char* kTokenInvalid = "Invalid OAuth access token.";
constexpr const char* kTokenRevoked = "The access token has been revoked.";

constexpr std::string_view kPublicProfile = "public_profile";
constexpr std::string_view kEmail = "email";

void SetJson(httplib::Response& response, const nlohmann::json& body) {
    response.status = 200;
    response.set_content(DumpJson(body), "application/json");
}

void SetServerError(httplib::Response& response, const std::string& message) {
    platform::log::Error("server - graph request failed: {}", message);
    SetGraphError(response, 500, kCodeServer, "the server failed: " + message);
}

bool IsTestUserName(std::string_view name) {
    return !name.empty() && name.size() <= kMaximumNameLength &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
           });
}

bool IsPictureField(std::string_view field) {
    if (field == "picture") {
        return true;
    }
    constexpr std::string_view kOpen = "picture.type(";
    if (!field.starts_with(kOpen) || !field.ends_with(")")) {
        return false;
    }
    const auto type = field.substr(kOpen.size(), field.size() - kOpen.size() - 1);
    return type == "small" || type == "normal" || type == "large" || type == "square";
}

std::vector<std::string> SplitFields(const std::string& fields) {
    std::vector<std::string> split;
    size_t start = 0;
    for (;;) {
        const size_t comma = fields.find(',', start);
        split.push_back(fields.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            return split;
        }
        start = comma + 1;
    }
}

// "http://host:port" as the client reached the server, so that the picture's address works from
// wherever the profile was asked.
std::string OwnAddress(const httplib::Request& request) {
    const std::string host = request.get_header_value("Host");
    if (!host.empty()) {
        return "http://" + host;
    }
    const bool v6 = request.local_addr.find(':') != std::string::npos;
    return fmt::format("http://{}{}{}:{}", v6 ? "[" : "", request.local_addr, v6 ? "]" : "",
                       request.local_port);
}

// What a login body asks for, or the reason it is refused.
struct LoginRequest {
    std::string name;
    std::vector<std::string> permissions;
    std::string refusal;
};

LoginRequest ReadLogin(const std::string& text) {
    LoginRequest login;
    const auto parsed = ParseJsonInput(text);
    if (!parsed || !parsed->is_object()) {
        login.refusal =
            fmt::format(R"(the body must be a JSON object {{"name": ..., "permissions": [...]}}{})",
                        parsed ? "" : "; " + parsed.error().message);
        return login;
    }
    const nlohmann::json& body = *parsed;
    for (const auto& [member, value] : body.items()) {
        if (member != "name" && member != "permissions") {
            login.refusal = fmt::format("unknown member '{}'; a log-in has name and permissions", member);
            return login;
        }
    }
    const auto name = body.find("name");
    if (name == body.end() || !name->is_string()) {
        login.refusal = "'name' must be the test user's name, a text";
        return login;
    }
    login.name = name->get<std::string>();
    if (!IsTestUserName(login.name)) {
        login.refusal = fmt::format("'{}' is not a test user name: 1 to {} letters, digits, '.', '_' or '-'",
                                    login.name.substr(0, kMaximumNameLength + 1), kMaximumNameLength);
        return login;
    }
    std::vector<std::string> asked = {std::string(kPublicProfile)};
    if (const auto permissions = body.find("permissions"); permissions != body.end()) {
        if (!permissions->is_array()) {
            login.refusal = "'permissions' must be a list of texts";
            return login;
        }
        asked.clear();
        for (const auto& permission : *permissions) {
            if (!permission.is_string()) {
                login.refusal = "'permissions' must be a list of texts";
                return login;
            }
            asked.push_back(permission.get<std::string>());
        }
    }
    for (const auto& permission : asked) {
        if (permission != kPublicProfile && permission != kEmail) {
            login.refusal = fmt::format(
                "unknown permission '{}'; the permissions are public_profile and email", permission);
            return login;
        }
        if (std::find(login.permissions.begin(), login.permissions.end(), permission) ==
            login.permissions.end()) {
            login.permissions.push_back(permission);
        }
    }
    // Granted whether asked or not.
    if (std::find(login.permissions.begin(), login.permissions.end(), kPublicProfile) ==
        login.permissions.end()) {
        login.permissions.insert(login.permissions.begin(), std::string(kPublicProfile));
    }
    return login;
}

class Graph {
  public:
    explicit Graph(Backend& backend) : backend_(backend) {}

    void LogIn(const httplib::Request& request, httplib::Response& response);
    void Me(const httplib::Request& request, httplib::Response& response);
    void Revoke(const httplib::Request& request, httplib::Response& response);
    void Picture(const httplib::Request& request, httplib::Response& response);

  private:
    struct Caller {
        IssuedToken token;
        std::string tokenHash;
    };
    // The token's user and grants, or none after answering the 401 (or 500) itself.
    std::optional<Caller> Authorise(const httplib::Request& request, httplib::Response& response);

    Backend& backend_;
};

std::optional<Graph::Caller> Graph::Authorise(const httplib::Request& request, httplib::Response& response) {
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view kScheme = "bearer ";
    std::string scheme = header.substr(0, kScheme.size());
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string token = header.size() > kScheme.size() ? header.substr(kScheme.size()) : std::string();
    if (scheme != kScheme || token.empty() || token.find_first_of(" \t") != std::string::npos) {
        platform::log::Warning(
            "server - graph {} {} refused: {}", request.method, request.path,
            header.empty() ? "no Authorization header" : "the Authorization is not Bearer");
        SetGraphError(response, 401, kCodeAccessToken, kTokenRequired);
        return std::nullopt;
    }
    Caller caller;
    caller.tokenHash = Sha256Hex(token);
    std::optional<IssuedToken> found;
    const auto read =
        backend_.Transact([&](Sql& sql) { found = GraphStore(sql).FindToken(caller.tokenHash); });
    if (!read) {
        SetServerError(response, read.error().message);
        return std::nullopt;
    }
    if (!found || found->revoked) {
        platform::log::Warning("server - graph {} {} refused: {} token", request.method, request.path,
                               found ? "a revoked" : "an unknown");
        SetGraphError(response, 401, kCodeAccessToken, found ? kTokenRevoked : kTokenInvalid);
        return std::nullopt;
    }
    caller.token = std::move(*found);
    return caller;
}

void Graph::LogIn(const httplib::Request& request, httplib::Response& response) {
    const LoginRequest login = ReadLogin(request.body);
    if (!login.refusal.empty()) {
        SetGraphError(response, 400, kCodeBadParameter, login.refusal);
        return;
    }
    auto token = RandomUrlSafeText(kTokenBytes);
    auto pictureId = RandomUrlSafeText(kPictureIdBytes);
    if (!token || !pictureId) {
        SetServerError(response, token ? pictureId.error().message : token.error().message);
        return;
    }
    const std::string tokenHash = Sha256Hex(*token);
    const int64_t now = backend_.NowMs();
    TestUser user;
    bool created = false;
    const auto stored = backend_.Transact([&](Sql& sql) {
        GraphStore store(sql);
        auto found = store.FindUser(login.name);
        created = !found;
        user = found ? std::move(*found) : store.CreateUser(login.name, *pictureId, now);
        store.AddToken(tokenHash, user.row, login.permissions, now);
    });
    if (!stored) {
        SetServerError(response, stored.error().message);
        return;
    }
    platform::log::Info("server - graph: test user {} logged in as user {}{}, granted {}", MaskId(user.name),
                        MaskId(user.userId), created ? " (new)" : "", fmt::join(login.permissions, ", "));
    SetJson(response, {{"access_token", *token},
                       {"token_type", "bearer"},
                       {"user_id", user.userId},
                       {"permissions", login.permissions}});
}

void Graph::Me(const httplib::Request& request, httplib::Response& response) {
    const auto caller = Authorise(request, response);
    if (!caller) {
        return;
    }
    const std::vector<std::string> fields = request.has_param("fields")
                                                ? SplitFields(request.get_param_value("fields"))
                                                : std::vector<std::string>{"id", "name"};
    const TestUser& user = caller->token.user;
    const auto& granted = caller->token.permissions;
    nlohmann::json answer = {{"id", user.userId}};
    for (const auto& field : fields) {
        if (field == "id") {
            continue;
        }
        if (field == "name") {
            answer["name"] = user.firstName + " " + user.lastName;
        } else if (field == "first_name") {
            answer["first_name"] = user.firstName;
        } else if (field == "last_name") {
            answer["last_name"] = user.lastName;
        } else if (field == "email") {
            // Without the grant the member is left out, as for a user who has no address.
            if (std::find(granted.begin(), granted.end(), kEmail) != granted.end()) {
                answer["email"] = user.email;
            }
        } else if (IsPictureField(field)) {
            answer["picture"] = {{"data",
                                  {{"url", OwnAddress(request) + kPicturesPath + user.pictureId},
                                   {"width", kTestUserPictureSize},
                                   {"height", kTestUserPictureSize},
                                   {"is_silhouette", false}}}};
        } else {
            SetGraphError(
                response, 400, kCodeBadParameter,
                fmt::format("unknown field '{}'; the fields are id, name, first_name, last_name, email, "
                            "picture and picture.type(small|normal|large|square)",
                            field));
            return;
        }
    }
    SetJson(response, answer);
}

void Graph::Revoke(const httplib::Request& request, httplib::Response& response) {
    const auto caller = Authorise(request, response);
    if (!caller) {
        return;
    }
    const auto revoked = backend_.Transact([&](Sql& sql) { GraphStore(sql).RevokeToken(caller->tokenHash); });
    if (!revoked) {
        SetServerError(response, revoked.error().message);
        return;
    }
    platform::log::Info("server - graph: a token of user {} revoked", MaskId(caller->token.user.userId));
    SetJson(response, {{"success", true}});
}

void Graph::Picture(const httplib::Request& request, httplib::Response& response) {
    const std::string pictureId = request.matches[1];
    std::optional<TestUser> user;
    const auto read =
        backend_.Transact([&](Sql& sql) { user = GraphStore(sql).FindUserByPicture(pictureId); });
    if (!read) {
        SetServerError(response, read.error().message);
        return;
    }
    if (!user) {
        SetGraphError(response, 404, kCodeNotFound, "there is no picture at this address");
        return;
    }
    // Drawn afresh from the name, off the transaction thread: nothing to keep in step.
    auto png = DrawTestUserPicture(user->name);
    if (!png) {
        SetServerError(response, png.error().message);
        return;
    }
    response.status = 200;
    response.set_content(std::move(png).value(), "image/png");
}

}  // namespace

void SetGraphError(httplib::Response& response, int status, int code, const std::string& message) {
    response.status = status;
    if (status == 401) {
        response.set_header("WWW-Authenticate", R"(Bearer realm="graph", error="invalid_token")");
    }
    const nlohmann::json body = {
        {"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}};
    response.set_content(DumpJson(body), "application/json");
}

std::string GraphPathForLog(const std::string& path) {
    if (path.starts_with(kPicturesPath)) {
        return kPicturesPath + MaskId(std::string_view(path).substr(std::string_view(kPicturesPath).size()));
    }
    return path;
}

void AddGraphRoutes(httplib::Server& http, Backend& backend) {
    auto graph = std::make_shared<Graph>(backend);
    http.Post("/graph/test-users/login",
              [graph](const httplib::Request& request, httplib::Response& response) {
                  graph->LogIn(request, response);
              });
    http.Get("/graph/me", [graph](const httplib::Request& request, httplib::Response& response) {
        graph->Me(request, response);
    });
    http.Delete("/graph/me/permissions",
                [graph](const httplib::Request& request, httplib::Response& response) {
                    graph->Revoke(request, response);
                });
    http.Get(R"(/graph/pictures/([A-Za-z0-9_-]+))",
             [graph](const httplib::Request& request, httplib::Response& response) {
                 graph->Picture(request, response);
             });
}

}  // namespace server
