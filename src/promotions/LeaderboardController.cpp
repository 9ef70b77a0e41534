/*
 * Fetches the ranking whenever the screen is enabled and draws it into reused rows. OnEnable fits
 * the camera and calls Fetch; the answer is stored in listOfUsers, and SetUsers draws the header,
 * the rows and the disclaimer from it. Scrolling then lets the rows decide whether to load their
 * pictures. The camera must be fitted before rows are drawn, because drawing a row already tests
 * whether it is visible.
 */
#include "promotions/LeaderboardController.h"

#include "account/FacebookController.h"
#include "account/JustFbid.h"
#include "backend/AWS.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/LayoutSystem.h"

namespace promotions {

void LeaderboardController::Awake() {
    if (disclaimerTemplate && holder) {
        // Made once and kept hidden until SetUsers shows it.
        _disclaimer = world().Instantiate(*disclaimerTemplate, holder.get());
        _disclaimer->SetActive(false);
    }
    if (scrollView) {
        scrolled_ = scrollView->onValueChanged.Connect(
            [self = platform::Ref<LeaderboardController>(this)](platform::Vector2 position) {
                if (self) {
                    self->Scrolling(position);
                }
            });
    }
}

void LeaderboardController::OnEnable() {
    // The camera sees the whole canvas, whatever the screen's size, so its projection of a row says
    // whether the row is on screen.
    if (cam) {
        const platform::GameObject* root = &gameObject();
        while (root->parent() != nullptr) {
            root = root->parent();
        }
        if (const platform::RectTransform* canvas = root->transform().AsRect()) {
            // The size is half the height: a canvas 1920 units high gives 960.
            cam->SetOrthographicSize(canvas->worldRect().size.y / 2);
        }
    }
    Fetch();
}

bool LeaderboardController::IsGuest() const {
    return usedGuestLogin ? usedGuestLogin() : account::FacebookController::UsedGuestLogin();
}

void LeaderboardController::Fetch() {
    if (loading) {
        loading->SetActive(true);
    }
    const std::string id = userId ? userId() : account::FacebookController::FBid();
    platform::log::Info("LB - asking for the leaderboard of {}", id);
    if (_guestBlock) {
        _guestBlock->SetActive(IsGuest());
    }
    backend::AWS* aws = backend::AWS::Instance;
    if (!aws) {
        platform::log::Warning("LB - No List");
        platform::log::Warning("LB - no backend client");
        return;
    }
    aws->CallLambdaFunctionWithTypedCallback<ListOfUsers>(
        kFunctionName, account::JustFbid{.FBid = id, .guest = false},
        [self = platform::Ref<LeaderboardController>(this)](const std::string& error,
                                                            std::optional<ListOfUsers> answer) {
            if (!self) {
                return;
            }
            // After a failure listOfUsers and the rows keep what the last good answer gave them.
            if (!error.empty() || !answer) {
                platform::log::Warning("LB - No List");
                platform::log::Warning("LB - " + (error.empty() ? std::string("no answer") : error));
                return;
            }
            platform::log::Info("LB - No err");
            self->listOfUsers = std::move(answer);
            self->SetUsers();
        });
}

// listOfUsers must hold an answer; SetUsers checks this before the call.
void LeaderboardController::SetHeader() {
    const std::string first = firstname ? firstname->Value() : std::string();
    const std::string last = surname ? surname->Value() : std::string();
    if (userName) {
        userName->text = first;
    }
    // A guest's header ends with the first name; the rank and token texts are not touched.
    if (IsGuest()) {
        return;
    }
    if (userName && !last.empty()) {
        // The names Anna and Berg give "Anna B".
        userName->text = first + " " + last.substr(0, 1);
    }
    // A player the backend did not place (no standing in the answer) sees a header without numbers
    // rather than a wrong rank.
    if (!listOfUsers->currentUser) {
        if (userRank) {
            userRank->text = "-";
        }
        if (userCoins) {
            userCoins->text = "-";
        }
        return;
    }
    const user& own = *listOfUsers->currentUser;
    if (userRank) {
        userRank->text = own.rank <= 0 ? std::string("NA") : std::to_string(own.rank);
    }
    if (userCoins) {
        userCoins->text = own.rank < 0 ? std::string("0") : platform::text::FormatN0(own.tokens);
    }
}

void LeaderboardController::SetUsers() {
    if (!listOfUsers) {
        return;
    }
    SetHeader();
    const std::vector<LeaderBoardUser>& users = listOfUsers->users;
    // Rows are made only for players beyond those already drawn: 20 rows and an answer of 25 add
    // 5. The very first row comes from its own template. Each pass adds an entry, even an empty
    // one, so the loop ends.
    while (UIUsers.size() < users.size() && holder) {
        const platform::Ref<platform::GameObject>& source = UIUsers.empty() ? firstRowTemplate : rowTemplate;
        if (!source) {
            break;
        }
        platform::GameObject& row = world().Instantiate(*source, holder.get());
        UIUsers.emplace_back(row.GetComponent<LeaderboardUsersUI>());
    }
    // The rows' places decide which of them fetch a picture, so they must be laid out first.
    if (holder) {
        platform::ui::LayoutSystem::ForceRebuildLayoutImmediate(*holder);
    }
    int64_t rank = 1;
    int64_t previousTokens = 0;
    for (size_t i = 0; i < users.size() && i < UIUsers.size(); ++i) {
        // Equal tokens share a rank and the next player gets the number of their place: 50, 50, 30
        // give 1, 1, 3. This relies on the answer being sorted. A first player with 0 tokens
        // matches the starting value and keeps rank 1.
        if (users[i].tokens != previousTokens) {
            rank = static_cast<int64_t>(i) + 1;
        }
        previousTokens = users[i].tokens;
        if (LeaderboardUsersUI* row = UIUsers[i].get()) {
            // Both must be in place before Set, which may start the download at once; a row
            // without http marks its picture as done and does not ask again.
            row->http = http;
            row->pictureReceived = pictureReceived;
            row->Set(cam.get(), users[i], rank);
        }
    }
    if (_disclaimer) {
        _disclaimer->SetActive(true);
        // Awake made the disclaimer before the rows, so its place is set anew for each answer; 10
        // players put it at index 12.
        _disclaimer->SetSiblingIndex(static_cast<int>(users.size()) + 2);
    }
    if (loading) {
        loading->SetActive(false);
    }
}

void LeaderboardController::Scrolling(platform::Vector2 /*position*/) {
    for (const platform::Ref<LeaderboardUsersUI>& row : UIUsers) {
        if (row) {
            row->CheckPhoto();
        }
    }
}

void LeaderboardController::RemapReferences(const platform::CloneMap& map) {
    map.Remap(cam);
    map.Remap(loading);
    map.Remap(holder);
    map.Remap(userName);
    map.Remap(userRank);
    map.Remap(userCoins);
    map.Remap(_guestBlock);
    map.Remap(scrollView);
    map.Remap(_disclaimer);
}

}  // namespace promotions
