#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/values/StringVar.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/net/HttpClient.h"
#include "platform/social/SocialNetwork.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Image.h"

namespace platform::device {
class DeviceServices;
}

namespace account {

class FBLoginPrompt;
class GuestWarningPrompt;

// Decides who the player is: a guest bound to this device, a Facebook player or an Apple player. The
// kind is kept in the preference store and the Facebook log-in in the social network's SDK, so that
// every start (and every scene reload) signs the player in again the same way; a first start asks with
// the sign-in prompt. The end of sign-in is announced on OnInitComplete and IsInitComplete, which the
// loading gate and the backend client wait for.
//
// It also keeps the Facebook profile (names, picture, e-mail) in the shared values, stores the e-mail
// and the leaderboard name on the backend, upgrades a guest to Facebook by merging the accounts on the
// backend, and signs the player out. Every change of account ends with a reload of the scene.
class FacebookController : public platform::Behaviour<FacebookController> {
  public:
    static constexpr const char* kGuestLoginKey = "GuestLogin";
    static constexpr const char* kAppleLoginKey = "AppleLogin";
    static constexpr const char* kAppleUserIdKey = "AppleUserId";
    static constexpr const char* kAppleNameKey = "AppleName";
    static constexpr const char* kLoginFailedText = "Login failed. Please try again.";

    // A sign-in (guest, Apple or Facebook) has completed in this scene; false when the component is
    // created.
    static inline bool IsInitComplete = false;
    // Raised once per scene load, when sign-in completes.
    static inline platform::StaticEvent<> OnInitComplete;
    static inline std::string emailFunction = "Korvane_GetSetUserEmail";

    // ---- who the player is, read afresh on every call from the live component's store, device and
    // SDK; empty or false while no component lives.
    // The Apple user id, the device identifier for a guest, else the Facebook user id ("" without one).
    static std::string FBid();
    static bool UsedGuestLogin();
    static bool UsedAppleLogin();
    static std::string AppleId();
    static std::string AppleName();
    // The current Facebook token text, "" without one.
    static std::string Token();

    // ---- settings
    // Shows the sign-in prompt in development runs inside the editor; this build never runs inside one
    // unless `runningInEditor` says so.
    bool _forceLoginInEditor = false;
    bool runningInEditor = false;
    platform::Ref<platform::GameObject> loginPromptTemplate;
    platform::Ref<platform::GameObject> logoutPromptTemplate;
    platform::Ref<platform::GameObject> _guestWarningPopup;
    platform::Ref<platform::GameObject> _facebookAccountWarning;
    // Where prompts are opened.
    platform::Ref<platform::GameObject> promptParent;
    // Shown while an upgrade to Facebook is under way.
    platform::Ref<platform::GameObject> _loadingScreen;
    platform::Ref<platform::ui::Image> _profilePic;
    platform::Ref<platform::ui::Image> _inGameProfilePic;
    platform::Ref<platform::ui::Image> _leaderboardProfilePic;
    platform::Ref<app::StringVar> _firstname;
    platform::Ref<app::StringVar> _surname;
    platform::Ref<app::StringVar> _email;
    // The user id as shown to the player.
    platform::Ref<app::StringVar> _gameId;
    std::string _checkForAccount = "Korvane-dev-CheckForFBAccount";
    std::string _guestToFacebookLogin = "Korvane-dev-GuestToFacebookLogin";
    std::string SetLeaderboardInfo = "Korvane-LeaderboardInfo";
    // Services of the app; they outlive the scene.
    platform::PreferenceStore* preferences = nullptr;
    platform::device::DeviceServices* deviceServices = nullptr;
    platform::social::SocialNetwork* social = nullptr;
    platform::net::HttpClient* http = nullptr;
    // Handed the profile picture's bytes once downloaded, under the name the profile images show it
    // by (its address), so that whoever draws the images can hold the picture.
    std::function<void(const std::string& name, const std::string& bytes)> pictureReceived;

    // ---- run time
    // The Facebook picture's address once known.
    std::string photoURL;
    // The open sign-in prompt, or none.
    platform::Ref<FBLoginPrompt> fbLoginPrompt;

    // ---- operations for buttons
    // The settings screen's sign-in/sign-out button: a guest is offered Facebook, anyone else sign-out.
    void LoginToggle();
    void ShowLoginPopup();
    void ShowLogoutPopup();
    // A guest's upgrade to Facebook: log-in, account check, then switch or merge.
    void MergeFBLogin();
    // Apple sign-in is not part of this build; the button does nothing.
    void MergeAppleLogin() {}
    void LoginAndReload();
    void FacebookLogout();
    void Logout();
    void GetEmail();
    // Stores the e-mail on the backend.
    static void UpdateEmail(const std::string& email);

    // ---- the sign-in steps
    void ServeLoginPrompt();
    void ShowFBLogin();
    void ShowGuestWarning();
    void LoginAsGuest();
    void LoginAsApple();
    void DoFacebookInitCompleteChecks();
    void MergeAccounts(const std::string& facebookId, bool isAuthenticated);
    // On game ready: the leaderboard name and picture of a Facebook player.
    void SendLeaderBoardInfo();

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    using Action = std::function<void()>;

    struct RunTime {
        RunTime() = default;
        RunTime(const RunTime&) : RunTime() {}
        RunTime& operator=(const RunTime&) { return *this; }

        // A sign-in completed in this scene: later ones are refused, so that OnInitComplete is raised
        // once per scene load however fast the buttons are pressed.
        bool signedIn = false;
        bool loginUnderWay = false;
        platform::Connection gameReady;
        // The e-mail checks waiting for the server init check.
        platform::Connection initChecks;
    };

    void Init();
    void SDKinitComplete();
    void SignInDecision(bool facebookLoggedIn);
    // Takes this scene's one sign-in for `way` ("guest"); false, logged, when one has been taken.
    bool ClaimSignIn(std::string_view way);
    // The end of a guest or Apple sign-in: the shown id, the prompt closed, the event recorded and
    // OnInitComplete raised.
    void CompleteSignIn(const std::string& gameId, std::string_view logLine, const std::string& event);
    // The backend client forgets the Facebook identity: on sign-out and for guest and Apple players.
    static void DropFacebookIdentity();
    void CloseLoginPrompt();
    // Opens a warning from `prompt` and gives its buttons their actions; each button then closes it.
    GuestWarningPrompt* OpenWarning(const platform::Ref<platform::GameObject>& prompt,
                                    const char* settingName, Action facebook, Action apple, Action guest);
    static void SetWarningButtons(GuestWarningPrompt& prompt, Action facebook, Action apple, Action guest);
    platform::GameObject* OpenPrompt(const platform::Ref<platform::GameObject>& prompt,
                                     const char* settingName);
    // An action that runs `step` on this component while it lives.
    Action Run(void (FacebookController::*step)());
    void ShowLoadingScreen(bool visible);
    void ReloadScene();
    // Runs DoEmailChecks once the server init check has answered: the backend knows the player only
    // from then on.
    void DoEmailChecksAfterInitCheck();
    void DoEmailChecks();
    void RequestProfile();
    platform::Routine DownloadPicture(std::string address);
    void SetFlags(int guest, int apple);
    std::string DeviceId() const;
    static void Record(const std::string& location, const std::string& description,
                       const std::optional<std::string>& description2 = std::nullopt);

    RunTime runTime_;

    // The component of the current scene, which the static properties read through.
    static inline platform::Ref<FacebookController> live_;
};

}  // namespace account
