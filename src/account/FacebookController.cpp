/*
 * Takes a player from scene start to a finished sign-in, then makes the backend and profile calls
 * that depend on who the player is. Start leads through Init to SignInDecision, which weighs the
 * stored flags and the Facebook token and picks a sign-in step or the prompt. The flags count
 * before the token there and in FBid, so they must be right before anything asks for the id.
 * Changing account means updating the stored state first and reloading the scene last, so that the
 * same decision runs again on the new state. Callbacks that act on the component hold a Ref and
 * test it, since an answer may come after the component is gone.
 */
#include "account/FacebookController.h"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "account/EmailResponse.h"
#include "account/FBLoginPrompt.h"
#include "account/GuestWarningPrompt.h"
#include "account/JustFbid.h"
#include "account/LeaderBoardInfo.h"
#include "account/LogoutPrompt.h"
#include "account/MergeObj.h"
#include "account/UserEmailRequest.h"
#include "account/responseOBJ.h"
#include "app/loading/LoadingController.h"
#include "backend/AWS.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/log/LogMask.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/PendingResponse.h"

namespace account {

namespace {

constexpr std::string_view kLogPrefix = "FB - ";
constexpr std::string_view kLeaderboardPrefix = "LB - ";
// Asked for both by the first log-in and by a guest's upgrade; the profile and e-mail requests
// further down read what these permissions open.
const std::vector<std::string> kReadPermissions = {"public_profile", "email"};

void Log(std::string_view line) {
    platform::log::Info(fmt::format("{}{}", kLogPrefix, line));
}

void LogError(std::string_view line) {
    platform::log::Error(fmt::format("{}{}", kLogPrefix, line));
}

// The backend client of the scene; every caller says what it could not do without one.
backend::AWS* Backend(std::string_view purpose) {
    // Null is still returned after the log line, so a caller has to test the result before using
    // it.
    if (backend::AWS::Instance == nullptr) {
        LogError(fmt::format("no backend client in the scene: cannot {}", purpose));
    }
    return backend::AWS::Instance;
}

// The first character of a UTF-8 text, all of its bytes.
std::string FirstCharacter(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    // The lead byte of a UTF-8 character gives its length: from 0xF0 four bytes, from 0xE0 three,
    // from 0xC0 two, else one. The tests must run from the highest value down, because a four-byte
    // lead would also pass the lower ones.
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 1;
    if (lead >= 0xF0) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    // Takes only real continuation bytes (binary 10xxxxxx), so a text that is cut short or
    // malformed is never read past its end. For "Éva" the lead 0xC3 gives length 2, the next byte
    // 0x89 masks to 0x80 and is taken, and the result is the two bytes of "É". Were the second
    // byte a plain "A" (0x41, masked 0x40), only the first byte would come back.
    size_t end = 1;
    while (end < length && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        ++end;
    }
    return text.substr(0, end);
}

// A shared value that is not set is skipped without a log line, so callers need no test of their
// own.
void SetValue(const platform::Ref<app::StringVar>& value, std::string text) {
    if (value) {
        value->SetNewValue(std::move(text));
    }
}

// The text a profile request asked for, or none after logging why: the request's error, else that the
// answer holds no `what`.
std::optional<std::string> ProfileText(const platform::social::GraphResult& result,
                                       std::optional<std::string> text, std::string_view what) {
    // An error wins even when a text came with it. Only a missing text counts as none; one that is
    // present but empty is passed on.
    if (!result.error.empty() || !text) {
        LogError(result.error.empty() ? fmt::format("the profile holds no {}", what) : result.error);
        return std::nullopt;
    }
    return text;
}

}  // namespace

// ---- who the player is

std::string FacebookController::FBid() {
    FacebookController* live = live_.get();
    if (live == nullptr) {
        return {};
    }
    // The stored kind is asked before the SDK, because a Facebook token can exist while the player
    // is still a guest, for example after an upgrade whose merge failed. Asking the SDK first
    // would give that guest the Facebook id.
    if (UsedAppleLogin()) {
        return AppleId();
    }
    if (UsedGuestLogin()) {
        return live->DeviceId();
    }
    if (live->social == nullptr) {
        return {};
    }
    std::optional<platform::social::AccessToken> token = live->social->CurrentAccessToken();
    return token ? token->userId : std::string();
}

bool FacebookController::UsedGuestLogin() {
    FacebookController* live = live_.get();
    return live && live->preferences && live->preferences->GetInt(kGuestLoginKey) == 1;
}

bool FacebookController::UsedAppleLogin() {
    FacebookController* live = live_.get();
    return live && live->preferences && live->preferences->GetInt(kAppleLoginKey) == 1;
}

std::string FacebookController::AppleId() {
    FacebookController* live = live_.get();
    return live && live->preferences ? live->preferences->GetString(kAppleUserIdKey) : std::string();
}

std::string FacebookController::AppleName() {
    FacebookController* live = live_.get();
    return live && live->preferences ? live->preferences->GetString(kAppleNameKey) : std::string();
}

std::string FacebookController::Token() {
    FacebookController* live = live_.get();
    if (live == nullptr || live->social == nullptr) {
        return {};
    }
    std::optional<platform::social::AccessToken> token = live->social->CurrentAccessToken();
    return token ? token->tokenString : std::string();
}

std::string FacebookController::DeviceId() const {
    return deviceServices ? deviceServices->DeviceUniqueIdentifier() : std::string();
}

// Both flags are written together so that a change of kind cannot leave the old one standing.
// Callers in this file pass 1 and 0 for a guest, 0 and 1 for Apple, and 0 and 0 for Facebook or
// nobody; they never set both. Facebook has no flag: it is what remains when both are 0 and the
// SDK holds a token.
void FacebookController::SetFlags(int guest, int apple) {
    if (preferences) {
        preferences->SetInt(kGuestLoginKey, guest);
        preferences->SetInt(kAppleLoginKey, apple);
    }
}

void FacebookController::Record(const std::string& location, const std::string& description,
                                const std::optional<std::string>& description2) {
    // Without a backend client the event is dropped after the log line; it is not kept for later.
    if (backend::AWS* aws = Backend("record " + description)) {
        aws->RecordEvent(location, description, 0, description2);
    }
}

// ---- lifecycle

void FacebookController::Awake() {
    // The flag is static and outlasts the scene, so it would still say true after a reload, before
    // the new component has signed anybody in.
    IsInitComplete = false;
    live_ = this;
}

void FacebookController::Start() {
    // The connection comes before Init, because with an SDK that is already initialised Init can
    // finish the whole sign-in within this call, and a game-ready signal that followed at once
    // would otherwise be missed.
    platform::Ref<FacebookController> self(this);
    runTime_.gameReady = app::LoadingController::OnGameReady.Connect([self] {
        if (self) {
            self->SendLeaderBoardInfo();
        }
    });
    Init();
}

void FacebookController::OnDestroy() {
    runTime_.gameReady.Disconnect();
    runTime_.initChecks.Disconnect();
    // Cleared only while it still points here: if another component's Awake has already taken the
    // place, destroying this one must not take the player's identity away from it.
    if (live_ == this) {
        live_.reset();
    }
}

void FacebookController::RemapReferences(const platform::CloneMap& map) {
    // The shared values and the app's services are left out: they are not copied along with a
    // scene object, so a clone goes on using the same ones.
    map.Remap(loginPromptTemplate);
    map.Remap(logoutPromptTemplate);
    map.Remap(_guestWarningPopup);
    map.Remap(_facebookAccountWarning);
    map.Remap(promptParent);
    map.Remap(_loadingScreen);
    map.Remap(_profilePic);
    map.Remap(_inGameProfilePic);
    map.Remap(_leaderboardProfilePic);
}

// ---- start-up

void FacebookController::Init() {
    if (social == nullptr) {
        LogError("no social network is set: sign-in cannot complete");
        return;
    }
    // The usual case after a scene reload, as the SDK stays initialised between scenes. No
    // callback is waited for; the decision is made before Init returns.
    if (social->IsInitialized()) {
        social->ActivateApp();
        std::optional<platform::social::AccessToken> token = social->CurrentAccessToken();
        SignInDecision(token && !token->tokenString.empty());
        return;
    }
    platform::Ref<FacebookController> self(this);
    social->Init(
        [self] {
            if (self) {
                self->SDKinitComplete();
            }
        },
        // The SDK outlives this scene and keeps the callback it was first given, so the handler reaches
        // the clock through whichever component is live then.
        [](bool gameShown) {
            if (FacebookController* live = live_.get()) {
                // While the game is hidden its time stands still at scale 0. Shown again, it runs
                // at 1, whatever the scale was before.
                live->world().time().SetTimeScale(gameShown ? 1 : 0);
            }
        });
}

void FacebookController::SDKinitComplete() {
    // The callback also arrives when initialising failed, so the state is asked again. On failure
    // the start ends here, even for a stored guest, and OnInitComplete is not raised.
    if (!social->IsInitialized()) {
        LogError("the social network failed to initialise: sign-in cannot complete");
        return;
    }
    social->ActivateApp();
    SignInDecision(social->CurrentAccessToken().has_value());
}

// The guest flag is tested before the Facebook log-in. Example: a guest logs in to Facebook to
// upgrade but the merge fails; the next start finds facebookLoggedIn true and the guest flag 1,
// and LoginAsGuest runs, so the player keeps the guest account. Only with both flags at 0 does the
// token decide.
void FacebookController::SignInDecision(bool facebookLoggedIn) {
    if (!facebookLoggedIn && !UsedGuestLogin() && !UsedAppleLogin()) {
        ServeLoginPrompt();
    } else if (UsedGuestLogin()) {
        LoginAsGuest();
    } else if (UsedAppleLogin()) {
        LoginAsApple();
    } else {
        DoFacebookInitCompleteChecks();
    }
}

// ---- prompts

FacebookController::Action FacebookController::Run(void (FacebookController::*step)()) {
    // The action holds a Ref, not a bare pointer, because a button or popup may keep it longer
    // than this component lives; a late press then does nothing.
    return [self = platform::Ref<FacebookController>(this), step] {
        if (self) {
            (self.get()->*step)();
        }
    };
}

platform::GameObject* FacebookController::OpenPrompt(const platform::Ref<platform::GameObject>& prompt,
                                                     const char* settingName) {
    if (!prompt) {
        LogError(fmt::format("no {} is set: the prompt cannot open", settingName));
        return nullptr;
    }
    return &world().Instantiate(*prompt, promptParent.get());
}

void FacebookController::ServeLoginPrompt() {
    // In the editor without the force setting no prompt opens, and the start stops with nobody
    // signed in.
    if (runningInEditor && !_forceLoginInEditor) {
        return;
    }
    Log("nobody is signed in on this device: showing the sign-in prompt");
    platform::GameObject* opened = OpenPrompt(loginPromptTemplate, "sign-in prompt template");
    if (opened == nullptr) {
        return;
    }
    fbLoginPrompt = opened->GetComponent<FBLoginPrompt>();
    if (!fbLoginPrompt) {
        LogError("the sign-in prompt template has no FBLoginPrompt");
        return;
    }
    if (fbLoginPrompt->LoginBtn) {
        fbLoginPrompt->LoginBtn->onClick.AddListener(*this, Run(&FacebookController::ShowFBLogin));
    }
    // The guest button does not sign in at once: it opens the warning, and only that popup's guest
    // button runs LoginAsGuest. The sign-in prompt stays open beneath it until the sign-in closes
    // it.
    if (fbLoginPrompt->GuestLoginBtn) {
        fbLoginPrompt->GuestLoginBtn->onClick.AddListener(*this, Run(&FacebookController::ShowGuestWarning));
    }
}

void FacebookController::CloseLoginPrompt() {
    if (fbLoginPrompt) {
        world().Destroy(fbLoginPrompt->gameObject());
    }
    // Reset even when the prompt is already gone, so that later code finds no prompt instead of a
    // stale one.
    fbLoginPrompt.reset();
}

// An empty action is allowed and makes the button a plain way to close the popup. The guest
// warning uses this for its Facebook and Apple buttons, which lead back to the sign-in prompt, and
// the upgrade popup uses it for its guest button.
void FacebookController::SetWarningButtons(GuestWarningPrompt& prompt, Action facebook, Action apple,
                                           Action guest) {
    const platform::Ref<platform::GameObject> opened(prompt.gameObject());
    auto wire = [&prompt, &opened](const platform::Ref<platform::ui::Button>& button, Action action) {
        if (!button) {
            return;
        }
        // The listener owns copies of the popup's Ref and of the action, as it runs long after
        // this method has returned. The popup is tested after the action, since the action may
        // reload the scene and take the popup with it.
        button->onClick.AddListener(prompt, [opened, action = std::move(action)] {
            if (action) {
                action();
            }
            if (opened) {
                opened->world().Destroy(*opened);
            }
        });
    };
    wire(prompt.FBLogin, std::move(facebook));
    wire(prompt.AppleLogin, std::move(apple));
    wire(prompt.GuestLogin, std::move(guest));
}

GuestWarningPrompt* FacebookController::OpenWarning(const platform::Ref<platform::GameObject>& prompt,
                                                    const char* settingName, Action facebook, Action apple,
                                                    Action guest) {
    platform::GameObject* opened = OpenPrompt(prompt, settingName);
    if (opened == nullptr) {
        return nullptr;
    }
    auto* warning = opened->GetComponent<GuestWarningPrompt>();
    if (warning == nullptr) {
        LogError(fmt::format("the {} has no GuestWarningPrompt", settingName));
        return nullptr;
    }
    // The three actions go by position: Facebook, Apple, guest. They share one type, so swapping
    // two of them would still compile.
    SetWarningButtons(*warning, std::move(facebook), std::move(apple), std::move(guest));
    return warning;
}

void FacebookController::ShowGuestWarning() {
    OpenWarning(_guestWarningPopup, "guest warning template", {}, {}, Run(&FacebookController::LoginAsGuest));
}

void FacebookController::ShowLoginPopup() {
    OpenWarning(_guestWarningPopup, "guest warning template", Run(&FacebookController::MergeFBLogin),
                Run(&FacebookController::MergeAppleLogin), {});
}

void FacebookController::ShowLogoutPopup() {
    platform::GameObject* opened = OpenPrompt(logoutPromptTemplate, "sign-out prompt template");
    if (opened == nullptr) {
        return;
    }
    auto* prompt = opened->GetComponent<LogoutPrompt>();
    if (prompt == nullptr) {
        LogError("the sign-out prompt template has no LogoutPrompt");
        return;
    }
    // Only the cancel button has to close the prompt itself, because Logout ends in a reload of
    // the scene.
    if (prompt->LogoutButton) {
        prompt->LogoutButton->onClick.AddListener(*prompt, Run(&FacebookController::Logout));
    }
    if (prompt->CancelButton) {
        prompt->CancelButton->onClick.AddListener(*prompt,
                                                  [closing = platform::Ref<platform::GameObject>(opened)] {
                                                      if (closing) {
                                                          closing->world().Destroy(*closing);
                                                      }
                                                  });
    }
}

void FacebookController::LoginToggle() {
    if (UsedGuestLogin()) {
        ShowLoginPopup();
    } else {
        ShowLogoutPopup();
    }
}

void FacebookController::ShowLoadingScreen(bool visible) {
    if (_loadingScreen) {
        _loadingScreen->SetActive(visible);
    }
}

// ---- sign-in

void FacebookController::ShowFBLogin() {
    // A second press must not open a second log-in, nor start one after a sign-in has been taken
    // for this scene.
    if (runTime_.loginUnderWay || runTime_.signedIn) {
        Log("a sign-in is already under way or done; the button is ignored");
        return;
    }
    if (fbLoginPrompt) {
        fbLoginPrompt->HideError();
    }
    if (social == nullptr) {
        LogError("no social network is set: cannot log in to Facebook");
        return;
    }
    // With both flags at 0, FBid turns to the SDK's token, so the checks after the log-in see the
    // Facebook user.
    SetFlags(0, 0);
    // Set before the call because the callback clears it. Set afterwards, it would stay true if
    // the callback ran within the call, and later presses would be ignored.
    runTime_.loginUnderWay = true;
    platform::Ref<FacebookController> self(this);
    social->LogInWithReadPermissions(kReadPermissions, [self](const platform::social::LoginResult& result) {
        if (!self) {
            return;
        }
        self->runTime_.loginUnderWay = false;
        if (!result.error.empty()) {
            LogError("Facebook log-in failed: " + result.error);
            if (self->fbLoginPrompt) {
                self->fbLoginPrompt->ShowError(kLoginFailedText);
            }
            return;
        }
        // A cancelled log-in brings no token, so the checks stop at once and the prompt stays.
        self->DoFacebookInitCompleteChecks();
    });
}

bool FacebookController::ClaimSignIn(std::string_view way) {
    if (runTime_.signedIn) {
        Log(fmt::format("already signed in in this scene; the {} sign-in is ignored", way));
        return false;
    }
    // Nothing in this component sets it back; the next sign-in needs the fresh component that a
    // scene reload brings. The claim is therefore taken only once a sign-in can really go through.
    runTime_.signedIn = true;
    return true;
}

void FacebookController::DoFacebookInitCompleteChecks() {
    // Tested before the claim, so that a cancelled log-in does not use up the scene's one sign-in
    // and the player can still choose another button.
    if (!social || !social->CurrentAccessToken() || !social->IsInitialized() || !social->IsLoggedIn()) {
        return;
    }
    // If the player chose guest while the Facebook log-in was still open, the guest sign-in holds
    // the claim and the late Facebook result ends here.
    if (!ClaimSignIn("Facebook")) {
        return;
    }
    CloseLoginPrompt();
    Log("signed in with Facebook as user " + platform::log::MaskId(FBid()));
    Record("Loading", "Login_Facebook");
    OnInitComplete.Raise();
    SetValue(_gameId, FBid());
    DoEmailChecksAfterInitCheck();
    RequestProfile();
    IsInitComplete = true;
}

void FacebookController::LoginAsGuest() {
    if (!ClaimSignIn("guest")) {
        return;
    }
    // The identity is dropped and the flags are set before CompleteSignIn, because FBid in its
    // argument must already answer as a guest, with the device identifier.
    DropFacebookIdentity();
    SetFlags(1, 0);
    // A leftover Apple id would mislead LoginAndReload, which takes a stored one as the sign of an
    // Apple player. Clearing it here lets a guest's later upgrade end as Facebook.
    if (preferences) {
        preferences->SetString(kAppleUserIdKey, "");
    }
    CompleteSignIn(FBid(), "signed in as a guest of this device", "Login_Guest");
}

void FacebookController::LoginAsApple() {
    if (!ClaimSignIn("Apple")) {
        return;
    }
    DropFacebookIdentity();
    SetFlags(0, 1);
    CompleteSignIn(AppleId(), "signed in with Apple as user " + platform::log::MaskId(AppleId()),
                   "Login_Apple");
}

void FacebookController::CompleteSignIn(const std::string& gameId, std::string_view logLine,
                                        const std::string& event) {
    // Flag and shown id are in place before the event is raised at the end, so a listener that
    // reads either one finds the finished state.
    IsInitComplete = true;
    SetValue(_gameId, gameId);
    CloseLoginPrompt();
    Log(logLine);
    Record("Loading", event);
    OnInitComplete.Raise();
}

void FacebookController::DropFacebookIdentity() {
    if (backend::AWS* aws = Backend("drop the Facebook identity")) {
        aws->OnFacebookLogout();
    }
}

// ---- upgrade, switch and sign-out

void FacebookController::MergeFBLogin() {
    if (runTime_.loginUnderWay) {
        Log("a log-in is already under way; the button is ignored");
        return;
    }
    if (social == nullptr) {
        LogError("no social network is set: cannot log in to Facebook");
        return;
    }
    runTime_.loginUnderWay = true;
    platform::Ref<FacebookController> self(this);
    social->LogInWithReadPermissions(kReadPermissions, [self](const platform::social::LoginResult& result) {
        if (!self) {
            return;
        }
        self->runTime_.loginUnderWay = false;
        if (result.cancelled || !result.error.empty() || !result.accessToken) {
            self->ShowLoadingScreen(false);
            Log(result.error.empty() ? "upgrade log-in cancelled" : "upgrade log-in failed: " + result.error);
            return;
        }
        // From here on each way out has to hide the loading screen again, or the player is stuck
        // behind it: the failures and the found account do so below, and MergeAccounts does so on
        // its own paths.
        self->ShowLoadingScreen(true);
        // Copied out of the result because the account check may answer after this callback has
        // returned.
        const std::string facebookId = result.accessToken->userId;
        backend::AWS* aws = Backend("check for a Facebook account");
        if (aws == nullptr) {
            self->ShowLoadingScreen(false);
            return;
        }
        // The calls below name the Facebook account, which the backend takes only from an identity
        // that showed its token.
        aws->LinkFacebookLogin(result.accessToken->tokenString);
        aws->CallLambdaFunctionWithTypedCallback<responseOBJ>(
            self->_checkForAccount, JustFbid{.FBid = facebookId, .guest = false},
            [self, facebookId](const std::string& error, std::optional<responseOBJ> answer) {
                if (!self) {
                    return;
                }
                if (!error.empty() || !answer) {
                    self->ShowLoadingScreen(false);
                    LogError("account check failed: " + error);
                    return;
                }
                // An account that exists already is not merged into: the player decides between
                // switching and staying. Only a Facebook user without an account goes straight to
                // the merge.
                if (answer->accountFound) {
                    self->ShowLoadingScreen(false);
                    // Switching leaves the guest account as it is; staying keeps the player a guest.
                    self->OpenWarning(self->_facebookAccountWarning, "Facebook account warning template",
                                      self->Run(&FacebookController::LoginAndReload),
                                      self->Run(&FacebookController::LoginAndReload),
                                      self->Run(&FacebookController::FacebookLogout));
                } else {
                    self->MergeAccounts(facebookId, true);
                }
                // Recorded for both outcomes of the check, so the event tells that an upgrade
                // log-in was answered, not that the player has changed account.
                Record("Login", "Login_Facebook", "Settings");
            });
    });
}

// The guest side of the merge is named by the device identifier, the same id FBid gives for a
// guest. The flags are not touched until the backend reports success, which is why a failure
// leaves the player a guest.
void FacebookController::MergeAccounts(const std::string& facebookId, bool isAuthenticated) {
    backend::AWS* aws = Backend("merge the guest account");
    if (aws == nullptr) {
        ShowLoadingScreen(false);
        return;
    }
    platform::Ref<FacebookController> self(this);
    aws->CallLambdaFunctionWithCallback(
        _guestToFacebookLogin,
        MergeObj{.guestID = DeviceId(), .FBid = facebookId, .isAuthenticatedLogin = isAuthenticated},
        [self](const std::string& error) {
            if (!self) {
                return;
            }
            self->ShowLoadingScreen(false);
            if (!error.empty()) {
                LogError("merging the guest account failed; the player stays a guest: " + error);
                return;
            }
            self->LoginAndReload();
        });
}

// The new scene's component starts with a fresh claim and decides again from the preference store
// and the SDK, so whatever should outlast the reload must be stored before this call.
void FacebookController::ReloadScene() {
    platform::World& game = world();
    Log("reloading scene " + game.activeSceneName());
    game.LoadScene(game.activeSceneBuildIndex());
}

void FacebookController::LoginAndReload() {
    ShowLoadingScreen(true);
    // The guest flag goes in any case; the Apple flag follows the stored Apple id. For an
    // upgrading guest that id was cleared at the guest sign-in, so both flags become 0 and the
    // reloaded scene signs in by the Facebook token.
    SetFlags(0, AppleId().empty() ? 0 : 1);
    if (backend::AWS* aws = Backend("switch the identity to Facebook")) {
        // The old identity is dropped before the Facebook one is taken up; the other way round,
        // the log-out would undo the switch.
        aws->OnFacebookLogout();
        aws->OnFacebookInitComplete();
    }
    ReloadScene();
}

// Leaves the flags as they are, so the result depends on the caller. From the account warning the
// guest flag is still 1, and the reload signs the same guest in again without Facebook. From
// Logout both flags are already 0, and the reload ends at the sign-in prompt.
void FacebookController::FacebookLogout() {
    if (social && social->IsLoggedIn()) {
        social->LogOut();
    }
    DropFacebookIdentity();
    ReloadScene();
}

void FacebookController::Logout() {
    // The stored kind and ids are cleared first, because FacebookLogout ends with the reload. With
    // a flag left at 1 the next scene would sign the same player straight back in.
    if (preferences) {
        preferences->SetString(kAppleUserIdKey, "");
        preferences->SetString(kAppleNameKey, "");
    }
    SetFlags(0, 0);
    FacebookLogout();
}

// ---- e-mail and profile

void FacebookController::DoEmailChecksAfterInitCheck() {
    if (backend::AWS::userInitChecksComplete) {
        DoEmailChecks();
        return;
    }
    platform::Ref<FacebookController> self(this);
    runTime_.initChecks = backend::AWS::OnUserInitChecksComplete.Connect([self] {
        if (self) {
            // One answer is enough: disconnecting keeps a later signal from reading the e-mail a
            // second time.
            self->runTime_.initChecks.Disconnect();
            self->DoEmailChecks();
        }
    });
}

void FacebookController::DoEmailChecks() {
    backend::AWS* aws = Backend("read the stored e-mail");
    if (aws == nullptr) {
        return;
    }
    platform::Ref<FacebookController> self(this);
    aws->CallLambdaFunctionWithTypedCallback<EmailResponse>(
        emailFunction, UserEmailRequest{.FBid = FBid(), .operation = "get", .arg = std::nullopt},
        [self](const std::string& error, std::optional<EmailResponse> answer) {
            if (!self) {
                return;
            }
            // A failed read stops here and does not fall through to Facebook. Treated as "none
            // stored", it would let Facebook's address overwrite one the backend may well hold.
            if (!error.empty() || !answer) {
                LogError("reading the stored e-mail failed: " + error);
                return;
            }
            if (answer->email.empty()) {
                self->GetEmail();
            } else {
                // The backend's e-mail wins over the one Facebook reports.
                SetValue(self->_email, answer->email);
            }
        });
}

void FacebookController::GetEmail() {
    if (social == nullptr) {
        LogError("no social network is set: cannot ask for the e-mail");
        return;
    }
    platform::Ref<FacebookController> self(this);
    social->GraphGet("me?fields=email", [self](const platform::social::GraphResult& result) {
        if (!self) {
            return;
        }
        if (std::optional<std::string> email = ProfileText(result, result.TextAt({"email"}), "e-mail")) {
            SetValue(self->_email, *email);
            // Stored on the backend as well, so that the next start finds it there and need not
            // ask Facebook again.
            UpdateEmail(*email);
        }
    });
}

void FacebookController::UpdateEmail(const std::string& email) {
    if (backend::AWS* aws = Backend("store the e-mail")) {
        aws->CallLambdaFunctionWithoutCallback(
            emailFunction, UserEmailRequest{.FBid = FBid(), .operation = "set", .arg = email});
    }
}

// Three separate requests, so that a part which fails or is missing does not hold back the other
// two. The SDK pointer is not tested here; the caller has done so.
void FacebookController::RequestProfile() {
    platform::Ref<FacebookController> self(this);
    social->GraphGet("me?fields=picture.type(large)", [self](const platform::social::GraphResult& result) {
        if (!self) {
            return;
        }
        std::optional<std::string> address =
            ProfileText(result, result.TextAt({"picture", "data", "url"}), "picture address");
        if (address) {
            // Kept before the download starts: the leaderboard needs only the address and can be
            // served even if fetching the picture fails.
            self->photoURL = *address;
            self->StartCoroutine(self->DownloadPicture(*address));
        }
    });
    social->GraphGet("me?fields=first_name", [self](const platform::social::GraphResult& result) {
        if (!self) {
            return;
        }
        if (std::optional<std::string> name =
                ProfileText(result, result.TextAt({"first_name"}), "first name")) {
            SetValue(self->_firstname, *name);
        }
    });
    social->GraphGet("me?fields=last_name", [self](const platform::social::GraphResult& result) {
        if (!self) {
            return;
        }
        if (std::optional<std::string> name = ProfileText(result, result.TextAt({"last_name"}), "surname")) {
            SetValue(self->_surname, *name);
        }
    });
}

// The address is taken by value because the routine goes on after its caller has returned; a
// reference would point to a string that no longer exists.
platform::Routine FacebookController::DownloadPicture(std::string address) {
    if (http == nullptr) {
        LogError("no HTTP client is set: cannot download the profile picture");
        co_return;
    }
    const platform::net::PendingResponse answer(http, platform::net::HttpRequest::Get(address), *this);
    co_await answer.Arrival();
    const platform::net::HttpResponse& response = answer.response();
    if (std::string error = response.ErrorText(); !error.empty()) {
        LogError("profile picture download failed: " + error);
        co_return;
    }
    Log(fmt::format("profile picture downloaded ({} bytes)", response.body.size()));
    // The bytes are handed over before the images are given the name, so whoever draws them can
    // already hold the picture when the name first appears.
    if (pictureReceived) {
        pictureReceived(address, response.body);
    }
    // The whole picture, shown by its address in each of the three places.
    for (const platform::Ref<platform::ui::Image>* image :
         {&_profilePic, &_inGameProfilePic, &_leaderboardProfilePic}) {
        if (*image) {
            (*image)->sprite = address;
        }
    }
}

void FacebookController::SendLeaderBoardInfo() {
    const std::string firstName = _firstname ? _firstname->Value() : std::string();
    const std::string surname = _surname ? _surname->Value() : std::string();
    // Nothing is sent unless all parts are there at game ready; a profile answer that comes later
    // does not trigger it again. Apple players stop here too, since photoURL is filled only after
    // a Facebook sign-in.
    if (UsedGuestLogin() || firstName.empty() || surname.empty() || photoURL.empty()) {
        return;
    }
    // Only the first character of the surname is shown: "Ann" and "Öberg" give "Ann Ö". Cutting by
    // byte would split the two-byte "Ö" and leave broken text.
    const std::string name = firstName + " " + FirstCharacter(surname);
    platform::log::Info(fmt::format("{}{}", kLeaderboardPrefix, photoURL));
    platform::log::Info(fmt::format("{}{}", kLeaderboardPrefix, name));
    if (backend::AWS* aws = Backend("store the leaderboard name")) {
        aws->CallLambdaFunctionWithoutCallback(
            SetLeaderboardInfo, LeaderBoardInfo{.FBid = FBid(), .Name = name, .ProfileURL = photoURL});
    }
}

}  // namespace account
