/*
 * Maps one mouse event to at most one action through a chain of early returns, so the order of the
 * tests sets the priority: an open dialog blocks even the context menu, which in turn works over
 * the button strip.
 */
#include "app/MouseControl.h"

namespace tavo {

// On a 1024 x 768 screen the strip covers x 624 to 1023 and y 748 to 767.
bool MouseControl::inButtonStrip(int x, int y, int screenWidth, int screenHeight) {
    return x >= screenWidth - kStripWidth && x < screenWidth && y >= screenHeight - kStripHeight &&
           y < screenHeight;
}

MouseControl::Action MouseControl::decide(Event event, int x, int y, const Settings& settings,
                                          bool dialogOpen) {
    if (dialogOpen) {
        return Action::None;
    }
    if (event == Event::RightPress) {
        return Action::ContextMenu;
    }
    if (inButtonStrip(x, y, width_, height_)) {
        return Action::None;
    }
    if (!settings.mouseControl) {
        return Action::None;
    }
    if (event == Event::LeftDoubleClick && (settings.mouseMode == 1 || settings.mouseMode == 2)) {
        return Action::Restart;
    }
    if (event == Event::LeftRelease && (settings.mouseMode == 0 || settings.mouseMode == 2)) {
        // Used up by one release, so the click after it draws again.
        if (suppressNextClick_) {
            suppressNextClick_ = false;
            return Action::None;
        }
        return Action::Draw;
    }
    return Action::None;
}

void MouseControl::restarted(bool rolled) {
    if (rolled) {
        suppressNextClick_ = true;
    }
}

}  // namespace tavo
