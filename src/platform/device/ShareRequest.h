#pragma once

#include <filesystem>
#include <string>

namespace platform::device {

// What the native share sheet is opened with.
struct ShareRequest {
    std::string body{};
    // Empty when nothing is attached.
    std::filesystem::path file{};
    std::string address{};
    std::string subject{};
    std::string mimeType{};
    // Whether the player picks the receiving app from a chooser titled chooserTitle.
    bool showChooser = false;
    std::string chooserTitle{};

    bool operator==(const ShareRequest&) const = default;
};

}  // namespace platform::device
