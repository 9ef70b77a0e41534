#pragma once

#include <string>

namespace platform::cloud {

// What a function that ran sent back. A function that failed still answers: its payload is the error
// object, and functionError carries the service's failure kind ("Unhandled").
struct CloudInvokeAnswer {
    // UTF-8 text.
    std::string payload;
    std::string functionError;
};

}  // namespace platform::cloud
