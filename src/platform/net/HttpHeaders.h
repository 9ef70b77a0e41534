#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

// Header fields in the order they were added. Names compare without regard to ASCII case, as HTTP
// defines them; the spelling a field was added with is kept for sending and printing.
class HttpHeaders {
  public:
    using Field = std::pair<std::string, std::string>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields);

    // Keeps earlier fields of the same name (a response may repeat Set-Cookie, for example).
    void Add(std::string name, std::string value);
    // Replaces every field of that name with one.
    void Set(std::string name, std::string value);
    void Remove(std::string_view name);

    // The first field of that name.
    std::optional<std::string> Get(std::string_view name) const;
    bool Contains(std::string_view name) const;

    bool Empty() const { return fields_.empty(); }
    size_t Size() const { return fields_.size(); }
    std::vector<Field>::const_iterator begin() const { return fields_.begin(); }
    std::vector<Field>::const_iterator end() const { return fields_.end(); }

    static bool NamesEqual(std::string_view left, std::string_view right);

  private:
    std::vector<Field> fields_;
};

}  // namespace platform::net
