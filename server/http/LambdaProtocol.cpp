#include "server/http/LambdaProtocol.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/text/Base64.h"
#include "server/http/JsonInput.h"

namespace server {
namespace lambda {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

bool IsQualifierCharacter(char c) {
    return IsNameCharacter(c) || c == '$';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string Decode(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else if (text[i] == '+') {
            decoded += ' ';
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace

platform::Result<FunctionAddress> ParseFunctionAddress(std::string_view label,
                                                       std::string_view queryQualifier) {
    const auto parts = Split(label, ':');
    std::string_view name;
    std::string_view suffix;
    bool hasSuffix = false;
    if (parts.size() >= 7 && parts[0] == "arn" && parts[2] == "lambda" && parts[5] == "function" &&
        parts.size() <= 8) {
        name = parts[6];
        hasSuffix = parts.size() == 8;
        suffix = hasSuffix ? parts[7] : std::string_view();
    } else if (parts.size() >= 3 && parts.size() <= 4 && parts[1] == "function") {
        name = parts[2];
        hasSuffix = parts.size() == 4;
        suffix = hasSuffix ? parts[3] : std::string_view();
    } else if (parts.size() <= 2) {
        name = parts[0];
        hasSuffix = parts.size() == 2;
        suffix = hasSuffix ? parts[1] : std::string_view();
    } else {
        return platform::Error{fmt::format(
            "1 validation error detected: Value '{}' at 'functionName' is not a function name, a name with a "
            "qualifier or a function ARN",
            label)};
    }
    if (name.empty() || name.size() > 64 || !std::all_of(name.begin(), name.end(), IsNameCharacter)) {
        return platform::Error{
            fmt::format("1 validation error detected: Value '{}' at 'functionName' failed to satisfy "
                        "constraint: a name of 1 to "
                        "64 letters, digits, '-' or '_'",
                        name)};
    }
    for (const std::string_view qualifier : {suffix, queryQualifier}) {
        if (qualifier.size() > 128 ||
            !std::all_of(qualifier.begin(), qualifier.end(), IsQualifierCharacter)) {
            return platform::Error{
                fmt::format("1 validation error detected: Value '{}' at 'qualifier' failed to satisfy "
                            "constraint: 1 to 128 "
                            "letters, digits, '-', '_' or '$'",
                            qualifier)};
        }
    }
    if (hasSuffix && suffix.empty()) {
        return platform::Error{fmt::format("the function name '{}' ends in ':' without a qualifier", label)};
    }
    if (hasSuffix && !queryQualifier.empty() && suffix != queryQualifier) {
        return platform::Error{fmt::format(
            "The qualifier in the function name ('{}') does not match the Qualifier parameter ('{}')", suffix,
            queryQualifier)};
    }
    return FunctionAddress{std::string(name), std::string(hasSuffix ? suffix : queryQualifier)};
}

platform::Result<nlohmann::json> ReadClientContext(std::string_view header) {
    if (header.empty()) {
        return nlohmann::json::object();
    }
    if (header.size() > kMaxClientContextBytes) {
        return platform::Error{fmt::format("Client context must be at most {} bytes once encoded, not {}",
                                           kMaxClientContextBytes, header.size())};
    }
    const auto bytes = platform::text::DecodeBase64(header);
    if (!bytes) {
        return platform::Error{"Client context must be a valid Base64-encoded JSON object"};
    }
    auto context = ParseJsonInput(*bytes);
    if (!context || !context->is_object()) {
        return platform::Error{"Client context must be a valid Base64-encoded JSON object"};
    }
    return context;
}

std::string FunctionArn(const FunctionAddress& address) {
    return fmt::format("arn:aws:lambda:local:000000000000:function:{}{}{}", address.name,
                       address.qualifier.empty() ? "" : ":", address.qualifier);
}

void SetServiceError(httplib::Response& response, int status, std::string_view code,
                     std::string_view message) {
    response.status = status;
    response.set_header(kErrorTypeHeader, std::string(code));
    const nlohmann::json body{{"Type", status >= 500 ? "Service" : "User"}, {"message", message}};
    response.set_content(DumpJson(body), "application/json");
}

std::optional<std::string> QueryParameter(std::string_view target, std::string_view name) {
    const auto question = target.find('?');
    if (question == std::string_view::npos) {
        return std::nullopt;
    }
    for (const auto pair : Split(target.substr(question + 1), '&')) {
        const auto equals = pair.find('=');
        if (Decode(pair.substr(0, equals)) == name) {
            return equals == std::string_view::npos ? std::string() : Decode(pair.substr(equals + 1));
        }
    }
    return std::nullopt;
}

}  // namespace lambda

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
    });
}

}  // namespace server
