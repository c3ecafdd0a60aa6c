// Input delivered to a player: the state scripts read (Key.isDown, _xmouse) follows every event.

#include <algorithm>
#include <cmath>

#include "movie/player/MoviePlayer.h"

namespace tavo::movie {

std::pair<double, double> MoviePlayer::mouseIn(const Clip& clip) const {
    swf::Matrix m;
    // Each parent's matrix goes on the left, so m ends up mapping the clip's own coordinates to
    // the outermost ones, in twips.
    for (const Clip* c = &clip; c; c = c->parent) {
        m = c->matrix * m;
    }
    double det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) {
        return {0, 0};  // a clip scaled to nothing has no coordinates of its own
    }
    double x = input_.mouseX * 20 - m.tx, y = input_.mouseY * 20 - m.ty;
    // Applies the inverse of m and turns twips back into pixels. With scale 2, tx 200 and the
    // mouse at x 30, x is 600 - 200 = 400 and det is 4, giving 2 * 400 / 4 / 20 = 10.
    return {(m.d * x - m.c * y) / det / 20, (m.a * y - m.b * x) / det / 20};
}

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
            // A held key may report down repeatedly; its code is listed once, though lastKey is
            // updated each time.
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
    // Runs after the state is updated, so queued scripts read the new position and keys.
    runPendingActions();
}

}  // namespace tavo::movie
