/*
 * Times UI raycasts and layout on a synthetic lobby whose size is the benchmark argument, in
 * pages. BuildLobby creates the same tree for the three benchmarks, and each steps the world once
 * before its loop, so that first-frame work is not timed. The loops then differ in what they
 * repeat: a raycast at one fixed point, a layout pass with nothing changed, or a forced rebuild
 * from the canvas down.
 */
#include <string>

#include <benchmark/benchmark.h>

#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {

using namespace platform;
using namespace platform::ui;

// A lobby of `pages` pages in a row, each a column of two card buttons with labels beside a big one.
GameObject& BuildLobby(World& world, int pages) {
    // The tree has 2 + 8 * pages objects: canvas and holder, then per page the page, its column
    // and three cards of two objects each. That makes 34 objects for 4 pages and 130 for 16.
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.rectTransform()->SetSizeDelta({1080, 1920});
    GameObject& holder = world.CreateObject("Pages", &canvas);
    // As wide as its pages side by side, for example 4320 for 4 pages.
    holder.rectTransform()->SetSizeDelta({1080.f * static_cast<float>(pages), 1200});
    auto& row = holder.AddComponent<HorizontalLayoutGroup>();
    row.childControlHeight = false;
    row.childForceExpandWidth = row.childForceExpandHeight = false;
    // The parent decides which layout group places the card: the column stacks the two small ones,
    // and the page sets the big one beside that column.
    auto card = [&](GameObject& parent, float width) {
        GameObject& button = world.CreateObject("Card", &parent);
        button.rectTransform()->SetSizeDelta({width, 500});
        button.AddComponent<Image>();
        button.AddComponent<Button>();
        GameObject& label = world.CreateObject("Worth", &button);
        label.AddComponent<Text>().text = "<b>$</b>500";
    };
    for (int i = 0; i < pages; ++i) {
        GameObject& page = world.CreateObject("Page " + std::to_string(i), &holder);
        page.rectTransform()->SetSizeDelta({1080, 1200});
        page.AddComponent<HorizontalLayoutGroup>().spacing = 25;
        GameObject& column = world.CreateObject("Vertical Spacing", &page);
        column.AddComponent<VerticalLayoutGroup>().spacing = 20;
        card(column, 400);
        card(column, 400);
        card(page, 600);
    }
    return canvas;
}

void BM_RaycastOverLobby(benchmark::State& state) {
    World world;
    BuildLobby(world, static_cast<int>(state.range(0)));
    EventSystem& events = EventSystem::Of(world);
    world.Step(1.0 / 60);
    for (auto _ : state) {
        benchmark::DoNotOptimize(events.Raycast({-300, 100}));
    }
}
// The argument is the page count; comparing 4 with 16 shows how the cost grows with the size of
// the tree.
BENCHMARK(BM_RaycastOverLobby)->Arg(4)->Arg(16);

// The per-frame cost of finding that nothing needs a rebuild.
void BM_LayoutFrameWithoutChanges(benchmark::State& state) {
    World world;
    BuildLobby(world, static_cast<int>(state.range(0)));
    world.Step(1.0 / 60);
    LayoutSystem& layout = LayoutSystem::Of(world);
    for (auto _ : state) {
        // Nothing touches the tree between passes, so this repeats the pass over an already
        // stepped lobby.
        layout.Layout(world);
    }
}
BENCHMARK(BM_LayoutFrameWithoutChanges)->Arg(4)->Arg(16);

void BM_LayoutRebuildOfLobby(benchmark::State& state) {
    World world;
    GameObject& canvas = BuildLobby(world, static_cast<int>(state.range(0)));
    world.Step(1.0 / 60);
    for (auto _ : state) {
        // The tree is unchanged here too, which is why the rebuild is demanded outright instead of
        // going through Layout.
        LayoutSystem::ForceRebuildLayoutImmediate(canvas);
    }
}
BENCHMARK(BM_LayoutRebuildOfLobby)->Arg(4)->Arg(16);

}  // namespace
