#include "scenes/AdNetworkScreens.h"

#include "platform/ads/LocalAdScreen.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using platform::GameObject;

constexpr platform::Color kAdColor = platform::Color::FromBytes(236, 240, 246);
constexpr platform::Color kAdTextColor = platform::Color::FromBytes(30, 34, 48);
constexpr platform::Color kAdAccentColor = platform::Color::FromBytes(0, 150, 136);

}  // namespace

void BuildAdNetworkScreens(platform::World& world, platform::ads::LocalAdNetwork& network) {
    GameObject& canvas = CreateCanvas(world, "AdNetworkCanvas");
    auto& screen = canvas.AddComponent<platform::ads::LocalAdScreen>();
    screen.network = &network;

    // First, so that a full-screen ad covers the banner too.
    GameObject& banner = CreatePlaced(world, "Banner", canvas, {0.5f, 0}, {1080, 150});
    banner.rectTransform()->SetPivot({0.5f, 0});
    screen.bannerImage = AddImage(banner, kAdColor);
    // The strip shows an ad and takes no taps, so the game's own buttons under it still work.
    screen.bannerImage->raycastTarget = false;
    // White on the game's own banner colour.
    CreateText(world, "Label", banner, "Ad - your banner here", 44, {0.5f, 0.5f}, {1000, 120});
    screen.banner = banner;
    banner.SetActive(false);

    GameObject& ad = CreateFullScreen(world, "FullScreenAd", canvas);
    AddImage(ad, kAdColor);
    // The ad itself: a tap on it is a click on the ad.
    screen.adBody = ad.AddComponent<platform::ui::Button>();
    platform::ui::Text& title = CreateText(world, "Title", ad, "Advertisement", 72, {0.5f, 0.7f}, {960, 160});
    title.color = kAdTextColor;
    platform::ui::Text& slogan =
        CreateText(world, "Slogan", ad, "Your ad could be here", 52, {0.5f, 0.55f}, {900, 140});
    slogan.color = kAdAccentColor;
    platform::ui::Text& countdown = CreateText(world, "Countdown", ad, "", 56, {0.5f, 0.35f}, {800, 120});
    countdown.color = kAdTextColor;
    platform::ui::Button& close = CreateButton(world, "CloseButton", ad, "X", {0.9f, 0.94f}, {140, 140});
    close.gameObject().SetActive(false);
    screen.fullScreenAd = ad;
    screen.title = title;
    screen.countdown = countdown;
    screen.closeButton = close;
    ad.SetActive(false);
}

}  // namespace scenes
