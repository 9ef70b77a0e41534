/*
 * Times a full request signature and a lone HMAC-SHA256 on fixed inputs, so that results from
 * different runs can be compared.
 */
#include <string>

#include <benchmark/benchmark.h>

#include "platform/cloud/SignatureV4.h"

namespace {

using platform::cloud::SignatureV4;

// A claim as the game signs it: what the client does for each call and the server again to check it.
void BM_SignatureV4SignClaim(benchmark::State& state) {
    platform::cloud::SigningInput input;
    input.method = "POST";
    input.path = "/2015-03-31/functions/Korvane-ClaimRewards/invocations";
    input.headers = {{"Host", "127.0.0.1:8123"},
                     {"Content-Type", "application/json"},
                     {"X-Amz-Date", "20270103T034500Z"},
                     {"X-Amz-Invocation-Type", "RequestResponse"},
                     {"X-Amz-Security-Token", std::string(180, 't')}};
    input.body = R"({"FBid":"2c0f6b0e8d4a4c7e9b1a3f5d7e9c1b3a","machineName":"Diamond Mine",)"
                 R"("machineSpinNumber":3,"winType":1,"amount":"25"})";
    // Chosen once, outside the timed loop, so the figure leaves out header selection.
    const auto names = SignatureV4::SignableHeaderNames(input);
    for (auto _ : state) {
        // The secret string is built on each pass, so its construction counts in the measured
        // time.
        auto parts =
            SignatureV4::Sign(input, names, "ASIAEXAMPLEKEY00", std::string(43, 's'),
                              {.region = "eu-west-2", .service = "lambda", .amzDate = "20270103T034500Z"});
        // Without this the optimizer could drop the unused result and the work behind it.
        benchmark::DoNotOptimize(parts.signature);
    }
}
BENCHMARK(BM_SignatureV4SignClaim);

void BM_HmacSha256(benchmark::State& state) {
    const std::string key(32, 'k');
    // The 32-byte key is under SHA-256's 64-byte block, so HMAC pads it rather than hashing it
    // first.
    const std::string data(64, 'd');
    for (auto _ : state) {
        benchmark::DoNotOptimize(SignatureV4::HmacSha256(key, data));
    }
}
BENCHMARK(BM_HmacSha256);

}  // namespace
