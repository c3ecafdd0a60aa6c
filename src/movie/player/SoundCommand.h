#pragma once
// What the frames a player ran asked of the sound output: event sounds started or stopped,
// stream blocks to play. Points into the parsed movie, which the player keeps alive.

#include <cstdint>
#include <memory>
#include <vector>

#include "movie/swf/SwfTypes.h"

namespace tavo::movie {

struct SoundCommand {
    enum class Kind : uint8_t { Start, Stop, StopAll, StreamBlock, Volume };
    Kind kind = Kind::Start;
    // Start, Stop
    uint16_t soundId = 0;
    const swf::Sound* sound = nullptr;
    int loops = 1;
    bool noMultiple = false;
    int volume = 100;  // Volume: percent for all of the movie's sounds
    // StreamBlock: one per timeline that streams
    uint64_t stream = 0;
    const swf::SoundFormat* format = nullptr;
    std::shared_ptr<const std::vector<uint8_t>> block;
};

}  // namespace tavo::movie
