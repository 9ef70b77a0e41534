#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace server {

// Reads a function's payload field by field. Every refusal is a FunctionFailure of type
// InvalidPayload naming the field and what was wrong with it ("'winType' must be a whole number,
// not text"). A null counts as missing: the client's general JSON writer writes unset values as null.
class Payload {
  public:
    // Refuses anything but a JSON object.
    explicit Payload(const nlohmann::json& body);

    // Text; refused when missing, of another type, or (unless allowed) empty.
    std::string Text(const char* field, bool allowEmpty = false) const;
    std::optional<std::string> OptionalText(const char* field) const;
    // A whole number within the bounds.
    int64_t Whole(const char* field, int64_t minimum, int64_t maximum) const;
    bool Flag(const char* field) const;
    bool OptionalFlag(const char* field, bool fallback) const;
    // A number written as text ("12.5"), as the client sends amounts.
    double NumberText(const char* field) const;
    const nlohmann::json& List(const char* field) const;

    const nlohmann::json& body() const { return body_; }

    // "text", "a number", "a list", ... for messages.
    static const char* Describe(const nlohmann::json& value);

  private:
    const nlohmann::json* Present(const char* field) const;
    const nlohmann::json& Required(const char* field) const;

    const nlohmann::json& body_;
};

}  // namespace server
