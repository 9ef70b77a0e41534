#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/values/StringVar.h"
#include "platform/display/Camera.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signal.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "promotions/LeaderBoardUser.h"
#include "promotions/LeaderboardUsersUI.h"

namespace promotions {

// The leaderboard screen: asks the backend for the ranking each time it shows, draws one row per
// player, and the player's own rank and tokens in its header.
class LeaderboardController : public platform::Behaviour<LeaderboardController> {
  public:
    static constexpr const char* kFunctionName = "korvane-GetLeaderboard";

    platform::Ref<platform::display::Camera> cam;
    platform::Ref<platform::GameObject> loading;
    platform::Ref<platform::GameObject> holder;
    platform::Ref<platform::GameObject> firstRowTemplate;
    platform::Ref<platform::GameObject> rowTemplate;
    platform::Ref<app::StringVar> firstname;
    platform::Ref<app::StringVar> surname;
    platform::Ref<platform::ui::Text> userName;
    platform::Ref<platform::ui::Text> userRank;
    platform::Ref<platform::ui::Text> userCoins;
    platform::Ref<platform::GameObject> _guestBlock;
    platform::Ref<platform::GameObject> disclaimerTemplate;
    // The list's scroll view: each move checks the rows for pictures to fetch.
    platform::Ref<platform::ui::ScrollRect> scrollView;

    platform::net::HttpClient* http = nullptr;
    LeaderboardUsersUI::PictureReceived pictureReceived;
    // Where the player's id and guest sign-in come from; the sign-in's by default.
    std::function<std::string()> userId;
    std::function<bool()> usedGuestLogin;

    std::vector<platform::Ref<LeaderboardUsersUI>> UIUsers;
    platform::Ref<platform::GameObject> _disclaimer;
    std::optional<ListOfUsers> listOfUsers;

    void SetUsers();
    void Scrolling(platform::Vector2 position);

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void Fetch();
    void SetHeader();
    bool IsGuest() const;

    platform::Connection scrolled_;
};

}  // namespace promotions
