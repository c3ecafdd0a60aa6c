/*
 * Steps a player through its frames, calling afterFrame once that frame's input has been handled,
 * so the callback sees its effects.
 */
#include "movie/player/Replay.h"

#include "movie/player/MoviePlayer.h"

namespace tavo::movie {

void replayFrames(MoviePlayer& player, int frames,
                  const std::vector<std::vector<InputEvent>>& input,
                  const std::function<void(int frame)>& afterFrame) {
    for (int frame = 1; frame <= frames; ++frame) {
        if (frame > 1) {
            player.tick();
        }
        // input[0] belongs to frame 1; frames past the end of the list get no input.
        if (size_t(frame - 1) < input.size()) {
            for (const InputEvent& e : input[size_t(frame - 1)]) {
                player.handleInput(e);
            }
        }
        if (afterFrame) {
            afterFrame(frame);
        }
    }
}

}  // namespace tavo::movie
