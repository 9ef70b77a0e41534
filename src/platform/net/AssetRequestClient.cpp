/*
 * Answers asset URLs from files on disk, in the form of HTTP responses. StartRequest registers the
 * completion under an id and posts a task to the main thread queue; when the task runs, it checks
 * that the id is still registered, lets Serve turn the URL into a file and a response, and
 * delivers that by id. UrlFor and PercentDecode are opposites, so a name survives the trip through
 * a URL.
 */
#include "platform/net/AssetRequestClient.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "platform/log/Log.h"

namespace platform::net {

namespace {

constexpr std::string_view kUrlPrefix = "asset:///";

// Touches A to Z only, so the result does not depend on the locale and bytes of UTF-8 sequences
// pass unchanged.
char LowerAscii(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

// The size test has to come first, because std::equal reads as many characters from the text as
// the prefix has.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char left, char right) { return LowerAscii(left) == LowerAscii(right); });
}

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    const char lower = LowerAscii(digit);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// "a%20b" gives "a b": 2 * 16 + 0 is 32, the space. A "%" without two hex digits after it, as in
// "ab%4", makes the whole text fail instead of passing through.
std::optional<std::string> PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '%') {
            decoded += text[index];
            continue;
        }
        const int high = index + 2 < text.size() ? HexValue(text[index + 1]) : -1;
        const int low = index + 2 < text.size() ? HexValue(text[index + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own increment steps past the percent sign.
        index += 2;
    }
    return decoded;
}

HttpResponse Refusal(int statusCode, std::string detail) {
    HttpResponse response;
    response.statusCode = statusCode;
    // The detail rides in the status line as well as the body, so the request's error text names the
    // file and the reason without the caller reading the body.
    response.reason = fmt::format("{}: {}", StandardReasonPhrase(statusCode), detail);
    response.headers.Set("Content-Type", "text/plain; charset=utf-8");
    // Moved last, since the reason above is formatted from the same text.
    response.body = std::move(detail);
    return response;
}

HttpResponse Serve(const AppPaths& paths, const HttpRequest& request) {
    if (request.method != HttpMethod::Get) {
        HttpResponse refusal = Refusal(
            405, fmt::format("assets are read-only; {} is not allowed", HttpMethodName(request.method)));
        refusal.headers.Set("Allow", "GET");
        return refusal;
    }
    if (!StartsWithIgnoringCase(request.url, kUrlPrefix)) {
        return Refusal(400, fmt::format("\"{}\" is not an asset address (asset:///name)", request.url));
    }
    std::string_view encoded = std::string_view(request.url).substr(kUrlPrefix.size());
    // Cut before decoding, so that an escaped "%3F" stays a question mark within the name instead
    // of starting a query.
    encoded = encoded.substr(0, encoded.find_first_of("?#"));
    const std::optional<std::string> name = PercentDecode(encoded);
    if (!name) {
        return Refusal(400, fmt::format("\"{}\" has a broken percent escape", request.url));
    }
    // Gets the decoded name, so the folder's rules judge the real characters however the URL
    // spelled them.
    Result<std::filesystem::path> file = paths.ResolveAssetFile(*name);
    if (!file) {
        return Refusal(400, file.error().message);
    }

    std::error_code error;
    // A folder counts as missing too, and with the error code overload a failed lookup ends as a
    // 404, not an exception.
    if (!std::filesystem::is_regular_file(*file, error)) {
        return Refusal(404, fmt::format("no asset \"{}\" in the assets folder", *name));
    }
    std::ifstream input(*file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    // An empty file and one that did not open both give no bytes; is_open tells them apart, so an
    // empty asset is still a 200.
    if (!input.is_open() || input.bad()) {
        return Refusal(500, fmt::format("asset \"{}\" could not be read", *name));
    }
    HttpResponse response;
    response.statusCode = 200;
    response.reason = "OK";
    response.headers.Set("Content-Length", std::to_string(bytes.size()));
    response.body = std::move(bytes);
    return response;
}

}  // namespace

AssetRequestClient::AssetRequestClient(AppPaths paths, MainThreadQueue& mainThread)
    : paths_(std::move(paths)),
      mainThread_(mainThread),
      completions_(std::make_shared<HttpCompletionRegistry>()) {}

// Answers still in the queue find the registry gone and call nothing.
AssetRequestClient::~AssetRequestClient() = default;

HttpRequestHandle AssetRequestClient::StartRequest(HttpRequest request, HttpCompletion completion) {
    const HttpCompletionRegistry::Id id = completions_->Add(std::move(completion));
    std::weak_ptr<HttpCompletionRegistry> registry = completions_;
    // Captures copies and a weak pointer but not the client itself, so the task can run after the
    // client is destroyed.
    mainThread_.Post([registry, id, paths = paths_, request = std::move(request)] {
        // A request cancelled before its turn reads nothing.
        if (auto owner = registry.lock(); !owner || !owner->Contains(id)) {
            return;
        }
        HttpResponse response = Serve(paths, request);
        if (!response.Succeeded()) {
            log::Debug("assets: {} -> {}", request.url, response.ErrorText());
        }
        // Already on the main thread, so the delivery is called right here instead of being posted
        // again.
        HttpCompletionRegistry::Delivery(registry, id, std::move(response))();
    });
    // Removing the id is all a cancel needs: the posted task no longer finds it and returns before
    // reading the file.
    return HttpRequestHandle([registry, id] {
        if (auto owner = registry.lock()) {
            owner->Remove(id);
        }
    });
}

std::string AssetRequestClient::UrlFor(std::string_view relativeName) {
    std::string url(kUrlPrefix);
    for (char character : relativeName) {
        // Unsigned, so that a byte such as 0xC3 prints as "%C3" and not as a negative number.
        const auto byte = static_cast<unsigned char>(character);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                           byte == '~' || byte == '/';
        if (plain) {
            url += character;
        } else {
            url += fmt::format("%{:02X}", byte);
        }
    }
    return url;
}

bool AssetRequestClient::IsAssetUrl(std::string_view url) {
    return StartsWithIgnoringCase(url, std::string(kScheme) + ":");
}

}  // namespace platform::net
