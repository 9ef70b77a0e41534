// The signer's canonical forms over any request: the method, path and query on the first three
// lines, header lines "name:value" up to an empty line, then the body. Signing the same request twice
// must give the same signature.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cloud/SignatureV4.h"
#include "platform/log/Log.h"

namespace {

// Cuts the text before the next '\n' off the front of `rest`. Without a newline it takes all that
// is left and empties `rest`, so input "GET\n/a" gives "GET", then "/a", then an empty query. The
// view returned points into the fuzzer's own bytes.
std::string_view NextLine(std::string_view& rest) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::log::SetTerminal(false);
    platform::log::SetMinimumLevel(platform::log::Level::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::cloud::SignatureV4;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    platform::cloud::SigningInput input;
    input.method = std::string(NextLine(rest));
    input.path = std::string(NextLine(rest));
    input.query = std::string(NextLine(rest));
    while (!rest.empty()) {
        const std::string_view line = NextLine(rest);
        if (line.empty()) {
            break;
        }
        const auto colon = line.find(':');
        // Only the first colon splits: "a:b:c" becomes name "a" with value "b:c". A line without
        // one becomes a header with an empty value, since substr up to npos is the whole line.
        // Spaces and repeated names are kept for the signer to deal with.
        input.headers.emplace_back(
            std::string(line.substr(0, colon)),
            colon == std::string_view::npos ? std::string() : std::string(line.substr(colon + 1)));
    }
    input.body = std::string(rest);
    // Added after the fuzzed headers, so the signer may meet this name twice; its value matches
    // the scope's amzDate.
    input.headers.emplace_back("x-amz-date", "20150830T123600Z");

    const platform::cloud::SigningScope scope{
        .region = "eu-west-2", .service = "lambda", .amzDate = "20150830T123600Z"};
    const auto names = SignatureV4::SignableHeaderNames(input);
    const auto first = SignatureV4::Sign(input, names, "AKIDEXAMPLE", "secret", scope);
    const auto second = SignatureV4::Sign(input, names, "AKIDEXAMPLE", "secret", scope);
    // The signature is an HMAC-SHA256 in hex: 32 bytes, two digits each, so 64 characters.
    if (first.authorization != second.authorization || first.signature.size() != 64) {
        std::abort();
    }
    (void)SignatureV4::PercentDecode(input.path);
    (void)SignatureV4::TrimHeaderValue(input.body.substr(0, 256));
    return 0;
}
