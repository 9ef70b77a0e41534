#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/ScreenMapping.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace platform::ui {

// Pointer input for screen widgets, in the input phase of the frame. The window layer (or a test)
// hands over touches as they happen; they are delivered in arrival order in the next input phase.
//
// A touch hits the topmost raycast target under it: the graphic drawn last, which is the last one in
// hierarchy order (roots in order, parents before children, siblings by index). Inactive objects,
// disabled graphics and everything below a group that does not block raycasts are not hit; a
// transparent target still is. The touch then goes to the nearest object, from the hit one upwards,
// that handles it (PointerPressHandler.h). A click is a touch that begins and ends on the same handler
// without becoming a drag; a drag begins once the touch has moved `dragThreshold` pixels.
//
// Touching a widget selects it; touching anything else clears the selection. A rectangle mask
// (RectMask2D) hides from touches whatever lies below it outside its rectangle.
class Text;

// The editing keys a text input answers, whatever keyboard they come from.
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Enter, Copy, Paste, Cut };

// Keyboard input goes to the selected text input while it is focused, queued with the touches so that
// a tap and the typing after it arrive in the order they were made. The window hands over its keys;
// autoplay and tests type through the same calls.
class EventSystem : public EngineSystem {
  public:
    explicit EventSystem(World& world) : world_(&world) {}
    static EventSystem& Of(World& world);

    // How the canvas is scaled to the screen. Its screen size is the world's display::Screen when
    // the world has one (the window layer keeps that up to date), else the size set here.
    ScreenMapping scaling;
    ScreenMapping mapping() const;
    // In pixels.
    float dragThreshold = 10;

    void PointerDown(Vector2 screenPosition, int pointerId = 0);
    void PointerMove(Vector2 screenPosition, int pointerId = 0);
    void PointerUp(Vector2 screenPosition, int pointerId = 0);
    // A mouse wheel turned by `notches` while the pointer is at the position.
    void Scroll(Vector2 screenPosition, Vector2 notches);

    // A whole tap (down and up) at once, outside the frame, for tests and autoplay. Returns the
    // object whose click handlers took the click, or null when the tap clicked nothing.
    GameObject* Tap(Vector2 screenPosition);
    // Taps the centre of the object's rectangle: whatever covers it there takes the tap.
    GameObject* Press(const GameObject& target);

    // Characters typed (UTF-8), and an editing key.
    void TypeText(std::string_view text);
    void PressKey(EditKey key);

    // The system clipboard, which the window or the device services provide; without them pasting
    // inserts nothing and copying goes nowhere.
    std::function<std::string()> readClipboard;
    std::function<void(std::string_view text)> writeClipboard;

    // The width of a text in canvas units as `style` lays it out on one line, for placing a text
    // input's caret under a tap and keeping it in view. Until the window sets the font's own measure,
    // an estimate of the font's mean advance serves (headless runs draw no letters).
    std::function<float(std::string_view text, const Text& style)> measureText;
    float MeasureText(std::string_view text, const Text& style) const;

    // The topmost raycast target at a point in canvas units.
    GameObject* Raycast(Vector2 worldPosition) const;

    GameObject* currentSelected() const { return selected_.get(); }
    void SetSelected(GameObject* object);

    void Input(World& world) override;
    void SceneUnloading(World& world) override;

  private:
    enum class Kind { Down, Move, Up, Scroll, Typed, Key };
    struct Pending {
        Kind kind;
        Vector2 position;
        int pointerId;
        Vector2 scrollDelta{};
        std::string text{};
        EditKey key = EditKey::Enter;
    };
    struct Pointer {
        Ref<GameObject> press;
        Ref<GameObject> drag;
        bool eligibleForClick = false;
        bool dragging = false;
        Vector2 pressPosition;
        Vector2 pressWorldPosition;
        Vector2 lastWorldPosition;
    };

    GameObject* Deliver(const Pending& event);
    void DeliverKeyboard(const Pending& event);
    void Down(PointerEventData& data);
    void Move(PointerEventData& data);
    GameObject* Up(PointerEventData& data);

    World* world_;
    std::vector<Pending> queue_;
    std::map<int, Pointer> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
};

}  // namespace platform::ui
