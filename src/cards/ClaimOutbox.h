#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/SlotsState.h"
#include "cards/SpinRewardClaim.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "wallet/CurrencyAnimation.h"
#include "wallet/WalletAndTotalCardsPlayed.h"

namespace platform {
class PreferenceStore;
}

namespace cards {

// Spin claims on their way to the backend. Each claim is kept in the preference store from the moment
// its spin starts until the backend has answered it, so a win shown is never lost to a failed call or
// a killed game: the claims left from an earlier run go out once the player is signed in and known to
// the backend.
//
// One claim is out at a time, the oldest first: the backend takes a card's claims only in spin order.
// A claim that got no answer (no connection, a timeout, a service failure) stays first and is sent
// again after a wait that doubles up to a bound; a claim the backend refused is logged and dropped, so
// that it cannot hold up the ones after it. The backend pays a spin once and answers a repeat with the
// wallet as it is, so sending a claim whose first answer was lost is safe.
//
// Every answer updates the lobby's spin count and the balances the coin flight announces; an answer
// that no spin of this run is waiting for announces them at once.
class ClaimOutbox : public platform::Behaviour<ClaimOutbox> {
  public:
    static constexpr const char* kLogPrefix = "Claims - ";
    static constexpr const char* kPendingClaimsKey = "PendingSpinClaims";
    static constexpr double kFirstRetrySeconds = 1;
    static constexpr double kLongestRetrySeconds = 30;

    // The backend's answer to one claim: an empty error and the wallet, or the refusal's text.
    using AnswerHandler = std::function<void(const std::string& error,
                                             std::optional<wallet::WalletAndTotalCardsPlayed> answer)>;

    static inline platform::Ref<ClaimOutbox> instance;

    // ---- settings
    platform::PreferenceStore* preferences = nullptr;
    std::string functionName = "Korvane-ClaimRewards";
    // Announces the balances of answers that no spin waits for; optional.
    platform::Ref<wallet::CurrencyAnimation> coinAnimations;

    // Keeps the claim and sends it in its turn. `answered` runs once, with the backend's answer or its
    // refusal; never for a send that got no answer (that one goes again), and not when a card state
    // shows the spin paid first.
    void Add(SpinRewardClaim claim, AnswerHandler answered = {});
    // Claims of this player not yet answered: spins the backend's spin count may not include yet.
    size_t Outstanding(std::string_view userId) const;
    // Claims not yet answered, oldest first.
    std::vector<SpinRewardClaim> Pending() const;
    bool Empty() const { return entries_.empty(); }
    // A card state of this player arrived. Claims whose spins it shows paid are answered already and
    // dropped; the spins of the claims still out are marked played in it (a jackpot's card, or a card
    // with every spin played, complete), as the player has seen them and they must not be dealt again.
    void Settle(std::string_view userId, SlotsState& state);

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Entry {
        uint64_t id = 0;
        SpinRewardClaim claim;
        AnswerHandler answered;
    };

    void Load();
    void Store();
    void SendFirst();
    void OnAnswered(uint64_t id, const std::string& error,
                    std::optional<wallet::WalletAndTotalCardsPlayed> answer);
    double Now() const;

    bool loaded_ = false;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    // The entry whose claim is out; 0 when none is.
    uint64_t inFlight_ = 0;
    // Failed sends of the first entry in a row, and when it may go again.
    int failures_ = 0;
    double nextAttemptAt_ = 0;
};

}  // namespace cards
