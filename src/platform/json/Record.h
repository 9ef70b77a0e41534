#pragma once

#include <string_view>
#include <tuple>

// A record is a plain struct that lists its JSON fields once, inside its own body:
//
//     struct Currency {
//         std::string name;
//         std::string symbol;
//         TARROWIN_JSON_FIELDS(Currency, name, symbol)
//     };
//
// The JSON member names are the member names, and the list order is the order in which the writers put
// them, so list the fields in declaration order. Derived values that only the general writer shows
// (read-only accessors, never read back) are listed the same way with TARROWIN_JSON_PROPERTIES.
//
// Supported member types: bool, integers, enums (written as their integer), float, double,
// std::string, other records, std::vector and std::map<std::string, T> of any of these, and
// std::optional / std::shared_ptr of any of these for values that may be absent (null). A text that
// code may leave unset is a std::optional<std::string>: the compact writer shows it as "", the general
// writer as null; a plain std::string is always set.

namespace platform::json {

template <typename Owner, typename Member>
struct Field {
    std::string_view name;
    Member Owner::*pointer;
};

template <typename Owner, typename Getter>
struct Property {
    std::string_view name;
    Getter getter;
};

template <typename Owner, typename Member>
constexpr Field<Owner, Member> MakeField(std::string_view name, Member Owner::*pointer) {
    return {name, pointer};
}

template <typename Owner, typename Getter>
constexpr Property<Owner, Getter> MakeProperty(std::string_view name, Getter getter) {
    return {name, getter};
}

template <typename T>
concept Record = requires {
    T::JsonFields();
};

template <typename T>
concept RecordWithProperties = Record<T> && requires {
    T::JsonProperties();
};

}  // namespace platform::json

// A bounded preprocessor loop (up to 256 entries): each pass of the expansion macros rescans the list
// once, and every step defers the next one by a pass.
#define TARROWIN_JSON_PARENS ()
#define TARROWIN_JSON_EXPAND(...) \
    TARROWIN_JSON_EXPAND3(TARROWIN_JSON_EXPAND3(TARROWIN_JSON_EXPAND3(TARROWIN_JSON_EXPAND3(__VA_ARGS__))))
#define TARROWIN_JSON_EXPAND3(...) \
    TARROWIN_JSON_EXPAND2(TARROWIN_JSON_EXPAND2(TARROWIN_JSON_EXPAND2(TARROWIN_JSON_EXPAND2(__VA_ARGS__))))
#define TARROWIN_JSON_EXPAND2(...) \
    TARROWIN_JSON_EXPAND1(TARROWIN_JSON_EXPAND1(TARROWIN_JSON_EXPAND1(TARROWIN_JSON_EXPAND1(__VA_ARGS__))))
#define TARROWIN_JSON_EXPAND1(...) __VA_ARGS__

#define TARROWIN_JSON_FOR_EACH(entry, Type, ...) \
    __VA_OPT__(TARROWIN_JSON_EXPAND(TARROWIN_JSON_FOR_EACH_STEP(entry, Type, __VA_ARGS__)))
#define TARROWIN_JSON_FOR_EACH_STEP(entry, Type, first, ...) \
    entry(Type, first)                                       \
        __VA_OPT__(, TARROWIN_JSON_FOR_EACH_AGAIN TARROWIN_JSON_PARENS(entry, Type, __VA_ARGS__))
#define TARROWIN_JSON_FOR_EACH_AGAIN() TARROWIN_JSON_FOR_EACH_STEP

#define TARROWIN_JSON_FIELD_ENTRY(Type, member) ::platform::json::MakeField(#member, &Type::member)
#define TARROWIN_JSON_PROPERTY_ENTRY(Type, getter) \
    ::platform::json::MakeProperty<Type>(#getter, &Type::getter)

#define TARROWIN_JSON_FIELDS(Type, ...)                                                               \
    static constexpr auto JsonFields() {                                                              \
        return std::make_tuple(TARROWIN_JSON_FOR_EACH(TARROWIN_JSON_FIELD_ENTRY, Type, __VA_ARGS__)); \
    }

#define TARROWIN_JSON_PROPERTIES(Type, ...)                                                              \
    static constexpr auto JsonProperties() {                                                             \
        return std::make_tuple(TARROWIN_JSON_FOR_EACH(TARROWIN_JSON_PROPERTY_ENTRY, Type, __VA_ARGS__)); \
    }
