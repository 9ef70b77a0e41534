/*
 * Answers whether the machine has a usable network by scanning its interfaces and caching the
 * result for kAnswerLifetime. Forced offline is tested first and leaves the cached answer
 * untouched.
 */
#include "platform/net/LocalNetworkReachability.h"

#include <cerrno>
#include <cstring>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "platform/log/Log.h"

namespace platform::net {

bool LocalNetworkReachability::IsReachable() const {
    if (forcedOffline_) {
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    // An empty askedAt_ means never asked. An answer taken at 0 ms is reused at 999 ms and renewed
    // at 1000 ms; the steady clock keeps changes of the wall clock out of this.
    if (!askedAt_ || now - *askedAt_ >= kAnswerLifetime) {
        reachable_ = HasNetworkInterface(loopback_);
        askedAt_ = now;
    }
    return reachable_;
}

bool LocalNetworkReachability::HasNetworkInterface(Loopback loopback) {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        log::Warning("network: cannot list the network interfaces ({}); assuming a network is there",
                     std::strerror(errno));
        return true;
    }
    bool found = false;
    for (const ifaddrs* entry = interfaces; entry != nullptr && !found; entry = entry->ifa_next) {
        // getifaddrs may list an interface without an address, so the pointer is checked before
        // the family is read.
        if (entry->ifa_addr == nullptr) {
            continue;
        }
        const int family = entry->ifa_addr->sa_family;
        const unsigned flags = entry->ifa_flags;
        found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 &&
                (flags & IFF_RUNNING) != 0 && (loopback == Loopback::Counts || (flags & IFF_LOOPBACK) == 0);
    }
    freeifaddrs(interfaces);
    return found;
}

}  // namespace platform::net
