/*
 * Turns path, colour and transform calls into a finished picture by passing them to a PaintEngine
 * obtained from the rendering module in the constructor. Without an engine the drawing calls do
 * nothing, so callers can run the same artwork code either way. Colour and path build up in the
 * engine between calls: set the colour, build a path, then fill or stroke it, and read the result
 * with Finish. Few methods add logic of their own: some drop degenerate input, and Star computes
 * its corners here and goes through Polygon.
 */
#include "platform/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/RenderModule.h"

namespace platform::render {

// Raising sizes to one means Finish never yields a picture that counts as empty, even for a
// painter made with 0 by 0.
Painter::Painter(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    if (auto backend = RenderModule::Backend()) {
        engine_ = (*backend)->CreatePaintEngine(width_, height_);
    }
}

Painter::~Painter() = default;

void Painter::SetColor(Color color) {
    if (engine_) {
        engine_->SetColor(color);
    }
}

void Painter::SetLinearGradient(Vector2 from, Vector2 to, std::span<const Stop> stops) {
    if (engine_) {
        engine_->SetLinearGradient(from, to, stops);
    }
}

void Painter::SetRadialGradient(Vector2 center, float radius, std::span<const Stop> stops) {
    if (engine_) {
        engine_->SetRadialGradient(center, radius, stops);
    }
}

void Painter::RoundedRectangle(Rect box, float radius) {
    if (engine_) {
        engine_->RoundedRectangle(box, radius);
    }
}

void Painter::Circle(Vector2 center, float radius) {
    if (engine_) {
        engine_->Circle(center, radius);
    }
}

void Painter::Ellipse(Vector2 center, Vector2 radii) {
    // A zero or negative radius adds nothing, so the path stays as it was.
    if (engine_ && radii.x > 0 && radii.y > 0) {
        engine_->Ellipse(center, radii);
    }
}

void Painter::Star(Vector2 center, float outerRadius, float innerRadius, int points, float turn) {
    // One point would give only two corners, which enclose no area. Two points already make a
    // four-cornered diamond.
    if (points < 2) {
        return;
    }
    std::vector<Vector2> corners;
    corners.reserve(static_cast<size_t>(points) * 2);
    // Even corners lie on the outer radius, odd ones on the inner. With 5 points there are 10
    // corners, 36 degrees apart, and corner 0 at turn 0 lands at (center.x, center.y -
    // outerRadius).
    for (int i = 0; i < points * 2; ++i) {
        const float radius = (i % 2 == 0) ? outerRadius : innerRadius;
        const float angle =
            turn + static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(points);
        // Sine for x and minus cosine for y make angle zero point up and growing angles run
        // clockwise, because y grows downwards.
        corners.push_back({center.x + radius * std::sin(angle), center.y - radius * std::cos(angle)});
    }
    Polygon(corners);
}

void Painter::Polygon(std::span<const Vector2> corners) {
    if (engine_ && !corners.empty()) {
        engine_->Polygon(corners);
    }
}

void Painter::MoveTo(Vector2 point) {
    if (engine_) {
        engine_->MoveTo(point);
    }
}

void Painter::LineTo(Vector2 point) {
    if (engine_) {
        engine_->LineTo(point);
    }
}

void Painter::CurveTo(Vector2 control1, Vector2 control2, Vector2 end) {
    if (engine_) {
        engine_->CurveTo(control1, control2, end);
    }
}

void Painter::ClosePath() {
    if (engine_) {
        engine_->ClosePath();
    }
}

void Painter::TextPath(std::string_view text, Vector2 center, float size, bool bold) {
    if (engine_) {
        engine_->TextPath(text, center, size, bold);
    }
}

float Painter::TextWidth(std::string_view text, float size, bool bold) {
    return engine_ ? engine_->TextWidth(text, size, bold) : 0.f;
}

void Painter::Fill() {
    if (engine_) {
        engine_->Fill(PaintEngine::Path::Clear);
    }
}

// For a filled shape with an outline, call this first and Stroke second; after Fill there is no
// path left to stroke.
void Painter::FillKeepingPath() {
    if (engine_) {
        engine_->Fill(PaintEngine::Path::Keep);
    }
}

void Painter::Stroke(float lineWidth) {
    if (engine_) {
        engine_->Stroke(lineWidth, PaintEngine::Path::Clear);
    }
}

void Painter::StrokeKeepingPath(float lineWidth) {
    if (engine_) {
        engine_->Stroke(lineWidth, PaintEngine::Path::Keep);
    }
}

void Painter::Clip() {
    if (engine_) {
        engine_->Clip();
    }
}

void Painter::Paint() {
    if (engine_) {
        engine_->Paint();
    }
}

void Painter::Save() {
    if (engine_) {
        engine_->Save();
    }
}

void Painter::Restore() {
    if (engine_) {
        engine_->Restore();
    }
}

void Painter::Translate(Vector2 offset) {
    if (engine_) {
        engine_->Translate(offset);
    }
}

void Painter::Scale(Vector2 factors) {
    // A zero factor would flatten all later drawing and leave a transform with no inverse, so the
    // call is dropped. Negative factors pass and mirror.
    if (engine_ && factors.x != 0 && factors.y != 0) {
        engine_->Scale(factors);
    }
}

void Painter::Rotate(float radians) {
    if (engine_) {
        engine_->Rotate(radians);
    }
}

Picture Painter::Finish() const {
    return engine_ ? engine_->Finish() : Picture(width_, height_);
}

}  // namespace platform::render
