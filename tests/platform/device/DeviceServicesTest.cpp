#include "platform/device/DeviceServices.h"

#include <string>

#include <gtest/gtest.h>

namespace platform::device {
namespace {

TEST(DeviceServices, OnlyWebAndMailAddressesMayBeOpened) {
    struct Case {
        std::string address;
        bool openable;
    };
    const Case cases[] = {
        // Web pages and mail, the scheme in any case; store pages are web pages.
        {"https://play.google.com/store/apps/details?id=com.tarrowin.game", true},
        {"http://127.0.0.1:8080/privacy", true},
        {"HTTPS://Example.com", true},
        {"mailto:support@example.com?subject=Hello there", true},
        {"https://example.com/a b;rm -rf ~&x=$(id)'\"", true},
        // Other schemes: local files, scripts, other apps.
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.tarrowin.game", false},
        {"httpx://example.com", false},
        // Text that is no address, or that a launcher could read as one of its options.
        {"", false},
        {"example.com", false},
        {"--help", false},
        {"-https://example.com", false},
        {" https://example.com", false},
        // A scheme with nothing to open.
        {"https:", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https:example.com", false},
        {"mailto:", false},
        // Control characters could split a log line or a launcher's command.
        {"https://example.com/\nhttps://evil.example", false},
        {"https://example.com/\t", false},
        {std::string("https://example.com/\0x", 22), false},
    };
    for (const auto& [address, openable] : cases) {
        const Status checked = DeviceServices::CheckOpenableAddress(address);
        EXPECT_EQ(checked.ok(), openable) << address;
        if (!checked.ok()) {
            EXPECT_FALSE(checked.error().message.empty());
        }
    }
}

}  // namespace
}  // namespace platform::device
