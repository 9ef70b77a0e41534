#pragma once

#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"
#include "platform/engine/StateMachine.h"
#include "platform/ui/Text.h"

namespace account {

// After the server init checks: whether the player has redeemed a friend's code, and the rewards for
// friends who used the player's own code, paid and announced with a pop-up once per start.
class NewReferralsCheck : public platform::Behaviour<NewReferralsCheck> {
  public:
    static constexpr int kTokensPerFriend = 100000;

    // The player has redeemed a friend's code; false at each start until the backend says otherwise.
    static inline bool usedCode = false;

    // ---- settings
    platform::Ref<platform::State> _claimReferal;
    platform::Ref<platform::ui::Text> amountOfTokens;
    platform::Ref<platform::ui::Text> amountOfPeople;
    std::string oneUsedCodeText = "A friend used your code!";
    std::string multipleUsedCodeText = "Your friends used your code!";
    std::string statusFunction = "Korvane-checkCodeRedemption";
    std::string rewardsFunction = "Korvane-getCodeRedemptions";

    void CheckCodeUsedStatus();
    void CheckInviteCodeWasUsed();
    // Announces the rewards of `count` friends.
    void ShowReward(int count);

    // "+" and the tokens with thousands separators: 200000 gives "+200,000".
    static std::string TokensText(long long tokens);

    void RemapReferences(const platform::CloneMap& map) override {
        map.Remap(_claimReferal);
        map.Remap(amountOfTokens);
        map.Remap(amountOfPeople);
    }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    platform::Connection inviteCheck_;
    platform::Connection statusCheck_;
};

}  // namespace account
