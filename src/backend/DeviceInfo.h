#pragma once

#include <string>

namespace backend {

// What the device says about itself once its advertising identifier is known.
struct DeviceInfo {
    // Empty when the device gives none.
    std::string Idfa;
    std::string Model;
    std::string OS;
};

}  // namespace backend
