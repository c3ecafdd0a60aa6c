#pragma once
// Turns AVM1 action bytes into actions: the code, where its payload lies and where the next
// action starts. Nothing is interpreted here; a truncated record ends the block.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "movie/swf/ActionCodes.h"

namespace tavo::movie::swf {

struct Action {
    ActionCode code = ActionCode::End;
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
    size_t next = 0;  // offset of the following action in the block
};

// The action at offset pc of a block, or nothing when the block ends there or the record
// does not fit in it.
std::optional<Action> readAction(const uint8_t* block, size_t size, size_t pc);

}  // namespace tavo::movie::swf
