#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace platform::render {

// A picture in memory: RGBA bytes with straight (not premultiplied) alpha, rows from the top down.
// Screen captures, decoded PNG files and procedural artwork all take this form.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Picture() = default;
    Picture(int pictureWidth, int pictureHeight)
        : width(pictureWidth),
          height(pictureHeight),
          pixels(static_cast<size_t>(pictureWidth) * static_cast<size_t>(pictureHeight) * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }

    // (x, y) counts from the top left corner. Outside the picture: transparent black.
    Color At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return Color::Clear();
        }
        const uint8_t* p =
            &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return Color::FromBytes(p[0], p[1], p[2], p[3]);
    }
};

}  // namespace platform::render
