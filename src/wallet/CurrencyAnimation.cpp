/*
 * Plays a win's coin flight and fires the event that carries the new balances. DoAnimation starts
 * two independent coroutines: Flight launches the coins one by one, while Announce waits and then
 * fires the event. SkipAnimation and AnnounceLateTotals fire the same event without a flight. The
 * totals must be stored in newTotalToken and newTotalMoney beforehand, since they are read only at
 * the moment of firing.
 */
#include "wallet/CurrencyAnimation.h"

#include <array>
#include <string_view>

#include "app/events/WalletAmountsChangedEvent.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"
#include "wallet/CurrencyConroller.h"

namespace wallet {

namespace {

// The money coins' places among the templates.
constexpr std::array<std::string_view, 4> kMoneyCoins = {"AUD", "USD", "EUR", "GBP"};

// An empty reference or an object without a rect counts as the zero position, so a flight still
// runs.
platform::Vector2 AnchoredPositionOf(const platform::Ref<platform::GameObject>& object) {
    const platform::RectTransform* rect = object ? object->rectTransform() : nullptr;
    return rect ? rect->anchoredPosition() : platform::Vector2{};
}

}  // namespace

void CurrencyAnimation::DoAnimation(MovementEnd end) {
    // The fifth coin starts after four waits of 0.1 seconds, so at 0.4, which is also
    // kAnnounceAfter.
    announceDue_ = world().time().timeAsDouble() + kAnnounceAfter;
    StartCoroutine(Flight(end));
    StartCoroutine(Announce());
}

void CurrencyAnimation::SkipAnimation() {
    RaiseWalletChanged();
}

void CurrencyAnimation::AnnounceLateTotals() {
    // A due time still ahead means that Announce is expected to fire soon; the resting value -1
    // lets the event through.
    if (world().time().timeAsDouble() < announceDue_) {
        return;
    }
    RaiseWalletChanged();
}

platform::GameObject* CurrencyAnimation::CoinTemplateFor(MovementEnd end) const {
    if (coinTemplates.empty()) {
        return nullptr;
    }
    size_t index = coinTemplates.size() - 1;
    if (end == MovementEnd::money && CurrencyConroller::currency) {
        // The last template is reserved for tokens, so the search stops before it: with only AUD,
        // USD and the token coin, EUR finds no match and keeps index 2, the token coin.
        for (size_t coin = 0; coin < kMoneyCoins.size() && coin + 1 < coinTemplates.size(); ++coin) {
            if (CurrencyConroller::currency->name == kMoneyCoins[coin]) {
                index = coin;
            }
        }
    }
    return coinTemplates[index].get();
}

platform::Routine CurrencyAnimation::Flight(MovementEnd end) {
    for (int coin = 0; coin < kCoins; ++coin) {
        if (platform::GameObject* coinTemplate = CoinTemplateFor(end)) {
            lastTemplate = *coinTemplate;
            LaunchCoin(*coinTemplate, end);
        } else {
            platform::log::Error("CurrencyAnimation on {} has no coin templates", name());
        }
        if (coin + 1 < kCoins) {
            co_await platform::WaitForSeconds(kCoinInterval);
        }
    }
}

void CurrencyAnimation::LaunchCoin(platform::GameObject& coinTemplate, MovementEnd end) {
    platform::GameObject& coin = world().Instantiate(coinTemplate, &gameObject());
    auto& tweens = platform::tween::TweenSystem::Of(world());
    if (platform::RectTransform* rect = coin.rectTransform()) {
        tweens.AnchoredPosition(*rect, AnchoredPositionOf(start),
                                AnchoredPositionOf(end == MovementEnd::token ? coinEnd : moneyEnds),
                                kFlightSeconds);
    }
    // Fading starts at 0.2 seconds and takes 0.2, so the coin turns fully transparent just as its
    // 0.4 second flight ends.
    if (auto* image = coin.GetComponent<platform::ui::Image>()) {
        platform::ui::TweenColor(tweens, *image, platform::Color::White(), platform::Color(1, 1, 1, 0),
                                 kFadeSeconds)
            .SetDelay(kFadeDelay);
    }
}

platform::Routine CurrencyAnimation::Announce() {
    co_await platform::WaitForSeconds(kAnnounceAfter);
    announceDue_ = -1;
    RaiseWalletChanged();
}

void CurrencyAnimation::RaiseWalletChanged() const {
    EventCallbacks::WalletAmountsChangedEvent(newTotalToken, newTotalMoney).FireEvent();
}

void CurrencyAnimation::RemapReferences(const platform::CloneMap& map) {
    map.Remap(start);
    map.Remap(moneyEnds);
    map.Remap(coinEnd);
    map.Remap(lastTemplate);
    for (auto& coinTemplate : coinTemplates) {
        map.Remap(coinTemplate);
    }
}

}  // namespace wallet
