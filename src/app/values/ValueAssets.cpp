#include "app/values/ValueAssets.h"

namespace app {

// The balances, profile and refresh text come from the backend and the sign-in on every run, so they
// start from nothing; only the help flag must outlast a restart, or the help would show on every run.
ValueAssets::ValueAssets(platform::PreferenceStore& preferences)
    : tokens_("Tokens", preferences),
      money_("Money", preferences),
      adsSeen_("AdsSeen", preferences),
      nextRefreshTime_("NextRefreshTime", preferences),
      firstName_("FirstName", preferences),
      surname_("Surname", preferences),
      email_("Email", preferences),
      userId_("UserId", preferences),
      seenHowToPay_("SeenHowToPay", preferences) {
    seenHowToPay_.Persist = true;
    ForEach([](auto& asset) { asset.OnEnable(); });
}

ValueAssets::~ValueAssets() {
    ForEach([](auto& asset) { asset.OnDisable(); });
}

template <typename Visit>
void ValueAssets::ForEach(Visit&& visit) {
    visit(tokens_);
    visit(money_);
    visit(adsSeen_);
    visit(nextRefreshTime_);
    visit(firstName_);
    visit(surname_);
    visit(email_);
    visit(userId_);
    visit(seenHowToPay_);
}

}  // namespace app
