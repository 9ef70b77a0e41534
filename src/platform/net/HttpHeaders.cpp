/*
 * Stores fields in a vector and finds them by linear scan, with NamesEqual deciding each match for
 * lookup and removal alike.
 */
#include "platform/net/HttpHeaders.h"

#include <algorithm>

namespace platform::net {

namespace {

// Independent of the locale, unlike std::tolower; bytes outside A to Z pass unchanged.
char LowerAscii(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

}  // namespace

HttpHeaders::HttpHeaders(std::initializer_list<Field> fields) : fields_(fields) {}

void HttpHeaders::Add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::Set(std::string name, std::string value) {
    // Must precede the move, since it reads the name. The new field goes last: setting "a" to 3 in
    // [A: 1, B: 2] gives [B: 2, a: 3].
    Remove(name);
    Add(std::move(name), std::move(value));
}

void HttpHeaders::Remove(std::string_view name) {
    std::erase_if(fields_, [name](const Field& field) { return NamesEqual(field.first, name); });
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    auto found = std::find_if(fields_.begin(), fields_.end(),
                              [name](const Field& field) { return NamesEqual(field.first, name); });
    if (found == fields_.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool HttpHeaders::Contains(std::string_view name) const {
    return Get(name).has_value();
}

bool HttpHeaders::NamesEqual(std::string_view left, std::string_view right) {
    // Passing both end iterators makes unequal lengths compare false, so "Accept" does not match
    // "Accept-Encoding".
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

}  // namespace platform::net
