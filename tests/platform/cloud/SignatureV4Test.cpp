/*
 * Checks the request signer against two sources of truth: a folder of published cases and one
 * fixed function invocation. For the published cases, the helpers find each request file, parse
 * its text into a signing input, and compare the signer's three results with the expected files
 * beside it. The parser leaves paths, header values and bodies as written, so normalising them is
 * left to the signer under test. The invocation test builds its input by hand and pins hashes, the
 * signing key and signatures as literal values.
 */
#include "platform/cloud/SignatureV4.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform::cloud {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAccessKeyId = "AKIDEXAMPLE";
constexpr const char* kSecretKey = "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY";

// Binary mode keeps every byte, since the results are compared exactly. A file that can't be
// opened reads as an empty string, which then shows up as a failed comparison.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A suite request as written: the request line (whose path may hold a bare space), header lines
// "Name:value" with folded continuation lines, then an optional blank line and the body.
SigningInput ParseSuiteRequest(const std::string& text) {
    SigningInput input;
    size_t lineEnd = text.find('\n');
    const std::string requestLine = text.substr(0, lineEnd);
    const size_t methodEnd = requestLine.find(' ');
    // Searching from the end keeps spaces inside the path. For "GET /a b HTTP/1.1" the method ends
    // at 3 and the version starts at 8, so the target is the 4 characters "/a b".
    const size_t versionStart = requestLine.rfind(" HTTP/");
    input.method = requestLine.substr(0, methodEnd);
    const std::string target = requestLine.substr(methodEnd + 1, versionStart - methodEnd - 1);
    const size_t question = target.find('?');
    input.path = target.substr(0, question);
    // Without a '?' the position is npos, and npos + 1 wraps to 0, which would copy the whole
    // target into the query; hence the explicit test.
    input.query = question == std::string::npos ? "" : target.substr(question + 1);
    size_t position = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    while (position < text.size()) {
        lineEnd = text.find('\n', position);
        const std::string line =
            text.substr(position, lineEnd == std::string::npos ? std::string::npos : lineEnd - position);
        position = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        if (line.empty()) {
            // The body is taken in one piece, so line breaks and further blank lines inside it
            // survive.
            input.body = text.substr(position);
            break;
        }
        // A continuation needs an earlier header to extend. It is joined with its own leading
        // whitespace still in place, so the signer sees the extra spaces.
        if ((line[0] == ' ' || line[0] == '\t') && !input.headers.empty()) {
            input.headers.back().second += " " + line;
            continue;
        }
        const size_t colon = line.find(':');
        // Repeated names stay separate entries in the order written, and values are not trimmed.
        input.headers.emplace_back(line.substr(0, colon), line.substr(colon + 1));
    }
    return input;
}

struct SuiteCase {
    std::string name;
    fs::path folder;
};

// A missing folder gives an empty list instead of an exception from the iterator. Directory order
// is unspecified, so the cases are sorted by name to run in the same order everywhere.
std::vector<SuiteCase> SuiteCases() {
    std::vector<SuiteCase> cases;
    const fs::path root = TARROWIN_SIGV4_SUITE_DIR;
    if (!fs::is_directory(root)) {
        return cases;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".req") {
            cases.push_back({entry.path().stem().string(), entry.path().parent_path()});
        }
    }
    std::sort(cases.begin(), cases.end(),
              [](const SuiteCase& left, const SuiteCase& right) { return left.name < right.name; });
    return cases;
}

// Every case of the published suite: its canonical request, string to sign and Authorization header.
TEST(SignatureV4Test, PassesEveryCaseOfThePublishedSuite) {
    const auto cases = SuiteCases();
    // An empty or partial suite would otherwise pass, because the loop checks only what was found.
    ASSERT_EQ(cases.size(), 34u) << "the suite is read from " << TARROWIN_SIGV4_SUITE_DIR;
    for (const auto& suiteCase : cases) {
        SCOPED_TRACE(suiteCase.name);
        const auto file = [&](const char* extension) {
            return ReadFile(suiteCase.folder / (suiteCase.name + extension));
        };
        SigningInput input = ParseSuiteRequest(file(".req"));
        const std::string expectedCanonical = file(".creq");
        // A session token the request does not show is a credential the signer adds as a header.
        constexpr std::string_view kTokenLine = "\nx-amz-security-token:";
        // The leading newline and trailing colon match only the header line itself, not the
        // token's name in the list of signed headers.
        if (const size_t token = expectedCanonical.find(kTokenLine); token != std::string::npos) {
            const size_t start = token + kTokenLine.size();
            const std::string value =
                expectedCanonical.substr(start, expectedCanonical.find('\n', start) - start);
            bool present = false;
            for (const auto& header : input.headers) {
                present = present || header.first == "X-Amz-Security-Token";
            }
            // A request that already carries the token must not get it twice, as a second value
            // would change the canonical headers.
            if (!present) {
                input.headers.emplace_back("X-Amz-Security-Token", value);
            }
        }
        const SigningScope scope{.region = "us-east-1", .service = "service", .amzDate = "20150830T123600Z"};
        const SignedParts parts = SignatureV4::Sign(input, SignatureV4::SignableHeaderNames(input),
                                                    kAccessKeyId, kSecretKey, scope);
        // The checks follow the order of the calculation: each result feeds the next, so the first
        // mismatch shows the stage that went wrong.
        EXPECT_EQ(parts.canonicalRequest, expectedCanonical);
        EXPECT_EQ(parts.stringToSign, file(".sts"));
        EXPECT_EQ(parts.authorization, file(".authz"));
    }
}

// A function invocation: the name's ':' is encoded on the wire and once more in the canonical path,
// and the session token is signed. Signing the path encoded only once gives a signature the service
// refuses.
TEST(SignatureV4Test, InvocationPathIsEncodedTwiceAndTheTokenSigned) {
    SigningInput input;
    input.method = "POST";
    input.path = "/2015-03-31/functions/my-function%3Aprod/invocations";
    input.headers = {{"Host", "lambda.us-east-1.amazonaws.com"},
                     {"X-Amz-Invocation-Type", "RequestResponse"},
                     {"X-Amz-Date", "20150830T123600Z"},
                     {"X-Amz-Security-Token", "EXAMPLESESSIONTOKEN"}};
    input.body = R"({"hello":"world"})";
    const SigningScope scope{.region = "us-east-1", .service = "lambda", .amzDate = "20150830T123600Z"};
    const auto parts =
        SignatureV4::Sign(input, SignatureV4::SignableHeaderNames(input), kAccessKeyId, kSecretKey, scope);
    // The '%' of "%3A" is itself encoded as "%25", giving "%253A". The newlines on both sides pin
    // the complete path line.
    EXPECT_NE(parts.canonicalRequest.find("\n/2015-03-31/functions/my-function%253Aprod/invocations\n"),
              std::string::npos);
    EXPECT_EQ(SignatureV4::Sha256Hex(parts.canonicalRequest),
              "abdeb3266003042243c641dd611007d887c1214f7f33d317990615de073b9f7f");
    // The key depends on the secret and the scope alone, so a failure here is independent of how
    // the request was canonicalised.
    EXPECT_EQ(SignatureV4::Hex(SignatureV4::SigningKey(kSecretKey, scope)),
              "3106a83fe4d44212160af579a59cf1055851bea14b6ce0713413fb777d6ff7ed");
    EXPECT_EQ(parts.signature, "18381f010144bf07650f0be22079368dd9b9868265c31571e58bf63bf22d527f");

    // Nothing but the path changes, so the different signature comes from the encoding alone.
    input.path = "/2015-03-31/functions/my-function:prod/invocations";
    EXPECT_EQ(
        SignatureV4::Sign(input, SignatureV4::SignableHeaderNames(input), kAccessKeyId, kSecretKey, scope)
            .signature,
        "7c8d65980d81d14f1dbf6a1370e15c45b3c9274cfcf4ffe7c8bf96eb0b368953");
}

}  // namespace
}  // namespace platform::cloud
