#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cloud/CloudCredentials.h"

namespace platform::cloud {

// The parts of a request that Signature Version 4 covers.
struct SigningInput {
    std::string method;
    // As it goes on the wire: the canonical form encodes it once more, so a function name sent as
    // "a%3Ab" is signed as "a%253Ab".
    std::string path;
    // The text after '?', without it; empty for none.
    std::string query;
    // In the order they are sent; a name may repeat.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

struct SigningScope {
    std::string region;
    std::string service;
    // YYYYMMDD'T'HHMMSS'Z', the X-Amz-Date the request carries.
    std::string amzDate;

    // "yyyymmdd/region/service/aws4_request".
    std::string CredentialScope() const;
};

struct SignedParts {
    std::string canonicalRequest;
    std::string stringToSign;
    // Lower-case names, sorted, joined with ';'.
    std::string signedHeaders;
    // Lower-case hex.
    std::string signature;
    // The Authorization header's value.
    std::string authorization;
};

// Signature Version 4 (AWS4-HMAC-SHA256) over the request's parts, for services other than object
// storage: the path's dot segments are removed and repeated slashes merged before it is encoded.
// The hash and MAC are libcrypto's.
class SignatureV4 {
  public:
    static constexpr const char* kAlgorithm = "AWS4-HMAC-SHA256";

    // Signs the headers named (lower case), which the input must carry.
    static SignedParts Sign(const SigningInput& input, const std::vector<std::string>& signedHeaderNames,
                            std::string_view accessKeyId, std::string_view secretKey,
                            const SigningScope& scope);
    // The names of every header of the input that is signed: all but the ones proxies and transports
    // change on the way (connection, expect, user-agent, ...), lower case, sorted, once each.
    static std::vector<std::string> SignableHeaderNames(const SigningInput& input);

    static std::string CanonicalUri(std::string_view path);
    static std::string CanonicalQuery(std::string_view query);
    // The headers named, "name:value\n" each in name order; repeated fields joined with ','.
    static std::string CanonicalHeaders(const SigningInput& input, const std::vector<std::string>& names);
    // Leading and trailing blanks cut, inner runs of blanks made one space.
    static std::string TrimHeaderValue(std::string_view value);
    // Every byte but A-Z a-z 0-9 - _ . ~ as %XY; '/' too unless `keepSlash`.
    static std::string UriEncode(std::string_view text, bool keepSlash);
    static std::string PercentDecode(std::string_view text);

    static std::string Sha256Hex(std::string_view data);
    // Raw bytes.
    static std::string HmacSha256(std::string_view key, std::string_view data);
    static std::string SigningKey(std::string_view secretKey, const SigningScope& scope);
    static std::string Hex(std::string_view bytes);
    // Compares without stopping at the first difference.
    static bool ConstantTimeEquals(std::string_view left, std::string_view right);
};

}  // namespace platform::cloud
