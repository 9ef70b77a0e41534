#pragma once

namespace cards {

// The built-in definition of a card (name, colours, reel symbols). Declared here so that code which only
// passes a card along does not depend on the card records.
struct SlotMachine;

}  // namespace cards
