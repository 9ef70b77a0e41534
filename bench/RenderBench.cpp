#include <benchmark/benchmark.h>

#include <string>

#include "platform/display/Screen.h"
#include "platform/engine/World.h"
#include "platform/render/ArtworkCatalog.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/GameArtwork.h"

namespace {

// A lobby-like screen: a background, a title, and a grid of 24 card buttons, each a cover picture, a
// ribbon and a text, drawn at the window's size (540 x 960) or the reference size (1080 x 1920).
// Pictures and texts are made once and then reused, as in a running game.
void BM_DrawLobbyScreen(benchmark::State& state) {
    platform::World world;
    const int width = static_cast<int>(state.range(0));
    world.AddSystem<platform::display::Screen>().SetResolution(width, width * 16 / 9);
    scenes::GameArtwork::AddTo(platform::render::ArtworkCatalog::Of(world));
    auto& renderer = world.AddSystem<platform::render::UiRenderer>(world);
    platform::GameObject& canvas = world.CreateObject("Canvas");
    canvas.rectTransform()->SetSizeDelta({1080, 1920});
    platform::GameObject& background = world.CreateObject("Background", &canvas);
    background.rectTransform()->Stretch();
    background.AddComponent<platform::ui::Image>().sprite = "bg_Lobby";
    platform::GameObject& title = world.CreateObject("Title", &canvas);
    title.rectTransform()->SetAnchoredPosition({0, 800});
    title.rectTransform()->SetSizeDelta({900, 200});
    title.AddComponent<platform::ui::Image>().sprite = "logo_Tarrowin";
    for (int i = 0; i < 24; ++i) {
        platform::GameObject& card = world.CreateObject("Card" + std::to_string(i), &canvas);
        card.rectTransform()->SetAnchoredPosition(
            {-360.f + static_cast<float>(i % 4) * 240, 560.f - static_cast<float>(i / 4) * 260});
        card.rectTransform()->SetSizeDelta({220, 240});
        card.AddComponent<platform::ui::Image>().sprite = "crd_Card" + std::to_string(i % 8);
        platform::GameObject& ribbon = world.CreateObject("Ribbon", &card);
        ribbon.rectTransform()->SetAnchoredPosition({0, -100});
        ribbon.rectTransform()->SetSizeDelta({220, 70});
        ribbon.AddComponent<platform::ui::Image>().sprite = i % 2 ? "yellowBanner" : "purpleBanner";
        platform::GameObject& worth = world.CreateObject("Worth", &ribbon);
        worth.rectTransform()->Stretch();
        auto& text = worth.AddComponent<platform::ui::Text>();
        text.text = "<b>$" + std::to_string(10 + i) + "</b>";
        text.fontSize = 40;
        text.alignment = platform::ui::TextAnchor::MiddleCenter;
    }
    world.Step(1.0 / 60);  // makes every picture and text once
    for (auto _ : state) {
        renderer.DrawNow();
    }
}
BENCHMARK(BM_DrawLobbyScreen)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

}  // namespace
