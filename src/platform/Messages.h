#pragma once
// The program's window messages: one enum with the historical names and codes, carried as
// Qt events of type QEvent::User + code (TavoEvent below). UM_ go to the draw screen, TM_ to
// the symbol playback, the others to the window named.

#include <QEvent>
#include <QObject>
#include <cstdint>

namespace tavo {

enum MessageCode : int {
    UM_SETTINGS_CLOSED = 0x469,         // wParam 0 closed, 1 numbers changed, -1 reset
    UM_DESIGN_CLOSED = 0x46A,           // Main tool closed
    UM_BOARD_SETTINGS_CLOSED = 0x46B,   // bulletin board settings window closed
    WM_BOARD_RESIZE = 0x46C,            // to the bulletin board: new rectangle
    UM_BANNER_SETTINGS_CLOSED = 0x472,  // wParam 1 after OK, 0 otherwise
    TM_BUILD_SYMBOLS = 0x475,
    TM_SHUTDOWN = 0x476,
    TM_SET_ALL_FRAMES = 0x477,
    TM_STOP_SYMBOL = 0x478,
    TM_HIDE_ROW = 0x479,
    TM_ROLL = 0x47A,
    TM_SET_COUNT = 0x47B,
    TM_PLACE_SYMBOLS = 0x47C,
    TM_RELOAD_MOVIES = 0x47D,
    TM_LIST_SYMBOLS = 0x47E,
    UM_FORWARDED_INPUT = 0x47F,  // no reaction
    UM_RAISE_WINDOWS = 0x480,
    WM_WAIT_WINDOW = 0x481,     // to the number store's wait window
    UM_SYMBOLS_READY = 0x482,   // wParam 0 built, 1 placed
};

class TavoEvent : public QEvent {
public:
    TavoEvent(MessageCode code, std::intptr_t wParam = 0, std::intptr_t lParam = 0)
        : QEvent(typeOf(code)), code_(code), wParam_(wParam), lParam_(lParam) {}

    static QEvent::Type typeOf(MessageCode code) {
        return static_cast<QEvent::Type>(static_cast<int>(QEvent::User) + static_cast<int>(code));
    }
    // The message code of a TavoEvent type, or 0 for any other event.
    static int codeOf(const QEvent* event) {
        int t = event->type();
        return t > QEvent::User && t <= QEvent::User + 0x4FF ? t - QEvent::User : 0;
    }

    MessageCode code() const { return code_; }
    std::intptr_t wParam() const { return wParam_; }
    std::intptr_t lParam() const { return lParam_; }

private:
    MessageCode code_;
    std::intptr_t wParam_;
    std::intptr_t lParam_;
};

// PostMessage: queued, handled in posting order, never waited for.
void postMessage(QObject* target, MessageCode code, std::intptr_t wParam = 0,
                 std::intptr_t lParam = 0);

}  // namespace tavo
