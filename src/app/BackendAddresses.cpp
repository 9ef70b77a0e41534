/*
 * Builds the backend's addresses from one base and judges single addresses by their text alone,
 * without any name lookup. WithoutScheme and HostOf take an address apart, and both
 * CheckServerAddress and IsLoopbackAddress rest on them, so an address that is refused for having
 * no host can't count as this machine either.
 */
#include "app/BackendAddresses.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace app {

namespace {

std::string_view WithoutScheme(std::string_view address) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (address.size() >= scheme.size() &&
            std::equal(scheme.begin(), scheme.end(), address.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; })) {
            return address.substr(scheme.size());
        }
    }
    return {};
}

// The host part of an http(s) address, without brackets for IPv6; empty when there is none.
std::string HostOf(std::string_view address) {
    std::string_view rest = WithoutScheme(address);
    // The path goes first, so that an '@' or ':' inside it is not taken for part of the host.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) {
        rest = rest.substr(at + 1);
    }
    std::string_view host;
    if (rest.starts_with('[')) {
        // An IPv6 host has colons of its own, so the brackets mark its end: "[::1]:80" gives
        // "::1". A missing ']' gives no host.
        const size_t close = rest.find(']');
        host = close == std::string_view::npos ? std::string_view{} : rest.substr(1, close - 1);
    } else {
        host = rest.substr(0, rest.find(':'));
    }
    std::string lowered(host);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace

BackendAddresses BackendAddresses::FromBase(std::string_view base) {
    while (base.ends_with('/')) {
        base.remove_suffix(1);
    }
    const std::string root(base);
    return BackendAddresses{.functions = root,
                            .configuration = root + "/config/",
                            .time = root + "/live/time",
                            .geolocation = root + "/live/geo",
                            .content = root,
                            .graph = root + "/graph/",
                            .identityPool = root + "/"};
}

bool BackendAddresses::IsEmpty() const {
    return functions.empty() && configuration.empty() && time.empty() && geolocation.empty() &&
           content.empty() && graph.empty();
}

// An unset address has no host, so it makes the result false.
bool BackendAddresses::AllOnThisMachine() const {
    return IsLoopbackAddress(functions) && IsLoopbackAddress(configuration) && IsLoopbackAddress(time) &&
           IsLoopbackAddress(geolocation) && IsLoopbackAddress(content) && IsLoopbackAddress(graph);
}

platform::Status CheckServerAddress(std::string_view address) {
    if (WithoutScheme(address).empty()) {
        return platform::Error{
            fmt::format("'{}' is not an http:// or https:// address with a host", address)};
    }
    const bool unusable = std::any_of(address.begin(), address.end(), [](char c) {
        // Unsigned, so that bytes above 0x7f don't turn negative and pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    if (unusable) {
        return platform::Error{fmt::format("'{}' contains spaces or control characters", address)};
    }
    if (HostOf(address).empty()) {
        return platform::Error{fmt::format("'{}' names no host", address)};
    }
    return {};
}

bool IsLoopbackAddress(std::string_view address) {
    const std::string host = HostOf(address);
    // Keeps a name such as "127.example.com" from passing as a 127.x.x.x address.
    const bool numeric = std::all_of(host.begin(), host.end(), [](char c) {
        return c == '.' || std::isdigit(static_cast<unsigned char>(c));
    });
    return host == "localhost" || host == "::1" || (host.starts_with("127.") && numeric);
}

}  // namespace app
