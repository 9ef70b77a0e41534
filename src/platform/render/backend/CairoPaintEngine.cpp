/*
 * Draws vector artwork with cairo into a picture held in memory. A caller sets a source (a colour
 * or a gradient), builds a path from shapes, lines or text outlines, then fills, strokes or clips
 * with it, and Finish copies the result out. Source, transform, clip and path all live in the one
 * cairo context, so what a call does depends on the calls before it. Shapes add to the current
 * path instead of replacing it; the path lasts until a Fill, Stroke or Clip uses it up.
 */
#include "platform/render/backend/CairoPaintEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "platform/render/backend/ModuleLog.h"

namespace platform::render {

namespace {

void AddStops(cairo_pattern_t* pattern, std::span<const GradientStop> stops) {
    for (const GradientStop& stop : stops) {
        cairo_pattern_add_color_stop_rgba(pattern, stop.offset, stop.color.r, stop.color.g, stop.color.b,
                                          stop.color.a);
    }
}

void SelectFont(cairo_t* context, float size, bool bold) {
    cairo_select_font_face(context, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(context, size);
}

}  // namespace

CairoPaintEngine::CairoPaintEngine(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    context_ = cairo_create(surface_);
    if (cairo_status(context_) != CAIRO_STATUS_SUCCESS) {
        // A failed context draws nothing: cairo turns every later call into a no-op.
        ModuleLog(log::Level::Error, fmt::format("Artwork: cannot draw a {}x{} picture: {}", width_, height_,
                                                 cairo_status_to_string(cairo_status(context_))));
    }
}

// The context holds its own reference to the surface, so the pixels are released only when both
// calls are done.
CairoPaintEngine::~CairoPaintEngine() {
    cairo_destroy(context_);
    cairo_surface_destroy(surface_);
}

void CairoPaintEngine::SetColor(Color color) {
    cairo_set_source_rgba(context_, color.r, color.g, color.b, color.a);
}

// Offset 0 lies at `from` and 1 at `to`; cairo extends the end colours beyond them. The points are
// taken in the transform in force at this call, so a later Translate or Scale leaves the gradient
// where it is.
void CairoPaintEngine::SetLinearGradient(Vector2 from, Vector2 to, std::span<const GradientStop> stops) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
    AddStops(pattern, stops);
    cairo_set_source(context_, pattern);
    // The context took its own reference when the source was set; without this call the pattern
    // would leak.
    cairo_pattern_destroy(pattern);
}

void CairoPaintEngine::SetRadialGradient(Vector2 center, float radius, std::span<const GradientStop> stops) {
    // The inner circle has radius 0, which puts offset 0 at the centre and offset 1 on the rim.
    cairo_pattern_t* pattern = cairo_pattern_create_radial(center.x, center.y, 0, center.x, center.y, radius);
    AddStops(pattern, stops);
    cairo_set_source(context_, pattern);
    cairo_pattern_destroy(pattern);
}

void CairoPaintEngine::RoundedRectangle(Rect box, float radius) {
    cairo_t* c = context_;
    // A corner takes at most half the shorter side, or the arcs would overlap: a 100x40 box asked
    // for radius 30 gets 20, and its short ends become half circles.
    const double r = std::clamp<double>(radius, 0, std::min(box.size.x, box.size.y) / 2.0);
    const double x = box.min.x;
    const double y = box.min.y;
    const double w = box.size.x;
    const double h = box.size.y;
    constexpr double kQuarter = std::numbers::pi / 2;
    cairo_new_sub_path(c);
    // Angle 0 points right and y grows downwards, so the arcs run clockwise from the top right
    // corner. Cairo joins each arc to the end of the one before with a line, which draws the
    // straight sides.
    cairo_arc(c, x + w - r, y + r, r, -kQuarter, 0);
    cairo_arc(c, x + w - r, y + h - r, r, 0, kQuarter);
    cairo_arc(c, x + r, y + h - r, r, kQuarter, 2 * kQuarter);
    cairo_arc(c, x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(c);
}

void CairoPaintEngine::Circle(Vector2 center, float radius) {
    // Without a new sub-path cairo would draw a line from the last point to the start of the
    // circle.
    cairo_new_sub_path(context_);
    cairo_arc(context_, center.x, center.y, std::max(radius, 0.f), 0, 2 * std::numbers::pi);
    cairo_close_path(context_);
}

// Adds a unit circle under a stretched transform. Cairo stores path points already transformed, so
// the ellipse keeps its shape after the restore, while a later Stroke gets an even line width.
void CairoPaintEngine::Ellipse(Vector2 center, Vector2 radii) {
    cairo_t* c = context_;
    cairo_save(c);
    cairo_translate(c, center.x, center.y);
    cairo_scale(c, radii.x, radii.y);
    cairo_new_sub_path(c);
    cairo_arc(c, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(c);
    cairo_restore(c);
}

// Needs at least one corner, since the first is read before the loop.
void CairoPaintEngine::Polygon(std::span<const Vector2> corners) {
    cairo_new_sub_path(context_);
    cairo_move_to(context_, corners[0].x, corners[0].y);
    for (size_t i = 1; i < corners.size(); ++i) {
        cairo_line_to(context_, corners[i].x, corners[i].y);
    }
    cairo_close_path(context_);
}

void CairoPaintEngine::MoveTo(Vector2 point) {
    cairo_move_to(context_, point.x, point.y);
}

void CairoPaintEngine::LineTo(Vector2 point) {
    cairo_line_to(context_, point.x, point.y);
}

void CairoPaintEngine::CurveTo(Vector2 control1, Vector2 control2, Vector2 end) {
    cairo_curve_to(context_, control1.x, control1.y, control2.x, control2.y, end.x, end.y);
}

void CairoPaintEngine::ClosePath() {
    cairo_close_path(context_);
}

void CairoPaintEngine::TextPath(std::string_view text, Vector2 center, float size, bool bold) {
    cairo_t* c = context_;
    // Cairo reads up to a terminating zero, which a string_view does not promise.
    const std::string line(text);
    SelectFont(c, size, bold);
    cairo_text_extents_t extents;
    cairo_text_extents(c, line.c_str(), &extents);
    cairo_font_extents_t font;
    cairo_font_extents(c, &font);
    // Centre the ink horizontally and the font's ascent-to-descent box vertically, so that lines of
    // different letters sit on the same baseline.
    const double x = center.x - extents.x_bearing - extents.width / 2;
    // The y given to cairo is the baseline. With ascent 12, descent 4 and a centre at 50 it is 54,
    // so the box spans 42 to 58.
    const double y = center.y + (font.ascent - font.descent) / 2;
    cairo_move_to(c, x, y);
    cairo_text_path(c, line.c_str());
}

// Measures the ink, not the advance, so trailing spaces add nothing. It changes the context's
// selected font but leaves the current path alone.
float CairoPaintEngine::TextWidth(std::string_view text, float size, bool bold) {
    const std::string line(text);
    SelectFont(context_, size, bold);
    cairo_text_extents_t extents;
    cairo_text_extents(context_, line.c_str(), &extents);
    return static_cast<float>(extents.width);
}

void CairoPaintEngine::Fill(Path path) {
    if (path == Path::Keep) {
        cairo_fill_preserve(context_);
    } else {
        cairo_fill(context_);
    }
}

// The width is measured in the transform in force here, not the one the path was built in: after
// Scale by 2, a width of 3 draws 6 pixels wide.
void CairoPaintEngine::Stroke(float lineWidth, Path path) {
    cairo_set_line_width(context_, lineWidth);
    cairo_set_line_join(context_, CAIRO_LINE_JOIN_ROUND);
    if (path == Path::Keep) {
        cairo_stroke_preserve(context_);
    } else {
        cairo_stroke(context_);
    }
}

// Narrows the clip to its overlap with the path and uses the path up. A clip can only shrink this
// way; Restore brings back the wider one.
void CairoPaintEngine::Clip() {
    cairo_clip(context_);
}

void CairoPaintEngine::Paint() {
    cairo_paint(context_);
}

// Keeps the source, transform, clip, line settings and font for the matching Restore. The path is
// not part of this state.
void CairoPaintEngine::Save() {
    cairo_save(context_);
}

void CairoPaintEngine::Restore() {
    cairo_restore(context_);
}

// Affects only what is added afterwards, and the latest transform applies first: after Translate
// by (10, 0) and Scale by 2, the point (5, 5) lands on (20, 10).
void CairoPaintEngine::Translate(Vector2 offset) {
    cairo_translate(context_, offset.x, offset.y);
}

void CairoPaintEngine::Scale(Vector2 factors) {
    cairo_scale(context_, factors.x, factors.y);
}

void CairoPaintEngine::Rotate(float radians) {
    cairo_rotate(context_, radians);
}

Picture CairoPaintEngine::Finish() const {
    // Cairo may hold back drawing; the flush completes it before the pixels are read directly.
    cairo_surface_flush(surface_);
    Picture picture(width_, height_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    if (!data) {
        return picture;
    }
    // Rows are stepped by cairo's own stride, which may exceed width * 4, whereas the picture's
    // rows are packed.
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        uint8_t* out = &picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(width_) * 4];
        for (int x = 0; x < width_; ++x) {
            // Cairo keeps premultiplied alpha in native-endian words; pictures are straight RGBA bytes.
            const uint32_t word = row[x];
            const uint32_t alpha = word >> 24;
            uint8_t* pixel = out + static_cast<size_t>(x) * 4;
            // Nothing can be recovered from a fully transparent pixel, and dividing by its alpha
            // would be a division by zero.
            if (alpha == 0) {
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
                continue;
            }
            // Adding half of alpha rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) /
            // 128 = 128. The cap keeps a channel larger than its alpha from wrapping round in the
            // byte.
            auto unmultiply = [alpha](uint32_t channel) {
                return static_cast<uint8_t>(std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
            };
            pixel[0] = unmultiply((word >> 16) & 0xFF);
            pixel[1] = unmultiply((word >> 8) & 0xFF);
            pixel[2] = unmultiply(word & 0xFF);
            pixel[3] = static_cast<uint8_t>(alpha);
        }
    }
    return picture;
}

}  // namespace platform::render
