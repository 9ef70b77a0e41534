#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/PaintEngine.h"
#include "platform/render/Picture.h"

namespace platform::render {

// Vector drawing of procedural artwork into a picture, anti-aliased. Coordinates are pixels from the
// top left corner, y downwards, as artwork is usually thought of. Paths are built first, then filled
// or stroked with the current colour or gradient, which is how the drawing library underneath works.
// The drawing library lives in the rendering module: without it a painter draws nothing, and what
// it finishes is transparent (the module's loader has logged why).
class Painter {
  public:
    using Stop = GradientStop;

    // Sizes below one pixel are raised to one.
    Painter(int width, int height);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    Vector2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    Vector2 center() const { return size() * 0.5f; }

    // ---- what fills and strokes use
    void SetColor(Color color);
    void SetLinearGradient(Vector2 from, Vector2 to, std::span<const Stop> stops);
    void SetRadialGradient(Vector2 center, float radius, std::span<const Stop> stops);

    // ---- paths (added to the current path)
    // `box.min` is the top left corner here.
    void RoundedRectangle(Rect box, float radius);
    void Circle(Vector2 center, float radius);
    void Ellipse(Vector2 center, Vector2 radii);
    // Points start straight up from the centre, turned by `turn` radians clockwise.
    void Star(Vector2 center, float outerRadius, float innerRadius, int points, float turn = 0);
    void Polygon(std::span<const Vector2> corners);
    void MoveTo(Vector2 point);
    void LineTo(Vector2 point);
    void CurveTo(Vector2 control1, Vector2 control2, Vector2 end);
    void ClosePath();
    // The outline of a text line centred on `center`, in DejaVu Sans.
    void TextPath(std::string_view text, Vector2 center, float size, bool bold);
    // Width of that line, for fitting a title into its picture.
    float TextWidth(std::string_view text, float size, bool bold);

    // ---- drawing (the plain forms clear the path afterwards)
    void Fill();
    void FillKeepingPath();
    void Stroke(float lineWidth);
    void StrokeKeepingPath(float lineWidth);
    // Later drawing stays inside the current path until Restore.
    void Clip();
    // Everything at once with the current colour.
    void Paint();

    void Save();
    void Restore();
    void Translate(Vector2 offset);
    void Scale(Vector2 factors);
    void Rotate(float radians);

    // The drawing so far as straight-alpha RGBA.
    Picture Finish() const;

  private:
    int width_;
    int height_;
    std::unique_ptr<PaintEngine> engine_;
};

}  // namespace platform::render
