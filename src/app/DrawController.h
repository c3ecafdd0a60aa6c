#pragma once
// The draw itself, free of widgets: keeps the screen rolling or stopped, draws winners from
// the store into the current level, tells the symbols where to stop, moves on to the next
// level, runs the automatic draw and hides rows the rest of a level cannot fill. Everything
// it does to the screen goes through DrawHost, so tests drive it with the real status and
// store and a recording host.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "pool/NuRecord.h"

namespace tavo {

class GradeInfo;
class NuFileDeal;
class TavoStatus;

inline constexpr const char* kPoolExhaustedMessage =
    "The quantity of winning numbers is up to the maximum, please clear the winning numbers to "
    "continue.";

// Timer ids of the draw screen.
enum DrawTimer : int { kSoundTimer = 1, kShowTimer = 2, kIntervalTimer = 3 };

class DrawHost {
public:
    virtual ~DrawHost() = default;
    // A message to the symbol playback, handled after everything posted before it.
    virtual void postToSymbols(Message message) = 0;
    virtual void soundCue(int cue) = 0;
    // ShowBoard: rebuild when a level was applied since, show, restart the scrolling.
    virtual void showBoard(int drawn) = 0;
    virtual void hideBoard() = 0;
    virtual void restartScroll() = 0;
    // Makes the level at `index` of the status current and presents it.
    virtual void switchLevel(int index) = 0;
    virtual void startDrawTimer(DrawTimer id, int milliseconds) = 0;
    virtual void killDrawTimer(DrawTimer id) = 0;
    // False while anything but the bare draw screen has the operator's attention (the
    // settings window, a dialog, design mode): no draw and no restart then, whatever asks.
    virtual bool drawAllowed() const = 0;
};

// The screen's draw state. The draw screen and design mode read and set these flags too.
struct DrawState {
    bool stopped = false;       // true: winners stand, Restart accepted; false: rolling
    bool symbolsReady = false;  // the playback has built or placed the symbols
    bool designMode = false;
    bool noDrawYet = true;  // until the first Stop; the bulletin board reads it
    int pendingStops = 0;   // digits of currentWinner still to stop (digit by digit)
    NuRecord currentWinner;
    std::string symbolsBits;  // characters of the current default symbol movie, frame order
};

class DrawController {
public:
    DrawController(TavoStatus& status, NuFileDeal& store, DrawHost& host);

    DrawState& state() { return state_; }
    const DrawState& state() const { return state_; }

    // Command 104 from any source: Stop, then the automatic draw's showing timer.
    void DrawCommand();
    void Stop();
    // Command 106: rolls again (moving to the next level when this one is full); false when
    // the screen refused.
    bool Restart();
    void HideSurplusRows();
    void AfterStop(int drawn);
    // Timers 2 (showing time) and 3 (interval) of the automatic draw.
    void OnTimer(DrawTimer id);
    // The automatic draw stops: level switch, dialogs, design mode, Quit.
    void KillDrawTimers();

    // One frame per digit position for a number, leftmost first, with the level's masks.
    std::vector<int> FramesOf(const std::string& number) const;
    int FrameOf(char c) const;

private:
    GradeInfo& level() const;
    int rows() const;      // N, at least 1
    int digits() const;    // D
    int taken() const;     // T
    int quantity() const;  // Q
    bool poolExhausted() const;
    // Up to `count` winners from the store, marked taken there; fewer when the pool ends.
    std::vector<NuRecord> DrawFromStore(int count);
    // Records winners of the current level on disk; their rows stop only after this.
    void RecordWinners(const std::vector<NuRecord>& winners);
    // One winner drawn and recorded; false after the pool-exhausted message.
    bool DrawOneWinner();
    void StopNumber();
    void StartDigits();
    void StopNextDigit();
    void StopAllRows();
    void StopRow(int row, const std::vector<int>& frames);
    void WinnersComplete();

    TavoStatus& status_;
    NuFileDeal& store_;
    DrawHost& host_;
    DrawState state_;
};

}  // namespace tavo
