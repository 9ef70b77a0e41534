/*
 * Starts a request and stores its answer in a shared slot; the completion captures that slot
 * rather than this object, so it can still write after the PendingResponse is gone.
 */
#include "platform/net/PendingResponse.h"

#include <string>
#include <utility>

namespace platform::net {

PendingResponse::PendingResponse(HttpClient* client, HttpRequest request, const EngineObject& owner,
                                 std::string_view withoutClient) {
    if (client == nullptr) {
        *answer_ = HttpResponse::TransportFailure(std::string(withoutClient));
        return;
    }
    client->Send(std::move(request), owner,
                 [answer = answer_](HttpResponse response) { *answer = std::move(response); });
}

}  // namespace platform::net
