#include "platform/text/EmailAddress.h"

#include <string>

#include <gtest/gtest.h>

namespace platform::text {
namespace {

TEST(EmailAddressTest, AcceptsAndRefusesAsTheFormsDo) {
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        {"jane@example.com", true},
        {"Jane.Doe@Example.CO", true},
        {"jane+games@mail.example.io", true},
        {"j@example.uk", true},
        {"\"jane doe\"@example.com", true},
        {"jane@[192.168.0.1]", true},
        {"jane@example.abcdefghijklmnopqrstuvwx", true},    // a last label of 24
        {"jane@example.abcdefghijklmnopqrstuvwxy", false},  // and of 25
        {"jane@example.c", false},                          // one letter
        {"jane..doe@example.com", false},
        {".jane@example.com", false},
        {"jane.@example.com", false},
        {"jane@", false},
        {"@example.com", false},
        {"jane example.com", false},
        {"jane@example", false},
        {"", false},
    };
    for (const auto& tested : cases) {
        EXPECT_EQ(IsEmailAddress(tested.address), tested.valid) << tested.address;
    }
}

// Text built to make a backtracking matcher take exponential time answers as no address (the limits
// end it); how fast is the benchmark's business.
TEST(EmailAddressTest, HostileTextIsNoAddress) {
    std::string hostile;
    while (hostile.size() < 50000) {
        hostile += "a.";
    }
    EXPECT_FALSE(IsEmailAddress(hostile + "@"));
    EXPECT_FALSE(IsEmailAddress(std::string(4000, 'a') + "@" + std::string(3000, 'b') + "-"));
}

}  // namespace
}  // namespace platform::text
