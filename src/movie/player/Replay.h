#pragma once
// Plays a movie as the reference suite's runner does: frame 1 on load, one tick per further
// frame, each frame's recorded input delivered after it.

#include <functional>
#include <vector>

#include "movie/player/InputEvent.h"

namespace tavo::movie {

class MoviePlayer;

void replayFrames(MoviePlayer& player, int frames,
                  const std::vector<std::vector<InputEvent>>& input,
                  const std::function<void(int frame)>& afterFrame = {});

}  // namespace tavo::movie
