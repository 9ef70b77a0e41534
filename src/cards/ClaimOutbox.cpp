#include "cards/ClaimOutbox.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "backend/AWS.h"
#include "cards/SlotMenuController.h"
#include "cards/WinType.h"
#include "platform/cloud/CloudFunctionClient.h"
#include "platform/engine/World.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/text/NumberFormat.h"

namespace cards {
namespace {

namespace log = platform::log;

// No answer came at all: the claim may or may not have reached the backend, so it is sent again.
bool IsTransportFailure(const std::string& error) {
    return error.starts_with(platform::cloud::CloudFunctionClient::kNetworkErrorPrefix);
}

}  // namespace

void ClaimOutbox::Awake() {
    if (instance && instance.get() != this) {
        log::Error("{}a second claim outbox in the scene is not used", kLogPrefix);
        return;
    }
    instance = this;
}

// The settings are set once the component is added, so the store is read at the start, or by
// whichever call comes first.
void ClaimOutbox::Start() {
    Load();
}

void ClaimOutbox::OnDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

void ClaimOutbox::RemapReferences(const platform::CloneMap& map) {
    map.Remap(coinAnimations);
}

double ClaimOutbox::Now() const {
    return world().time().realtimeAsDouble();
}

void ClaimOutbox::Load() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    if (!preferences) {
        log::Error("{}no preference store: claims are kept for this run only", kLogPrefix);
        return;
    }
    const std::string stored = preferences->GetString(kPendingClaimsKey);
    if (stored.empty()) {
        return;
    }
    auto claims = platform::json::Read<std::vector<SpinRewardClaim>>(stored);
    if (!claims) {
        // Unreadable, so never sendable: keeping it would only block the claims after it.
        log::Error("{}dropping unreadable stored claims: {}", kLogPrefix, claims.error().message);
        preferences->DeleteKey(kPendingClaimsKey);
        return;
    }
    // Ahead of any claim of this run added before the start.
    std::vector<Entry> earlier;
    for (auto& claim : *claims) {
        earlier.push_back({nextId_++, std::move(claim), {}});
    }
    entries_.insert(entries_.begin(), std::make_move_iterator(earlier.begin()),
                    std::make_move_iterator(earlier.end()));
    log::Info("{}{} claims of an earlier run are waiting to be sent", kLogPrefix, earlier.size());
}

void ClaimOutbox::Store() {
    if (!preferences) {
        return;
    }
    if (entries_.empty()) {
        preferences->DeleteKey(kPendingClaimsKey);
        return;
    }
    preferences->SetString(kPendingClaimsKey, platform::json::WriteGeneral(Pending()));
}

void ClaimOutbox::Add(SpinRewardClaim claim, AnswerHandler answered) {
    Load();
    entries_.push_back({nextId_++, std::move(claim), std::move(answered)});
    Store();
    // The spin has just passed the connection check: a claim waiting out a failure goes with it.
    nextAttemptAt_ = 0;
    if (backend::AWS::userInitChecksComplete) {
        SendFirst();
    }
}

size_t ClaimOutbox::Outstanding(std::string_view userId) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [&](const Entry& entry) { return entry.claim.FBid == userId; }));
}

std::vector<SpinRewardClaim> ClaimOutbox::Pending() const {
    std::vector<SpinRewardClaim> claims;
    claims.reserve(entries_.size());
    for (const auto& entry : entries_) {
        claims.push_back(entry.claim);
    }
    return claims;
}

void ClaimOutbox::Settle(std::string_view userId, SlotsState& state) {
    Load();
    if (!state.machines) {
        return;
    }
    // The state's spin of a claim of this player; null when the state has no such spin.
    auto spinOf = [&](const Entry& entry) -> std::pair<Slot*, Spins*> {
        if (entry.claim.FBid != userId || entry.claim.machineSpinNumber < 0) {
            return {nullptr, nullptr};
        }
        for (Slot& card : *state.machines) {
            const auto spin = static_cast<size_t>(entry.claim.machineSpinNumber);
            if (card.machineName == entry.claim.machineName && spin < card.outcomes.size()) {
                return {&card, &card.outcomes[spin]};
            }
        }
        return {nullptr, nullptr};
    };
    const size_t before = entries_.size();
    std::erase_if(entries_, [&](const Entry& entry) {
        const auto [card, spin] = spinOf(entry);
        const bool paid = spin && spin->isClaimed;
        if (paid && entry.id == inFlight_) {
            // The backend has it; its answer, when it comes, has nothing left to settle.
            inFlight_ = 0;
        }
        return paid;
    });
    if (entries_.size() != before) {
        log::Info("{}{} claims are paid as the card state shows", kLogPrefix, before - entries_.size());
        failures_ = 0;
        nextAttemptAt_ = 0;
        Store();
    }
    // The spins of the claims still out were played and shown: they are not dealt again.
    for (const Entry& entry : entries_) {
        const auto [card, spin] = spinOf(entry);
        if (!spin) {
            continue;
        }
        spin->isClaimed = true;
        ++card->spinsDoneOnMachine;
        if (entry.claim.winType == static_cast<int32_t>(WinType::jackpot) ||
            card->spinsDoneOnMachine >= static_cast<int32_t>(card->outcomes.size())) {
            card->isComplete = true;
        }
    }
}

void ClaimOutbox::Update() {
    if (inFlight_ != 0 || entries_.empty() || !backend::AWS::userInitChecksComplete ||
        Now() < nextAttemptAt_) {
        return;
    }
    SendFirst();
}

void ClaimOutbox::SendFirst() {
    if (inFlight_ != 0 || entries_.empty()) {
        return;
    }
    backend::AWS* aws = backend::AWS::Instance;
    if (!aws) {
        if (failures_ == 0) {
            log::Error("{}no backend client to send {} claims to", kLogPrefix, entries_.size());
        }
        ++failures_;
        nextAttemptAt_ = Now() + kLongestRetrySeconds;
        return;
    }
    const Entry& first = entries_.front();
    inFlight_ = first.id;
    platform::Ref<ClaimOutbox> self(this);
    aws->CallLambdaFunctionWithTypedCallback<wallet::WalletAndTotalCardsPlayed>(
        functionName, first.claim,
        [self, id = first.id](const std::string& error,
                              std::optional<wallet::WalletAndTotalCardsPlayed> answer) {
            if (self) {
                self->OnAnswered(id, error, std::move(answer));
            }
        });
}

void ClaimOutbox::OnAnswered(uint64_t id, const std::string& error,
                             std::optional<wallet::WalletAndTotalCardsPlayed> answer) {
    if (inFlight_ == id) {
        inFlight_ = 0;
    }
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& entry) { return entry.id == id; });
    if (found == entries_.end()) {
        return;  // settled by a card state meanwhile
    }
    const bool refused = !error.empty() || !answer;
    if (refused && IsTransportFailure(error)) {
        ++failures_;
        const double wait = std::min(kLongestRetrySeconds, kFirstRetrySeconds * std::pow(2.0, failures_ - 1));
        nextAttemptAt_ = Now() + wait;
        log::Warning("{}the claim of spin {} of {} got no answer; sending it again in {} s: {}", kLogPrefix,
                     found->claim.machineSpinNumber, found->claim.machineName,
                     platform::text::FormatGeneral(static_cast<float>(wait)), error);
        return;
    }
    failures_ = 0;
    nextAttemptAt_ = 0;
    Entry entry = std::move(*found);
    entries_.erase(found);
    Store();
    const std::string refusal =
        refused ? (error.empty() ? std::string("no answer record") : error) : std::string();
    if (refused) {
        log::Error("{}the backend refused the claim of spin {} of {}; it is dropped: {}", kLogPrefix,
                   entry.claim.machineSpinNumber, entry.claim.machineName, refusal);
    } else {
        const std::string current = backend::AWS::Instance ? backend::AWS::Instance->UserId() : std::string();
        // Another player's answer (signed out since) says nothing about this player's spins.
        if (entry.claim.FBid == current) {
            if (SlotMenuController* lobby = SlotMenuController::instance.get()) {
                lobby->localSpinsPlayed = answer->spinsDone;
            }
            // A spin waiting for its answer shows the balances with its coins; nobody else will.
            if (coinAnimations && !entry.answered) {
                coinAnimations->newTotalMoney = answer->money;
                coinAnimations->newTotalToken = answer->coins;
                coinAnimations->AnnounceLateTotals();
            }
        }
    }
    if (entry.answered) {
        entry.answered(refusal, std::move(answer));
    }
    SendFirst();
}

}  // namespace cards
