#pragma once

#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace app {

// Where the client finds its backend: the function service, the remote configuration files, the
// server time, the geolocation lookup, the content server and the social network's graph. One base
// address gives them all, so one server can serve everything; each can also be pointed elsewhere on
// its own.
struct BackendAddresses {
    // The function service's endpoint; the client adds /2015-03-31/functions/{name}/invocations.
    std::string functions;
    // The prefix of the configuration files, ending where the file name ("config1.0.0.json") begins.
    std::string configuration;
    // GET for the server's clock.
    std::string time;
    // POST for the player's country.
    std::string geolocation;
    // The content server; its lists and bundles live under /android/.
    std::string content;
    // The social network's graph root, ending with '/' (docs/graph-protocol.md).
    std::string graph;
    // The identity pool's endpoint (POST with X-Amz-Target), the base itself ending with '/'.
    std::string identityPool;

    // Every address from one base ("http://127.0.0.1:8080"; a trailing '/' is ignored).
    static BackendAddresses FromBase(std::string_view base);

    bool IsEmpty() const;
    // True when every address is set and names this machine, so that the loopback network is all the
    // game needs.
    bool AllOnThisMachine() const;
};

// An http or https address with a host, and nothing a request could not carry (spaces, control
// characters).
platform::Status CheckServerAddress(std::string_view address);

// Whether the address's host is this machine (localhost, 127.x.x.x or [::1]).
bool IsLoopbackAddress(std::string_view address);

}  // namespace app
