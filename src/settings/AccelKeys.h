#pragma once
// The rules of the accelerator editor on the other options page, free of widgets: which keys
// a command may take, how the modifier choice maps onto the stored fVirt bits, and when a key
// is refused because another command already uses it.

#include <cstdint>
#include <string>
#include <vector>

namespace tavo {

constexpr std::uint8_t kFVirtKey = 0x01;
constexpr std::uint8_t kFShift = 0x04;
constexpr std::uint8_t kFControl = 0x08;
constexpr std::uint8_t kFAlt = 0x10;
constexpr std::uint16_t kVkSpace = 0x20;
constexpr std::uint16_t kVkReturn = 0x0D;

// Modifier choice on the page: none, or the radios Ctrl, Shift, Alt.
enum AccelModifier : int { ModNone = -1, ModCtrl = 0, ModShift = 1, ModAlt = 2 };

struct KeyItem {
    std::string text;  // "<Space>", "<Return>", "A".."Z"
    std::uint16_t key;
};

// The texts of the command list, in the order of the accelerator entries.
const std::vector<std::string>& accelCommandTexts();

// Space and Return are offered only to drawing (0) and restarting (1).
bool commandTakesSpaceAndReturn(int command);
// The key list for a command: "<Space>", "<Return>" (commands 0 and 1 only), then A to Z.
std::vector<KeyItem> keyItemsFor(int command);
// Space and Return take no modifier.
bool keyTakesModifier(std::uint16_t key);

std::uint8_t fVirtFor(int modifier);
// The modifier shown for stored bits: a key without modifier bits shows none.
int modifierOf(std::uint8_t fVirt);

// The index of the first entry other than `command` whose key equals `key`, or -1.
int keyUsedElsewhere(const std::vector<std::uint16_t>& keys, int command, std::uint16_t key);

}  // namespace tavo
