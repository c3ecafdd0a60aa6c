#pragma once
// The program's window messages: one enum with the historical names and codes, carried as
// Qt events of type QEvent::User + code (TavoEvent below). UM_ go to the draw screen, TM_ to
// the symbol playback, the others to the window named.

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <variant>
#include <vector>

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
    WM_WAIT_WINDOW = 0x481,    // to the number store's wait window
    UM_SYMBOLS_READY = 0x482,  // wParam 0 built, 1 placed
};

class TavoStatus;
class TavoSym;

// The payloads of the messages that carry more than a number.
struct SymbolStop {  // TM_STOP_SYMBOL: stop the symbol at row and digit position on frame
    int row = 0;
    int bit = 0;
    int frame = 0;
    friend bool operator==(const SymbolStop&, const SymbolStop&) = default;
};
struct SymbolBuild {  // TM_BUILD_SYMBOLS: the status whose current level is shown
    TavoStatus* status = nullptr;
};
struct SymbolList {  // TM_LIST_SYMBOLS (sent, never posted): fill `out` with `count` windows
    std::vector<TavoSym*>* out = nullptr;
    int count = 0;
};
struct BoardRect {  // WM_BOARD_RESIZE: the board's new rectangle in screen coordinates
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
using MessagePayload = std::variant<std::monostate, SymbolStop, SymbolBuild, SymbolList, BoardRect>;

// One message: its code, the plain numbers of the simple ones, a typed payload otherwise.
struct Message {
    MessageCode code{};
    int wParam = 0;
    int lParam = 0;
    MessagePayload payload;

    template <class T>
    const T* as() const {
        return std::get_if<T>(&payload);
    }
};

class TavoEvent : public QEvent {
public:
    explicit TavoEvent(Message message)
        : QEvent(typeOf(message.code)), message_(std::move(message)) {}
    TavoEvent(MessageCode code, int wParam = 0, int lParam = 0)
        : TavoEvent(Message{code, wParam, lParam, {}}) {}

    static QEvent::Type typeOf(MessageCode code) {
        return static_cast<QEvent::Type>(static_cast<int>(QEvent::User) + static_cast<int>(code));
    }
    // The message code of a TavoEvent type, or 0 for any other event.
    static int codeOf(const QEvent* event) {
        int t = event->type();
        return t > QEvent::User && t <= QEvent::User + 0x4FF ? t - QEvent::User : 0;
    }

    const Message& message() const { return message_; }
    MessageCode code() const { return message_.code; }
    int wParam() const { return message_.wParam; }
    int lParam() const { return message_.lParam; }

private:
    Message message_;
};

// PostMessage: queued, handled in posting order, never waited for.
void postMessage(QObject* target, Message message);
void postMessage(QObject* target, MessageCode code, int wParam = 0, int lParam = 0);

}  // namespace tavo
