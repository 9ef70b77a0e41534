#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform::social {

// The answer to a graph request: the parsed object on success, the error text otherwise.
struct GraphResult {
    // Empty on success.
    std::string error;
    // The answer's text as it came, for logs.
    std::string rawResult;
    // Always an object; empty when the request failed.
    nlohmann::json resultDictionary = nlohmann::json::object();

    // The text found by following member names from the top ("picture", "data", "url"); none when a
    // member is missing or the value there is not a text.
    std::optional<std::string> TextAt(std::initializer_list<std::string_view> path) const {
        const nlohmann::json* value = &resultDictionary;
        for (std::string_view name : path) {
            if (!value->is_object()) {
                return std::nullopt;
            }
            const auto found = value->find(name);
            if (found == value->end()) {
                return std::nullopt;
            }
            value = &*found;
        }
        if (!value->is_string()) {
            return std::nullopt;
        }
        return value->get<std::string>();
    }

    static GraphResult Failed(std::string error, std::string rawResult = {}) {
        GraphResult result;
        result.error = std::move(error);
        result.rawResult = std::move(rawResult);
        return result;
    }
};

}  // namespace platform::social
