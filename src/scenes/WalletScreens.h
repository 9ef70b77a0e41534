#pragma once

#include "app/values/ValueAssets.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "wallet/CurrencyAnimation.h"
#include "wallet/CurrencyConroller.h"

namespace scenes {

// The balances along the top of the game's screens (tokens, and money in the chosen currency) and,
// over them, the coin flight that pays wins into them.
struct WalletBar {
    platform::ui::Image* currencyIcon = nullptr;
    wallet::CurrencyAnimation* coinFlight = nullptr;
};
WalletBar BuildWalletBar(platform::World& world, platform::GameObject& canvas, app::ValueAssets& values);

// The currency choice: a layer of its own, so that it shows over the loading screen on a first start.
// `currencyIcon` always shows the chosen currency.
wallet::CurrencyConroller& BuildCurrencyChoice(platform::World& world, platform::GameObject& canvas,
                                               platform::ui::Image& currencyIcon);

}  // namespace scenes
