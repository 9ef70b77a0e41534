/*
 * Turns the choices made in a developer's panel into payloads and sends them to one of two backend
 * functions, named by the panel's settings. Card commands go through Specific, which on success
 * hides the win popups and calls the lobby's DebugState; deleting the state goes through Generic,
 * which has the lobby fetch its card state; tokens and money go through AddToWallet, which passes
 * the wallet in the answer on as an event. The work after a command sits in the reply's callback,
 * so the screen is left as it is until the backend has answered without an error.
 */
#include "devtools/DebugMenu.h"

#include <charconv>
#include <cstdlib>

#include "app/events/WalletAmountsChangedEvent.h"
#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "cards/SlotMenuController.h"
#include "platform/log/Log.h"
#include "platform/text/NumberFormat.h"

namespace devtools {
namespace {

// The selected option's text; empty when the drop-down is missing or has none.
std::string Selected(const platform::Ref<platform::ui::Dropdown>& dropdown) {
    if (!dropdown || dropdown->options.empty()) {
        return {};
    }
    // The list can be cleared and refilled between a choice and its use, so a negative index or
    // one past the end gives an empty text instead of a read outside the list.
    const int index = dropdown->value();
    if (index < 0 || static_cast<size_t>(index) >= dropdown->options.size()) {
        return {};
    }
    return dropdown->options[static_cast<size_t>(index)].text;
}

// Takes the whole number the text starts with: "12 spins" gives 12. An empty text, one that starts
// with a space or a letter, and a number too large for an int leave the value at 0, because
// from_chars writes nothing when it fails.
int WholeNumber(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

void DebugMenu::OnEnable() {
    SetDropdowns();
}

void DebugMenu::SetDropdowns() {
    platform::log::Info("Debug - Seting Drop");
    // Cleared before the lobby is looked at, so a second call does not list the names twice and a
    // lobby without card state leaves the lists empty. The loop goes over pointers to the
    // references, any of which may be unset.
    for (const auto* dropdown : {&forceWinJackpitMachine, &forceWinMoneyMachine, &forceWinTokenMachine}) {
        if (*dropdown) {
            (*dropdown)->ClearOptions();
        }
    }
    const cards::SlotMenuController* lobby = cards::SlotMenuController::instance.get();
    // Points at the lobby's own list without copying it; null when a link on the way to it is
    // missing.
    const auto* machines =
        lobby && lobby->slotStates && lobby->slotStates->machines ? &*lobby->slotStates->machines : nullptr;
    platform::log::Info("Debug - Setting {}", machines ? machines->size() : 0);
    if (machines == nullptr) {
        return;
    }
    for (const cards::Slot& slot : *machines) {
        // Completed cards are left out, so an option's position is not the card's position in the
        // lobby's list. That is why ForceWin looks the card up by name.
        if (slot.isComplete) {
            continue;
        }
        platform::log::Info("Debug - Setting {}", slot.machineName);
        for (const auto* dropdown : {&forceWinJackpitMachine, &forceWinMoneyMachine, &forceWinTokenMachine}) {
            if (*dropdown) {
                (*dropdown)->AddOptions(std::vector<std::string>{slot.machineName});
            }
        }
    }
}

// Sends the chosen card's own main prize as the amount: a mainPrize of 500 goes out as "500". The
// first card with the chosen name decides, and the prize stays 0 when no card matches or the lobby
// has no card state.
void DebugMenu::ForceWin() {
    const std::string machine = Selected(forceWinJackpitMachine);
    int32_t prize = 0;
    if (const cards::SlotMenuController* lobby = cards::SlotMenuController::instance.get();
        lobby && lobby->slotStates && lobby->slotStates->machines) {
        for (const cards::Slot& slot : *lobby->slotStates->machines) {
            if (slot.machineName == machine) {
                prize = slot.mainPrize;
                break;
            }
        }
    }
    Specific({.FBid = userId ? userId() : std::string(),
              .operation = "JackPotWin",
              .arg = Argument{.amount = std::to_string(prize), .machineName = machine}});
}

// The spin goes out one lower than the number picked: "3" is sent as 2.
void DebugMenu::WinTokens() {
    Specific({.FBid = userId ? userId() : std::string(),
              .operation = "WinToken",
              .arg = Argument{.amount = Selected(forceWinTokenAmount),
                              .machineName = Selected(forceWinTokenMachine),
                              .spinNumber = WholeNumber(Selected(forceWinTokenSpin)) - 1}});
}

// Sends the same operation as ForceWin, but with the amount picked in the drop-down and with a
// spin number, which goes out as picked: "3" is sent as 3.
void DebugMenu::WinMoney() {
    Specific({.FBid = userId ? userId() : std::string(),
              .operation = "JackPotWin",
              .arg = Argument{.amount = Selected(forceWinMoneyAmount),
                              .machineName = Selected(forceWinMoneyMachine),
                              .spinNumber = WholeNumber(Selected(forceWinMoneySpin))}});
}

void DebugMenu::CompleteMachines() {
    Specific({.FBid = userId ? userId() : std::string(), .operation = "CompleteState"});
}

void DebugMenu::DeleteState() {
    Generic({.FBid = userId ? userId() : std::string(),
             .gameName = backend::GameSettings::gameName,
             .operation = "DeleteState"});
}

void DebugMenu::AddTokens() {
    AddToWallet({.FBid = userId ? userId() : std::string(),
                 .gameName = backend::GameSettings::gameName,
                 .operation = "AddTokens",
                 .arg = Argument{.amount = std::to_string(tokensToAdd)}});
}

// The amount is formatted once, so the log shows the very text that the payload carries.
void DebugMenu::AddMoney() {
    const std::string amount = platform::text::FormatGeneral(moneyToAdd);
    platform::log::Info("{}", amount);
    AddToWallet({.FBid = userId ? userId() : std::string(),
                 .gameName = backend::GameSettings::gameName,
                 .operation = "AddMoney",
                 .arg = Argument{.amount = amount}});
}

void DebugMenu::OnTokenChanges(const std::string& text) {
    tokensToAdd = WholeNumber(text);
}

// strtof reads the longest number at the start, so "2.5 more" gives 2.5, and text without one
// gives 0, replacing the earlier amount.
void DebugMenu::OnMoneyChanges(const std::string& text) {
    moneyToAdd = std::strtof(text.c_str(), nullptr);
}

void DebugMenu::Specific(const SpecificDebugObject& payload) {
    backend::AWS* aws = backend::AWS::Instance;
    if (aws == nullptr) {
        platform::log::Error("Debug - no backend client");
        return;
    }
    // The answer comes later, so the callback holds a reference to the panel and tests it before
    // use instead of capturing a bare this.
    aws->CallLambdaFunctionWithCallback(specificDebugFunction, payload,
                                        [self = platform::Ref<DebugMenu>(*this)](const std::string& error) {
                                            if (!error.empty()) {
                                                platform::log::Error("Debug - {}", error);
                                                return;
                                            }
                                            if (self) {
                                                self->ReloadDebugState();
                                            }
                                        });
}

void DebugMenu::Generic(const GenericDebugObject& payload) {
    backend::AWS* aws = backend::AWS::Instance;
    if (aws == nullptr) {
        platform::log::Error("Debug - no backend client");
        return;
    }
    // Captures nothing of the panel: the lobby is looked up when the answer arrives, and may be
    // absent by then.
    aws->CallLambdaFunctionWithCallback(genericDebugFunction, payload, [](const std::string& error) {
        if (!error.empty()) {
            platform::log::Error("Debug - {}", error);
            return;
        }
        if (cards::SlotMenuController* lobby = cards::SlotMenuController::instance.get()) {
            lobby->FetchCardState(true);
        }
    });
}

void DebugMenu::AddToWallet(const GenericDebugObject& payload) {
    backend::AWS* aws = backend::AWS::Instance;
    if (aws == nullptr) {
        platform::log::Error("Debug - no backend client");
        return;
    }
    aws->CallLambdaFunctionWithTypedCallback<wallet::Wallet>(
        genericDebugFunction, payload, [](const std::string& error, std::optional<wallet::Wallet> wallet) {
            // An answer without a wallet counts as a failure too, even when the error text is
            // empty.
            if (!error.empty() || !wallet) {
                platform::log::Error("Debug - {}", error);
                return;
            }
            platform::log::Info("coins - {}, money - {}", wallet->coins,
                                platform::text::FormatGeneral(wallet->money));
            // The event carries the amounts of the wallet in the answer, not the ones typed into
            // the panel.
            EventCallbacks::WalletAmountsChangedEvent(wallet->coins, wallet->money).FireEvent();
        });
}

void DebugMenu::ReloadDebugState() {
    HidePopups();
    if (cards::SlotMenuController* lobby = cards::SlotMenuController::instance.get()) {
        lobby->DebugState();
    }
}

void DebugMenu::HidePopups() {
    for (const auto* popup : {&winJackpotPopup, &winMoneyPopup, &winTokenPopup}) {
        if (*popup) {
            (*popup)->SetActive(false);
        }
    }
}

// Covers the three popups and the seven drop-downs; a new reference field needs its own line here
// to be remapped with the others.
void DebugMenu::RemapReferences(const platform::CloneMap& map) {
    map.Remap(winJackpotPopup);
    map.Remap(winMoneyPopup);
    map.Remap(winTokenPopup);
    map.Remap(forceWinJackpitMachine);
    map.Remap(forceWinMoneyMachine);
    map.Remap(forceWinMoneyAmount);
    map.Remap(forceWinMoneySpin);
    map.Remap(forceWinTokenMachine);
    map.Remap(forceWinTokenAmount);
    map.Remap(forceWinTokenSpin);
}

}  // namespace devtools
