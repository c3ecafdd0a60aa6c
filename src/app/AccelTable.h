#pragma once
// The draw screen's keyboard accelerators. The options keep them as Windows ACCEL entries
// (fVirt flags, virtual-key code, command); this table maps them onto Qt keys and modifiers.
// As with the Windows table, the modifiers must match exactly: Shift+Space is not Space.

#include <Qt>
#include <cstdint>
#include <vector>

namespace tavo {

struct AccelKey {
    std::uint8_t fVirt = 0;
    std::uint16_t key = 0;
    std::uint16_t cmd = 0;
};

class AccelTable {
public:
    void build(const std::vector<AccelKey>& entries);
    void clear() { bindings_.clear(); }
    // The command of a key press, or 0 when no entry matches.
    int commandFor(int qtKey, Qt::KeyboardModifiers modifiers) const;

    // Qt key of a virtual-key code (Space, Return, A..Z), or 0 for codes the table ignores.
    static int qtKeyOf(std::uint16_t virtualKey);
    static Qt::KeyboardModifiers modifiersOf(std::uint8_t fVirt);

private:
    struct Binding {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int command;
    };
    std::vector<Binding> bindings_;
};

}  // namespace tavo
