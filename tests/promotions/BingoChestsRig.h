/*
 * Plays the promotion's backend and lobby so that a test can drive the door calendar through its
 * screens. A Calendar holds the state of one cycle and turns it into the JSON answer; the rig
 * serves that answer, built afresh at each call, so a test fills in the fields first and then
 * triggers the fetch. CardStateArrives, CardsPlayed and OpenCalendar bring the lobby to the open
 * page; Tap, Shows and TextAt then act on the screens and read them by path. The configuration
 * sits in static members of the controller, set before the screens are built and reset when the
 * rig goes.
 */
#pragma once

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cards/LobbyRig.h"
#include "platform/cloud/ScriptedCloudFunctions.h"
#include "promotions/BingoChestController.h"
#include "promotions/ChestButton.h"
#include "promotions/ChestPopup.h"
#include "scenes/BingoChestScreens.h"
#include "server/ServerTestSupport.h"

namespace promotions::testing {

constexpr const char* kChests = "Korvane-live-BingoChests";
constexpr const char* kDeleteState = "Korvane-live-BingoChestsDeleteState";
constexpr const char* kAdsWatched = "Korvane-incrementAdsWatched";

// A calendar as the backend answers it. `today` is the 0-based day of the cycle; the cycle starts on
// 2024-3-5 unless `start` says otherwise.
struct Calendar {
    // Sent as isNewConfig, beside the two cycles and not inside them.
    bool unlimited = false;
    // Cycle looks up types[door - 1] for a door whose type is told, so a value above 9 needs
    // `types` grown to match.
    int doors = 9;
    int today = 0;
    std::string start = "2024-3-5";
    // Door numbers are 1-based. The size of the set goes out as doorsOpened, so a number beyond
    // `doors` would be counted there without a day showing as claimed.
    std::set<int> opened;
    // The type of door n (1-based) once opened; "" for nothing.
    std::vector<std::string> types = std::vector<std::string>(9, "");
    int amount = 0;
    int items = 0;
    bool canOpenFreeChest = false;
    bool canOpenChestsWithRV = false;
    std::string lastClaimed;
    // What unopened doors hold is told too (the development backend keeps it to itself).
    bool showUnopened = false;
    bool complete = false;
    bool notified = false;
    int coins = 1200;

    // Writes month and day without leading zeros, as `start` has them: 8 days after 2024-3-5 is
    // 2024-3-13. `start` must parse, because there is no fallback for a bad date.
    static std::string DayAfter(const std::string& start, int days) {
        auto date = promotions::BingoChestController::ParseBackendDate(start).value() +
                    platform::text::TimeSpan::FromDays(days);
        return std::to_string(date.Year()) + "-" + std::to_string(date.Month()) + "-" +
               std::to_string(date.Day());
    }

    // The start is day 0, so the end date is doors - 1 days later: nine doors from 2024-3-5 end on
    // 2024-3-13. `today` is not limited to that range; 9 gives a current date one day past the
    // end.
    nlohmann::json Cycle() const {
        nlohmann::json days = nlohmann::json::array();
        for (int door = 1; door <= doors; ++door) {
            const bool isOpen = opened.count(door) > 0;
            // showUnopened reveals only the type. The amount and isClaimed follow `opened` alone,
            // and the one `amount` is shared by the opened doors.
            days.push_back(
                {{"type", isOpen || showUnopened ? types[static_cast<size_t>(door - 1)] : std::string()},
                 {"amount", isOpen ? amount : 0},
                 {"isClaimed", isOpen},
                 {"hasEnteredRaffle", false}});
        }
        return {{"currentItemCount", items},
                {"tokensEarned", 0},
                {"hasBeenNotified", notified},
                {"moneyEarned", 0.0},
                {"canOpenFreeChest", canOpenFreeChest},
                {"isPromoComplete", complete},
                {"promoCompleteReward", {{"money", 0.0}, {"tokens", 5000}}},
                {"days", days},
                {"currentDate", DayAfter(start, today)},
                {"doorsOpened", static_cast<int>(opened.size())},
                {"cycleStartDate", start},
                {"cycleEndDate", DayAfter(start, doors - 1)},
                {"canOpenChestsWithRV", canOpenChestsWithRV},
                {"lastDateAndTimeClaimed", lastClaimed}};
    }

    // The previous cycle comes from a default Calendar, so it has no opened doors whatever the
    // test sets on this one.
    std::string Answer() const {
        return nlohmann::json{{"promoState",
                               {{"gameName", "tarrowin"},
                                {"UID", "player-1"},
                                {"bingochests",
                                 {{"currentPromo", Cycle()},
                                  {"previousPromo", Calendar{}.Cycle()},
                                  {"isNewConfig", unlimited}}}}},
                              {"wallet", {{"coins", coins}, {"money", 2.5}}}}
            .dump();
    }
};

// The lobby rig with the promotion's screens and controller, the promotion on ("bingochests", three
// cards a day), and the promotion's function answering `calendar` (or what `answer` says).
class BingoChestsRig : public cards::testing::LobbyRig {
  public:
    explicit BingoChestsRig(bool shouldBeOnV2 = true) {
        // The pairs are the tiers, chests found and then tokens: 100 for one, 1500 for two.
        BingoChestController::PromoInfo = backend::PromoContainer{
            "bingochests", "promo-alias", true, shouldBeOnV2, 3, {{1, 100}, {2, 1500}}};
        // `answer` and `calendar` are read when the call comes in, so a test may change either
        // after construction.
        functions->Handle(kChests, [this](const platform::cloud::CloudInvokeRequest& request) {
            return answer ? answer(nlohmann::json::parse(request.payload))
                          : platform::cloud::ScriptedCloudFunctions::Ok(calendar.Answer());
        });
        functions->Answer(kDeleteState, "{}");
        functions->Answer(kAdsWatched, "{}");
        platform::GameObject& canvas = *menu->gameObject().parent()->parent();
        // The advert and the seed are assigned inside the batch so that they are in place before
        // the new objects activate.
        world.BeginActivationBatch();
        controller = &scenes::BuildBingoChests(world, canvas, menu->gameObject(), preferences, folder.path());
        controller->advert = *advert;
        // A constant seed makes the controller's shuffle repeat from run to run.
        controller->shuffleSeed = [] {
            return 7u;
        };
        world.EndActivationBatch();
        Frames();
        popup = controller->chestPopup.get();
    }
    // These statics outlive the rig; left set, they would leak into the next test.
    ~BingoChestsRig() {
        BingoChestController::PromoInfo.reset();
        BingoChestController::mostRecentChestState.reset();
        BingoChestController::promoReturnedWallet = {};
    }

    // The lobby has its card state: the promotion's state is fetched.
    void CardStateArrives() {
        cards::SlotMenuController::OnStateRecived.Raise();
        Frames(3);
    }
    // Three cards meet the daily count that the constructor configures.
    void CardsPlayed(int count) {
        for (int card = 0; card < count; ++card) {
            EventCallbacks::SlotCompleteEvent(nullptr).FireEvent();
        }
    }
    // The calendar shown, past its rules page.
    void OpenCalendar() {
        // Must come before opening, because the popup picks the rules page while this flag is
        // unset.
        preferences.SetInt(ChestPopup::kHasSeenKey, 1);
        controller->OpenMainPopup();
        Frames();
    }
    platform::GameObject* Screen(const std::string& path) const {
        return canvas().Find("BingoChests/" + path);
    }
    // A missing object counts as not shown, so expecting false says something only for a path that
    // exists.
    bool Shows(const std::string& path) const {
        platform::GameObject* object = Screen(path);
        return object && object->activeInHierarchy();
    }
    // A path under "Menu/" is searched below the menu with those five characters cut off, others
    // below BingoChests. A failed lookup returns a message with the path, which then shows up in
    // the failed comparison.
    std::string TextAt(const std::string& path) const {
        platform::GameObject* object =
            path.starts_with("Menu/") ? menu->gameObject().Find(path.substr(5)) : Screen(path);
        auto* text = object ? object->GetComponent<platform::ui::Text>() : nullptr;
        return text ? text->text : "(no text at " + path + ")";
    }
    // The number is 1-based and must name an existing door, since the lookup is dereferenced
    // directly.
    ChestButton& Door(int number) const {
        return *Screen("Calendar/Main/Doors/Door" + std::to_string(number))->GetComponent<ChestButton>();
    }
    void Tap(int door) {
        Door(door).ButtonComponent->Click();
        Frames(3);
    }
    std::vector<nlohmann::json> ChestPayloads() const {
        std::vector<nlohmann::json> payloads;
        for (const auto& payload : functions->PayloadsOf(kChests)) {
            payloads.push_back(nlohmann::json::parse(payload));
        }
        return payloads;
    }
    platform::GameObject& canvas() const { return *menu->gameObject().parent()->parent(); }

    server::testing::TemporaryFolder folder;
    Calendar calendar;
    // When set, it replaces the calendar's answer entirely and receives the parsed payload.
    std::function<platform::cloud::CloudInvokeResult(const nlohmann::json& payload)> answer;
    BingoChestController* controller = nullptr;
    ChestPopup* popup = nullptr;
};

}  // namespace promotions::testing
