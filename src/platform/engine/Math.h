/*
 * Supplies the small value types for positions, colours and rectangles, together with scalar
 * blending helpers. Operations return new values, apart from the compound assignments of Vector2,
 * and work component by component. Rect builds on Vector2, and Vector2 converts to Vector3 by
 * itself, so flat and spatial code can be mixed. Blend factors are not limited here; a caller that
 * needs 0..1 applies Clamp01 first.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/json/Record.h"

namespace platform {

struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vector2 operator+(Vector2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vector2 operator-(Vector2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float factor) const { return {x * factor, y * factor}; }
    constexpr Vector2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    constexpr Vector2& operator+=(Vector2 other) {
        x += other.x;
        y += other.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 other) {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    // Compares floats exactly, so two results that differ only by rounding are unequal.
    constexpr bool operator==(const Vector2&) const = default;

    // Component-wise product, the "⊙" of rectangle arithmetic.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // A factor outside 0..1 extrapolates: from (0, 0) to (10, 20), t = 1.5 gives (15, 30).
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    // Each axis has its own factor: between (0, 0) and (10, 20), t = (0.5, 1) gives (5, 20).
    static constexpr Vector2 LerpComponents(Vector2 a, Vector2 b, Vector2 t) {
        return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
    }
    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue = 0) : x(xValue), y(yValue), z(zValue) {}
    // Implicit on purpose of mixing the two types; z stays 0, and xy() drops it again on the way
    // back.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}  // NOLINT(google-explicit-constructor)

    constexpr Vector3 operator+(Vector3 other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr Vector3 operator-(Vector3 other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr Vector3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 xy() const { return {x, y}; }

    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
};

// Colours are stored as 0..1 floats; constructors from 0..255 bytes exist because the artwork and the
// button defaults are given that way.
struct Color {
    // The default is opaque white, the neutral value of the product below, so an unset tint leaves
    // a colour as it was.
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1)
        : r(red), g(green), b(blue), a(alpha) {}
    static constexpr Color FromBytes(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) {
        // The float divisor keeps this from being an integer division: 51 becomes 0.2, where 51 /
        // 255 in integers would be 0.
        return {red / 255.f, green / 255.f, blue / 255.f, alpha / 255.f};
    }
    // Tints one colour by another, alpha included: two half-transparent colours multiply to an
    // alpha of 0.25.
    constexpr Color operator*(Color other) const {
        return {r * other.r, g * other.g, b * other.b, a * other.a};
    }
    constexpr bool operator==(const Color&) const = default;
    // Alpha is blended like the other channels, without premultiplying, and t is not clamped, so a
    // channel can leave 0..1.
    static constexpr Color Lerp(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // Colours in content files ("slotMachineColor": {"r": 0.8, "g": 0.1, "b": 0.15, "a": 1}).
    TARROWIN_JSON_FIELDS(Color, r, g, b, a)
};

// An axis-aligned rectangle by its minimum corner and size.
struct Rect {
    // The size is expected not to be negative: with a negative width or height, Contains is false
    // for every point.
    Vector2 min;
    Vector2 size;

    constexpr Vector2 max() const { return min + size; }
    // For min (10, 20) and size (100, 40) this is (60, 40).
    constexpr Vector2 center() const { return min + size * 0.5f; }
    constexpr bool Contains(Vector2 point) const {
        // All four edges belong to the rectangle, unlike in Overlaps, so a point on the border
        // shared by two neighbours is inside both.
        return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x && point.y <= min.y + size.y;
    }
    // Touching edges do not count: two rows stacked exactly on each other are not in contact.
    constexpr bool Overlaps(const Rect& other) const {
        // The strict comparisons leave out shared edges: for rows at y 0 and y 10, both 10 high,
        // the test 10 < 0 + 10 fails.
        return min.x < other.min.x + other.size.x && other.min.x < min.x + size.x &&
               min.y < other.min.y + other.size.y && other.min.y < min.y + size.y;
    }
    constexpr bool operator==(const Rect&) const = default;
};

constexpr float Clamp01(float value) {
    return std::clamp(value, 0.f, 1.f);
}
constexpr float Lerp(float a, float b, float t) {
    // At t = 1 the result is a + (b - a), which rounding can leave slightly off b.
    return a + (b - a) * t;
}

}  // namespace platform
