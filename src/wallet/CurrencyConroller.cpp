/*
 * Runs the currency choice from question to stored answer. ShowPopup makes one button per currency
 * in the settings, CurencyClicked keeps the tapped code in tempCurrency, and Chosen sends that
 * code to the backend. Once the save succeeds, OnSaved sets the static currency, refreshes the
 * artwork, tells the lobby, closes the screen and runs the waiting callback. The chosen currency
 * and its artwork are static, so they outlive any single controller.
 */
#include "wallet/CurrencyConroller.h"

#include <algorithm>

#include "app/values/FloatTextCounter.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "cards/SlotMenuController.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "wallet/CurrencyObj.h"

namespace wallet {

namespace {

platform::ui::Toggle* ToggleOf(const platform::GameObject& button) {
    return button.childCount() > 0 ? button.GetChild(0)->GetComponent<platform::ui::Toggle>() : nullptr;
}

}  // namespace

void CurrencyConroller::Awake() {
    // A second controller destroys its whole object and leaves the first as the instance, before
    // it touches the shared symbol callback.
    if (instance && instance.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    // Money shows in the chosen currency wherever it is counted.
    app::FloatTextCounter::chosenCurrencySymbol = [] {
        // Reads the static at each call and captures nothing, so it follows a later choice and
        // does not depend on this controller still existing.
        return currency ? currency->symbol : std::string();
    };
}

void CurrencyConroller::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the controller that stays.
    if (instance.get() == this) {
        instance.reset();
    }
}

void CurrencyConroller::Update() {
    if (continueBtn) {
        continueBtn->SetInteractable(!tempCurrency.empty());
    }
}

// Null means either that no settings are loaded or that the code is unknown. The pointer leads
// into the settings' own list, so OnSaved copies the entry rather than keeping the pointer.
const backend::currency* CurrencyConroller::SettingsCurrency(const std::string& code) {
    if (!backend::GameSettings::gameSettings) {
        return nullptr;
    }
    const auto& currencies = backend::GameSettings::gameSettings->currencies;
    auto found = std::find_if(currencies.begin(), currencies.end(),
                              [&](const backend::currency& entry) { return entry.name == code; });
    return found == currencies.end() ? nullptr : &*found;
}

void CurrencyConroller::ShowPopup(std::function<void()> selectedCallback) {
    _onClose = selectedCallback;
    if (currency) {
        if (selectedCallback) {
            selectedCallback();
        }
        return;
    }
    // A second request before the choice keeps the buttons already made, and the pick with them.
    std::erase_if(currencyChoiceButtons,
                  [](const platform::Ref<platform::GameObject>& button) { return !button; });
    // Buttons are made only while there are none. Without settings the list stays empty and the
    // screen opens without buttons, and the next request tries to make them again.
    if (currencyChoiceButtons.empty()) {
        if (!currencyButtonTemplate || !currencyButtonsContainer) {
            platform::log::Error("CurrencyConroller on {} has no choice button template or container",
                                 name());
        } else if (backend::GameSettings::gameSettings) {
            for (const backend::currency& offered : backend::GameSettings::gameSettings->currencies) {
                platform::GameObject& button =
                    world().Instantiate(*currencyButtonTemplate, currencyButtonsContainer.get());
                // The object's name carries the currency code; CurencyClicked reads it back as the
                // pick.
                button.SetName(offered.name);
                if (button.childCount() > 1) {
                    if (auto* label = button.GetChild(1)->GetComponent<platform::ui::Text>()) {
                        label->text = offered.name + " " + offered.symbol;
                    }
                }
                if (auto* click = button.GetComponent<platform::ui::Button>()) {
                    // The listener holds references instead of bare pointers, so a tap after the
                    // controller or the button is gone does nothing.
                    click->onClick.AddListener(button,
                                               [self = platform::Ref<CurrencyConroller>(this),
                                                target = platform::Ref<platform::GameObject>(button)] {
                                                   if (self && target) {
                                                       self->CurencyClicked(*target);
                                                   }
                                               });
                }
                currencyChoiceButtons.push_back(button);
            }
        }
    }
    if (currencyPopup) {
        currencyPopup->Enter();
    } else {
        platform::log::Error("CurrencyConroller on {} has no choice screen", name());
    }
}

void CurrencyConroller::CurencyClicked(platform::GameObject& button) {
    // The tapped toggle is set on outright, so tapping the picked button again keeps it picked.
    if (auto* toggle = ToggleOf(button)) {
        toggle->SetIsOn(true);
    }
    tempCurrency = button.name();
    // Switches off the rest so that one pick shows: going from USD to EUR, EUR is already on and
    // only USD's toggle changes.
    for (const auto& other : currencyChoiceButtons) {
        if (!other || other.get() == &button) {
            continue;
        }
        if (auto* toggle = ToggleOf(*other); toggle && toggle->isOn()) {
            toggle->SetIsOn(false);
        }
    }
}

void CurrencyConroller::Chosen() {
    if (tempCurrency.empty()) {
        platform::log::Warning("CurrencyConroller - no currency picked to confirm");
        return;
    }
    backend::AWS* aws = backend::AWS::Instance;
    if (!aws) {
        // Takes the same failure path as a rejected save, so the screen stays open and the pick is
        // kept.
        OnSaved("no backend client");
        return;
    }
    const CurrencyObj choice{
        .FBid = aws->UserId(), .gameName = backend::GameSettings::gameName, .currencySelected = tempCurrency};
    aws->RecordEvent("Currency Selection Page", "Currency_Selected", 0, tempCurrency);
    aws->CallLambdaFunctionWithCallback(
        LambdaFuction, choice, [self = platform::Ref<CurrencyConroller>(this)](const std::string& error) {
            if (self) {
                self->OnSaved(error);
            }
        });
}

void CurrencyConroller::OnSaved(const std::string& error) {
    if (!error.empty()) {
        // The choice screen stays, and the player can confirm again.
        platform::log::Warning("Couldn't save for reason - " + error);
        return;
    }
    platform::log::Info("Did saved");
    if (const backend::currency* chosen = SettingsCurrency(tempCurrency)) {
        currency = *chosen;
    } else {
        // The save itself succeeded, so the steps below still run: the screen closes and the
        // callback is called, with no currency set.
        currency.reset();
        platform::log::Error("CurrencyConroller - the saved currency " + tempCurrency +
                             " is not among the settings' currencies");
    }
    // Must follow the assignment above, because the artwork is looked up by the static currency's
    // name.
    SetCurrencyImage();
    cards::SlotMenuController::userInfoIsDone = true;
    if (cards::SlotMenuController* lobby = cards::SlotMenuController::instance.get()) {
        lobby->RecivedEverything();
    }
    if (currencyPopup) {
        currencyPopup->Exit();
    }
    if (_onClose) {
        // Taken first: the callback may ask for the choice again.
        std::function<void()> onClose = std::move(_onClose);
        // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
        // Doing this before the call also leaves alone a new callback that onClose may store
        // through ShowPopup.
        _onClose = {};
        onClose();
    }
}

void CurrencyConroller::SetCurrencyImage() {
    CurrencySelected = GetActualCurrencyFromUser();
    curencyImage = CurrencySelected;
    UpdateAllCurencyImages();
}

std::optional<CurencyImage> CurrencyConroller::GetActualCurrencyFromUser() const {
    if (!currency) {
        return std::nullopt;
    }
    auto found = std::find_if(curencyImages.begin(), curencyImages.end(),
                              [](const CurencyImage& image) { return image.name == currency->name; });
    return found == curencyImages.end() ? std::nullopt : std::optional<CurencyImage>(*found);
}

void CurrencyConroller::UpdateAllCurencyImages() {
    // With no artwork found, the images keep the sprite they had.
    if (!curencyImage) {
        return;
    }
    for (const auto& image : inGameCurrencyImages) {
        if (image) {
            image->sprite = curencyImage->menuImages;
        }
    }
}

void CurrencyConroller::RemapReferences(const platform::CloneMap& map) {
    map.Remap(continueBtn);
    map.Remap(currencyPopup);
    map.Remap(currencyButtonsContainer);
    map.Remap(currencyButtonTemplate);
    for (auto& image : inGameCurrencyImages) {
        map.Remap(image);
    }
    for (auto& button : currencyChoiceButtons) {
        map.Remap(button);
    }
}

}  // namespace wallet
