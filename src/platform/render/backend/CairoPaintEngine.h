/*
 * Declares the cairo implementation of PaintEngine, one object per picture. The constructor fixes
 * the size and creates the surface with its context, the drawing calls work on that context, and
 * Finish reads the surface without ending the drawing, so it can be called again after more is
 * drawn.
 */
#pragma once

#include <cairo.h>

#include "platform/render/PaintEngine.h"

namespace platform::render {

// Painter drawing with cairo, into an image surface of premultiplied ARGB words.
class CairoPaintEngine final : public PaintEngine {
  public:
    CairoPaintEngine(int width, int height);
    ~CairoPaintEngine() override;
    // The destructor releases the raw cairo pointers, so a copy would release them a second time.
    CairoPaintEngine(const CairoPaintEngine&) = delete;
    CairoPaintEngine& operator=(const CairoPaintEngine&) = delete;

    void SetColor(Color color) override;
    void SetLinearGradient(Vector2 from, Vector2 to, std::span<const GradientStop> stops) override;
    void SetRadialGradient(Vector2 center, float radius, std::span<const GradientStop> stops) override;

    void RoundedRectangle(Rect box, float radius) override;
    void Circle(Vector2 center, float radius) override;
    void Ellipse(Vector2 center, Vector2 radii) override;
    void Polygon(std::span<const Vector2> corners) override;
    void MoveTo(Vector2 point) override;
    void LineTo(Vector2 point) override;
    void CurveTo(Vector2 control1, Vector2 control2, Vector2 end) override;
    void ClosePath() override;
    void TextPath(std::string_view text, Vector2 center, float size, bool bold) override;
    float TextWidth(std::string_view text, float size, bool bold) override;

    void Fill(Path path) override;
    void Stroke(float lineWidth, Path path) override;
    void Clip() override;
    void Paint() override;

    void Save() override;
    void Restore() override;
    void Translate(Vector2 offset) override;
    void Scale(Vector2 factors) override;
    void Rotate(float radians) override;

    Picture Finish() const override;

  private:
    // Finish sizes its picture and walks the rows by these, so they must stay equal to the
    // surface's size.
    int width_;
    int height_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* context_ = nullptr;
};

}  // namespace platform::render
