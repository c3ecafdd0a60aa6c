/*
 * Cuts one record out of a block per call and checks its bounds, so a caller walks the block by
 * passing next back in as pc.
 */
#include "movie/swf/ActionReader.h"

namespace tavo::movie::swf {

std::optional<Action> readAction(const uint8_t* block, size_t size, size_t pc) {
    if (pc >= size) {
        return std::nullopt;
    }
    Action a;
    a.code = ActionCode(block[pc]);
    a.next = pc + 1;
    if (hasPayload(a.code)) {
        // pc is below size here, so the subtraction cannot wrap.
        if (size - pc < 3) {
            return std::nullopt;
        }
        // Low byte first: 05 01 means 261.
        a.payloadSize = size_t(block[pc + 1]) | size_t(block[pc + 2]) << 8;
        a.payload = block + pc + 3;
        if (a.payloadSize > size - pc - 3) {
            return std::nullopt;
        }
        a.next = pc + 3 + a.payloadSize;
    }
    return a;
}

}  // namespace tavo::movie::swf
