/*
 * Runs a calendar of chest doors against the backend: fetches the player's state, picks the popup
 * to open, and sends claims for doors and for the finished calendar. A state event starts Init,
 * whose answer fills mostRecentChestState; the queries, sprite lookups and popups then read that
 * copy, and a successful claim replaces it whole. A claim runs from ClaimTokenReward through
 * SendClaim to ClaimRewardReturn, with claimInProgress holding off a second door in between. Until
 * an answer is stored, OpenMainPopup does nothing. Card counts and the free chest's deadline are
 * kept in preferences, the dealt image order in a file.
 */
#include "promotions/BingoChestController.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <utility>

#include <fmt/format.h>

#include "ads/AdShow.h"
#include "app/events/SlotCompleteEvent.h"
#include "app/events/WalletAmountsChangedEvent.h"
#include "app/loading/LoadingSpinnerController.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "cards/SlotMenuController.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/text/IsoDateTime.h"
#include "promotions/ChestButton.h"
#include "promotions/ChestClaim.h"
#include "promotions/ChestPopup.h"
#include "promotions/EndOfPromoPayload.h"
#include "promotions/OpenPromoButton.h"
#include "promotions/PromoClaimPayload.h"
#include "promotions/PromoStatePayload.h"
#include "wallet/ForceCashOut.h"

namespace promotions {

namespace {

using platform::text::DateTime;
using platform::text::TimeSpan;

bool IsRewardDoor(const std::string& type) {
    return type == "token" || type == "token_overwrite" || type == "money" || type == "money_overwrite";
}

std::string UserId() {
    backend::AWS* aws = backend::AWS::Instance;
    return aws ? aws->UserId() : std::string();
}

void ShowSpinner() {
    if (auto* spinner = app::LoadingSpinnerController::Instance.get()) {
        spinner->Show();
    }
}

void HideSpinner() {
    if (auto* spinner = app::LoadingSpinnerController::Instance.get()) {
        spinner->Hide();
    }
}

// Digits at [at, at + length) of `text`; none when any is not a digit or the text is too short.
std::optional<int> NumberAt(const std::string& text, size_t at, size_t length) {
    if (text.size() < at + length) {
        return std::nullopt;
    }
    int value = 0;
    for (size_t i = at; i < at + length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        // Shifts the digits so far one decimal place and adds the next: "2024" runs 2, 20, 202,
        // 2024, and "05" gives 5.
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The whole days from `from` to `to`, both at midnight.
int WholeDays(const DateTime& from, const DateTime& to) {
    // The times of day are dropped first, so this counts calendar days: 1 March to 5 March gives
    // 4.
    return static_cast<int>((to.Date() - from.Date()).Days());
}

}  // namespace

// ---- the deadline's one text form

void BingoChestController::WriteFreeChestDeadline(platform::PreferenceStore& preferences,
                                                  const DateTime& at) {
    preferences.SetString(kFreeChestDeadlineKey, platform::text::IsoDateTime::Write(at));
}

std::optional<DateTime> BingoChestController::ReadFreeChestDeadline(
    const platform::PreferenceStore& preferences) {
    if (!preferences.HasKey(kFreeChestDeadlineKey)) {
        return std::nullopt;
    }
    // A damaged value is logged and treated like a missing one, so callers handle a single empty
    // case.
    auto read = platform::text::IsoDateTime::Read(preferences.GetString(kFreeChestDeadlineKey));
    if (!read) {
        platform::log::Warning("BingoChestController - {}", read.error().message);
        return std::nullopt;
    }
    return *read;
}

// Splits at the dashes and accepts parts of differing length, so "2024-3-5" and "2024-03-05" both
// give 2024, 3, 5. Fewer than three parts, an empty part or a non-digit gives none, as does a date
// that FromParts refuses.
std::optional<DateTime> BingoChestController::ParseBackendDate(const std::string& text) {
    int parts[3] = {0, 0, 0};
    size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        const size_t end = text.find('-', at);
        const std::string piece = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        auto number = NumberAt(piece, 0, piece.size());
        // The empty check is needed on its own, since NumberAt over zero characters returns 0
        // rather than none.
        if (piece.empty() || !number) {
            return std::nullopt;
        }
        parts[part] = *number;
        if (end == std::string::npos) {
            if (part < 2) {
                return std::nullopt;
            }
            break;
        }
        at = end + 1;
    }
    auto date = DateTime::FromParts(parts[0], parts[1], parts[2]);
    if (!date) {
        return std::nullopt;
    }
    return *date;
}

// ---- lifecycle

void BingoChestController::Awake() {
    // The first instance stays. A later one asks for its own object to be destroyed and returns
    // before connecting, so it handles no events.
    if (Instance != nullptr && Instance != this) {
        world().Destroy(gameObject());
        return;
    }
    Instance = this;
    stateReceived_ =
        cards::SlotMenuController::OnStateRecived.Connect([self = platform::Ref<BingoChestController>(this)] {
            if (self) {
                self->Init();
            }
        });
    cardCompleted_ = EventCallbacks::SlotCompleteEvent::Connect(
        *this, [this](EventCallbacks::SlotCompleteEvent&) { IncrementCardsPlayedToday(); });
}

BingoChestController::~BingoChestController() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void BingoChestController::Start() {
    if (Instance != this) {
        return;
    }
    // With a state already received, InitStateReturned has set the button's visibility, and hiding
    // it now would undo that.
    if (bingoChestsLaunchButton && !mostRecentChestState) {
        ShowLaunchButton(false);
    }
}

void BingoChestController::OnDestroy() {
    stateReceived_.Disconnect();
    cardCompleted_.Disconnect();
    // Clears the state along with Instance, and leaves both alone when a duplicate is the one
    // being destroyed.
    if (Instance == this) {
        Instance = nullptr;
        mostRecentChestState.reset();
        promoReturnedWallet = {};
    }
}

void BingoChestController::RemapReferences(const platform::CloneMap& map) {
    // Points the references at the clone's own objects; a scene reference added to the class needs
    // a line here too.
    map.Remap(NotEnoughCardsPopup);
    map.Remap(MainPopup);
    map.Remap(ClaimPopup);
    map.Remap(chestPopup);
    map.Remap(chestClaim);
    map.Remap(bingoChestsLaunchButton);
    map.Remap(advert);
    map.Remap(errorPopup);
}

Pellum::Advert* BingoChestController::Ads() const {
    if (advert) {
        return advert.get();
    }
    return ads::AdShow::instance ? ads::AdShow::instance->Advert.get() : nullptr;
}

// ---- the state

void BingoChestController::Init() {
    if (!PromoInfo || !PromoInfo->isEnabled) {
        return;
    }
    backend::AWS* aws = backend::AWS::Instance;
    if (aws == nullptr) {
        platform::log::Error("Error receiving bingo chests state: no backend client");
        return;
    }
    PromoStatePayload payload{.UID = UserId(), .promo = PromoInfo->promoName, .idfa = std::nullopt};
    // The answer arrives later, so the callback holds a reference it can test. It passes a pointer
    // to its own argument, valid during the call alone, so InitStateReturned copies what it keeps.
    aws->CallLambdaFunctionWithTypedCallback<BingoChestsReturnObject>(
        BingoChestsFunction, payload,
        [self = platform::Ref<BingoChestController>(this)](const std::string& error,
                                                           std::optional<BingoChestsReturnObject> answer) {
            if (self) {
                self->InitStateReturned(error, answer ? &*answer : nullptr);
            }
        },
        PromoInfo->qualifierOverride);
}

// Stores a fetched state and derives the rest from it: the free chest's deadline, the cycle's
// dates, the button's visibility and the image order. A failed fetch returns before anything is
// changed, so an earlier state stays in use.
void BingoChestController::InitStateReturned(const std::string& error,
                                             const BingoChestsReturnObject* answer) {
    if (!error.empty() || answer == nullptr) {
        platform::log::Error("PromoState alias: {}",
                             PromoInfo ? PromoInfo->qualifierOverride : std::string());
        platform::log::Error("Error receiving bingo chests state: {}", error);
        return;
    }
    const bool unlimited = answer->promoState.bingochests.isNewConfig;
    // The state is of the unlimited kind but the settings do not ask for it, so it is deleted and
    // fetched anew instead of being used.
    if (unlimited && !(PromoInfo && PromoInfo->shouldBeOnV2)) {
        // A deletion has already succeeded and the answer is still of that kind. Stopping here
        // keeps delete and fetch from repeating without end.
        if (stateDeletedForReverse) {
            ShowLaunchButton(false);
            return;
        }
        backend::AWS* aws = backend::AWS::Instance;
        if (aws == nullptr) {
            return;
        }
        PromoStatePayload payload{
            .UID = UserId(), .promo = PromoInfo ? PromoInfo->promoName : std::string(), .idfa = std::nullopt};
        aws->CallLambdaFunctionWithCallback(
            BingoChestsDeleteStateFunction, payload,
            [self = platform::Ref<BingoChestController>(this)](const std::string& err) {
                if (self) {
                    self->StateDeletedConfirm(err);
                }
            });
        return;
    }
    mostRecentChestState = answer->promoState;
    promoReturnedWallet = answer->wallet;
    const BingoChestCalendarState& current = mostRecentChestState->bingochests.currentPromo;
    const std::string& claimed = current.lastDateAndTimeClaimed;
    if (!claimed.empty() && preferences) {
        // The parts sit at fixed offsets: "2024-03-05T12:00:00" has its month at 5, day at 8, hour
        // at 11, minute at 14 and second at 17. One unreadable part discards the whole time.
        auto year = NumberAt(claimed, 0, 4);
        auto month = NumberAt(claimed, 5, 2);
        auto day = NumberAt(claimed, 8, 2);
        auto hour = NumberAt(claimed, 11, 2);
        auto minute = NumberAt(claimed, 14, 2);
        auto second = NumberAt(claimed, 17, 2);
        auto at = year && month && day && hour && minute && second
                      ? DateTime::FromParts(*year, *month, *day, *hour, *minute, *second)
                      : platform::Result<DateTime>(platform::Error{"unreadable"});
        if (at) {
            WriteFreeChestDeadline(*preferences, *at + TimeSpan::FromHours(kFreeChestHours));
        } else {
            platform::log::Warning("BingoChestController - the last free chest's time is unreadable: {}",
                                   claimed);
        }
    }
    serverDate_ = ParseBackendDate(current.currentDate).value_or(DateTime());
    endDate_ = ParseBackendDate(current.cycleEndDate).value_or(DateTime());
    startDate_ = ParseBackendDate(current.cycleStartDate).value_or(DateTime());
    if (bingoChestsLaunchButton) {
        ShowLaunchButton(isInPromoRange());
    }
    const bool anyOpened = std::any_of(current.days.begin(), current.days.end(),
                                       [](const AdventResult& door) { return door.isClaimed; });
    // Once a door is open its image may have been seen, so the stored order is kept; with none
    // open a fresh one is dealt and overwrites the file.
    if (anyOpened) {
        LoadImageOrders();
    } else {
        GenerateImageOrder();
    }
    if (preferences && preferences->GetInt(kDayLastSetKey) != serverDate_.Day()) {
        preferences->SetInt(kCardsPlayedTodayKey, 0);
        preferences->SetInt(kDayLastSetKey, serverDate_.Day());
    }
    RefreshLaunchButton();
}

// Fetches again after a deletion. The flag is set before Init so that the next answer cannot
// trigger a second deletion; after an error neither happens.
void BingoChestController::StateDeletedConfirm(const std::string& error) {
    if (!error.empty()) {
        platform::log::Warning("BingoChestController - the state could not be deleted: {}", error);
        return;
    }
    stateDeletedForReverse = true;
    Init();
}

void BingoChestController::IncrementCardsPlayedToday() {
    if (!preferences) {
        return;
    }
    preferences->SetInt(kCardsPlayedTodayKey, preferences->GetInt(kCardsPlayedTodayKey) + 1);
    RefreshLaunchButton();
}

void BingoChestController::ShowLaunchButton(bool shown) {
    if (bingoChestsLaunchButton) {
        bingoChestsLaunchButton->SetActive(shown);
    }
}

void BingoChestController::RefreshLaunchButton() {
    if (!bingoChestsLaunchButton || !bingoChestsLaunchButton->activeInHierarchy()) {
        return;
    }
    if (auto* button = bingoChestsLaunchButton->GetComponent<OpenPromoButton>()) {
        button->SetButton();
    }
}

// ---- queries

bool BingoChestController::isInPromoRange() const {
    return PromoInfo && PromoInfo->isEnabled;
}

bool BingoChestController::hasPlayedEnoughCards() const {
    return getRemainingCards() <= 0;
}

int BingoChestController::getRemainingCards() const {
    const int required = PromoInfo ? PromoInfo->requiredToPlay : 0;
    // Goes negative once more cards are played than required: 3 required and 5 played gives -2,
    // which is why hasPlayedEnoughCards tests for zero or less.
    return required - (preferences ? preferences->GetInt(kCardsPlayedTodayKey) : 0);
}

bool BingoChestController::hasUnclaimedChests() const {
    const BingoChestCalendarState* current = getMostRecentState();
    if (current == nullptr) {
        return false;
    }
    if (IsUnlimitedCalendar()) {
        return current->canOpenFreeChest;
    }
    // One door falls due per day, the first on the start day itself. Started 1 March with the
    // server at 5 March, 4 + 1 = 5 doors are due, so with 4 opened one is left and with 5 none.
    return current->doorsOpened < getDaysSinceStart() + 1;
}

int BingoChestController::getDaysSinceStart() const {
    return WholeDays(startDate_, serverDate_);
}

int BingoChestController::getItemCount() const {
    const BingoChestCalendarState* current = getMostRecentState();
    return current ? current->currentItemCount : 0;
}

int BingoChestController::getPreviousItemCount() const {
    const BingoChestCalendarState* previous = getPreviousState();
    return previous ? previous->currentItemCount : 0;
}

const BingoChestCalendarState* BingoChestController::getMostRecentState() const {
    return mostRecentChestState ? &mostRecentChestState->bingochests.currentPromo : nullptr;
}

const BingoChestCalendarState* BingoChestController::getPreviousState() const {
    return mostRecentChestState ? &mostRecentChestState->bingochests.previousPromo : nullptr;
}

bool BingoChestController::IsUnlimitedCalendar() const {
    return mostRecentChestState && mostRecentChestState->bingochests.isNewConfig;
}

// Winning images are dealt per item door, so the door's rank among the item doors picks the entry.
// For types token, item, item and door 3, k goes from -1 to 0 to 1 and entry 1 of the order is
// used. With no item door up to this one, k stays at -1 and the name is empty.
std::string BingoChestController::getWinningSprite(int door) const {
    const BingoChestCalendarState* current = getMostRecentState();
    if (current == nullptr || door < 1) {
        return {};
    }
    int k = -1;
    for (int i = 0; i < door && i < static_cast<int>(current->days.size()); ++i) {
        k += current->days[static_cast<size_t>(i)].type == "item" ? 1 : 0;
    }
    const auto& order = imageOrders.winningSpritesOrder;
    if (k < 0 || k >= static_cast<int>(order.size())) {
        return {};
    }
    const int index = order[static_cast<size_t>(k)];
    return index >= 0 && index < static_cast<int>(WinningSprites.size())
               ? WinningSprites[static_cast<size_t>(index)]
               : std::string();
}

std::string BingoChestController::getLosingSprite(int door) const {
    const auto& order = imageOrders.losingSpritesOrder;
    // Doors count from 1 and the order from 0, so door 1 takes entry 0. Unlike the winning images,
    // the entry follows from the door's own number.
    if (door < 1 || door > static_cast<int>(order.size())) {
        return {};
    }
    const int index = order[static_cast<size_t>(door - 1)];
    return index >= 0 && index < static_cast<int>(LosingSprites.size())
               ? LosingSprites[static_cast<size_t>(index)]
               : std::string();
}

std::vector<int32_t> BingoChestController::getWinningImageIndexes() const {
    std::vector<int32_t> found;
    const BingoChestCalendarState* current = getMostRecentState();
    if (current == nullptr) {
        return found;
    }
    size_t k = 0;
    for (const AdventResult& door : current->days) {
        if (door.type != "item") {
            continue;
        }
        if (door.isClaimed && k < imageOrders.winningSpritesOrder.size()) {
            found.push_back(imageOrders.winningSpritesOrder[k]);
        }
        // Counts unclaimed item doors too, so that k agrees with getWinningSprite: with the first
        // item door closed and the second open, the image is entry 1, not entry 0.
        ++k;
    }
    return found;
}

// ---- image orders

std::filesystem::path BingoChestController::ImageOrderFile() const {
    return dataFolder / ImageOrders::kFileName;
}

// Deals the numbers 0 to count - 1 in random order by giving each a random key and sorting by key.
// Keys 50, 10, 30 for 0, 1, 2 give 1, 2, 0.
std::vector<int32_t> BingoChestController::ShuffleList(size_t count) {
    std::vector<int32_t> list(count);
    std::iota(list.begin(), list.end(), 0);
    const uint32_t seed = shuffleSeed
                              ? shuffleSeed()
                              : static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          std::chrono::steady_clock::now().time_since_epoch())
                                                          .count());
    platform::Random random(seed);
    std::vector<std::pair<int, int32_t>> keyed;
    for (int32_t entry : list) {
        keyed.emplace_back(random.NextNonNegative(), entry);
    }
    // Stable, so equal keys keep their numeric order and the result depends on the seed alone.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    for (size_t i = 0; i < keyed.size(); ++i) {
        list[i] = keyed[i].second;
    }
    return list;
}

void BingoChestController::StoreImageOrders() {
    // With no folder the order is held in memory alone; a failed write is logged and the order
    // stays in use.
    if (dataFolder.empty()) {
        return;
    }
    if (auto written = ImageOrders::Write(ImageOrderFile(), imageOrders); !written) {
        platform::log::Error("BingoChestController - {}", written.error().message);
    }
}

void BingoChestController::GenerateImageOrder() {
    imageOrders.winningSpritesOrder = ShuffleList(WinningSprites.size());
    imageOrders.losingSpritesOrder = ShuffleList(LosingSprites.size());
    StoreImageOrders();
}

void BingoChestController::LoadImageOrders() {
    // Three outcomes are kept apart: an error from the read, an empty optional for no file or no
    // folder, and a stored order. The first two deal a new one.
    auto read = dataFolder.empty()
                    ? platform::Result<std::optional<ImageOrders>>(std::optional<ImageOrders>())
                    : ImageOrders::Read(ImageOrderFile());
    if (!read) {
        platform::log::Warning("BingoChestController - {}; the image orders are dealt again",
                               read.error().message);
        GenerateImageOrder();
        return;
    }
    if (!read->has_value()) {
        platform::log::Info("file does not exist");
        GenerateImageOrder();
        return;
    }
    ImageOrders stored = std::move(**read);
    // An order that cannot place every image (the image lists grew since it was dealt) is dealt again.
    if (stored.winningSpritesOrder.size() < WinningSprites.size() ||
        stored.losingSpritesOrder.size() < LosingSprites.size()) {
        platform::log::Warning(
            "BingoChestController - the stored image order is too short ({} of {} icons, {} of {} empty "
            "doors); "
            "dealt again",
            stored.winningSpritesOrder.size(), WinningSprites.size(), stored.losingSpritesOrder.size(),
            LosingSprites.size());
        GenerateImageOrder();
        return;
    }
    imageOrders = std::move(stored);
}

// ---- screens

void BingoChestController::SwitchTo(platform::State* popup) {
    if (popup != nullptr) {
        popup->Enter();
    }
}

void BingoChestController::OpenMainPopup() {
    if (!mostRecentChestState) {
        return;
    }
    auto& cycles = mostRecentChestState->bingochests;
    // A finished cycle is announced before the calendar is shown, the current one ahead of the
    // previous. The flag is set locally, so the next call moves on to the checks below.
    if (cycles.currentPromo.isPromoComplete && !cycles.currentPromo.hasBeenNotified) {
        SwitchTo(ClaimPopup.get());
        if (chestClaim) {
            chestClaim->Init(true);
        }
        cycles.currentPromo.hasBeenNotified = true;
        return;
    }
    if (cycles.previousPromo.isPromoComplete && !cycles.previousPromo.hasBeenNotified) {
        SwitchTo(ClaimPopup.get());
        if (chestClaim) {
            chestClaim->Init(false);
        }
        cycles.previousPromo.hasBeenNotified = true;
        return;
    }
    SwitchTo(hasPlayedEnoughCards() ? MainPopup.get() : NotEnoughCardsPopup.get());
}

void BingoChestController::ClaimTokenReward(ChestButton& button) {
    // One claim at a time: the answer is applied through CurrentButtonClaiming, which a second
    // claim would overwrite midway.
    if (claimInProgress) {
        platform::log::Error(
            "BingoChestController - Tried to claim another door whilst the one was being claimed");
        return;
    }
    // The final door of the limited calendar waits for a reply to the warning. claimInProgress is
    // already set, so other doors are refused until ClaimingFinalDay sends the claim or
    // DeclineFinalDayClaim drops it.
    if (button.chestNumber == kFinalDoor && !IsUnlimitedCalendar()) {
        CurrentButtonClaiming = button;
        claimDoor_ = button.chestNumber;
        claimInProgress = true;
        if (chestPopup) {
            chestPopup->LaunchWarningPopup();
        }
        return;
    }
    // Shown before SendClaim, which without a client fails at once and hides it again through
    // ClaimRewardReturn.
    ShowSpinner();
    CurrentButtonClaiming = button;
    claimDoor_ = button.chestNumber;
    claimInProgress = true;
    SendClaim(button.chestNumber);
}

void BingoChestController::ClaimingFinalDay() {
    if (!claimInProgress) {
        return;
    }
    ShowSpinner();
    SendClaim(claimDoor_);
}

void BingoChestController::DeclineFinalDayClaim() {
    CurrentButtonClaiming = nullptr;
    claimInProgress = false;
}

void BingoChestController::SendClaim(int door) {
    backend::AWS* aws = backend::AWS::Instance;
    if (aws == nullptr || !PromoInfo) {
        // Takes the same path as a failed request, so the spinner goes away, the claim is released
        // and the error popup appears.
        ClaimRewardReturn("no backend client", nullptr, door);
        return;
    }
    PromoClaimPayload payload{.UID = UserId(), .promo = PromoInfo->promoName, .index = door};
    aws->CallLambdaFunctionWithTypedCallback<BingoChestsReturnObject>(
        BingoChestsFunction, payload,
        [self = platform::Ref<BingoChestController>(this), door](
            const std::string& error, std::optional<BingoChestsReturnObject> answer) {
            if (self) {
                self->ClaimRewardReturn(error, answer ? &*answer : nullptr, door);
            }
        },
        PromoInfo->qualifierOverride);
}

void BingoChestController::ClaimRewardReturn(const std::string& error, const BingoChestsReturnObject* answer,
                                             int door) {
    HideSpinner();
    if (!error.empty() || answer == nullptr) {
        // Freed, so that the door can be tried again; the player is told it did not open.
        platform::log::Error("BingoChestController - door {} could not be opened: {}", door, error);
        CurrentButtonClaiming = nullptr;
        claimInProgress = false;
        if (errorPopup) {
            errorPopup->SetActive(true);
        }
        return;
    }
    const size_t i = static_cast<size_t>(door - 1);
    const BingoChestCalendarState* before = getMostRecentState();
    // Must be read before the state is replaced, because this pointer leads into it and would then
    // show the new flag. If the free chest was available until now, this claim starts its wait
    // from the present time.
    if (before != nullptr && before->canOpenFreeChest && preferences) {
        WriteFreeChestDeadline(*preferences, utcNow() + TimeSpan::FromHours(kFreeChestHours));
    }
    mostRecentChestState = answer->promoState;
    promoReturnedWallet = answer->wallet;
    const BingoChestCalendarState& current = mostRecentChestState->bingochests.currentPromo;
    const AdventResult* opened = i < current.days.size() ? &current.days[i] : nullptr;
    if (!IsUnlimitedCalendar() && CurrentButtonClaiming && opened != nullptr) {
        CurrentButtonClaiming->InitButton(*opened, 0);
    }
    // A token or money door shows its reward first, and ClaimReward starts the final popup later
    // if the calendar is complete; another door goes straight to the final popup.
    if (opened != nullptr && IsRewardDoor(opened->type)) {
        if (chestPopup) {
            chestPopup->ShowRewardPopup(opened->type, opened->amount);
        }
    } else if (current.isPromoComplete) {
        StartCoroutine(launchFinalPopup());
    }
    CurrentButtonClaiming = nullptr;
    claimInProgress = false;
    RefreshLaunchButton();
    if (chestPopup) {
        chestPopup->UpdateIndicators(current.currentItemCount);
    }
    if (Pellum::Advert* ads = Ads()) {
        ads->LoadRewarded();
    }
}

void BingoChestController::ClaimReward() {
    const BingoChestCalendarState* current = getMostRecentState();
    // With the calendar complete the wallet event is left to ClaimPromoReward, which fires it with
    // the same returned amounts.
    if (current != nullptr && current->isPromoComplete) {
        StartCoroutine(launchFinalPopup());
        return;
    }
    EventCallbacks::WalletAmountsChangedEvent(promoReturnedWallet.coins, promoReturnedWallet.money)
        .FireEvent();
}

platform::Routine BingoChestController::launchFinalPopup() {
    co_await platform::WaitForSeconds(kFinalPopupDelaySeconds);
    SwitchTo(ClaimPopup.get());
    if (chestClaim) {
        chestClaim->Init(true);
    }
}

void BingoChestController::ClaimPromoReward() {
    EventCallbacks::WalletAmountsChangedEvent(promoReturnedWallet.coins, promoReturnedWallet.money)
        .FireEvent();
    if (backend::AWS* aws = backend::AWS::Instance; aws && PromoInfo) {
        // No answer is awaited, so the flags below are set here rather than taken from a new
        // state; otherwise OpenMainPopup could offer the finished cycle again.
        aws->CallLambdaFunctionWithoutCallback(
            BingoChestsFunction, EndOfPromoPayload{.UID = UserId(), .promo = PromoInfo->promoName},
            PromoInfo->qualifierOverride);
    }
    if (mostRecentChestState) {
        mostRecentChestState->bingochests.currentPromo.hasBeenNotified = true;
        mostRecentChestState->bingochests.previousPromo.hasBeenNotified = true;
    }
    const auto& settings = backend::GameSettings::gameSettings;
    // The test for above zero keeps a voucher price of 0 from matching a wallet with no coins.
    // With 1000 coins per voucher, 1200 coins lead to the cash-out checks and 800 back to the
    // calendar.
    if (settings && settings->coinsPerVoucher > 0 && promoReturnedWallet.coins >= settings->coinsPerVoucher) {
        // The cash-out offer shows on the screens under the promotion's.
        if (ClaimPopup) {
            ClaimPopup->Exit();
        }
        if (auto* force = wallet::ForceCashOut::Instance.get()) {
            force->DoForceCashOutChecks();
        }
        return;
    }
    SwitchTo(MainPopup.get());
}

}  // namespace promotions
