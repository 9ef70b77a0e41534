/*
 * Pairs a small set of HTTP methods with their upper-case names, usable in constant expressions.
 */
#pragma once

#include <string_view>

namespace platform::net {

enum class HttpMethod { Get, Post, Put, Delete, Head };

constexpr std::string_view HttpMethodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Post:
            return "POST";
        case HttpMethod::Put:
            return "PUT";
        case HttpMethod::Delete:
            return "DELETE";
        case HttpMethod::Head:
            return "HEAD";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "GET";
}

}  // namespace platform::net
