#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace server {

// The pieces of the function service's REST protocol the server answers with: function names and
// qualifiers as the service accepts them, and its error shapes.
namespace lambda {

inline constexpr const char* kFunctionErrorHeader = "X-Amz-Function-Error";
inline constexpr const char* kErrorTypeHeader = "x-amzn-ErrorType";
inline constexpr const char* kRequestIdHeader = "x-amzn-RequestId";
inline constexpr const char* kExecutedVersionHeader = "X-Amz-Executed-Version";
inline constexpr const char* kInvocationTypeHeader = "X-Amz-Invocation-Type";
inline constexpr const char* kClientContextHeader = "X-Amz-Client-Context";
// The service's bound on the header, counted in its base64 form.
inline constexpr size_t kMaxClientContextBytes = 3583;

struct FunctionAddress {
    std::string name;
    // Empty when none was given.
    std::string qualifier;
};

// Reads the function path label (already percent-decoded) in the forms the service accepts: a bare
// name, "name:qualifier", "123456789012:function:name[:qualifier]" and
// "arn:aws:lambda:region:123456789012:function:name[:qualifier]", together with the Qualifier query
// parameter. Fails with the message of the service's InvalidParameterValueException.
platform::Result<FunctionAddress> ParseFunctionAddress(std::string_view label,
                                                       std::string_view queryQualifier);

// The client context of an invocation, from the X-Amz-Client-Context header: base64 of a JSON
// object, which the function sees as it is. No header is an empty object. Anything longer than the
// service's bound, not base64 or not a JSON object fails with the message of the service's
// InvalidRequestContentException.
platform::Result<nlohmann::json> ReadClientContext(std::string_view header);

// "arn:aws:lambda:local:000000000000:function:name[:qualifier]", as the not-found message names it.
std::string FunctionArn(const FunctionAddress& address);

// A service error: `status`, the code in x-amzn-ErrorType and a body {"Type", "message"}
// ("User" for the caller's faults below 500, "Service" from 500 on).
void SetServiceError(httplib::Response& response, int status, std::string_view code,
                     std::string_view message);

// One parameter of the request target's query, percent-decoded; nullopt when absent. Read from the
// target rather than the parsed parameters, which for a form-encoded body also hold the body's.
std::optional<std::string> QueryParameter(std::string_view target, std::string_view name);

}  // namespace lambda

// A name a folder can serve: letters, digits, '.', '_' and '-', not starting with a dot, at most 255
// characters. Folder separators, "..", hidden files and empty names are refused.
bool IsPlainFileName(std::string_view name);

}  // namespace server
