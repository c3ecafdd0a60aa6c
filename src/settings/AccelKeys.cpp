/*
 * Holds the key and modifier rules as plain functions over command indexes, key codes and flag
 * bits, with no state of their own.
 */
#include "settings/AccelKeys.h"

namespace tavo {

const std::vector<std::string>& accelCommandTexts() {
    static const std::vector<std::string> texts = {"Draw out a winning number", "Restart",
                                                   "Settings...", "View winning numbers", "Quit"};
    return texts;
}

bool commandTakesSpaceAndReturn(int command) {
    return command == 0 || command == 1;
}

std::vector<KeyItem> keyItemsFor(int command) {
    std::vector<KeyItem> items;
    if (commandTakesSpaceAndReturn(command)) {
        items.push_back({"<Space>", kVkSpace});
        items.push_back({"<Return>", kVkReturn});
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
        // Windows virtual key codes for letters equal their uppercase character codes.
        items.push_back({std::string(1, c), static_cast<std::uint16_t>(c)});
    }
    return items;
}

bool keyTakesModifier(std::uint16_t key) {
    return key != kVkSpace && key != kVkReturn;
}

std::uint8_t fVirtFor(int modifier) {
    switch (modifier) {
        case ModCtrl:
            return kFVirtKey | kFControl;
        case ModShift:
            return kFVirtKey | kFShift;
        case ModAlt:
            return kFVirtKey | kFAlt;
        default:
            // No modifier, or an unknown value, still yields the virtual key flag, which marks the
            // key as a key code and not a character.
            return kFVirtKey;
    }
}

int modifierOf(std::uint8_t fVirt) {
    // The page can show one modifier only, so the order decides: bits 0x0D hold both Ctrl and
    // Shift and show as Ctrl.
    if (fVirt & kFControl) {
        return ModCtrl;
    }
    if (fVirt & kFShift) {
        return ModShift;
    }
    if (fVirt & kFAlt) {
        return ModAlt;
    }
    return ModNone;
}

int keyUsedElsewhere(const std::vector<std::uint16_t>& keys, int command, std::uint16_t key) {
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        // The command's own entry is skipped so it can keep its key. Modifiers are not compared:
        // Ctrl+A and Alt+A on two commands count as the same key.
        if (i != command && keys[i] == key) {
            return i;
        }
    }
    return -1;
}

}  // namespace tavo
