#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"
#include "platform/json/Record.h"

// Reading and writing records (see Record.h) as JSON.
//
// There are two writers because the game's payloads come in two forms:
// - the compact record writer: the fields of each record in list order and never a null; an absent
//   optional value is written as its type's default (an unset text as "", an absent record as the
//   record with its default fields, an absent list as []);
// - the general writer: the fields followed by the properties, with absent values written as null.
//
// The reader fills a default-constructed value: a missing member keeps its default, unknown members
// are skipped, and null empties a text, list, map or record and resets an optional. Anything else of
// the wrong JSON type, a number out of range for its field, or malformed text is an Error naming the
// member and the expected type. Nothing throws.

namespace platform::json {

enum class Style { Compact, General };

namespace detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsSharedPointer : std::false_type {};
template <typename T>
struct IsSharedPointer<std::shared_ptr<T>> : std::true_type {};

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename Allocator>
struct IsVector<std::vector<T, Allocator>> : std::true_type {};

template <typename T>
struct IsStringMap : std::false_type {};
template <typename T, typename Compare, typename Allocator>
struct IsStringMap<std::map<std::string, T, Compare, Allocator>> : std::true_type {};
template <typename T, typename Hash, typename Equal, typename Allocator>
struct IsStringMap<std::unordered_map<std::string, T, Hash, Equal, Allocator>> : std::true_type {};

template <typename T>
inline constexpr bool kUnsupported = false;

template <Record T>
inline constexpr auto kFieldsOf = T::JsonFields();

template <RecordWithProperties T>
inline constexpr auto kPropertiesOf = T::JsonProperties();

template <typename T>
void WriteValue(JsonWriter& writer, const T& value, Style style) {
    if constexpr (std::is_same_v<T, bool>) {
        writer.Bool(value);
    } else if constexpr (std::is_enum_v<T>) {
        WriteValue(writer, static_cast<std::underlying_type_t<T>>(value), style);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        writer.Signed(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        writer.Unsigned(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        writer.Float(value);
    } else if constexpr (std::is_same_v<T, double>) {
        writer.Double(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        writer.String(value);
    } else if constexpr (IsOptional<T>::value || IsSharedPointer<T>::value) {
        if (value) {
            WriteValue(writer, *value, style);
        } else if (style == Style::General) {
            writer.Null();
        } else {
            WriteValue(writer, std::remove_cvref_t<decltype(*value)>{}, style);
        }
    } else if constexpr (IsVector<T>::value) {
        writer.BeginArray();
        for (const auto& element : value) {
            // Spelled out so that std::vector<bool>'s proxies write as booleans.
            WriteValue<typename T::value_type>(writer, element, style);
        }
        writer.EndArray();
    } else if constexpr (IsStringMap<T>::value) {
        writer.BeginObject();
        for (const auto& [key, element] : value) {
            writer.Key(key);
            WriteValue(writer, element, style);
        }
        writer.EndObject();
    } else if constexpr (Record<T>) {
        writer.BeginObject();
        std::apply(
            [&](const auto&... field) {
                ((writer.Key(field.name), WriteValue(writer, value.*(field.pointer), style)), ...);
            },
            kFieldsOf<T>);
        if constexpr (RecordWithProperties<T>) {
            if (style == Style::General) {
                std::apply(
                    [&](const auto&... property) {
                        ((writer.Key(property.name),
                          WriteValue(writer, std::invoke(property.getter, value), style)),
                         ...);
                    },
                    kPropertiesOf<T>);
            }
        }
        writer.EndObject();
    } else {
        static_assert(kUnsupported<T>, "this type has no JSON form; give a record TARROWIN_JSON_FIELDS");
    }
}

template <typename T>
bool ReadValue(JsonReader& reader, const nlohmann::json& value, T& out);

template <typename T>
bool ReadMember(JsonReader& reader, const nlohmann::json& object, std::string_view name, T& out) {
    const auto found = object.find(name);
    if (found == object.end()) {
        return true;
    }
    reader.EnterMember(name);
    if (!ReadValue(reader, *found, out)) {
        return false;
    }
    reader.Leave();
    return true;
}

template <typename T>
bool ReadValue(JsonReader& reader, const nlohmann::json& value, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        return reader.ReadBool(value, out);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> number{};
        if (!ReadValue(reader, value, number)) {
            return false;
        }
        out = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        std::int64_t number = 0;
        if (!reader.ReadSigned(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                               std::numeric_limits<T>::digits + 1, number)) {
            return false;
        }
        out = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        std::uint64_t number = 0;
        if (!reader.ReadUnsigned(value, std::numeric_limits<T>::max(), std::numeric_limits<T>::digits,
                                 number)) {
            return false;
        }
        out = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_same_v<T, float>) {
        return reader.ReadFloat(value, out);
    } else if constexpr (std::is_same_v<T, double>) {
        return reader.ReadDouble(value, out);
    } else if constexpr (IsOptional<T>::value) {
        if (value.is_null()) {
            out.reset();
            return true;
        }
        if (!out) {
            out.emplace();
        }
        return ReadValue(reader, value, *out);
    } else if constexpr (IsSharedPointer<T>::value) {
        if (value.is_null()) {
            out.reset();
            return true;
        }
        // A fresh object: the old one may be shared with holders that must not see the new values.
        auto fresh = std::make_shared<typename T::element_type>();
        if (!ReadValue(reader, value, *fresh)) {
            return false;
        }
        out = std::move(fresh);
        return true;
    } else {
        if (value.is_null()) {
            out = T{};
            return true;
        }
        if constexpr (std::is_same_v<T, std::string>) {
            return reader.ReadString(value, out);
        } else if constexpr (IsVector<T>::value) {
            if (!reader.ExpectArray(value)) {
                return false;
            }
            out.clear();
            out.reserve(value.size());
            for (size_t index = 0; index < value.size(); ++index) {
                typename T::value_type element{};
                reader.EnterElement(index);
                if (!ReadValue(reader, value[index], element)) {
                    return false;
                }
                reader.Leave();
                out.push_back(std::move(element));
            }
            return true;
        } else if constexpr (IsStringMap<T>::value) {
            if (!reader.ExpectObject(value)) {
                return false;
            }
            out.clear();
            for (const auto& [key, member] : value.items()) {
                typename T::mapped_type element{};
                reader.EnterMember(key);
                if (!ReadValue(reader, member, element)) {
                    return false;
                }
                reader.Leave();
                out.insert_or_assign(key, std::move(element));
            }
            return true;
        } else if constexpr (Record<T>) {
            if (!reader.ExpectObject(value)) {
                return false;
            }
            return std::apply(
                [&](const auto&... field) {
                    return (ReadMember(reader, value, field.name, out.*(field.pointer)) && ...);
                },
                kFieldsOf<T>);
        } else {
            static_assert(kUnsupported<T>, "this type has no JSON form; give a record TARROWIN_JSON_FIELDS");
        }
    }
}

}  // namespace detail

// Reads an already parsed document. A document that is only null is no value: unlike a null member it
// is refused unless T is optional.
template <typename T>
Result<T> ReadDocument(const nlohmann::json& document) {
    T value{};
    JsonReader reader;
    if (document.is_null()) {
        // Numbers and booleans refuse null on their own.
        if constexpr (detail::IsVector<T>::value) {
            (void)reader.ExpectArray(document);
            return reader.TakeError();
        } else if constexpr (std::is_same_v<T, std::string>) {
            (void)reader.ReadString(document, value);
            return reader.TakeError();
        } else if constexpr (Record<T> || detail::IsStringMap<T>::value) {
            (void)reader.ExpectObject(document);
            return reader.TakeError();
        }
    }
    if (!detail::ReadValue(reader, document, value)) {
        return reader.TakeError();
    }
    return value;
}

template <typename T>
Result<T> Read(std::string_view text) {
    Result<nlohmann::json> document = JsonReader::Parse(text);
    if (!document) {
        return document.error();
    }
    return ReadDocument<T>(*document);
}

// The compact record writer.
template <typename T>
std::string WriteCompact(const T& value) {
    JsonWriter writer;
    detail::WriteValue(writer, value, Style::Compact);
    return writer.Take();
}

// The general writer.
template <typename T>
std::string WriteGeneral(const T& value) {
    JsonWriter writer;
    detail::WriteValue(writer, value, Style::General);
    return writer.Take();
}

}  // namespace platform::json
