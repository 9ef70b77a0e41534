#include "server/http/RequestFraming.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

namespace server {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

RequestFraming Fault(RequestFraming framing, int status, std::string message) {
    framing.state = RequestFraming::State::Fault;
    framing.status = status;
    framing.message = std::move(message);
    return framing;
}

// A header's name for a message: printable and short.
std::string Shown(std::string_view name) {
    std::string shown;
    for (const char c : name.substr(0, 64)) {
        shown += std::isprint(static_cast<unsigned char>(c)) != 0 ? c : '?';
    }
    return shown;
}

// The chunks of a chunked body, from the end of the head: complete once the last (empty) chunk and
// the trailer lines after it have arrived.
RequestFraming ExamineChunks(std::string_view buffered, RequestFraming framing, size_t maximumBodyBytes) {
    constexpr size_t kMaximumSizeLine = 1024;
    // The chunks are walked again as more arrive; a body of tiny chunks would make that costly.
    constexpr size_t kMaximumChunks = 16384;
    size_t position = framing.headLength;
    size_t body = 0;
    for (size_t chunks = 0;; ++chunks) {
        if (chunks > kMaximumChunks) {
            return Fault(std::move(framing), 400,
                         fmt::format("the chunked body has over {} chunks", kMaximumChunks));
        }
        const size_t lineEnd = buffered.find(kLineEnd, position);
        if (lineEnd == std::string_view::npos) {
            if (buffered.size() - position > kMaximumSizeLine) {
                return Fault(std::move(framing), 400, "a chunk size line is over 1024 bytes");
            }
            return framing;
        }
        const auto line = buffered.substr(position, lineEnd - position);
        // Chunk extensions (";name=value") are allowed and ignored.
        const auto sizeText = Trim(line.substr(0, line.find(';')));
        uint64_t size = 0;
        const auto [end, failure] =
            std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
        if (sizeText.empty() || failure != std::errc{} || end != sizeText.data() + sizeText.size()) {
            return Fault(std::move(framing), 400,
                         fmt::format("the chunk size '{}' is not a hexadecimal number", Shown(sizeText)));
        }
        if (size > maximumBodyBytes - body) {
            return Fault(std::move(framing), 413, fmt::format("the body is over {} bytes", maximumBodyBytes));
        }
        body += static_cast<size_t>(size);
        position = lineEnd + 2;
        if (size == 0) {
            break;
        }
        if (buffered.size() < position + size + 2) {
            return framing;
        }
        if (buffered.substr(position + size, 2) != kLineEnd) {
            return Fault(std::move(framing), 400, "a chunk is longer than its size says");
        }
        position += size + 2;
    }
    // Trailer lines, up to the empty one.
    for (;;) {
        const size_t lineEnd = buffered.find(kLineEnd, position);
        if (lineEnd == std::string_view::npos) {
            if (buffered.size() - framing.headLength - body > RequestFraming::kMaximumHeadBytes) {
                return Fault(std::move(framing), 431, "the chunked body's trailer is over 65536 bytes");
            }
            return framing;
        }
        const bool last = lineEnd == position;
        position = lineEnd + 2;
        if (last) {
            break;
        }
    }
    framing.state = RequestFraming::State::Complete;
    framing.length = position;
    framing.contentLength = body;
    return framing;
}

}  // namespace

RequestFraming RequestFraming::Examine(std::string_view buffered, size_t maximumBodyBytes) {
    RequestFraming framing;
    const size_t lineEnd = buffered.find(kLineEnd);
    if (lineEnd == std::string_view::npos) {
        if (buffered.size() > kMaximumLineBytes) {
            return Fault(std::move(framing), 414,
                         fmt::format("the request line is over {} bytes", kMaximumLineBytes));
        }
        return framing;
    }
    const std::string_view requestLine = buffered.substr(0, lineEnd);
    const size_t space = requestLine.find(' ');
    framing.method = std::string(requestLine.substr(0, space));
    if (space != std::string_view::npos) {
        const auto rest = requestLine.substr(space + 1);
        framing.target = std::string(rest.substr(0, rest.find(' ')));
    }
    if (lineEnd > kMaximumLineBytes) {
        return Fault(std::move(framing), 414,
                     fmt::format("the request line is over {} bytes", kMaximumLineBytes));
    }

    const size_t headEnd = buffered.find("\r\n\r\n", lineEnd);
    const std::string_view headers =
        buffered.substr(lineEnd + 2, headEnd == std::string_view::npos ? std::string_view::npos
                                                                       : headEnd + 2 - (lineEnd + 2));
    bool chunked = false;
    std::string_view transferEncoding;
    std::string_view contentLength;
    size_t count = 0;
    for (size_t start = 0; start < headers.size();) {
        const size_t end = headers.find(kLineEnd, start);
        const auto line =
            headers.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const auto name = line.substr(0, line.find(':'));
        if (line.size() > kMaximumLineBytes) {
            return Fault(std::move(framing), 431,
                         fmt::format("the header '{}' is over {} bytes", Shown(name), kMaximumLineBytes));
        }
        if (end == std::string_view::npos) {
            break;  // A line still arriving.
        }
        if (++count > kMaximumHeaderCount) {
            return Fault(std::move(framing), 431,
                         fmt::format("the request has over {} headers", kMaximumHeaderCount));
        }
        if (line.find(':') != std::string_view::npos) {
            const auto value = Trim(line.substr(name.size() + 1));
            if (SameWord(Trim(name), "Content-Length")) {
                if (!contentLength.empty() && contentLength != value) {
                    return Fault(std::move(framing), 400,
                                 "the request has two different Content-Length headers");
                }
                contentLength = value;
            } else if (SameWord(Trim(name), "Expect")) {
                framing.expectsContinue = SameWord(value, "100-continue");
            } else if (SameWord(Trim(name), "Transfer-Encoding")) {
                transferEncoding = value;
                chunked = SameWord(value, "chunked");
            }
        }
        start = end + 2;
    }
    if (headEnd == std::string_view::npos) {
        if (buffered.size() > kMaximumHeadBytes) {
            return Fault(std::move(framing), 431,
                         fmt::format("the request's head is over {} bytes", kMaximumHeadBytes));
        }
        return framing;
    }
    framing.headLength = headEnd + 4;
    if (framing.headLength > kMaximumHeadBytes) {
        return Fault(std::move(framing), 431,
                     fmt::format("the request's head is over {} bytes", kMaximumHeadBytes));
    }
    if (!transferEncoding.empty()) {
        if (!chunked) {
            return Fault(
                std::move(framing), 400,
                fmt::format("the Transfer-Encoding '{}' is not served; send chunked or a Content-Length",
                            Shown(transferEncoding)));
        }
        if (!contentLength.empty()) {
            return Fault(std::move(framing), 400, "the request has both a Content-Length and a chunked body");
        }
        framing.chunked = true;
        return ExamineChunks(buffered, std::move(framing), maximumBodyBytes);
    }
    if (!contentLength.empty()) {
        uint64_t length = 0;
        const auto [end, failure] =
            std::from_chars(contentLength.data(), contentLength.data() + contentLength.size(), length);
        if (failure != std::errc{} || end != contentLength.data() + contentLength.size()) {
            return Fault(
                std::move(framing), 400,
                fmt::format("the Content-Length '{}' is not a number of bytes", Shown(contentLength)));
        }
        if (length > maximumBodyBytes) {
            return Fault(std::move(framing), 413, fmt::format("the body is over {} bytes", maximumBodyBytes));
        }
        framing.contentLength = static_cast<size_t>(length);
    }
    if (buffered.size() < framing.headLength + framing.contentLength) {
        return framing;
    }
    framing.state = State::Complete;
    framing.length = framing.headLength + framing.contentLength;
    return framing;
}

}  // namespace server
