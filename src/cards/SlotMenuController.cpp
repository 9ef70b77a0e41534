/*
 * Carries the player's card state from the backend to the lobby screen. A fetch, begun by the
 * settings signal, a passed refresh time, a watched ad or the debug action, ends in OnCardState,
 * which stores the state and hands its currency code to TakeCurrency. With a known currency
 * RecivedEverything rebuilds the pages; otherwise the rebuild waits for the player's choice.
 * isAttemptingRefresh and isGettingExtraCards carry the wish to rebuild from the request to its
 * answer. The page code, the played-card checks and the cards' own ServerInfo share slotStates.
 * The rebuild relies on its order: clear, spawn, lay out, switch screens.
 */
#include "cards/SlotMenuController.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "ads/AdEvent.h"
#include "app/loading/LoadingSpinnerController.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "cards/CheckChildren.h"
#include "cards/ClaimOutbox.h"
#include "cards/FbAndGameName.h"
#include "cards/GetExtraSlotRequest.h"
#include "cards/SlotButton.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "wallet/CurrencyConroller.h"

namespace cards {

namespace {

using platform::GameObject;
using platform::text::DateTime;
using platform::text::FormatBoolean;
using platform::text::TimeSpan;

// Counts the ad the extra cards were unlocked with (the ad placements count their own).
constexpr const char* kIncrementAdsWatchedFunction = "Korvane-incrementAdsWatched";
// These marks are searched for as parts of object names, case-sensitively, so renaming a template
// or page changes how it is filled. The two page names below must keep "One Big" for
// RecomputeLayout, must not contain "All", and just the left one may contain "Left", which
// CreateCardButton looks for.
constexpr const char* kThreeCardPageMark = "All";
constexpr const char* kOneBigPageMark = "One Big";
constexpr const char* kColumnMark = "Vertical Spacing";
constexpr const char* kLeftPageName = "One Big Page Left";
constexpr const char* kRightPageName = "One Big Page Right";
constexpr float kLeftPagePadding = 30;

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

void Log(std::string_view line) {
    platform::log::Info(line);
}

// A refresh time of day as "HHMM"; none for anything else.
std::optional<TimeSpan> ParseRefreshTime(const std::string& entry) {
    // Four digits are required before parsing, so both two-character reads below stay in bounds
    // and cannot fail. "0630" gives 6 hours and 30 minutes; "630" and "6:30" give none.
    if (entry.size() != 4 ||
        !std::all_of(entry.begin(), entry.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int hour = 0;
    int minute = 0;
    std::from_chars(entry.data(), entry.data() + 2, hour);
    std::from_chars(entry.data() + 2, entry.data() + 4, minute);
    // Four digits can still be no time of day: "2400" and "1260" are refused here.
    if (hour > 23 || minute > 59) {
        return std::nullopt;
    }
    return TimeSpan::FromHours(hour) + TimeSpan::FromMinutes(minute);
}

// Writes the entries as a quoted list for the log: 0600 and 1800 become ["0600", "1800"], and no
// entries become [].
std::string JoinTimes(const std::vector<std::string>& times) {
    std::string joined;
    for (const std::string& time : times) {
        joined += (joined.empty() ? "\"" : ", \"") + time + "\"";
    }
    return "[" + joined + "]";
}

}  // namespace

void SlotMenuController::Awake() {
    // A second lobby leaves before it connects to anything, so one settings signal or played card
    // is not handled twice.
    if (instance && instance.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    // The reels move a fixed distance per frame.
    world().time().SetTargetFrameRate(kTargetFrameRate);
    // The state is fetched once the settings are in because TakeCurrency looks the player's
    // currency up in them, and the schedule is read from them too.
    grabedSettings_ = backend::GameSettings::GrabedSettings.Connect([this] {
        FetchCardState(true);
        UpdateNextRefreshTime();
    });
    // The flag is static and outlives the component. Left true by an earlier lobby, it would let
    // OnEnable check for refreshes before this lobby has received anything.
    userInfoIsDone = false;
    slotComplete_ = EventCallbacks::SlotCompleteEvent::Connect(
        *this, [this](EventCallbacks::SlotCompleteEvent& slotInfo) { CompletedSlot(slotInfo); });
}

void SlotMenuController::OnDestroy() {
    grabedSettings_.Disconnect();
    slotComplete_.Disconnect();
    // A second lobby being destroyed must not clear the reference to the one that stays.
    if (instance.get() == this) {
        instance.reset();
    }
}

void SlotMenuController::OnEnable() {
    if (instance.get() != this) {
        return;  // a second lobby on its way out
    }
    // The card buttons block clicks while a card opens; back in the lobby they take clicks again.
    if (clickBlock) {
        clickBlock->SetActive(false);
    }
    // Before the first complete answer there is no state to judge, so the refresh check and the
    // screen choice wait for it. The refresh check goes first, but its answer normally comes
    // later, so the screens chosen here reflect the state already held.
    if (userInfoIsDone) {
        CheckForCardRefresh();
        Log("Controller - has played all cards: " + FormatBoolean(HasPlayedAllCards()));
        SwitchScreens();
    }
    ShowPages();
    RecomputeLayout();
}

// ---- fetching

void SlotMenuController::FetchCardState(bool isRefreshing) {
    Log("Controller - Fetching State");
    // A call made during a fetch is dropped whole, its isRefreshing included; it neither queues
    // nor changes what the running fetch will do.
    if (isFetchingState) {
        return;
    }
    // Both flags are set before the request because, without a backend client, RequestState
    // settles at once through OnCardState, which lowers isFetchingState. Set afterwards, it would
    // stay up and block later fetches.
    isFetchingState = true;
    isAttemptingRefresh = isRefreshing;
    RequestState(FbAndGameName{
        .FBid = UserId(), .gameName = backend::GameSettings::gameName, .guest = SignedInAsGuestOrApple()});
}

void SlotMenuController::DebugState() {
    Log("Controller - Fetching Debug State");
    // This flag makes the answer rebuild the pages, as after an ad. Unlike FetchCardState, this
    // action does not wait for a running fetch and sends guest as false whatever the sign-in.
    isGettingExtraCards = true;
    isFetchingState = true;
    RequestState(
        FbAndGameName{.FBid = UserId(), .gameName = backend::GameSettings::gameName, .guest = false});
}

void SlotMenuController::AdWatchedForCardRefresh() {
    // The count comes from the last state received and is not lowered here; the answer to the
    // extra-cards request brings the new one.
    if (refreshesRemaining <= 0) {
        return;
    }
    if (!_advert) {
        platform::log::Warning("Controller - no ad facade: extra cards cannot be unlocked");
        return;
    }
    if (!_advert->IsRewardedLoaded()) {
        // The player may tap again once one has loaded.
        _advert->LoadRewarded();
        return;
    }
    Record("Refresh", "Ad_Started_Rewarded", 0, _advert->RewardNetwork);
    // The callback holds a Ref and tests it, because the lobby may be gone by the time the ad
    // ends.
    _advert->ShowRewardedVideo(
        [self = platform::Ref<SlotMenuController>(this)] {
            if (self) {
                self->RequestExtraCards();
            }
        },
        {});
}

void SlotMenuController::RequestExtraCards() {
    Record("Refresh", "Ad_Finished_Rewarded", 0, _advert ? _advert->RewardNetwork : std::string());
    if (app::LoadingSpinnerController::Instance) {
        app::LoadingSpinnerController::Instance->Show();
    }
    // Just a rebuild lowers this flag. After a failed request it stays up, so the next good state,
    // whoever asked for it, rebuilds the pages.
    isGettingExtraCards = true;
    // The backend deals extra cards only for an ad it has counted that day: the count goes first,
    // and the cards are asked for once it is answered (a failed count is left to the deal's refusal).
    backend::AWS* aws = backend::AWS::Instance;
    // Going through OnCardState rather than returning also hides the loading spinner shown above.
    if (!aws) {
        OnCardState("no backend client", std::nullopt);
        return;
    }
    aws->CallLambdaFunctionWithCallback(
        kIncrementAdsWatchedFunction, ads::AdEvent{.FBid = UserId(), .type = "adsWatched"},
        [self = platform::Ref<SlotMenuController>(this)](const std::string& error) {
            if (!self) {
                return;
            }
            if (!error.empty()) {
                platform::log::Warning("Controller - the watched ad was not counted: " + error);
            }
            self->RequestState(
                GetExtraSlotRequest{.FBid = self->UserId(), .gameName = backend::GameSettings::gameName});
        });
}

// Sends either request for a card state, the plain one (FbAndGameName) or the extra deal
// (GetExtraSlotRequest), to the same backend function; the payload alone tells them apart. Both
// answers end in OnCardState. The template can be defined here because it is private and called
// just from this file.
template <typename Payload>
void SlotMenuController::RequestState(const Payload& payload) {
    backend::AWS* aws = backend::AWS::Instance;
    if (!aws) {
        // No answer could ever come: settle the request at once so that nothing waits for it.
        OnCardState("no backend client", std::nullopt);
        return;
    }
    aws->CallLambdaFunctionWithTypedCallback<User>(
        _cardsStateFunction, payload,
        [self = platform::Ref<SlotMenuController>(this)](const std::string& error, std::optional<User> user) {
            if (self) {
                self->OnCardState(error, std::move(user));
            }
        });
}

// Each outcome of a state request comes through here. The spinner and isFetchingState are settled
// before the answer is judged, so a failure leaves the lobby free to fetch again, with the
// previous state and pages untouched.
void SlotMenuController::OnCardState(const std::string& error, std::optional<User> user) {
    if (app::LoadingSpinnerController::Instance) {
        app::LoadingSpinnerController::Instance->Hide();
    }
    Log("Controller - Inside Card State");
    isFetchingState = false;
    if (!error.empty()) {
        platform::log::Warning("Controller - state fetch err: " + error);
        return;
    }
    // This check guards the uses of user->state below, and an answer without machines does not
    // replace a good state.
    if (!user || !user->HasCardState()) {
        platform::log::Error("Controller - state fetch err: the answer has no card state with machines");
        return;
    }
    Log("Controller - state received. Cards to play");
    localSpinsPlayed = user->spinsDone;
    refreshesRemaining = user->state->refreshesRemaining;
    // The previous state is released here, but cards whose ServerInfo points into it keep it alive
    // until they are linked to a new one.
    slotStates = user->state;
    // Claims whose spins the state shows paid are in its spin count already.
    if (ClaimOutbox* outbox = ClaimOutbox::instance.get()) {
        outbox->Settle(UserId(), *slotStates);
    }
    if (coins) {
        coins->SetValue(user->coins);
    }
    if (money) {
        money->SetValue(user->money);
    }
    if (adSeen) {
        adSeen->SetValue(user->adsWatched);
    }
    // The currency comes before the signal, so with a known currency the listeners of
    // OnStateRecived find the pages already rebuilt. With an unknown one the signal is still
    // raised, while the rebuild is pending.
    TakeCurrency(user->currency);
    OnStateRecived.Raise();
}

void SlotMenuController::TakeCurrency(const std::string& code) {
    // Stays null when the code is empty, when there are no settings, or when no currency has
    // exactly this name; all three lead to the player's choice.
    const backend::currency* known = nullptr;
    if (backend::GameSettings::gameSettings && !code.empty()) {
        const auto& currencies = backend::GameSettings::gameSettings->currencies;
        auto found = std::find_if(currencies.begin(), currencies.end(),
                                  [&](const backend::currency& entry) { return entry.name == code; });
        known = found == currencies.end() ? nullptr : &*found;
    }
    wallet::CurrencyConroller* chooser = wallet::CurrencyConroller::instance.get();
    if (!known) {
        Log("Controller - Currency Doesn't Exist");
        if (!code.empty()) {
            // A code the settings do not offer cannot be shown or paid in: the player chooses again.
            platform::log::Warning("Controller - the currency " + code +
                                   " is not among the settings' currencies; asking for a choice");
        }
        wallet::CurrencyConroller::currency.reset();
        if (chooser) {
            chooser->ShowPopup();
        } else {
            platform::log::Error("Controller - no currency component to ask the player for a currency");
        }
        // RecivedEverything is skipped here, so the rebuild flags stay up and the pages are
        // rebuilt when the currency choice runs it.
        return;
    }
    Log("Controller - Currency Exist");
    wallet::CurrencyConroller::currency = *known;
    if (chooser) {
        chooser->SetCurrencyImage();
    }
    RecivedEverything();
}

void SlotMenuController::RecivedEverything() {
    Log("Controller - Recived Everything");
    // Without a state (the currency chosen elsewhere before any state came) the rebuild waits for one.
    if ((isGettingExtraCards || isAttemptingRefresh) && slotStates && slotStates->machines) {
        isGettingExtraCards = false;
        isAttemptingRefresh = false;
        // Clearing must come first: SpawnCards compares the number of machines with the buttons
        // still recorded, and ChoosePage counts the pages in the holder. Leftovers would make the
        // first stop early or the second fill old pages.
        ClearScreen();
        SpawnCards();
        RecomputeLayout();
        SwitchScreens();
    }
    Log("Controller - userInfoIsDone " + FormatBoolean(userInfoIsDone));
    userInfoIsDone = true;
    Log("Controller - userInfoIsDone " + FormatBoolean(userInfoIsDone));
}

// ---- pages

void SlotMenuController::ClearScreen() {
    if (slotsContainersHolder) {
        GameObject& holder = *slotsContainersHolder;
        // Goes from the last child to the first, since destroying a child shifts those after it.
        // The destruction is immediate because new pages are counted right after; the disclaimer
        // is a child of the holder and goes too.
        for (size_t index = holder.childCount(); index > 0; --index) {
            world().DestroyImmediate(*holder.GetChild(index - 1));
        }
    }
    buttons_.clear();
}

// Needs slotStates with its machines, which RecivedEverything has checked.
void SlotMenuController::SpawnCards() {
    const std::vector<Slot>& machines = *slotStates->machines;
    Log("Controller - slots from server: " + std::to_string(machines.size()));
    Log("Controller - slots in Dictonary: " + std::to_string(buttons_.size()));
    // With the buttons just cleared, the two sizes match when the state holds no machines (0 ==
    // 0). When all cards are played the pages stay empty and SwitchScreens shows the other screen.
    if (machines.size() == buttons_.size() || HasPlayedAllCards()) {
        Log("Controller - Returning");
        return;
    }
    if (!slotsContainersHolder) {
        platform::log::Error("Controller - no container for the card pages");
        return;
    }
    // ServerInfo will point at elements of this very vector, so it must not grow, shrink or be
    // reassigned while a card refers to it; its elements may change, as CompletedSlot does.
    for (Slot& slot : *slotStates->machines) {
        if (slot.isComplete) {
            continue;
        }
        Log("Controller - " + slot.machineName + " " + FormatBoolean(slot.isComplete));
        SlotMachine* machine = slots ? slots->Find(slot.machineName) : nullptr;
        if (!machine) {
            platform::log::Warning("Controller - no built-in card named \"" + slot.machineName +
                                   "\"; the card is left out");
            continue;
        }
        // Shares the state's ownership, so the card keeps its record after the state is replaced.
        machine->ServerInfo = std::shared_ptr<Slot>(slotStates, &slot);
        CreateCardButton(*machine);
    }
    // Placed after the loop not just to come last: while cards are still being dealt, ChoosePage
    // could take the disclaimer for a page with room.
    if (_disclaimer) {
        world().Instantiate(*_disclaimer, slotsContainersHolder.get());
    }
}

// Puts one card on the page ChoosePage picks. On a one-big page the first two cards go into the
// column as normal buttons and the third becomes the huge button beside it.
void SlotMenuController::CreateCardButton(SlotMachine& machine) {
    Log("Controller - creating" + machine.MachineName);
    if (!normalCardButton || !hugeCardButton || !threeCardPage || !oneBigPage) {
        platform::log::Error("Controller - the card button and page templates are not all set");
        return;
    }
    GameObject& page = ChoosePage();
    GameObject* button = nullptr;
    // A three-card page takes its buttons directly, without a column.
    if (Contains(page.name(), kThreeCardPageMark)) {
        button = &world().Instantiate(*normalCardButton, &page);
    } else if (GameObject* column = page.childCount() > 0 ? page.GetChild(0) : nullptr;
               column && column->childCount() < 2) {
        button = &world().Instantiate(*normalCardButton, column);
    } else {
        button = &world().Instantiate(*hugeCardButton, &page);
        // On a left page the huge button is moved in front of the column. The column is then no
        // longer the first child, which does no harm as the page now has two children and
        // ChoosePage passes it by.
        if (Contains(page.name(), "Left")) {
            button->SetAsFirstSibling();
        }
    }
    button->SetName(machine.MachineName);
    if (auto* slotButton = button->GetComponent<SlotButton>()) {
        // The definition must be set before Init, which shows that card's cover and jackpot.
        slotButton->machine = &machine;
        slotButton->Init();
    } else {
        platform::log::Error("Controller - the card button template has no SlotButton");
    }
    // The key is the definition's address, the same pointer a SlotCompleteEvent carries, so
    // CompletedSlot can find the button without comparing names.
    buttons_[&machine] = *button;
}

// Returns the first page with room, or makes the next one. A one-big page has room while it holds
// just its column, a three-card page while it holds at most two buttons, so either kind ends up
// with three cards.
GameObject& SlotMenuController::ChoosePage() {
    GameObject& holder = *slotsContainersHolder;
    if (holder.childCount() == 0) {
        return MakePage(threeCardPage);
    }
    for (const auto& child : holder.children()) {
        if (child->childCount() <= 1 ||
            (Contains(child->name(), kThreeCardPageMark) && child->childCount() <= 2)) {
            return *child;
        }
    }
    // The new page's place, counted from 1, decides its kind, and the order of the tests matters:
    // place 12 is a three-card page although 3 divides it, and place 6 is a left page although it
    // is even. Places 1 to 6 give three-card, right, left, three-card, three-card, left.
    const size_t position = holder.childCount() + 1;
    Log("Controller - slotsContainersHolder Childcount" + std::to_string(position));
    if (position >= 4 && position % 4 == 0) {
        return MakePage(threeCardPage);
    }
    if (position >= 3 && position % 3 == 0) {
        GameObject& page = MakePage(oneBigPage);
        page.SetName(kLeftPageName);
        if (auto* layout = page.GetComponent<platform::ui::HorizontalLayoutGroup>()) {
            layout->padding.left = kLeftPagePadding;
            layout->MarkLayoutForRebuild();
        }
        return page;
    }
    if (position % 2 == 0) {
        GameObject& page = MakePage(oneBigPage);
        page.SetName(kRightPageName);
        return page;
    }
    return MakePage(threeCardPage);
}

// Makes the page a child of the holder, so it counts towards the next page's place. The template
// and the holder must be set; SpawnCards and CreateCardButton check them first.
GameObject& SlotMenuController::MakePage(const platform::Ref<GameObject>& pageTemplate) {
    return world().Instantiate(*pageTemplate, slotsContainersHolder.get());
}

void SlotMenuController::RecomputeLayout() {
    if (!slotsContainersHolder) {
        return;
    }
    for (const auto& page : slotsContainersHolder->children()) {
        if (!Contains(page->name(), kOneBigPageMark)) {
            continue;
        }
        // Counts the page's direct children, so the column is one however many buttons it holds.
        // Exactly one means the column or the huge button stands alone, for instance when the
        // cards ran out after filling the column.
        const auto active = std::count_if(page->children().begin(), page->children().end(),
                                          [](const auto& child) { return child->activeSelf(); });
        if (active == 1) {
            if (auto* check = page->GetComponent<CheckChildren>()) {
                check->ChangeLayout();
            }
        }
    }
}

// Hides pages without a card left to play and shows the others again. A column counts by its
// active buttons and not as a card itself: with both its buttons off and the huge one on, the page
// counts 1 and stays.
void SlotMenuController::ShowPages() {
    if (!slotsContainersHolder) {
        return;
    }
    for (const auto& page : slotsContainersHolder->children()) {
        int cards = 0;
        for (const auto& child : page->children()) {
            if (!child->activeSelf()) {
                continue;
            }
            if (Contains(child->name(), kColumnMark)) {
                cards +=
                    static_cast<int>(std::count_if(child->children().begin(), child->children().end(),
                                                   [](const auto& inner) { return inner->activeSelf(); }));
            } else {
                ++cards;
            }
        }
        page->SetActive(cards >= 1);
    }
}

// Shows either the card pages or the all-played screen. An unknown state counts as not all played,
// so the pages stay up until a state says otherwise.
void SlotMenuController::SwitchScreens() {
    const bool allPlayed = HasPlayedAllCards();
    if (slotsScreen) {
        slotsScreen->SetActive(!allPlayed);
    }
    if (noMore) {
        noMore->SetActive(allPlayed);
    }
    if (!allPlayed) {
        return;
    }
    // Without refreshes left the notice says there are no more cards; otherwise the offer is shown
    // and its ad loaded ahead, so that a tap on the offer is more likely to find it ready.
    if (refreshesRemaining <= 0) {
        if (notification) {
            notification->Enter();
        }
        Record("Lobby", "All_Entities_Completed");
        return;
    }
    if (refreshText) {
        refreshText->Enter();
    }
    Record("Lobby", "Refresh_Screen", static_cast<float>(refreshesRemaining));
    if (_advert) {
        _advert->LoadRewarded();
    }
}

// ---- cards played and the refresh schedule

bool SlotMenuController::HasPlayedACard() const {
    if (!slotStates || !slotStates->machines) {
        return false;
    }
    const auto& machines = *slotStates->machines;
    return std::any_of(machines.begin(), machines.end(), [](const Slot& slot) { return slot.isComplete; });
}

bool SlotMenuController::HasPlayedAllCards() const {
    if (!slotStates || !slotStates->machines) {
        return false;  // nothing known yet
    }
    const auto& machines = *slotStates->machines;
    // An empty list counts as all played, since all_of is true for no elements; HasPlayedACard is
    // false for the same list.
    return std::all_of(machines.begin(), machines.end(), [](const Slot& slot) { return slot.isComplete; });
}

void SlotMenuController::CompletedSlot(EventCallbacks::SlotCompleteEvent& slotInfo) {
    // When a refresh is already due, the passed time is left in place. Recomputing would move it
    // on to the next one, and the lobby, when shown again, would miss the fetch it owes.
    if (!IsRefreshDue()) {
        UpdateNextRefreshTime();
    }
    const SlotMachine* machine = slotInfo.Slot;
    if (!machine) {
        return;
    }
    if (slotStates && slotStates->machines) {
        auto& machines = *slotStates->machines;
        // Looked up by name because the state may have been replaced while the card was open. The
        // card's own ServerInfo may then belong to the older state, so both records are marked.
        auto found = std::find_if(machines.begin(), machines.end(),
                                  [&](const Slot& slot) { return slot.machineName == machine->MachineName; });
        if (found != machines.end()) {
            found->isComplete = true;
        }
    }
    if (machine->ServerInfo) {
        machine->ServerInfo->isComplete = true;
    }
    // The page it leaves empty goes away the next time the lobby is shown.
    if (auto button = buttons_.find(machine); button != buttons_.end() && button->second) {
        // The button is switched off, not destroyed, and stays in the map until the next rebuild.
        button->second->SetActive(false);
    }
}

bool SlotMenuController::IsRefreshDue() const {
    // The comparison is strict: at the exact refresh time nothing is due yet. The maximum
    // date-time used without a schedule is never passed.
    return utcNow() > nextRefreshTime;
}

void SlotMenuController::CheckForCardRefresh() {
    if (!IsRefreshDue()) {
        return;
    }
    Log("Controller - TIME TO REFRESH");
    FetchCardState(true);
    OnForceRefresh.Raise();
    // Moves on to the next refresh time, so that one refresh time causes one fetch.
    UpdateNextRefreshTime();
}

void SlotMenuController::UpdateNextRefreshTime() {
    todayRefreshes.clear();
    static const std::vector<std::string> kNoTimes;
    // Both choices are existing vectors, so the reference binds without a copy; the static empty
    // one stands in while there are no settings.
    const std::vector<std::string>& entries =
        backend::GameSettings::gameSettings ? backend::GameSettings::gameSettings->refreshTimes : kNoTimes;
    std::vector<TimeSpan> times;
    for (const std::string& entry : entries) {
        if (auto time = ParseRefreshTime(entry)) {
            times.push_back(*time);
        } else {
            // One unreadable entry drops the whole schedule, so a partly wrong list does not run
            // on its remaining times.
            times.clear();
            break;
        }
    }
    if (times.empty()) {
        // Never due rather than always due: a missing schedule must not fetch every frame.
        platform::log::Warning("Controller - the refresh times " + JoinTimes(entries) +
                               " are not times of four digits (\"0600\"): no scheduled refresh");
        nextRefreshTime = DateTime::Maximum();
        return;
    }
    const DateTime now = utcNow();
    const DateTime today = now.Date();
    // The times must be in ascending order: the search below takes the first one after now,
    // front() serves as tomorrow's first and back() as today's last. With 0600 and 1800, 07:30
    // gives today 18:00 and 19:00 gives tomorrow 06:00.
    for (const TimeSpan& time : times) {
        todayRefreshes.push_back(today + time);
        Log("Controller Time - " + todayRefreshes.back().ToString());
    }
    const DateTime tomorrowFirst = today + times.front() + TimeSpan::FromDays(1);
    Log("Controller Time - " + tomorrowFirst.ToString());

    auto later = std::find_if(todayRefreshes.begin(), todayRefreshes.end(),
                              [&](const DateTime& refresh) { return refresh > now; });
    if (later != todayRefreshes.end()) {
        nextRefreshTime = *later;
    }
    if (now > todayRefreshes.back()) {
        nextRefreshTime = tomorrowFirst;
    }
    if (nextRefreshTimeString) {
        nextRefreshTimeString->SetValue(nextRefreshTime.ToString());
    }
    Log("Controller - next refresh time: " + nextRefreshTime.ToString());
}

// Returns a reference in both cases, to a lasting empty list when there is no state. A reference
// into a state is good just as long as that state lives, so it should not be kept across a fetch.
const std::vector<Sequence>& SlotMenuController::slotSequence() const {
    static const std::vector<Sequence> kNone;
    return slotStates ? slotStates->winSequence : kNone;
}

// ---- preferences

bool SlotMenuController::hasRecivedRatedRewards() const {
    // A missing store or a missing key reads as not received.
    return preferences && preferences->GetInt(kRatedGameKey, 0) == 1;
}

void SlotMenuController::SetHasRecivedRatedRewards(bool received) {
    if (!preferences) {
        platform::log::Error("Controller - no preference store for \"RatedGame\"");
        return;
    }
    preferences->SetInt(kRatedGameKey, received ? 1 : 0);
}

void SlotMenuController::ClearPrefs() {
    if (!preferences) {
        platform::log::Error("Controller - no preference store to clear");
        return;
    }
    preferences->DeleteAll();
}

// ---- player and analytics

std::string SlotMenuController::UserId() const {
    // Empty without a backend client; requests and claim settling read the id afresh each time
    // rather than from a stored copy.
    return backend::AWS::Instance ? backend::AWS::Instance->UserId() : std::string();
}

bool SlotMenuController::SignedInAsGuestOrApple() const {
    const backend::AWS* aws = backend::AWS::Instance;
    // False without a client and also while no sign-in source is set, which calling an empty
    // function would not survive.
    return aws && aws->sources.signedInAsGuestOrApple && aws->sources.signedInAsGuestOrApple();
}

// The ad events pass the ad network as description2 and the other events leave it out. Without a
// client the event is dropped with a warning and is not kept for later.
void SlotMenuController::Record(const std::string& location, const std::string& description, float numberInfo,
                                std::optional<std::string> description2) const {
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEvent(location, description, numberInfo, std::move(description2));
    } else {
        platform::log::Warning("Controller - no backend client: the event " + location + " / " + description +
                               " is not recorded");
    }
}

// Points a cloned lobby's references at the cloned objects. A new Ref setting needs a line here,
// or the clone would go on using the source's object; buttons_ is absent because it is filled at
// run time.
void SlotMenuController::RemapReferences(const platform::CloneMap& map) {
    map.Remap(coins);
    map.Remap(money);
    map.Remap(adSeen);
    map.Remap(nextRefreshTimeString);
    map.Remap(normalCardButton);
    map.Remap(hugeCardButton);
    map.Remap(threeCardPage);
    map.Remap(oneBigPage);
    map.Remap(_disclaimer);
    map.Remap(slotsContainersHolder);
    map.Remap(slotsScreen);
    map.Remap(noMore);
    map.Remap(notification);
    map.Remap(refreshText);
    map.Remap(_advert);
    map.Remap(clickBlock);
    map.Remap(gameplayScreen);
}

}  // namespace cards
