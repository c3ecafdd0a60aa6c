// Input delivered to a player: the state scripts read (Key.isDown, _xmouse) follows every event.

#include <algorithm>

#include "movie/player/MoviePlayer.h"

namespace tavo::movie {

void MoviePlayer::handleInput(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::MouseMove:
        case InputEvent::Type::MouseDown:
        case InputEvent::Type::MouseUp:
            input_.mouseX = e.x;
            input_.mouseY = e.y;
            if (e.type != InputEvent::Type::MouseMove) {
                input_.mouseDown = e.type == InputEvent::Type::MouseDown;
            }
            break;
        case InputEvent::Type::KeyDown:
            input_.lastKey = e.keyCode;
            if (std::find(input_.keysDown.begin(), input_.keysDown.end(), e.keyCode) ==
                input_.keysDown.end()) {
                input_.keysDown.push_back(e.keyCode);
            }
            break;
        case InputEvent::Type::KeyUp:
            std::erase(input_.keysDown, e.keyCode);
            break;
        default:
            break;
    }
    runPendingActions();
}

}  // namespace tavo::movie
