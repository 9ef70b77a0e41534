#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// One statement parameter, sent in PostgreSQL's text form apart from the statement's text (so no
// value ever becomes SQL). The server reads it as the type the statement puts there ($1 in
// `WHERE id = $1` takes the column's type; add a cast such as $1::bigint where nothing does).
class PgValue {
  public:
    PgValue(std::string_view text) : text_(std::string(text)) {}  // NOLINT(google-explicit-constructor)
    PgValue(const char* text) : text_(std::string(text)) {}       // NOLINT(google-explicit-constructor)
    PgValue(std::string text) : text_(std::move(text)) {}         // NOLINT(google-explicit-constructor)
    PgValue(int64_t number) : text_(std::to_string(number)) {}    // NOLINT(google-explicit-constructor)
    PgValue(int number) : text_(std::to_string(number)) {}        // NOLINT(google-explicit-constructor)
    PgValue(double number);                                       // NOLINT(google-explicit-constructor)
    PgValue(bool flag) : text_(flag ? "t" : "f") {}               // NOLINT(google-explicit-constructor)
    PgValue(std::nullopt_t) {}                                    // NOLINT(google-explicit-constructor)

    static PgValue Null() { return PgValue(std::nullopt); }

    // Null for SQL NULL.
    const char* Text() const { return text_ ? text_->c_str() : nullptr; }

  private:
    std::optional<std::string> text_;
};

}  // namespace server
