/*
 * Draws a rounded box as up to three layers, shadow, then body, then border, each laid over the
 * one before. Every layer goes through a cache that paints a shape on first use, turns it into a
 * canvas image and stamps it with the current drawing number. Colour and opacity stay out of the
 * cache key and are applied as a tint. The stamps later decide which pictures are dropped, so
 * callers must pass drawing numbers that never go down.
 */
#include "platform/render/RoundedRectPictures.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/render/Painter.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RoundedRect.h"

namespace platform::render {

namespace {

// Layers a shadow is built of: a cheap stand-in for a blur, smooth enough at these sizes.
constexpr int kShadowLayers = 10;
// Each layer's opacity: the layers together cover the middle almost fully (1 - 0.78^10 ≈ 0.92).
constexpr float kShadowLayerAlpha = 0.22f;
// Follows from the two constants above and must change with them: Draw divides the shadow's
// opacity by it, so that the stacked layers reach the requested value in the middle.
constexpr float kShadowCoverage = 0.917f;

Picture Paint(int width, int height, float radius, float size, bool shadow, bool border) {
    Painter painter(width, height);
    const Vector2 full = painter.size();
    if (shadow) {
        // Rounded boxes growing out to the picture's edge; where more of them overlap it is darker.
        painter.SetColor(Color(1, 1, 1, kShadowLayerAlpha));
        for (int layer = 0; layer < kShadowLayers; ++layer) {
            // With a size of 10 the insets run 0, 1, ... 9, and the corner radius shrinks by the
            // same amount, which keeps the corners concentric.
            const float inset = size * static_cast<float>(layer) / kShadowLayers;
            painter.RoundedRectangle({{inset, inset}, full - Vector2{inset * 2, inset * 2}},
                                     radius + size - inset);
            painter.Fill();
        }
    } else if (border) {
        // A stroke straddles its path, so the path runs half a line width inside the edge or the
        // outer half would be cut off. For a width of 4 and radius 10 it is inset by 2 with radius
        // 8, giving an outer radius of 10.
        const float half = size / 2;
        painter.SetColor(Color::White());
        painter.RoundedRectangle({{half, half}, full - Vector2{size, size}}, std::max(0.f, radius - half));
        painter.Stroke(size);
    } else {
        // `size` is the sheen: the colour as given at the top, darker towards the bottom.
        const Painter::Stop stops[] = {{0, Color::White()}, {1, Color(1 - size, 1 - size, 1 - size, 1)}};
        painter.SetLinearGradient({0, 0}, {0, full.y}, stops);
        painter.RoundedRectangle({{0, 0}, full}, radius);
        painter.Fill();
    }
    return painter.Finish();
}

Color Times(Color a, Color b) {
    return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

}  // namespace

// The cache keeps ownership: the pointer holds until DropUnused or Clear removes the entry. A
// failed image gives null and is not remembered, so the next call tries again.
CanvasImage* RoundedRectPictures::Get(Canvas& output, Part part, int width, int height, float radius,
                                      float size, int64_t drawing) {
    // Radii that round to the same tenth share the picture painted first. The canvas is not part
    // of the key, so the cache can serve only one canvas at a time.
    std::string key =
        fmt::format("{}|{}x{}|{:.1f}|{:.2f}", static_cast<int>(part), width, height, radius, size);
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
        auto made =
            output.MakeImage(Paint(width, height, radius, size, part == Part::Shadow, part == Part::Border));
        if (!made) {
            return nullptr;
        }
        it = pictures_.emplace(std::move(key), Cached{std::move(made).value(), 0}).first;
    }
    it->second.lastUsed = drawing;
    return it->second.image.get();
}

void RoundedRectPictures::Draw(Canvas& output, const ui::RoundedRect& box, const PixelRect& target,
                               float pixelsPerUnit, int64_t drawing) {
    if (target.width <= 0 || target.height <= 0) {
        return;
    }
    const float groupAlpha = ui::CanvasGroup::EffectiveAlpha(box.gameObject());
    Color tint = box.rendererColor();
    tint.a *= groupAlpha;
    // The radius is worked out in canvas units, turned into pixels and capped at half the shorter
    // side: at most 20 for a 100x40 target.
    const float radius = std::min(box.RadiusFor({static_cast<float>(target.width) / pixelsPerUnit,
                                                 static_cast<float>(target.height) / pixelsPerUnit}) *
                                      pixelsPerUnit,
                                  std::min(target.width, target.height) / 2.f);
    // Half of one 8-bit step; a layer fainter than this would round to nothing, so it is neither
    // painted nor cached.
    const float alphaFloor = 0.5f / 255;

    const float blur = std::round(box.shadow.blur * pixelsPerUnit);
    // Only the tint's alpha is used, so the shadow fades with the box but keeps its own colour.
    const Color shadowTint = Times(box.shadow.color, Color(1, 1, 1, tint.a / kShadowCoverage));
    if (blur >= 1 && shadowTint.a > alphaFloor) {
        const int margin = static_cast<int>(blur);
        const int dx = static_cast<int>(std::lround(box.shadow.offset.x * pixelsPerUnit));
        // Canvas y points up, pixel rows down.
        const int dy = static_cast<int>(std::lround(-box.shadow.offset.y * pixelsPerUnit));
        // A 100x40 target at (10, 10) with blur 8 and no offset gives a 116x56 area at (2, 2).
        const PixelRect area{target.x - margin + dx, target.y - margin + dy, target.width + margin * 2,
                             target.height + margin * 2};
        if (CanvasImage* image = Get(output, Part::Shadow, area.width, area.height, radius, blur, drawing)) {
            output.Draw(*image, area, shadowTint);
        }
    }
    const Color body = Times(box.color, tint);
    if (body.a > alphaFloor) {
        const float sheen = std::clamp(box.sheen, 0.f, 1.f);
        if (CanvasImage* image =
                Get(output, Part::Body, target.width, target.height, radius, sheen, drawing)) {
            output.Draw(*image, target, body);
        }
    }
    const float border = std::round(box.borderWidth * pixelsPerUnit);
    const Color edge = Times(box.borderColor, tint);
    if (border >= 1 && edge.a > alphaFloor) {
        if (CanvasImage* image =
                Get(output, Part::Border, target.width, target.height, radius, border, drawing)) {
            output.Draw(*image, target, edge);
        }
    }
}

void RoundedRectPictures::DropUnused(int64_t drawing, int64_t lifetime) {
    // With a lifetime of 60, a picture last used in drawing 100 survives drawing 160 and goes at
    // 161.
    std::erase_if(pictures_, [&](const auto& entry) { return drawing - entry.second.lastUsed > lifetime; });
}

}  // namespace platform::render
