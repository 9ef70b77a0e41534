#pragma once

#include <span>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/render/Picture.h"

namespace platform::render {

// A colour at a point of a gradient, from 0 (its start) to 1 (its end).
struct GradientStop {
    float offset;
    Color color;
};

// What a Painter draws with: the vector drawing library behind the rendering module. Coordinates
// and conventions are the Painter's.
class PaintEngine {
  public:
    virtual ~PaintEngine() = default;

    virtual void SetColor(Color color) = 0;
    virtual void SetLinearGradient(Vector2 from, Vector2 to, std::span<const GradientStop> stops) = 0;
    virtual void SetRadialGradient(Vector2 center, float radius, std::span<const GradientStop> stops) = 0;

    virtual void RoundedRectangle(Rect box, float radius) = 0;
    virtual void Circle(Vector2 center, float radius) = 0;
    virtual void Ellipse(Vector2 center, Vector2 radii) = 0;
    virtual void Polygon(std::span<const Vector2> corners) = 0;
    virtual void MoveTo(Vector2 point) = 0;
    virtual void LineTo(Vector2 point) = 0;
    virtual void CurveTo(Vector2 control1, Vector2 control2, Vector2 end) = 0;
    virtual void ClosePath() = 0;
    virtual void TextPath(std::string_view text, Vector2 center, float size, bool bold) = 0;
    virtual float TextWidth(std::string_view text, float size, bool bold) = 0;

    enum class Path { Clear, Keep };
    virtual void Fill(Path path) = 0;
    virtual void Stroke(float lineWidth, Path path) = 0;
    virtual void Clip() = 0;
    virtual void Paint() = 0;

    virtual void Save() = 0;
    virtual void Restore() = 0;
    virtual void Translate(Vector2 offset) = 0;
    virtual void Scale(Vector2 factors) = 0;
    virtual void Rotate(float radians) = 0;

    virtual Picture Finish() const = 0;
};

}  // namespace platform::render
