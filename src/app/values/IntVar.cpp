/*
 * Stores an integer as a preference; the fixed steps share Add, which ends in SetValue, so each
 * one is announced.
 */
#include "app/values/IntVar.h"

#include <utility>

namespace app {

IntVar::IntVar(std::string name, platform::PreferenceStore& preferences)
    : ValueAsset(std::move(name), preferences) {}

void IntVar::Increment() {
    Add(1);
}

void IntVar::Decrement() {
    Add(-1);
}

void IntVar::AddMillion() {
    Add(1000000);
}

// Adding -1 becomes adding 4294967295, which wraps to one less; 2147483647 plus 1 gives
// -2147483648.
void IntVar::Add(int32_t amount) {
    // Unsigned arithmetic wraps where signed overflow would be undefined.
    SetValue(static_cast<int32_t>(static_cast<uint32_t>(Value()) + static_cast<uint32_t>(amount)));
}

int32_t IntVar::ReadStored() const {
    return preferences().GetInt(name(), StartingValue);
}

void IntVar::WriteStored(const int32_t& value) {
    preferences().SetInt(name(), value);
}

}  // namespace app
