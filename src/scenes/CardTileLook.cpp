/*
 * Sizes and colours a lobby tile in two steps. Arrange works from a size alone and needs no card;
 * Start needs the card, calls Arrange only if the tile's parent is the named column, then paints
 * from the card's palette. Each part is optional: a null reference is skipped, and the price is
 * placed only when there is a plate for it to sit in.
 */
#include "scenes/CardTileLook.h"

#include <algorithm>

#include "cards/SlotButton.h"
#include "cards/SlotMachine.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "scenes/Theme.h"

namespace scenes {

namespace {

void Place(platform::GameObject& object, platform::Vector2 anchor, platform::Vector2 pivot,
           platform::Vector2 position, platform::Vector2 size) {
    platform::RectTransform& rect = *object.rectTransform();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
}

}  // namespace

void CardTileLook::Arrange(platform::Vector2 size) {
    gameObject().rectTransform()->SetSizeDelta(size);
    const float inner = std::min(size.x, size.y) - kBorder * 2;
    if (frame) {
        // The picture's corners are rounded by 8% of its shorter side: the frame's follow them outside.
        frame->cornerRadius = inner * 0.08f + kBorder;
        frame->borderWidth = kBorder;
    }
    const float inset = kBorder + 20;
    // Tiles over 700 wide leave 48 at each side of the ribbon; narrower ones use the inset of 28,
    // so 440 wide gives 440 - 56 = 384.
    const float ribbonWidth = size.x - (size.x > 700 ? 96 : inset * 2);
    if (ribbon) {
        Place(ribbon->gameObject(), {0.5f, 1}, {0.5f, 1}, {0, -inset}, {ribbonWidth, kRibbonHeight});
    }
    if (name) {
        // Clear of the ribbon's notched ends.
        Place(name->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
              {ribbonWidth - kRibbonHeight * 0.8f, kRibbonHeight});
    }
    // A 440 by 600 tile is tall (600 > 352): its plate is 384 by 120, 28 above the bottom. A 960
    // by 400 tile is wide: 276 remain below the ribbon, so the plate is 384 by about 171 and sits
    // about 52 up, centred in that height.
    const bool tall = size.y > size.x * 0.8f;
    if (pricePlate) {
        const float below = size.y - inset - kRibbonHeight;
        const platform::Vector2 plate =
            tall ? platform::Vector2{size.x - inset * 2, std::min(180.f, size.y * 0.2f)}
                 : platform::Vector2{size.x * 0.4f, below * 0.62f};
        Place(pricePlate->gameObject(), tall ? platform::Vector2{0.5f, 0} : platform::Vector2{0.72f, 0},
              {0.5f, 0}, {0, tall ? inset : (below - plate.y) / 2}, plate);
        if (price) {
            Place(price->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, plate - platform::Vector2{24, 12});
        }
    }
}

void CardTileLook::Start() {
    const auto* button = GetComponent<cards::SlotButton>();
    if (!button || !button->machine) {
        return;  // a template, or a tile the lobby never gave a card
    }
    const platform::GameObject* parent = gameObject().parent();
    if (!columnName.empty() && parent && parent->name() == columnName) {
        Arrange(columnSize);
    }
    const theme::CardPalette palette = theme::CardPalette::From(button->machine->slotMachineColor);
    if (frame) {
        frame->color = palette.deep;
        frame->borderColor = palette.frame;
    }
    // Compares with the button's own yellow sprite, so the ribbon's picture must be set before
    // Start; without a ribbon the name takes the normal text colour.
    const bool yellow = ribbon && ribbon->sprite == button->yellowBanner;
    if (ribbon) {
        // The ribbon's picture is one of two kinds; the yellow kind leans to gold.
        ribbon->color =
            yellow ? platform::Color::Lerp(palette.ribbon, theme::kAccent, 0.55f) : palette.ribbon;
    }
    if (name) {
        name->text = button->machine->MachineName;
        name->color = yellow ? theme::kOnAccent : palette.ribbonText;
    }
    if (pricePlate) {
        pricePlate->color = platform::Color(palette.deep.r, palette.deep.g, palette.deep.b, 0.72f);
        pricePlate->borderColor = palette.light;
    }
}

void CardTileLook::RemapReferences(const platform::CloneMap& map) {
    map.Remap(frame);
    map.Remap(ribbon);
    map.Remap(name);
    map.Remap(pricePlate);
    map.Remap(price);
}

}  // namespace scenes
