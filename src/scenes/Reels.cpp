/*
 * Builds one reel as a window with three children: a strip that carries the body and the spinner,
 * a payline and a reset line. Both lines and both row templates get trigger boxes, so reading a
 * row and jumping back rest on boxes meeting in the 2D physics. The rows of the strip are not made
 * here; the spinner is handed the templates for them.
 */
#include "scenes/Reels.h"

#include "cards/BottomReset.h"
#include "cards/ImageInfo.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Image.h"

namespace scenes {
namespace {

using platform::GameObject;
using platform::Vector2;

// Takes the box from the object's rectangle, so each caller sets the size before calling.
void AddTrigger(GameObject& object) {
    auto& box = object.AddComponent<platform::physics::BoxCollider2D>();
    box.FitToRect();
    box.SetTrigger(true);
}

// With anchor and pivot both at the top centre, a row at y 0 has its top edge on the strip's top
// edge.
GameObject& RowTemplate(platform::World& world, const std::string& name) {
    GameObject& row = world.CreateObject(name, &world.templates());
    platform::RectTransform& rect = *row.rectTransform();
    rect.SetAnchors({0.5f, 1}, {0.5f, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({reel::kWidth, static_cast<float>(cards::SlotSpinner::kRowPitch)});
    AddTrigger(row);
    // Rows are looked at, never touched.
    row.AddComponent<platform::ui::Image>().raycastTarget = false;
    row.AddComponent<cards::ImageInfo>();
    return row;
}

}  // namespace

Reel BuildReel(platform::World& world, GameObject& parent, const std::string& name, Vector2 position) {
    Reel reel;
    GameObject& window = world.CreateObject(name, &parent);
    window.rectTransform()->SetSizeDelta({reel::kWidth, reel::kWindowHeight});
    window.rectTransform()->SetAnchoredPosition(position);
    reel.window = &window;

    // The strip hangs its rows from its top edge and measures its offset at its bottom edge.
    GameObject& strip = world.CreateObject(name + "Strip", &window);
    strip.rectTransform()->SetPivot({0.5f, 0});
    // No height yet, as the strip has no rows. With the pivot at the bottom, a later change of
    // height moves the top edge and leaves the offset alone.
    strip.rectTransform()->SetSizeDelta({reel::kWidth, 0});
    strip.AddComponent<platform::physics::Rigidbody2D>();
    auto& spinner = strip.AddComponent<cards::SlotSpinner>();
    reel.spinner = &spinner;

    spinner.rowTemplate = RowTemplate(world, name + "Row");
    // A second template of the same shape, because ordinary rows must not carry a BottomReset.
    GameObject& restartRow = RowTemplate(world, name + "RestartRow");
    auto& reset = restartRow.AddComponent<cards::BottomReset>();
    reset.imageParent = strip;
    reset.startPos = reel::kStartPos;
    spinner.restartRowTemplate = restartRow;

    GameObject& payline = world.CreateObject(name + "Payline", &window);
    payline.rectTransform()->SetSizeDelta({reel::kWidth, reel::kPaylineHeight});
    AddTrigger(payline);
    auto& controller = payline.AddComponent<cards::SlotController>();
    controller.spinner = spinner;
    reel.payline = &controller;

    GameObject& resetLine = world.CreateObject(name + "ResetLine", &window);
    // The payline is a trigger box too; the tag is what sets this one apart.
    resetLine.SetTag(std::string(cards::BottomReset::kResetLineTag));
    // With the pivot on the top edge, the position below is that of the edge itself: the box
    // starts at -140 and reaches down from there.
    resetLine.rectTransform()->SetPivot({0.5f, 1});
    resetLine.rectTransform()->SetSizeDelta({reel::kWidth, reel::kResetLineHeight});
    resetLine.rectTransform()->SetAnchoredPosition({0, reel::kResetLineTop});
    AddTrigger(resetLine);
    reel.resetLine = &resetLine;
    return reel;
}

}  // namespace scenes
