/*
 * Fills one row and loads its picture when the row can first be seen. Set stores the player and
 * camera, SetUser writes the texts and puts the default picture back, and CheckPhoto starts a
 * download if none has been tried and the row is visible. _imageLoaded means that the attempt was
 * made, not that a picture arrived; drawing or enabling the row clears it.
 */
#include "promotions/LeaderboardUsersUI.h"

#include "platform/display/RectTransformUtility.h"
#include "platform/display/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/text/NumberFormat.h"

namespace promotions {

void LeaderboardUsersUI::OnEnable() {
    // A reopened screen fetches the pictures again as rows come into view.
    _imageLoaded = false;
}

void LeaderboardUsersUI::Set(platform::display::Camera* camera, const LeaderBoardUser& leaderboardUser,
                             int64_t rank) {
    _mainCam = camera;
    _user = leaderboardUser;
    SetUser(rank);
}

void LeaderboardUsersUI::SetUser(int64_t rank) {
    if (userName) {
        userName->text = _user.name;
    }
    if (userCoins) {
        userCoins->text = platform::text::FormatN0(_user.tokens);
    }
    if (userRank) {
        userRank->text = std::to_string(rank);
    }
    if (userPhoto) {
        userPhoto->sprite = defaultPic;
    }
    // A redrawn row shows its new player's picture, not the one it had.
    _imageLoaded = false;
    // A row already in view may never see a scroll move, so it is tested right away.
    CheckPhoto();
}

bool LeaderboardUsersUI::IsVisible() const {
    const platform::RectTransform* rect = transform().AsRect();
    const platform::display::Screen* screen = world().GetSystem<platform::display::Screen>();
    if (!rect || !screen || !gameObject().activeInHierarchy()) {
        return false;
    }
    const platform::Rect corners = rect->worldRect();
    const platform::Vector2 size = screen->size();
    // All four corners are tested, so a row cut by an edge counts as soon as one corner is inside.
    // The borders themselves count: on a screen 1080 wide, x 1080 is in and 1081 is out.
    for (platform::Vector2 corner :
         {corners.min, corners.max(), platform::Vector2{corners.min.x, corners.max().y},
          platform::Vector2{corners.max().x, corners.min.y}}) {
        platform::Vector2 point = platform::display::RectTransformUtility::WorldToScreenPoint(
            _mainCam.get(), {corner.x, corner.y, 0});
        if (point.x >= 0 && point.y >= 0 && point.x <= size.x && point.y <= size.y) {
            return true;
        }
    }
    return false;
}

void LeaderboardUsersUI::CheckPhoto() {
    if (!_imageLoaded && IsVisible()) {
        DownloadPhoto();
    }
}

void LeaderboardUsersUI::DownloadPhoto() {
    // Set before the request, so that scrolling during the download sends no second one. A missing
    // client, an empty address or a failed request also leaves it set until the next redraw or
    // enable.
    _imageLoaded = true;
    if (!http || _user.profileURL.empty()) {
        return;
    }
    const std::string url = _user.profileURL;
    platform::net::HttpRequest request;
    request.url = url;
    http->Send(std::move(request), *this,
               [self = platform::Ref<LeaderboardUsersUI>(this), url](platform::net::HttpResponse response) {
                   if (!self) {
                       return;
                   }
                   if (!response.Succeeded()) {
                       platform::log::Warning("LB - picture {} failed: {}", url, response.ErrorText());
                       return;
                   }
                   // The row may have been given another player while the picture travelled.
                   if (self->_user.profileURL != url || !self->userPhoto) {
                       return;
                   }
                   // The address doubles as the sprite's name. If the bytes are refused or no
                   // receiver is set, the default picture stays.
                   if (self->pictureReceived && self->pictureReceived(url, response.body)) {
                       self->userPhoto->sprite = url;
                   }
               });
}

void LeaderboardUsersUI::RemapReferences(const platform::CloneMap& map) {
    map.Remap(userPhoto);
    map.Remap(userName);
    map.Remap(userCoins);
    map.Remap(userRank);
    map.Remap(_mainCam);
}

}  // namespace promotions
