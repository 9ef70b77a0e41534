#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform::ads {

// One network's answer within a mediation waterfall.
struct AdNetworkResponse {
    std::string network;
    long latencyMillis = 0;
    // The network's credentials, as one line of text.
    std::string credentials;
    // Empty when the network filled.
    std::string error;
};

// The networks a load asked, in order.
struct AdWaterfall {
    std::string name;
    std::string testName;
    long latencyMillis = 0;
    std::vector<AdNetworkResponse> networkResponses;
};

// Why a load or a display failed.
struct AdError {
    int code = 0;
    std::string message;
    // The mediation's own details of a failed load, as one line of text.
    std::string adLoadFailureInfo;
    AdWaterfall waterfall;

    static AdError Of(int code, std::string message) {
        AdError error;
        error.code = code;
        error.message = std::move(message);
        return error;
    }
};

}  // namespace platform::ads
