/*
 * Signs a test user in over HTTP and sends graph requests with the access token that this yields.
 * The current token enters from the stored file during initialisation or from a log-in answer, is
 * read by the request builder, and leaves memory on log-out. Refusals decided locally go through
 * the main thread queue, while answers from the backend come in through the HTTP client's
 * callbacks; both are tied to one lifetime marker. Initialisation comes first, since it restores
 * the stored log-in and sets the callback that is told when the game is covered.
 */
#include "platform/social/GraphSocialNetwork.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/json/JsonReader.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/net/HttpRequest.h"

namespace platform::social {

namespace {

constexpr std::string_view kLogPrefix = "Graph - ";

void LogInfo(std::string_view line) {
    log::Info(fmt::format("{}{}", kLogPrefix, line));
}
void LogError(std::string_view line) {
    log::Error(fmt::format("{}{}", kLogPrefix, line));
}

// Texts of a JSON list; none when it is not a list of texts.
std::optional<std::vector<std::string>> TextList(const nlohmann::json& value) {
    if (!value.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (const auto& element : value) {
        if (!element.is_string()) {
            return std::nullopt;
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

// A missing member, a member of another type and an empty text all come back as an empty string,
// so callers test for emptiness once instead of telling the three apart.
std::string TextMember(const nlohmann::json& object, std::string_view name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

// Callers take an empty return as success, so a failure has to yield some text. An answer of
// {"error": {"message": "expired"}} gives "expired"; a body that does not parse, has another shape
// or carries an empty message falls through to the client's own text.
std::string GraphErrorText(const net::HttpResponse& response) {
    if (response.Succeeded()) {
        return {};
    }
    if (response.Answered()) {
        Result<nlohmann::json> body = json::JsonReader::Parse(response.body);
        if (body && body->is_object()) {
            const auto error = body->find("error");
            if (error != body->end() && error->is_object()) {
                std::string message = TextMember(*error, "message");
                if (!message.empty()) {
                    return message;
                }
            }
        }
    }
    return response.ErrorText();
}

// The client and the queue are kept by reference, so both must outlive this object.
GraphSocialNetwork::GraphSocialNetwork(net::HttpClient& http, MainThreadQueue& mainThread, Options options)
    : http_(http), mainThread_(mainThread), options_(std::move(options)) {}

GraphSocialNetwork::~GraphSocialNetwork() = default;

// The length counts bytes: 64 pass, 65 do not. The empty name needs its own test, because all_of
// is true for an empty range.
Status GraphSocialNetwork::CheckTestUserName(std::string_view name) {
    const bool allowed = std::all_of(name.begin(), name.end(), [](char c) {
        // The cast matters where char is signed: a byte such as 0xC3 would reach isalnum as -61,
        // and negative values other than EOF are undefined behaviour there.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
    if (name.empty() || name.size() > kMaximumTestUserNameLength || !allowed) {
        return Error{
            fmt::format("expected a test user name of 1 to {} letters, digits, '.', '_' or '-', not '{}'",
                        kMaximumTestUserNameLength, name)};
    }
    return {};
}

// The task may capture `this` freely, because it is skipped once the object, and with it the
// marker, is gone. The weak pointer keeps nothing alive; a shared one would make the check pass
// forever.
void GraphSocialNetwork::Post(std::function<void()> task) {
    mainThread_.Post([alive = std::weak_ptr<int>(alive_), task = std::move(task)] {
        if (alive.lock()) {
            task();
        }
    });
}

// Does nothing until Init has supplied a callback, or when Init was given an empty one.
void GraphSocialNetwork::SetGameShown(bool shown) const {
    if (visibility_) {
        visibility_(shown);
    }
}

// ---- the stored log-in

void GraphSocialNetwork::LoadStoredLogin() {
    std::error_code error;
    // The overload taking an error code returns false on failure instead of throwing, so a path
    // that cannot be examined counts as no stored log-in.
    if (options_.loginFile.empty() || !std::filesystem::exists(options_.loginFile, error)) {
        return;
    }
    std::ifstream stream(options_.loginFile, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    Result<nlohmann::json> stored = json::JsonReader::Parse(text.str());
    if (!stored || !stored->is_object()) {
        // Nothing can be done with it: starting logged out is the way on.
        LogError(fmt::format("the stored log-in in {} is unreadable; starting logged out",
                             options_.loginFile.string()));
        ForgetStoredLogin();
        return;
    }
    // The addresses are compared as exact texts, so even a differing trailing slash drops the
    // log-in. A file without the member compares as an empty address.
    if (TextMember(*stored, "graph") != options_.graphAddress) {
        // A token is only good at the backend that issued it.
        LogInfo("the stored log-in is from another backend; starting logged out");
        ForgetStoredLogin();
        return;
    }
    AccessToken token{.tokenString = TextMember(*stored, "accessToken"),
                      .userId = TextMember(*stored, "userId"),
                      .permissions = {}};
    // Permissions are optional here, unlike the token and the user id. One element that is not a
    // text discards the whole list: ["email", 5] loads as no permissions, and the log-in still
    // stands.
    if (auto permissions = stored->find("permissions"); permissions != stored->end()) {
        token.permissions = TextList(*permissions).value_or(std::vector<std::string>{});
    }
    if (token.tokenString.empty() || token.userId.empty()) {
        LogError("the stored log-in has no token or user id; starting logged out");
        ForgetStoredLogin();
        return;
    }
    LogInfo("logged in from the stored log-in as user " + token.userId);
    token_ = std::move(token);
}

// Writes whatever token_ holds at the moment, so it has to be set beforehand. Without a file path
// the log-in lasts for this run.
void GraphSocialNetwork::StoreLogin() const {
    if (options_.loginFile.empty() || !token_) {
        return;
    }
    const nlohmann::json stored = {{"graph", options_.graphAddress},
                                   {"accessToken", token_->tokenString},
                                   {"userId", token_->userId},
                                   {"permissions", token_->permissions}};
    // Written beside and renamed over, so that a run killed while writing leaves the old file whole.
    std::filesystem::path partial = options_.loginFile;
    // Appends to the file name without a separator, so "login.json" becomes "login.json.partial"
    // in the same directory, which keeps the rename within one file system.
    partial += ".partial";
    {
        // The enclosing block ends the stream's life, so the file is closed before its permissions
        // are set and it is renamed.
        std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
        stream << stored.dump();
        if (!stream) {
            LogError("cannot write the log-in to " + partial.string() + "; it will not outlast this run");
            return;
        }
    }
    std::error_code error;
    // The token is a credential: only this user may read it.
    std::filesystem::permissions(partial,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, error);
    // Takes the place of an existing file of that name, so no removal is needed first.
    std::filesystem::rename(partial, options_.loginFile, error);
    if (error) {
        LogError(
            fmt::format("cannot keep the log-in in {}: {}", options_.loginFile.string(), error.message()));
    }
}

void GraphSocialNetwork::ForgetStoredLogin() const {
    if (options_.loginFile.empty()) {
        return;
    }
    std::error_code error;
    // Removing a file that does not exist is no error, so this may be called again after the
    // log-in was already dropped.
    std::filesystem::remove(options_.loginFile, error);
    if (error) {
        LogError(fmt::format("cannot remove {}: {}", options_.loginFile.string(), error.message()));
    }
}

// ---- the SDK

void GraphSocialNetwork::Init(InitCompleteCallback onInitComplete, VisibilityCallback onVisibilityChange) {
    // Replaced on every call, even when initialisation is long over, so the latest callback is the
    // one told.
    visibility_ = std::move(onVisibilityChange);
    // Once initialised, a further Init leaves the log-in in memory as it is and does not read the
    // file again.
    if (!initialized_) {
        LoadStoredLogin();
    }
    // The flag is set inside the posted task, so IsInitialized stays false until the queue runs
    // it, although a stored log-in is already loaded by then.
    Post([this, onInitComplete = std::move(onInitComplete)] {
        initialized_ = true;
        if (onInitComplete) {
            onInitComplete();
        }
    });
}

// Works on its own copy and returns it; with no token the request goes out without the header.
net::HttpRequest GraphSocialNetwork::Authorised(net::HttpRequest request) const {
    if (token_) {
        request.headers.Set("Authorization", "Bearer " + token_->tokenString);
    }
    return request;
}

void GraphSocialNetwork::LogInWithReadPermissions(std::vector<std::string> permissions,
                                                  LoginCallback callback) {
    // The first reason that applies wins, and nothing is sent. The refusal still reaches the
    // callback through the queue, so it never runs inside this call.
    std::string refusal;
    if (options_.graphAddress.empty()) {
        refusal = "no backend is set, so there is no graph to log in to";
    } else if (options_.testUser.empty()) {
        refusal = "no test user to log in as is set (--fb-user NAME)";
    } else if (loginUnderWay_) {
        refusal = "a log-in is already under way";
    }
    if (!refusal.empty()) {
        LogError("log-in refused: " + refusal);
        Post([callback = std::move(callback), refusal] {
            if (callback) {
                callback(LoginResult::Failed(refusal));
            }
        });
        return;
    }
    // Blocks a second log-in until OnLoginAnswer clears it, which it does for failed answers too.
    loginUnderWay_ = true;
    // A device's own test user is named after the device's identifier, which a log line never shows.
    LogInfo("logging in as test user " + log::MaskId(options_.testUser));
    const nlohmann::json body = {{"name", options_.testUser}, {"permissions", permissions}};
    http_.Send(net::HttpRequest::Post(options_.graphAddress + "test-users/login", body.dump(),
                                      "application/json; charset=utf-8"),
               std::weak_ptr<const void>(alive_),
               [this, callback = std::move(callback)](net::HttpResponse response) {
                   OnLoginAnswer(response, callback);
               });
    // A real SDK puts its own log-in screen over the game.
    SetGameShown(false);
}

// The flag is cleared and the game uncovered before anything else, so the callback at the end may
// start another log-in. A failed log-in leaves an earlier token and its stored copy untouched.
void GraphSocialNetwork::OnLoginAnswer(const net::HttpResponse& response, const LoginCallback& callback) {
    loginUnderWay_ = false;
    SetGameShown(true);
    LoginResult result;
    if (std::string error = GraphErrorText(response); !error.empty()) {
        result = LoginResult::Failed(
            fmt::format("log-in as {} failed: {}", log::MaskId(options_.testUser), error));
    } else {
        Result<nlohmann::json> answer = json::JsonReader::Parse(response.body);
        AccessToken token;
        if (answer && answer->is_object()) {
            token.tokenString = TextMember(*answer, "access_token");
            token.userId = TextMember(*answer, "user_id");
            if (auto granted = answer->find("permissions"); granted != answer->end()) {
                token.permissions = TextList(*granted).value_or(std::vector<std::string>{});
            }
        }
        if (token.tokenString.empty() || token.userId.empty()) {
            result = LoginResult::Failed(
                fmt::format("log-in as {} failed: the answer holds no access_token and user_id: {}",
                            log::MaskId(options_.testUser), response.body.substr(0, 200)));
        } else {
            // Copied rather than moved, because the log line and the result below still use the
            // local token. It must be set before StoreLogin, which reads the member, and before
            // the callback, which may ask for the current token.
            token_ = token;
            // A new token starts unrefused; otherwise OnTokenRefused would ignore a later refusal
            // of it.
            tokenRefused_ = false;
            StoreLogin();
            LogInfo(fmt::format("logged in as test user {} (user {})", log::MaskId(options_.testUser),
                                log::MaskId(token.userId)));
            result = LoginResult::Succeeded(std::move(token));
        }
    }
    if (!result.error.empty()) {
        LogError(result.error);
    }
    if (callback) {
        callback(result);
    }
}

// The query is appended to the graph address as it stands, so it starts without a slash, as in
// "me?fields=first_name", and has to be escaped already.
void GraphSocialNetwork::GraphGet(std::string query, GraphCallback callback) {
    std::string refusal;
    if (options_.graphAddress.empty()) {
        refusal = "no backend is set, so there is no graph to ask";
    } else if (!token_) {
        refusal = "not logged in";
    }
    if (!refusal.empty()) {
        Post([callback = std::move(callback),
              refusal = fmt::format("graph request {} refused: {}", query, refusal)] {
            if (callback) {
                callback(GraphResult::Failed(refusal));
            }
        });
        return;
    }
    http_.Send(Authorised(net::HttpRequest::Get(options_.graphAddress + query)),
               std::weak_ptr<const void>(alive_),
               [this, query, callback = std::move(callback)](net::HttpResponse response) {
                   // Checked before the result is built, so the stored log-in is gone by the time
                   // the callback hears of the failure. The request itself still ends as an
                   // ordinary failed one.
                   if (IsRefusedToken(response)) {
                       OnTokenRefused(GraphErrorText(response));
                   }
                   GraphResult result;
                   // Kept for failures as well, so the raw answer can be logged next to the error
                   // text.
                   result.rawResult = response.body;
                   if (std::string error = GraphErrorText(response); !error.empty()) {
                       result.error = fmt::format("graph request {} failed: {}", query, error);
                   } else if (Result<nlohmann::json> answer = json::JsonReader::Parse(response.body);
                              !answer || !answer->is_object()) {
                       result.error = fmt::format("graph request {} answered with no JSON object", query);
                   } else {
                       // Reached when the body parsed to an object; on the other two paths the
                       // dictionary keeps its default, an empty object.
                       result.resultDictionary = std::move(answer).value();
                   }
                   if (callback) {
                       callback(result);
                   }
               });
}

// Needs both the 401 status and the token error code in the body. A 401 with another code, or with
// the code as the text "190", fails the request but leaves the stored log-in alone.
bool GraphSocialNetwork::IsRefusedToken(const net::HttpResponse& response) {
    if (response.statusCode != 401) {
        return false;
    }
    Result<nlohmann::json> body = json::JsonReader::Parse(response.body);
    if (!body || !body->is_object()) {
        return false;
    }
    const auto error = body->find("error");
    if (error == body->end() || !error->is_object()) {
        return false;
    }
    const auto code = error->find("code");
    return code != error->end() && code->is_number_integer() && code->get<int>() == kTokenErrorCode;
}

// Several requests may be under way with the same token, and each can come back refused; the first
// one logs and removes the file, the rest return early. token_ is left set, so IsLoggedIn stays
// true.
void GraphSocialNetwork::OnTokenRefused(const std::string& reason) {
    if (tokenRefused_) {
        return;
    }
    tokenRefused_ = true;
    // The game keeps the player it signed in for the rest of this run; the next start asks for a
    // log-in again instead of starting every run with a token that opens nothing.
    LogError(
        fmt::format("the backend refused the token ({}); the stored log-in is dropped, so the next "
                    "start asks to log in again",
                    reason));
    ForgetStoredLogin();
}

void GraphSocialNetwork::ActivateApp() {
    // The backend keeps no app statistics; the activation is only noted.
    LogInfo("app activated");
}

// The order matters: the revoking request and the log line both read token_, so they come before
// the reset. If revoking fails, that is logged and the local log-out stands. Without a current
// token nothing happens.
void GraphSocialNetwork::LogOut() {
    if (!token_) {
        return;
    }
    if (!options_.graphAddress.empty()) {
        // The token must not outlive the sign-out, so the backend is asked to revoke it; the log-out
        // itself does not wait for that.
        net::HttpRequest revoke = Authorised(net::HttpRequest::Get(options_.graphAddress + "me/permissions"));
        // Authorised only adds a header, so the method can still be switched from GET to DELETE
        // afterwards.
        revoke.method = net::HttpMethod::Delete;
        http_.Send(std::move(revoke), std::weak_ptr<const void>(alive_), [](net::HttpResponse response) {
            if (std::string error = GraphErrorText(response); !error.empty()) {
                LogError("revoking the token failed: " + error);
            }
        });
    }
    LogInfo("logged out user " + token_->userId);
    token_.reset();
    ForgetStoredLogin();
}

}  // namespace platform::social
