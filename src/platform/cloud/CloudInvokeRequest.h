#pragma once

#include <string>

namespace platform::cloud {

// One invocation of a named cloud function.
struct CloudInvokeRequest {
    std::string functionName;
    // The JSON event, sent as it is.
    std::string payload;
    // The version or alias to run; empty runs the function's default version.
    std::string qualifier;
    // The client context the function sees beside the event: a JSON object as text ({"custom": {...}}),
    // sent base64-encoded in X-Amz-Client-Context; empty sends none.
    std::string clientContext = {};
};

}  // namespace platform::cloud
