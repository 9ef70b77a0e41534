#include "platform/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <cairo.h>

#include "platform/log/Log.h"

namespace platform::render {

struct Painter::State {
    cairo_surface_t* surface = nullptr;
    cairo_t* context = nullptr;

    ~State() {
        if (context) {
            cairo_destroy(context);
        }
        if (surface) {
            cairo_surface_destroy(surface);
        }
    }
};

namespace {

void AddStops(cairo_pattern_t* pattern, std::span<const Painter::Stop> stops) {
    for (const Painter::Stop& stop : stops) {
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

Painter::Painter(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), state_(std::make_unique<State>()) {
    state_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    state_->context = cairo_create(state_->surface);
    if (cairo_status(state_->context) != CAIRO_STATUS_SUCCESS) {
        // A failed context draws nothing: cairo turns every later call into a no-op.
        log::Error("Artwork: cannot draw a {}x{} picture: {}", width_, height_,
                   cairo_status_to_string(cairo_status(state_->context)));
    }
}

Painter::~Painter() = default;

void Painter::SetColor(Color color) {
    cairo_set_source_rgba(state_->context, color.r, color.g, color.b, color.a);
}

void Painter::SetLinearGradient(Vector2 from, Vector2 to, std::span<const Stop> stops) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
    AddStops(pattern, stops);
    cairo_set_source(state_->context, pattern);
    cairo_pattern_destroy(pattern);
}

void Painter::SetRadialGradient(Vector2 center, float radius, std::span<const Stop> stops) {
    cairo_pattern_t* pattern = cairo_pattern_create_radial(center.x, center.y, 0, center.x, center.y, radius);
    AddStops(pattern, stops);
    cairo_set_source(state_->context, pattern);
    cairo_pattern_destroy(pattern);
}

void Painter::RoundedRectangle(Rect box, float radius) {
    cairo_t* c = state_->context;
    const double r = std::clamp<double>(radius, 0, std::min(box.size.x, box.size.y) / 2.0);
    const double x = box.min.x;
    const double y = box.min.y;
    const double w = box.size.x;
    const double h = box.size.y;
    constexpr double kQuarter = std::numbers::pi / 2;
    cairo_new_sub_path(c);
    cairo_arc(c, x + w - r, y + r, r, -kQuarter, 0);
    cairo_arc(c, x + w - r, y + h - r, r, 0, kQuarter);
    cairo_arc(c, x + r, y + h - r, r, kQuarter, 2 * kQuarter);
    cairo_arc(c, x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(c);
}

void Painter::Circle(Vector2 center, float radius) {
    cairo_new_sub_path(state_->context);
    cairo_arc(state_->context, center.x, center.y, std::max(radius, 0.f), 0, 2 * std::numbers::pi);
    cairo_close_path(state_->context);
}

void Painter::Ellipse(Vector2 center, Vector2 radii) {
    if (radii.x <= 0 || radii.y <= 0) {
        return;
    }
    cairo_t* c = state_->context;
    cairo_save(c);
    cairo_translate(c, center.x, center.y);
    cairo_scale(c, radii.x, radii.y);
    cairo_new_sub_path(c);
    cairo_arc(c, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(c);
    cairo_restore(c);
}

void Painter::Star(Vector2 center, float outerRadius, float innerRadius, int points, float turn) {
    if (points < 2) {
        return;
    }
    std::vector<Vector2> corners;
    corners.reserve(static_cast<size_t>(points) * 2);
    for (int i = 0; i < points * 2; ++i) {
        const float radius = (i % 2 == 0) ? outerRadius : innerRadius;
        const float angle =
            turn + static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(points);
        corners.push_back({center.x + radius * std::sin(angle), center.y - radius * std::cos(angle)});
    }
    Polygon(corners);
}

void Painter::Polygon(std::span<const Vector2> corners) {
    if (corners.empty()) {
        return;
    }
    cairo_new_sub_path(state_->context);
    cairo_move_to(state_->context, corners[0].x, corners[0].y);
    for (size_t i = 1; i < corners.size(); ++i) {
        cairo_line_to(state_->context, corners[i].x, corners[i].y);
    }
    cairo_close_path(state_->context);
}

void Painter::MoveTo(Vector2 point) {
    cairo_move_to(state_->context, point.x, point.y);
}

void Painter::LineTo(Vector2 point) {
    cairo_line_to(state_->context, point.x, point.y);
}

void Painter::CurveTo(Vector2 control1, Vector2 control2, Vector2 end) {
    cairo_curve_to(state_->context, control1.x, control1.y, control2.x, control2.y, end.x, end.y);
}

void Painter::ClosePath() {
    cairo_close_path(state_->context);
}

void Painter::TextPath(std::string_view text, Vector2 center, float size, bool bold) {
    cairo_t* c = state_->context;
    const std::string line(text);
    SelectFont(c, size, bold);
    cairo_text_extents_t extents;
    cairo_text_extents(c, line.c_str(), &extents);
    cairo_font_extents_t font;
    cairo_font_extents(c, &font);
    // Centre the ink horizontally and the font's ascent-to-descent box vertically, so that lines of
    // different letters sit on the same baseline.
    const double x = center.x - extents.x_bearing - extents.width / 2;
    const double y = center.y + (font.ascent - font.descent) / 2;
    cairo_move_to(c, x, y);
    cairo_text_path(c, line.c_str());
}

float Painter::TextWidth(std::string_view text, float size, bool bold) {
    const std::string line(text);
    SelectFont(state_->context, size, bold);
    cairo_text_extents_t extents;
    cairo_text_extents(state_->context, line.c_str(), &extents);
    return static_cast<float>(extents.width);
}

void Painter::Fill() {
    cairo_fill(state_->context);
}

void Painter::FillKeepingPath() {
    cairo_fill_preserve(state_->context);
}

void Painter::Stroke(float lineWidth) {
    cairo_set_line_width(state_->context, lineWidth);
    cairo_set_line_join(state_->context, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(state_->context);
}

void Painter::StrokeKeepingPath(float lineWidth) {
    cairo_set_line_width(state_->context, lineWidth);
    cairo_set_line_join(state_->context, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(state_->context);
}

void Painter::Clip() {
    cairo_clip(state_->context);
}

void Painter::Paint() {
    cairo_paint(state_->context);
}

void Painter::Save() {
    cairo_save(state_->context);
}

void Painter::Restore() {
    cairo_restore(state_->context);
}

void Painter::Translate(Vector2 offset) {
    cairo_translate(state_->context, offset.x, offset.y);
}

void Painter::Scale(Vector2 factors) {
    if (factors.x != 0 && factors.y != 0) {
        cairo_scale(state_->context, factors.x, factors.y);
    }
}

void Painter::Rotate(float radians) {
    cairo_rotate(state_->context, radians);
}

Picture Painter::Finish() const {
    cairo_surface_flush(state_->surface);
    Picture picture(width_, height_);
    const unsigned char* data = cairo_image_surface_get_data(state_->surface);
    if (!data) {
        return picture;
    }
    const int stride = cairo_image_surface_get_stride(state_->surface);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        uint8_t* out = &picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(width_) * 4];
        for (int x = 0; x < width_; ++x) {
            // Cairo keeps premultiplied alpha in native-endian words; pictures are straight RGBA bytes.
            const uint32_t word = row[x];
            const uint32_t alpha = word >> 24;
            uint8_t* pixel = out + static_cast<size_t>(x) * 4;
            if (alpha == 0) {
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
                continue;
            }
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
