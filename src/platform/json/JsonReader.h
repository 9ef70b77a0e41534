#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace platform::json {

// Reads the leaves of a parsed JSON document into C++ values, strictly by JSON type, and keeps the
// path of the value being read so that a failure names the member it happened at
// ("state.machines[1].winType: expected a 32-bit integer, found a string").
//
// Each read returns false on failure after recording the message; callers stop and hand the false
// up, so the path is still the failing one when the message is made. Paths refer to names owned by
// the records and the document, which outlive the reader.
class JsonReader {
  public:
    // Parses a whole text. Malformed text (also empty text and trailing garbage) is an Error naming
    // the line and column.
    static Result<nlohmann::json> Parse(std::string_view text);

    void EnterMember(std::string_view name) { path_.push_back({name, kNoIndex}); }
    void EnterElement(size_t index) { path_.push_back({{}, index}); }
    void Leave() { path_.pop_back(); }

    bool ExpectObject(const nlohmann::json& value);
    bool ExpectArray(const nlohmann::json& value);

    bool ReadBool(const nlohmann::json& value, bool& out);
    bool ReadString(const nlohmann::json& value, std::string& out);
    // Integers accept integral numbers written with a fraction or exponent too (5.0, 1e3), within
    // [minimum, maximum]; `bits` names the type in the message.
    bool ReadSigned(const nlohmann::json& value, std::int64_t minimum, std::int64_t maximum, int bits,
                    std::int64_t& out);
    bool ReadUnsigned(const nlohmann::json& value, std::uint64_t maximum, int bits, std::uint64_t& out);
    // Any number, and the strings "NaN", "Infinity" and "-Infinity" that the writer uses for values
    // JSON cannot hold. A float reads to the float nearest to the text.
    bool ReadFloat(const nlohmann::json& value, float& out);
    bool ReadDouble(const nlohmann::json& value, double& out);

    Error TakeError() { return Error{std::move(error_)}; }

  private:
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);

    struct Step {
        std::string_view member;
        size_t index;
    };

    bool FailExpected(std::string_view expected, const nlohmann::json& found);
    bool Fail(std::string_view problem);
    std::string Where() const;

    std::vector<Step> path_;
    std::string error_;
};

}  // namespace platform::json
