#include <string>

#include <benchmark/benchmark.h>

#include "platform/engine/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsSystem2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

using platform::GameObject;
using platform::Vector2;
using platform::physics::BoxCollider2D;

constexpr float kRowPitch = 150;
constexpr int kRowsPerReel = 30;
constexpr int kReels = 5;

// Moves its strip down every frame and jumps it back before it runs out of rows, as a spinning reel.
class Spinner : public platform::Behaviour<Spinner> {
  public:
    explicit Spinner(float speed) : speed_(speed) {}

  protected:
    void Update() override {
        platform::RectTransform& rect = *rectTransform();
        Vector2 position = rect.anchoredPosition() - Vector2{0, speed_};
        // Jump back by whole rows before the last rows pass the payline, as the reset line does.
        if (position.y < 4 * kRowPitch) {
            position.y += kRowPitch * (kRowsPerReel - 4);
        }
        rect.SetAnchoredPosition(position);
    }

  private:
    float speed_;
};

// Counts the rows that reach the payline.
class PaylineCounter : public platform::Behaviour<PaylineCounter> {
  public:
    int64_t enters = 0;

  protected:
    void OnTriggerEnter2D(platform::physics::Collider2D& /*other*/) override { ++enters; }
};

BoxCollider2D& FittedTrigger(GameObject& object) {
    auto& box = object.AddComponent<BoxCollider2D>();
    box.FitToRect();
    box.SetTrigger(true);
    return box;
}

// One frame with one physics step of five spinning reels of 30 rows, each with a payline and a reset
// line: 160 colliders, most of them moving.
void BM_FiveReelsOfThirtyRowsPerStep(benchmark::State& state) {
    platform::World world;
    world.AddSystem<platform::physics::PhysicsSystem2D>();
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.rectTransform()->SetSizeDelta({1080, 1920});
    std::vector<PaylineCounter*> counters;
    for (int reel = 0; reel < kReels; ++reel) {
        float x = (static_cast<float>(reel) - 2) * 200;
        GameObject& payline = world.CreateObject("Payline" + std::to_string(reel), &canvas);
        payline.rectTransform()->SetSizeDelta({kRowPitch, 10});
        payline.rectTransform()->SetAnchoredPosition({x, 0});
        FittedTrigger(payline);
        counters.push_back(&payline.AddComponent<PaylineCounter>());
        GameObject& reset = world.CreateObject("Reset" + std::to_string(reel), &canvas);
        reset.SetTag("Triggers");
        reset.rectTransform()->SetSizeDelta({kRowPitch, 10});
        reset.rectTransform()->SetAnchoredPosition({x, -600});
        FittedTrigger(reset);

        GameObject& strip = world.CreateObject("Strip" + std::to_string(reel), &canvas);
        strip.rectTransform()->SetSizeDelta({kRowPitch, kRowPitch * kRowsPerReel});
        strip.rectTransform()->SetPivot({0.5f, 1});
        strip.rectTransform()->SetAnchoredPosition({x, kRowPitch * kRowsPerReel});
        strip.AddComponent<platform::physics::Rigidbody2D>();
        for (int row = 0; row < kRowsPerReel; ++row) {
            GameObject& symbol = world.CreateObject("Row" + std::to_string(row), &strip);
            platform::RectTransform& rect = *symbol.rectTransform();
            rect.SetAnchors({0.5f, 1}, {0.5f, 1});
            rect.SetPivot({0.5f, 1});
            rect.SetSizeDelta({kRowPitch, kRowPitch});
            rect.SetAnchoredPosition({0, -kRowPitch * static_cast<float>(row)});
            FittedTrigger(symbol);
        }
        strip.AddComponent<Spinner>(static_cast<float>(50 + 7 * reel));
    }
    world.Step(0.02);
    for (auto _ : state) {
        world.Step(0.02);
    }
    int64_t enters = 0;
    for (PaylineCounter* counter : counters) {
        enters += counter->enters;
    }
    state.counters["payline enters"] =
        benchmark::Counter(static_cast<double>(enters), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FiveReelsOfThirtyRowsPerStep);

// One frame with one physics step of a card's screen as the game builds it: forty trigger boxes ten
// screen rectangles below the canvas, on one body, with a payline across them. With argument 1 the
// canvas moves every frame (every box moves); with 0 only the payline does, back and forth.
void BM_FortyTriggersTenRectanglesDeep(benchmark::State& state) {
    const bool canvasMoves = state.range(0) != 0;
    platform::World world;
    world.AddSystem<platform::physics::PhysicsSystem2D>();
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.rectTransform()->SetSizeDelta({1080, 1920});
    GameObject* parent = &canvas;
    for (int level = 0; level < 10; ++level) {
        GameObject& panel = world.CreateObject("Panel" + std::to_string(level), parent);
        panel.rectTransform()->SetAnchors({0, 0}, {1, 1});
        panel.rectTransform()->SetSizeDelta({-8, -8});
        parent = &panel;
    }
    parent->AddComponent<platform::physics::Rigidbody2D>();
    for (int box = 0; box < 40; ++box) {
        GameObject& cell = world.CreateObject("Cell" + std::to_string(box), parent);
        platform::RectTransform& rect = *cell.rectTransform();
        rect.SetSizeDelta({100, 100});
        rect.SetAnchoredPosition(
            {static_cast<float>(box % 8) * 120 - 420, static_cast<float>(box / 8) * 120 - 240});
        FittedTrigger(cell);
    }
    GameObject& payline = world.CreateObject("Payline", &canvas);
    payline.rectTransform()->SetSizeDelta({1000, 10});
    FittedTrigger(payline);
    auto& counter = payline.AddComponent<PaylineCounter>();
    world.Step(0.02);
    int frame = 0;
    for (auto _ : state) {
        const float offset = static_cast<float>(frame++ % 2) * 60;
        if (canvasMoves) {
            canvas.rectTransform()->SetAnchoredPosition({0, offset});
        } else {
            payline.rectTransform()->SetAnchoredPosition({0, offset});
        }
        world.Step(0.02);
    }
    state.counters["payline enters"] =
        benchmark::Counter(static_cast<double>(counter.enters), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FortyTriggersTenRectanglesDeep)->ArgName("canvas_moves")->Arg(0)->Arg(1);

}  // namespace
