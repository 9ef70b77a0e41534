#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform {

// A compiled regular expression (PCRE2, 8-bit code units). Compiled once, then matched any number of
// times; copies share the compiled code, which is immutable, so a copy is cheap and a Regex may be
// matched from several threads at once.
//
// Every match runs under the limits it was compiled with. Text that would make the matcher backtrack
// without end (a hostile address typed into a form) ends as "no match" with a warning in the log,
// so a text field can never hang the frame loop.
class Regex {
  public:
    struct Options {
        bool caseless = false;
        // Reads pattern and text as UTF-8 and gives \w, \d, \b and the POSIX classes their Unicode
        // meaning; text that is not valid UTF-8 does not match.
        bool unicode = false;
        // ^ and $ also match at line breaks inside the text.
        bool multiline = false;
        // . also matches a line break.
        bool dotAll = false;
        // White space and # comments in the pattern are ignored.
        bool extended = false;
    };

    // The defaults let any text a person types match in well under a millisecond and stop a
    // catastrophic backtrack after about a million steps, a few milliseconds of work.
    struct Limits {
        // Longer texts do not match at all. The match limit counts backtracking points, not the
        // characters a repeat scans again from each of them, so a pattern such as [-\w]*[a-z]*\.
        // costs time that grows with the square of the text however low the other limits are; only
        // the length bounds that.
        size_t textBytes = 8192;
        // How many times the matcher may try a new path, over the whole match.
        uint32_t match = 1'000'000;
        // How deeply backtracking points may nest (roughly the repetitions of a group in flight).
        uint32_t depth = 10'000;
        // Memory the matcher may use for its backtracking frames, in kibibytes.
        uint32_t heapKibibytes = 20'000;
    };

    struct Group {
        bool matched = false;  // false for a group that took no part in the match
        size_t offset = 0;     // in bytes from the start of the text
        std::string text;
    };

    // Group 0 is the whole match, then the capturing groups in the order of their opening brackets.
    struct Captures {
        std::vector<Group> groups;

        // The group's text; empty for an unmatched group or an index past the last group.
        std::string_view Text(size_t index) const;
    };

    // Fails with PCRE2's message and the offset in the pattern where it stopped.
    static Result<Regex> Compile(std::string_view pattern, Options options, Limits limits);
    static Result<Regex> Compile(std::string_view pattern, Options options);
    static Result<Regex> Compile(std::string_view pattern);

    // Searches the text for the first match (a pattern anchors itself with ^ and $ where it must).
    bool IsMatch(std::string_view text) const;
    std::optional<Captures> Match(std::string_view text) const;

    const std::string& Pattern() const;
    // Number of capturing groups, not counting the whole match.
    size_t GroupCount() const;
    // Index of a named group, (?<name>...), for Captures::groups.
    std::optional<size_t> GroupIndex(std::string_view name) const;

  private:
    struct Compiled;
    explicit Regex(std::shared_ptr<const Compiled> compiled);

    // Runs one match; true on a match, false on no match or on any matcher failure (logged).
    bool Run(std::string_view text, Captures* captures) const;

    std::shared_ptr<const Compiled> compiled_;
};

}  // namespace platform
