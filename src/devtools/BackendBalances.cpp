/*
 * Sends a card-state request for the signed-in player and reduces the answer to the two balances,
 * or to an error.
 */
#include "devtools/BackendBalances.h"

#include <optional>
#include <string>
#include <utility>

#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "cards/FbAndGameName.h"
#include "cards/SlotMenuController.h"
#include "cards/User.h"

namespace devtools {

// With no client or no lobby, `done` runs before Fetch returns; otherwise it is moved into the
// request's callback and runs from there.
void BackendBalances::Fetch(BalancesCompletion done) {
    backend::AWS* aws = backend::AWS::Instance;
    if (aws == nullptr) {
        done(platform::Error{"no backend client to ask for the balances"});
        return;
    }
    const cards::SlotMenuController* lobby = cards::SlotMenuController::instance.get();
    if (lobby == nullptr) {
        done(platform::Error{"no lobby, whose card-state function tells the balances"});
        return;
    }
    const std::string function = lobby->_cardsStateFunction;
    // The source is tested before it is called; while it is unset the request goes out with guest
    // as false.
    const bool guest = aws->sources.signedInAsGuestOrApple && aws->sources.signedInAsGuestOrApple();
    aws->CallLambdaFunctionWithTypedCallback<cards::User>(
        function,
        cards::FbAndGameName{
            .FBid = aws->UserId(), .gameName = backend::GameSettings::gameName, .guest = guest},
        [done = std::move(done)](const std::string& error, std::optional<cards::User> user) {
            // An answer can lack a user without carrying an error text, and is then reported as
            // "no answer".
            if (!error.empty() || !user) {
                done(
                    platform::Error{"the card-state fetch failed: " + (error.empty() ? "no answer" : error)});
                return;
            }
            done(Balances{.tokens = user->coins, .money = user->money});
        });
}

}  // namespace devtools
