/*
 * Writes one reward tier of the loaded promotion into a text label. Apply runs on each enable,
 * looks the tier up by its index and picks the wording from the two display flags; with neither
 * set the text stays as it is. Without a promotion or a matching tier nothing changes.
 */
#include "promotions/SetTextByChestReward.h"

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/log/Log.h"
#include "platform/text/NumberFormat.h"
#include "promotions/BingoChestController.h"

namespace promotions {

std::string SetTextByChestReward::FormatReward(int64_t amount, bool shortened) {
    if (!shortened || amount <= 1000) {
        return platform::text::FormatCustom(amount, "#,##0");
    }
    if (amount <= 999999) {
        return platform::text::FormatGeneral(static_cast<double>(amount) * 0.001) + "k";
    }
    // Reached from 1000000 on: 2500000 becomes "2.5m", while 999999 still counts in thousands.
    return platform::text::FormatGeneral(static_cast<double>(amount) * 0.000001) + "m";
}

void SetTextByChestReward::Apply() {
    platform::ui::Text* text = label ? label.get() : gameObject().GetComponent<platform::ui::Text>();
    const auto& info = BingoChestController::PromoInfo;
    if (text == nullptr || !info || _tierNumber < 0 ||
        static_cast<size_t>(_tierNumber) >= info->rewards.size()) {
        return;
    }
    const auto& tier = info->rewards[static_cast<size_t>(_tierNumber)];
    // The format is a setting that fmt can check only at run time, and a bad one throws. The
    // assignment then never happens, so the label keeps its old text.
    try {
        if (_displayRequiredNumber && _displayReward) {
            text->text = fmt::format(fmt::runtime(_requiredNumberFormatString), tier.num,
                                     FormatReward(tier.winAmount, _shortenedReward));
        } else if (_displayRequiredNumber) {
            text->text = fmt::format(fmt::runtime(_requiredNumberFormatString), tier.num);
        } else if (_displayReward) {
            text->text = FormatReward(tier.winAmount, _shortenedReward);
        }
    } catch (const fmt::format_error& error) {
        platform::log::Error("SetTextByChestReward - the format \"{}\" is not usable: {}",
                             _requiredNumberFormatString, error.what());
    }
}

}  // namespace promotions
