#pragma once

#include <string>
#include <string_view>

#include "wallet/CurrencyConroller.h"

namespace wallet {

// The chosen currency's symbol; nothing while the player has not chosen.
inline std::string ChosenSymbol() {
    return CurrencyConroller::currency ? CurrencyConroller::currency->symbol : std::string();
}

// `pattern` with every "{0}" replaced by `value`. Texts set with the screens are no format strings:
// a stray brace stays as it is.
inline std::string FillPlaceholder(std::string_view pattern, std::string_view value) {
    std::string filled;
    for (size_t at = 0; at < pattern.size();) {
        if (pattern.substr(at, 3) == "{0}") {
            filled += value;
            at += 3;
        } else {
            filled += pattern[at++];
        }
    }
    return filled;
}

}  // namespace wallet
