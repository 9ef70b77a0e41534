// What the server reads of a request before any route sees it: where a request ends in the bytes
// read so far (a request found whole must be found the same in just its own bytes, and in none of
// them less), and the function service's pieces of an invoke: the function address, the query, the
// client context header and the JSON reader with its bounds. The first byte picks which.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/log/Log.h"
#include "server/http/JsonInput.h"
#include "server/http/LambdaProtocol.h"
#include "server/http/RequestFraming.h"

namespace {

constexpr size_t kBodyLimit = 1 << 16;

void Framing(std::string_view bytes) {
    const auto whole = server::RequestFraming::Examine(bytes, kBodyLimit);
    if (whole.state != server::RequestFraming::State::Complete) {
        return;
    }
    if (whole.length == 0 || whole.length > bytes.size() || whole.headLength > whole.length) {
        std::abort();
    }
    const auto own = server::RequestFraming::Examine(bytes.substr(0, whole.length), kBodyLimit);
    if (own.state != server::RequestFraming::State::Complete || own.length != whole.length) {
        std::abort();
    }
    if (whole.length > 1) {
        const auto shorter = server::RequestFraming::Examine(bytes.substr(0, whole.length - 1), kBodyLimit);
        if (shorter.state == server::RequestFraming::State::Complete) {
            std::abort();
        }
    }
}

void Invoke(std::string_view bytes) {
    // "label\nquery\nclient context\nbody"
    std::string_view parts[3];
    for (auto& part : parts) {
        const auto end = bytes.find('\n');
        part = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    }
    const auto qualifier = server::lambda::QueryParameter(parts[1], "Qualifier");
    if (const auto address = server::lambda::ParseFunctionAddress(parts[0], qualifier.value_or(""))) {
        (void)server::lambda::FunctionArn(*address);
    }
    if (const auto context = server::lambda::ReadClientContext(parts[2])) {
        (void)server::DumpJson(*context);
    }
    if (auto parsed = server::ParseJsonInput(bytes)) {
        (void)server::DumpJson(*parsed);
    } else {
        // The message may quote the input, and is written into answers.
        (void)server::DumpJson(nlohmann::json{{"message", parsed.error().message}});
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::log::SetTerminal(false);
    platform::log::SetMinimumLevel(platform::log::Level::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        Framing(bytes);
    } else {
        Invoke(bytes);
    }
    return 0;
}
