#include "server/http/JsonInput.h"

#include <fmt/format.h>

namespace server {
namespace {

// The library's own DOM builder, with the depth and the values counted on the way in: parsing stops
// at the first value opened too deep or one too many, so nothing past it is read or built.
class LimitedBuilder {
  public:
    using Json = nlohmann::json;
    using Builder = nlohmann::detail::json_sax_dom_parser<Json>;

    LimitedBuilder(Json& result, size_t maximumDepth, size_t maximumValues)
        : builder_(result, false), maximumDepth_(maximumDepth), maximumValues_(maximumValues) {}

    bool null() { return Count() && builder_.null(); }
    bool boolean(bool value) { return Count() && builder_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return Count() && builder_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Count() && builder_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return Count() && builder_.number_float(value, text);
    }
    bool string(Json::string_t& value) { return Count() && builder_.string(value); }
    bool binary(Json::binary_t& value) { return Count() && builder_.binary(value); }
    bool key(Json::string_t& value) { return builder_.key(value); }
    bool start_object(std::size_t size) { return Open() && builder_.start_object(size); }
    bool end_object() {
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t size) { return Open() && builder_.start_array(size); }
    bool end_array() {
        --depth_;
        return builder_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        error_ = error.what();
        return false;
    }

    const std::string& error() const { return error_; }

  private:
    bool Count() {
        if (++values_ > maximumValues_) {
            error_ = fmt::format("the JSON has over {} values", maximumValues_);
            return false;
        }
        return true;
    }
    bool Open() {
        if (!Count()) {
            return false;
        }
        if (++depth_ > maximumDepth_) {
            error_ = fmt::format("the JSON is nested deeper than {} levels", maximumDepth_);
            return false;
        }
        return true;
    }

    Builder builder_;
    size_t maximumDepth_;
    size_t maximumValues_;
    size_t depth_ = 0;
    size_t values_ = 0;
    std::string error_;
};

}  // namespace

platform::Result<nlohmann::json> ParseJsonInput(std::string_view text, size_t maximumDepth,
                                                size_t maximumValues) {
    nlohmann::json result;
    LimitedBuilder builder(result, maximumDepth, maximumValues);
    if (!nlohmann::json::sax_parse(text, &builder) || !builder.error().empty()) {
        return platform::Error{builder.error().empty() ? "the JSON is not complete" : builder.error()};
    }
    return result;
}

std::string DumpJson(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace server
