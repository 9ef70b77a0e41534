/*
 * Puts the currency symbol into the reminder again each time it is enabled.
 */
#include "wallet/SetCashOutMessage.h"

#include "wallet/CashOutText.h"

namespace wallet {

void SetCashOutMessage::OnEnable() {
    if (cashOutMessage) {
        cashOutMessage->text = FillPlaceholder(cashOutMessageTemplate, ChosenSymbol());
    }
}

}  // namespace wallet
