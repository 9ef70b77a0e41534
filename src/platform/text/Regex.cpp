/*
 * Wraps the PCRE2 library: Compile turns a pattern into a Compiled record, and IsMatch and Match
 * both go through Run to search a text with it. The record is held through a pointer to const and
 * carries the limits for its searches, while each Run that gets past the length check allocates
 * its own match data. A pattern that does not compile comes back as an Error; a search that breaks
 * a limit or fails is logged and reported as no match.
 */
#include "platform/text/Regex.h"

// Has to stand before the include: it makes the plain pcre2_ names mean the 8-bit library, so
// lengths and offsets here count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>

#include "platform/log/Log.h"

namespace platform {
namespace {

std::string ErrorMessage(int code) {
    std::array<PCRE2_UCHAR, 256> buffer{};
    int length = pcre2_get_error_message(code, buffer.data(), buffer.size());
    if (length < 0) {
        return "error " + std::to_string(code);
    }
    return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(length));
}

// A pattern can be long; a warning names enough of it to find the caller.
std::string_view Excerpt(std::string_view pattern) {
    constexpr size_t kLength = 48;
    return pattern.substr(0, kLength);
}

uint32_t CompileFlags(const Regex::Options& options) {
    uint32_t flags = 0;
    if (options.caseless) {
        flags |= PCRE2_CASELESS;
    }
    if (options.unicode) {
        // UTF makes the matcher read pattern and text as UTF-8 and check the text, so invalid
        // bytes end in an error result in Run. UCP makes classes such as \w and \d go by Unicode
        // properties.
        flags |= PCRE2_UTF | PCRE2_UCP;
    }
    if (options.multiline) {
        flags |= PCRE2_MULTILINE;
    }
    if (options.dotAll) {
        flags |= PCRE2_DOTALL;
    }
    if (options.extended) {
        flags |= PCRE2_EXTENDED;
    }
    return flags;
}

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchContextDeleter {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

}  // namespace

struct Regex::Compiled {
    std::string pattern;
    std::unique_ptr<pcre2_code, CodeDeleter> code;
    std::unique_ptr<pcre2_match_context, MatchContextDeleter> matchContext;
    size_t textBytes = 0;
    // The whole match is not counted: a pattern with two groups has 2 here, and its Captures get
    // three entries.
    size_t groupCount = 0;
};

// An index past the end gives an empty view, and so does a group that matched an empty piece of
// text; `matched` is set for the latter.
std::string_view Regex::Captures::Text(size_t index) const {
    if (index >= groups.size()) {
        return {};
    }
    return groups[index].text;
}

Regex::Regex(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}

Result<Regex> Regex::Compile(std::string_view pattern) {
    return Compile(pattern, Options{}, Limits{});
}

Result<Regex> Regex::Compile(std::string_view pattern, Options options) {
    return Compile(pattern, options, Limits{});
}

Result<Regex> Regex::Compile(std::string_view pattern, Options options, Limits limits) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     CompileFlags(options), &errorCode, &errorOffset, nullptr);
    if (code == nullptr) {
        return Error{"regular expression error at offset " + std::to_string(errorOffset) + ": " +
                     ErrorMessage(errorCode)};
    }

    auto compiled = std::make_shared<Compiled>();
    compiled->pattern = std::string(pattern);
    // The record owns the code from here on, so the early return below frees it.
    compiled->code.reset(code);

    uint32_t captureCount = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captureCount);
    compiled->groupCount = captureCount;

    compiled->matchContext.reset(pcre2_match_context_create(nullptr));
    if (!compiled->matchContext) {
        return Error{"regular expression error: out of memory for the match context"};
    }
    pcre2_set_match_limit(compiled->matchContext.get(), limits.match);
    pcre2_set_depth_limit(compiled->matchContext.get(), limits.depth);
    pcre2_set_heap_limit(compiled->matchContext.get(), limits.heapKibibytes);
    compiled->textBytes = limits.textBytes;

    return Regex(std::move(compiled));
}

bool Regex::IsMatch(std::string_view text) const {
    return Run(text, nullptr);
}

std::optional<Regex::Captures> Regex::Match(std::string_view text) const {
    Captures captures;
    if (!Run(text, &captures)) {
        return std::nullopt;
    }
    return captures;
}

const std::string& Regex::Pattern() const {
    return compiled_->pattern;
}

size_t Regex::GroupCount() const {
    return compiled_->groupCount;
}

std::optional<size_t> Regex::GroupIndex(std::string_view name) const {
    std::string terminated(name);
    // The lookup needs a name that ends in a zero byte, which a string_view does not promise,
    // hence the copy. The result is negative for a name the pattern lacks and for one that several
    // groups share.
    int number = pcre2_substring_number_from_name(compiled_->code.get(),
                                                  reinterpret_cast<PCRE2_SPTR>(terminated.c_str()));
    if (number < 0) {
        return std::nullopt;
    }
    return static_cast<size_t>(number);
}

bool Regex::Run(std::string_view text, Captures* captures) const {
    if (text.size() > compiled_->textBytes) {
        log::Warning("regex: no match for a text of {} bytes against \"{}\": longer than the limit of {}",
                     text.size(), Excerpt(compiled_->pattern), compiled_->textBytes);
        return false;
    }
    // Sized from the pattern, so there is room for the offsets of every group and a successful
    // match does not return 0, the library's sign for too little room.
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(compiled_->code.get(), nullptr));
    if (!data) {
        log::Warning("regex: out of memory for a match of \"{}\"", Excerpt(compiled_->pattern));
        return false;
    }

    // An empty view may carry no pointer, which the matcher refuses even for a length of zero.
    static constexpr char kEmpty[] = "";
    const char* subject = text.empty() ? kEmpty : text.data();
    int result = pcre2_match(compiled_->code.get(), reinterpret_cast<PCRE2_SPTR>(subject), text.size(), 0, 0,
                             data.get(), compiled_->matchContext.get());

    // An ordinary miss is told apart first so that it stays out of the log.
    if (result == PCRE2_ERROR_NOMATCH) {
        return false;
    }
    if (result < 0) {
        // Limits and invalid UTF-8 come from the text, not from a fault in the program: the caller
        // sees an ordinary "no match", and the log says why.
        log::Warning("regex: no match for a text of {} bytes against \"{}\": {}", text.size(),
                     Excerpt(compiled_->pattern), ErrorMessage(result));
        return false;
    }

    if (captures != nullptr) {
        const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
        // Every group gets an entry, whatever the match reports. For "(a)|(b)|(c)" and the text
        // "b" the result is 3: group 1 is unset, group 2 holds "b", and group 3 lies beyond the
        // reported range and keeps its default entry.
        captures->groups.assign(compiled_->groupCount + 1, Group{});
        // A result of n means groups 0 to n - 1 may be set; the ones above took no part.
        size_t reported = static_cast<size_t>(result);
        for (size_t index = 0; index < reported && index < captures->groups.size(); ++index) {
            PCRE2_SIZE start = offsets[2 * index];
            PCRE2_SIZE end = offsets[2 * index + 1];
            // Where PCRE2 accepts \K in a lookahead, the start can lie after the end, and the
            // unsigned subtraction below would wrap.
            if (start == PCRE2_UNSET || end < start) {
                continue;
            }
            Group& group = captures->groups[index];
            group.matched = true;
            group.offset = start;
            group.text = std::string(text.substr(start, end - start));
        }
    }
    return true;
}

}  // namespace platform
