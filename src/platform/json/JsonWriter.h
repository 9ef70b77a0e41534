#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace platform::json {

// Builds compact JSON text (no spaces) value by value; the separators between members and elements
// are placed here, so callers only say what comes next.
//
// Numbers are written the way the game's runtime writes them: floats and doubles as the shortest text
// that reads back to the same value, with ".0" kept on whole numbers so that they stay visibly
// fractional; NaN and the infinities, which JSON has no number for, as the strings "NaN", "Infinity"
// and "-Infinity". Strings are escaped, and bytes that are not UTF-8 become U+FFFD so that the text
// always parses again.
class JsonWriter {
  public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The member name that the next value belongs to.
    void Key(std::string_view name);

    void Null();
    void Bool(bool value);
    void Signed(std::int64_t value);
    void Unsigned(std::uint64_t value);
    void Float(float value);
    void Double(double value);
    void String(std::string_view value);

    const std::string& text() const { return text_; }
    std::string Take() { return std::move(text_); }

  private:
    void BeforeValue();
    // Integers as they are; floating-point numbers as described above. Defined where it is used, in the
    // writer's own source.
    template <typename Number>
    void AppendNumber(Number value);
    void AppendEscaped(std::string_view value);

    std::string text_;
    // A value has just ended inside the current container, so the next member or element needs a comma.
    bool needsComma_ = false;
};

}  // namespace platform::json
