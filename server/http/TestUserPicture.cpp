#include "server/http/TestUserPicture.h"

#include <cmath>

#include "platform/render/Painter.h"
#include "platform/render/PngFile.h"
#include "server/http/TokenCrypto.h"

namespace server {
namespace {

constexpr int kCells = 5;

platform::Color FromHue(float hue, float saturation, float value) {
    const float h = std::fmod(hue, 1.f) * 6.f;
    const float c = value * saturation;
    const float x = c * (1.f - std::fabs(std::fmod(h, 2.f) - 1.f));
    const float m = value - c;
    float r = 0;
    float g = 0;
    float b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return {r + m, g + m, b + m, 1};
}

}  // namespace

platform::Result<std::string> DrawTestUserPicture(std::string_view name) {
    const Sha256Digest hash = Sha256(name);

    const float hue = static_cast<float>(hash[0] | (hash[1] << 8)) / 65536.f;
    platform::render::Painter painter(kTestUserPictureSize, kTestUserPictureSize);
    painter.SetColor(FromHue(hue, 0.25f, 0.96f));
    painter.Paint();

    // The left three columns come from the hash, the right two mirror them, like a face.
    const float margin = 25;
    const float cell = (kTestUserPictureSize - 2 * margin) / kCells;
    painter.SetColor(FromHue(hue, 0.7f, 0.6f));
    int bit = 0;
    for (int column = 0; column < (kCells + 1) / 2; ++column) {
        for (int row = 0; row < kCells; ++row, ++bit) {
            const bool filled = (hash[2 + bit / 8] >> (bit % 8)) & 1;
            if (!filled) {
                continue;
            }
            for (const int at : {column, kCells - 1 - column}) {
                painter.RoundedRectangle(
                    {{margin + static_cast<float>(at) * cell, margin + static_cast<float>(row) * cell},
                     {cell, cell}},
                    cell * 0.15f);
            }
        }
    }
    painter.Fill();
    return platform::render::PngFile::Encode(painter.Finish());
}

}  // namespace server
