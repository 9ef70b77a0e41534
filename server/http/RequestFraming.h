#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

// Where one HTTP/1.1 request ends in the bytes read so far, judged before any of it is handed to a
// worker: a request is served only once its head and body have arrived, so a client that sends
// slowly costs a buffer, not a thread.
struct RequestFraming {
    static constexpr size_t kMaximumLineBytes = 8192;
    static constexpr size_t kMaximumHeadBytes = 65536;
    static constexpr size_t kMaximumHeaderCount = 100;

    enum class State {
        // More bytes are needed.
        Incomplete,
        // The whole request, its head and its body (by Content-Length or in chunks), is `length` bytes.
        Complete,
        // The request cannot be served: answer `status` with `message`, then close.
        Fault,
    };

    State state = State::Incomplete;
    size_t length = 0;
    int status = 0;
    std::string message;
    // From the request line once it is complete, so that a refusal can answer in the address's shape.
    std::string method;
    std::string target;
    // Once the head is complete: its length and the body's Content-Length (a complete chunked
    // body's length, once complete).
    size_t headLength = 0;
    size_t contentLength = 0;
    bool chunked = false;
    // The head asks for "100 Continue" before its body.
    bool expectsContinue = false;

    static RequestFraming Examine(std::string_view buffered, size_t maximumBodyBytes);
};

}  // namespace server
