// The game's readers of what the backend answers: the first byte picks the record, the rest is the
// answer's text, read as a typed call reads it (error test first, then the general reader). A record
// read is written back and read again, which must give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "account/CodeUseStatus.h"
#include "account/EmailResponse.h"
#include "account/ReferalCodeResponse.h"
#include "account/ReferralResponse.h"
#include "account/responseOBJ.h"
#include "backend/Config.h"
#include "backend/CountryResponse.h"
#include "backend/EventData.h"
#include "backend/InitResponse.h"
#include "backend/TimeResponse.h"
#include "backend/settings.h"
#include "cards/SlotMachine.h"
#include "cards/SpinRewardClaim.h"
#include "cards/User.h"
#include "platform/json/ErrorMessage.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "promotions/AchievementsResponse.h"
#include "promotions/LeaderBoardUser.h"
#include "promotions/LocalStatsTracking.h"
#include "promotions/Message.h"
#include "wallet/WalletAndTotalCardsPlayed.h"

namespace {

template <typename T>
void ReadAndRoundTrip(std::string_view text) {
    auto read = platform::json::Read<T>(text);
    if (!read) {
        return;
    }
    const std::string written = platform::json::WriteGeneral(*read);
    auto again = platform::json::Read<T>(written);
    if (!again) {
        // What the game wrote itself it must read back.
        std::abort();
    }
    if (platform::json::WriteGeneral(*again) != written) {
        std::abort();
    }
}

using Reader = void (*)(std::string_view);
const Reader kReaders[] = {
    ReadAndRoundTrip<wallet::WalletAndTotalCardsPlayed>,
    ReadAndRoundTrip<cards::User>,
    ReadAndRoundTrip<backend::InitResponse>,
    ReadAndRoundTrip<backend::settings>,
    ReadAndRoundTrip<backend::Config>,
    ReadAndRoundTrip<backend::TimeResponse>,
    ReadAndRoundTrip<backend::CountryResponse>,
    ReadAndRoundTrip<account::CodeUseStatus>,
    ReadAndRoundTrip<account::EmailResponse>,
    ReadAndRoundTrip<account::ReferalCodeResponse>,
    ReadAndRoundTrip<account::ReferralResponse>,
    ReadAndRoundTrip<account::responseOBJ>,
    ReadAndRoundTrip<promotions::AchievementsResponse>,
    ReadAndRoundTrip<promotions::ListOfUsers>,
    ReadAndRoundTrip<promotions::LifetimeStatsReturnObj>,
    ReadAndRoundTrip<promotions::UserMessage>,
    ReadAndRoundTrip<cards::SlotMachine>,
    ReadAndRoundTrip<std::vector<cards::SpinRewardClaim>>,
    ReadAndRoundTrip<std::vector<backend::EventData>>,
    ReadAndRoundTrip<std::map<std::string, float>>,
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::log::SetTerminal(false);
    platform::log::SetMinimumLevel(platform::log::Level::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (platform::json::ContainsErrorMessage(text)) {
        (void)platform::json::ReadErrorMessage(text);
        return 0;
    }
    kReaders[data[0] % std::size(kReaders)](text);
    return 0;
}
