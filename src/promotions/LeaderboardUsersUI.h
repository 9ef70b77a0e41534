#pragma once

#include <functional>
#include <string>

#include "platform/display/Camera.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "promotions/LeaderBoardUser.h"

namespace promotions {

// One row of the leaderboard: name, tokens, rank and picture. The picture is fetched only once the row
// is on screen, so a long list costs one download per row the player actually sees.
class LeaderboardUsersUI : public platform::Behaviour<LeaderboardUsersUI> {
  public:
    // Gets the downloaded bytes under the address; true when the picture can now be shown by that name.
    using PictureReceived = std::function<bool(const std::string& name, const std::string& bytes)>;

    platform::Ref<platform::ui::Image> userPhoto;
    platform::Ref<platform::ui::Text> userName;
    platform::Ref<platform::ui::Text> userCoins;
    platform::Ref<platform::ui::Text> userRank;
    std::string defaultPic = "profile_default";

    // Given by the controller with each user.
    platform::net::HttpClient* http = nullptr;
    PictureReceived pictureReceived;

    LeaderBoardUser _user;
    platform::Ref<platform::display::Camera> _mainCam;
    bool _imageLoaded = false;

    void Set(platform::display::Camera* camera, const LeaderBoardUser& leaderboardUser, int64_t rank);
    void SetUser(int64_t rank);
    void CheckPhoto();
    // At least one corner of the row, projected by the camera, lies on the screen.
    bool IsVisible() const;

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void OnEnable() override;

  private:
    void DownloadPhoto();
};

}  // namespace promotions
