/*
 * Translates accelerator entries into Qt bindings once, in build, so that commandFor only has to
 * search them on a key press. Until build has run, no key gives a command.
 */
#include "app/AccelTable.h"

namespace tavo {

namespace {
constexpr std::uint8_t kShift = 0x04;
constexpr std::uint8_t kControl = 0x08;
constexpr std::uint8_t kAlt = 0x10;
// Other modifier bits, such as the keypad flag, are masked off before comparing; otherwise the
// keypad's Enter would not match.
constexpr Qt::KeyboardModifiers kCompared =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
}  // namespace

int AccelTable::qtKeyOf(std::uint16_t virtualKey) {
    if (virtualKey == 0x20) {
        return Qt::Key_Space;
    }
    if (virtualKey == 0x0D) {
        return Qt::Key_Return;
    }
    if (virtualKey >= 0x41 && virtualKey <= 0x5A) {
        // Relies on both letter ranges being consecutive: 0x43 is Key_A + 2, Key_C.
        return Qt::Key_A + (virtualKey - 0x41);
    }
    return 0;
}

Qt::KeyboardModifiers AccelTable::modifiersOf(std::uint8_t fVirt) {
    Qt::KeyboardModifiers m;
    if (fVirt & kControl) {
        m |= Qt::ControlModifier;
    }
    if (fVirt & kShift) {
        m |= Qt::ShiftModifier;
    }
    if (fVirt & kAlt) {
        m |= Qt::AltModifier;
    }
    return m;
}

void AccelTable::build(const std::vector<AccelKey>& entries) {
    bindings_.clear();
    for (const AccelKey& e : entries) {
        int key = qtKeyOf(e.key);
        // Codes without a Qt key are dropped, so 0 is never stored as a key.
        if (key != 0) {
            bindings_.push_back({key, modifiersOf(e.fVirt), e.cmd});
        }
    }
}

int AccelTable::commandFor(int qtKey, Qt::KeyboardModifiers modifiers) const {
    // The keypad's Enter is the Return key of the Windows table.
    if (qtKey == Qt::Key_Enter) {
        qtKey = Qt::Key_Return;
    }
    modifiers &= kCompared;
    for (const Binding& b : bindings_) {
        // With duplicate entries the earliest one wins.
        if (b.qtKey == qtKey && b.modifiers == modifiers) {
            return b.command;
        }
    }
    return 0;
}

}  // namespace tavo
