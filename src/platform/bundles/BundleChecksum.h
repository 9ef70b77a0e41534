#pragma once

#include <string>
#include <string_view>

namespace platform::bundles {

// The checksum text the bundle lists carry for a bundle file: its CRC-32 as eight lower-case
// hexadecimal digits ("0a1b2c3d"). The development backend makes its list with it, and the game
// checks a download against it.
std::string BundleChecksum(std::string_view bytes);

}  // namespace platform::bundles
