/*
 * Sends a number of seconds to the backend function that moves its clock, and turns the error text
 * of the reply into a Status for the caller.
 */
#include "devtools/ServerClock.h"

#include <string>
#include <utility>

#include "backend/AWS.h"
#include "platform/json/Json.h"

namespace devtools {

namespace {

struct MoveClockRequest {
    int64_t seconds = 0;
    TARROWIN_JSON_FIELDS(MoveClockRequest, seconds)
};

}  // namespace

void ServerClock::MoveOn(int64_t seconds, std::function<void(platform::Status)> done) {
    backend::AWS* aws = backend::AWS::Instance;
    if (aws == nullptr) {
        // Without a client the completion runs at once, before MoveOn returns, so a caller must be
        // ready for it by then.
        done(platform::Error{"no backend client to move the server's clock with"});
        return;
    }
    aws->CallLambdaFunctionWithCallback(
        kMoveClockFunction, MoveClockRequest{.seconds = seconds},
        [done = std::move(done)](const std::string& error) {
            if (!error.empty()) {
                done(platform::Error{"the server's clock was not moved: " + error});
                return;
            }
            // An empty Status stands for success.
            done({});
        });
}

}  // namespace devtools
