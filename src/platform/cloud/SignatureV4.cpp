/*
 * Turns the parts of a request into an AWS Signature Version 4 signature and Authorization header
 * value. Sign drives the work: it reduces method, path, query, headers and body hash to one
 * canonical text, hashes that into the string to sign, and MACs it with a key derived for one day,
 * region and service. The encoding and normalizing helpers exist so that equivalent requests give
 * identical bytes, since one differing byte changes the whole signature. Nothing is kept between
 * calls except two libcrypto objects, created on first use and shared from then on.
 */
#include "platform/cloud/SignatureV4.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <fmt/format.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/params.h>
#include <openssl/sha.h>

namespace platform::cloud {

namespace {

// A short hash or MAC spends most of its time finding its algorithm by name, so the algorithms are
// found once: SHA-256 itself, and an HMAC-SHA-256 context without a key that each MAC starts from a
// copy of (never written to, so threads share it).
const EVP_MD* Sha256() {
    // Set up once, even when threads race here, and kept for the life of the process. A failed
    // fetch is remembered as null, which callers must check for.
    static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

// Gives null when the algorithm is not available or refuses its digest; HmacSha256 then takes its
// one-shot path.
const EVP_MAC_CTX* HmacSha256Template() {
    static EVP_MAC_CTX* const context = [] {
        EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        EVP_MAC_CTX* made = mac ? EVP_MAC_CTX_new(mac) : nullptr;
        // The context holds its own reference to the algorithm, so this one can be released at
        // once, also when it is null.
        EVP_MAC_free(mac);
        // A writable array because the parameter constructor takes a non-const char pointer; the
        // length 0 passed with it means the text is measured up to its terminator.
        char digest[] = "SHA256";
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
        if (made && EVP_MAC_CTX_set_params(made, params) != 1) {
            EVP_MAC_CTX_free(made);
            made = nullptr;
        }
        return made;
    }();
    return context;
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

bool IsUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '_' || byte == '.' || byte == '~';
}

// Returns -1 for anything that is not a hex digit, so PercentDecode can tell a real escape from a
// stray '%'.
int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

// RFC 3986 section 5.2.4, with runs of '/' merged into one: "/a//b/../c/." becomes "/a/c/".
std::string NormalizePath(std::string_view path) {
    std::vector<std::string_view> segments;
    // Splitting loses the ending, so it is noted first: "/a/b/.." leaves only the segment "a" but
    // must become "/a/", not "/a".
    const bool trailingSlash =
        path.ends_with('/') || path.ends_with("/.") || path.ends_with("/..") || path == "." || path == "..";
    size_t start = 0;
    // Runs once more when start equals the size, where substr still gives a valid empty segment;
    // end + 1 then passes the size and ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "..") {
            // A ".." with nothing left to remove is dropped, so "/../a" becomes "/a" and the path
            // cannot climb above the root.
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string normalized;
    for (const auto segment : segments) {
        normalized += '/';
        normalized += segment;
    }
    // An empty path, or one whose segments all cancelled out, still signs as "/".
    if (normalized.empty() || (trailingSlash && normalized.back() != '/')) {
        normalized += '/';
    }
    return normalized;
}

}  // namespace

std::string SigningScope::CredentialScope() const {
    // The day is the first eight characters of the timestamp. SigningKey cuts the same eight, and
    // the two must agree or the signature will not match its scope.
    return fmt::format("{}/{}/{}/aws4_request", amzDate.substr(0, 8), region, service);
}

std::string SignatureV4::UriEncode(std::string_view text, bool keepSlash) {
    std::string encoded;
    encoded.reserve(text.size());
    for (const char character : text) {
        // Through unsigned char, a byte above 127 formats as two digits (0xC3 as "%C3") instead of
        // as a negative number. The digits are upper case because the canonical form requires it.
        const auto byte = static_cast<unsigned char>(character);
        if (IsUnreserved(byte) || (keepSlash && byte == '/')) {
            encoded.push_back(character);
        } else {
            encoded += fmt::format("%{:02X}", byte);
        }
    }
    return encoded;
}

// Never fails: a '%' without two hex digits after it is copied as it stands, so "%4" stays "%4"
// and UriEncode later makes it "%254". A '+' stays a plus and is not read as a space.
std::string SignatureV4::PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // For "%3A" this is 3 * 16 + 10 = 58, the colon; the loop then skips the two
                // digits it has used.
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

std::string SignatureV4::CanonicalUri(std::string_view path) {
    return UriEncode(NormalizePath(path), true);
}

// "b=2&a&&b=1" becomes "a=&b=1&b=2": empty pieces are dropped, a name without '=' gets an empty
// value, and repeated names are ordered by value.
std::string SignatureV4::CanonicalQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) {
            end = query.size();
        }
        const std::string_view pair = query.substr(start, end - start);
        if (!pair.empty()) {
            const size_t equals = pair.find('=');
            const std::string_view name = pair.substr(0, equals);
            const std::string_view value =
                equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
            // Decoded first, so that a parameter sent encoded or not is signed the same.
            pairs.emplace_back(UriEncode(PercentDecode(name), false), UriEncode(PercentDecode(value), false));
        }
        start = end + 1;
    }
    // Sorted after encoding because the order is that of the encoded bytes: ':' comes after '1' as
    // a raw byte, but as "%3A" it comes before it.
    std::sort(pairs.begin(), pairs.end());
    std::string canonical;
    for (const auto& [name, value] : pairs) {
        if (!canonical.empty()) {
            canonical += '&';
        }
        canonical += name + "=" + value;
    }
    return canonical;
}

std::string SignatureV4::TrimHeaderValue(std::string_view value) {
    std::string trimmed;
    bool blank = false;
    for (const char character : value) {
        if (character == ' ' || character == '\t' || character == '\r' || character == '\n') {
            // A blank is only remembered here and written when a further character follows, so
            // trailing blanks vanish and a run of them yields one space.
            blank = true;
            continue;
        }
        if (blank && !trimmed.empty()) {
            trimmed += ' ';
        }
        blank = false;
        trimmed += character;
    }
    return trimmed;
}

// Expects names already in lower case, since they are compared with lowered field names. Fields
// "X-A: 1" and "x-a:  2 " give "x-a:1,2" in the order they were sent; a name the input lacks still
// gives a line with an empty value.
std::string SignatureV4::CanonicalHeaders(const SigningInput& input, const std::vector<std::string>& names) {
    std::string canonical;
    for (const auto& name : names) {
        std::string joined;
        bool first = true;
        for (const auto& [fieldName, value] : input.headers) {
            if (Lowered(fieldName) == name) {
                if (!first) {
                    joined += ',';
                }
                joined += TrimHeaderValue(value);
                first = false;
            }
        }
        canonical += name + ":" + joined + "\n";
    }
    return canonical;
}

std::vector<std::string> SignatureV4::SignableHeaderNames(const SigningInput& input) {
    static constexpr std::array<std::string_view, 12> kUnsigned = {
        "authorization", "connection",          "expect",
        "keep-alive",    "proxy-authorization", "te",
        "trailer",       "transfer-encoding",   "upgrade",
        "user-agent",    "x-amzn-trace-id",     "content-length",
    };
    std::vector<std::string> names;
    for (const auto& [name, value] : input.headers) {
        std::string lowered = Lowered(name);
        if (std::find(kUnsigned.begin(), kUnsigned.end(), lowered) == kUnsigned.end()) {
            names.push_back(std::move(lowered));
        }
    }
    std::sort(names.begin(), names.end());
    // Removes adjacent duplicates only, so it relies on the sort before it.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

SignedParts SignatureV4::Sign(const SigningInput& input, const std::vector<std::string>& signedHeaderNames,
                              std::string_view accessKeyId, std::string_view secretKey,
                              const SigningScope& scope) {
    std::vector<std::string> names;
    names.reserve(signedHeaderNames.size());
    for (const auto& name : signedHeaderNames) {
        names.push_back(Lowered(name));
    }
    // The names are normalized here whatever the caller passed, because the same list must shape
    // both the canonical headers and the signed header list, in the same order.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());

    SignedParts parts;
    for (const auto& name : names) {
        if (!parts.signedHeaders.empty()) {
            parts.signedHeaders += ';';
        }
        parts.signedHeaders += name;
    }
    std::string method = input.method;
    std::transform(method.begin(), method.end(), method.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Each canonical header line already ends in a newline, so the one in the format after them
    // produces the blank line that separates headers from the signed names. The body enters only
    // as its hash.
    parts.canonicalRequest =
        fmt::format("{}\n{}\n{}\n{}\n{}\n{}", method, CanonicalUri(input.path), CanonicalQuery(input.query),
                    CanonicalHeaders(input, names), parts.signedHeaders, Sha256Hex(input.body));
    const std::string credentialScope = scope.CredentialScope();
    parts.stringToSign = fmt::format("{}\n{}\n{}\n{}", kAlgorithm, scope.amzDate, credentialScope,
                                     Sha256Hex(parts.canonicalRequest));
    parts.signature = Hex(HmacSha256(SigningKey(secretKey, scope), parts.stringToSign));
    parts.authorization = fmt::format("{} Credential={}/{}, SignedHeaders={}, Signature={}", kAlgorithm,
                                      accessKeyId, credentialScope, parts.signedHeaders, parts.signature);
    return parts;
}

// A chain of four MACs, each keyed with the raw bytes of the one before; feeding hex in between
// would give a different key. The result depends only on the secret, day, region and service, not
// on the request.
std::string SignatureV4::SigningKey(std::string_view secretKey, const SigningScope& scope) {
    const std::string date = HmacSha256("AWS4" + std::string(secretKey), scope.amzDate.substr(0, 8));
    const std::string region = HmacSha256(date, scope.region);
    const std::string service = HmacSha256(region, scope.service);
    return HmacSha256(service, "aws4_request");
}

std::string SignatureV4::Sha256Hex(std::string_view data) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    unsigned int length = 0;
    // Falls back to the built-in SHA-256 when the fetched one is null.
    EVP_Digest(data.data(), data.size(), digest.data(), &length, Sha256() ? Sha256() : EVP_sha256(), nullptr);
    return Hex(std::string_view(reinterpret_cast<const char*>(digest.data()), length));
}

std::string SignatureV4::HmacSha256(std::string_view key, std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // Works on a private copy, as keying the shared template would let concurrent calls disturb
    // each other. The copy is freed whether or not the steps succeed, and a failed step falls
    // through to the one-shot form below.
    if (EVP_MAC_CTX* context = HmacSha256Template() ? EVP_MAC_CTX_dup(HmacSha256Template()) : nullptr) {
        size_t length = 0;
        const bool made = EVP_MAC_init(context, reinterpret_cast<const unsigned char*>(key.data()),
                                       key.size(), nullptr) == 1 &&
                          EVP_MAC_update(context, bytes, data.size()) == 1 &&
                          EVP_MAC_final(context, mac.data(), &length, mac.size()) == 1;
        EVP_MAC_CTX_free(context);
        if (made) {
            return std::string(reinterpret_cast<const char*>(mac.data()), length);
        }
    }
    // Without the shared context, the library's one-shot form.
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytes, data.size(), mac.data(), &length);
    return std::string(reinterpret_cast<const char*>(mac.data()), length);
}

std::string SignatureV4::Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char character : bytes) {
        const auto byte = static_cast<unsigned char>(character);
        // High half first: 0xAF gives "a", then "f".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    return hex;
}

bool SignatureV4::ConstantTimeEquals(std::string_view left, std::string_view right) {
    // The sizes are compared first because the memory comparison reads the same number of bytes
    // from both sides. Only the contents are compared in constant time; differing lengths return
    // at once.
    return left.size() == right.size() && CRYPTO_memcmp(left.data(), right.data(), left.size()) == 0;
}

}  // namespace platform::cloud
