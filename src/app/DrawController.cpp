/*
 * Turns stop and restart commands and two timers into drawn winners and messages to the rolling
 * symbols. Stop picks one of three stop styles; each draws from the store, records the winners in
 * the status and journal, and only then stops the symbols. WinnersComplete and AfterStop follow
 * with the output file, sound and board. Restart sets the symbols rolling again, and
 * state_.stopped and state_.pendingStops tell which step comes next. In automatic drawing the show
 * timer leads to a restart and the interval timer to the next draw.
 */
#include "app/DrawController.h"

#include <algorithm>

#include "app/SymbolFrames.h"
#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "pool/DrawJournal.h"
#include "pool/NuFileDeal.h"
#include "pool/WinnersText.h"
#include "present/BoardRules.h"

namespace tavo {

DrawController::DrawController(TavoStatus& status, NuFileDeal& store, DrawHost& host)
    : status_(status), store_(store), host_(host) {}

// Needs a current level; Stop, Restart, HideSurplusRows, DrawCommand and OnTimer test
// hasCurrentLevel() before they get here.
GradeInfo& DrawController::level() const {
    return status_.currentLevel();
}
int DrawController::rows() const {
    // At least 1, because StopAllRows divides by it.
    return std::max(1, level().base.onScreen);
}
int DrawController::digits() const {
    return std::max(0, status_.numberBase.digitCount);
}
int DrawController::taken() const {
    // Leaves out voided winners, so their places count as open again; taken.count in StopAllRows
    // includes them.
    return level().taken.Valid();
}
int DrawController::quantity() const {
    return level().base.quantity;
}

bool DrawController::poolExhausted() const {
    return status_.TotalTaken() >= status_.numberBase.numberCount;
}

int DrawController::FrameOf(char c) const {
    return tavo::FrameOf(state_.symbolsBits, c);
}

std::vector<int> DrawController::FramesOf(const std::string& number) const {
    std::vector<bool> masked;
    for (const SUINT& item : level().mask.items) {
        masked.push_back(item.value == 1);
    }
    return FramesOfNumber(number, digits(), state_.symbolsBits, masked);
}

std::vector<NuRecord> DrawController::DrawFromStore(int count) {
    std::vector<NuRecord> winners;
    // The status does not know this batch yet, so its size is added to the total. With 100
    // numbers, 98 taken and count 5, the loop ends after two. The result may be short or empty,
    // and callers must check.
    while (int(winners.size()) < count &&
           status_.TotalTaken() + int(winners.size()) < status_.numberBase.numberCount) {
        NuRecord winner = store_.DrawNumber();
        if (winner.index < 0) {
            break;
        }
        // Marked before the next DrawNumber call, as the status hears of the batch only later.
        store_.MarkTaken(static_cast<std::uint32_t>(winner.index));
        winners.push_back(std::move(winner));
    }
    return winners;
}

// The list must not be empty, since back() is read below; callers test that first. The status
// records the winners before the journal lines are added.
void DrawController::RecordWinners(const std::vector<NuRecord>& winners) {
    std::vector<std::uint32_t> indices;
    for (const NuRecord& w : winners) {
        indices.push_back(static_cast<std::uint32_t>(w.index));
    }
    // A failed save is shown by the status; the winners stay drawn and on screen.
    status_.RecordWinners(status_.currentLevelIndex, indices);
    state_.currentWinner = winners.back();
    std::vector<JournalEntry> lines;
    for (const NuRecord& w : winners) {
        lines.push_back({JournalAction::Draw, level().base.name, w.number, w.info,
                         "drawn at random from " + std::to_string(status_.numberBase.numberCount) +
                             " numbers"});
    }
    AppendDrawJournal(status_.programDir, lines);
}

void DrawController::StopRow(int row, const std::vector<int>& frames) {
    const int d = digits();
    for (int b = 0; b < d; ++b) {
        // Symbol positions count from the end of the number: with three digits, symbol 0 gets
        // frames[2], the last digit, and symbol 2 gets frames[0].
        host_.postToSymbols({TM_STOP_SYMBOL, 0, 0, SymbolStop{row, b, frames[d - 1 - b]}});
    }
}

void DrawController::WinnersComplete() {
    // Runs after the winners are recorded, so the file can include them. A failed write is shown
    // but does not undo the draw.
    if (status_.options.autoOutput) {
        if (const TextFileResult written = WriteWinnersFile(status_, store_); !written) {
            showMessage(written.failure, MsgButtons::Ok, MsgIcon::Error);
        }
    }
}

void DrawController::Stop() {
    if (!host_.drawAllowed()) {
        return;
    }
    // Cleared ahead of the checks below, so a stop that then does nothing still ends this state.
    state_.noDrawYet = false;
    if (!state_.symbolsReady || state_.designMode || state_.stopped || !status_.hasCurrentLevel()) {
        return;
    }
    const int style = level().takeStyle.stopStyle;
    // The digits of a number already drawn stop even when the pool has run out since.
    if (style == kStopDigit && state_.pendingStops > 0) {
        StopNextDigit();
        return;
    }
    if (poolExhausted()) {
        showMessage(kPoolExhaustedMessage);
        return;
    }
    if (style == kStopNumber) {
        StopNumber();
    } else if (style == kStopDigit) {
        StartDigits();
    } else {
        StopAllRows();
    }
}

bool DrawController::DrawOneWinner() {
    const std::vector<NuRecord> winners = DrawFromStore(1);
    if (winners.empty()) {
        showMessage(kPoolExhaustedMessage);
        return false;
    }
    RecordWinners(winners);
    return true;
}

void DrawController::StopNumber() {
    if (!DrawOneWinner()) {
        return;
    }
    // Read after the winner was recorded, so that it is the new winner's row.
    const int row = status_.CurrentSlot();
    StopRow(row, FramesOf(state_.currentWinner.number));
    // Until the level is full or the last row is reached, the remaining rows keep rolling and the
    // next Stop takes the next one.
    if (taken() == quantity() || row + 1 == rows()) {
        state_.stopped = true;
    }
    WinnersComplete();
    AfterStop(1);
}

// The whole number is drawn and saved before its first digit stops; later presses only reveal the
// rest of currentWinner.
void DrawController::StartDigits() {
    if (!DrawOneWinner()) {
        return;
    }
    state_.pendingStops = digits();
    StopNextDigit();
}

void DrawController::StopNextDigit() {
    const int d = digits();
    const std::vector<int> frames = FramesOf(state_.currentWinner.number);
    const int p = state_.pendingStops;
    if (p >= 1 && p <= d) {
        // With four digits and p = 4, order 0 stops symbol 0 with frames[3], the last digit, and
        // works towards the first. Any other order stops symbol 3 with frames[0] and works towards
        // the last.
        if (level().takeStyle.digitOrder == 0) {
            host_.postToSymbols({TM_STOP_SYMBOL, 0, 0, SymbolStop{0, d - p, frames[p - 1]}});
        } else {
            host_.postToSymbols({TM_STOP_SYMBOL, 0, 0, SymbolStop{0, p - 1, frames[d - p]}});
        }
    }
    // With zero digits p is 0; the count then stays at 0 and the draw completes at once.
    state_.pendingStops = std::max(0, p - 1);
    host_.soundCue(board::kCueWinner);
    if (state_.pendingStops == 0) {
        state_.stopped = true;
        WinnersComplete();
        AfterStop(1);
    }
}

void DrawController::StopAllRows() {
    const int n = rows();
    const int q = quantity();
    int last = n - 1;
    // The last round may need fewer rows: with 5 rows, quantity 12 and 10 taken, 12 % 5 = 2, so
    // last is 1 and two winners are wanted.
    if (q - taken() < n && q % n > 0) {
        last = q % n - 1;
    }
    const bool isDefault = status_.currentLevelIndex == 0;
    // The default level is not limited by its quantity. Other levels ask for no more than are
    // still open, and for none once they are full.
    const int wanted = isDefault ? last + 1 : std::clamp(q - taken(), 0, last + 1);
    const std::vector<NuRecord> winners = DrawFromStore(wanted);
    const bool exhausted = int(winners.size()) < wanted;
    if (!winners.empty()) {
        // Must be read before RecordWinners raises it: with 5 before, the first new winner is the
        // sixth and takes SlotAfter(6).
        const int before = level().taken.count;  // rows follow every winner, voided too
        RecordWinners(winners);
        std::vector<bool> stoppedRows(std::size_t(n), false);
        for (std::size_t k = 0; k < winners.size(); ++k) {
            const int row = status_.SlotAfter(before + int(k) + 1);
            StopRow(row, FramesOf(winners[k].number));
            if (row >= 0 && row < n) {
                stoppedRows[std::size_t(row)] = true;
            }
        }
        if (exhausted) {
            // Rows the pool could not fill would roll on with no winner behind them.
            for (int row = 0; row < n; ++row) {
                if (!stoppedRows[std::size_t(row)]) {
                    host_.postToSymbols({TM_HIDE_ROW, row});
                }
            }
        }
    }
    state_.pendingStops = 0;
    // A short batch still counts as a full stop. With no winner at all the state stays unchanged
    // and the symbols roll on.
    if (!winners.empty()) {
        state_.stopped = true;
        WinnersComplete();
        AfterStop(int(winners.size()));
    }
    if (exhausted) {
        showMessage(kPoolExhaustedMessage);
    }
}

void DrawController::AfterStop(int drawn) {
    const LotteryNotify& notify = level().notify;
    // The recording is done by now, so taken() includes the new winners. Sound, board and restart
    // are decided separately and may all follow one stop.
    const board::StopReaction r =
        board::AfterStop(notify.enabled != 0, notify.showMode, state_.stopped, taken(), quantity());
    if (r.cue) {
        host_.soundCue(*r.cue);
    }
    if (r.showBoard) {
        host_.showBoard(drawn);
    }
    if (r.restartScroll) {
        host_.restartScroll();
    }
}

void DrawController::KillDrawTimers() {
    host_.killDrawTimer(kIntervalTimer);
    host_.killDrawTimer(kShowTimer);
}

// Killing both timers after the stop makes automatic drawing count afresh from this draw, also
// when the operator gave the command.
void DrawController::DrawCommand() {
    Stop();
    KillDrawTimers();
    if (status_.hasCurrentLevel() && level().base.autoDraw == 1) {
        host_.startDrawTimer(kShowTimer, level().base.showTime);
    }
}

bool DrawController::Restart() {
    if (!host_.drawAllowed() || state_.designMode || !state_.symbolsReady || !state_.stopped ||
        !status_.hasCurrentLevel()) {
        return false;
    }
    bool switched = false;
    if (status_.lastLevelIndex > 0 && level().finished()) {
        // A finished level with pauseAtEnd set stays on screen, and the restart is refused.
        if (level().base.pauseAtEnd == 1) {
            return false;
        }
        host_.switchLevel(status_.FirstOpenLevel());  // presents it rolling, with its sound
        switched = true;
    }
    if (board::HiddenOnRestart(level().notify.showMode)) {
        host_.hideBoard();
    }
    host_.postToSymbols({TM_ROLL, 0, 1});
    state_.stopped = false;
    // switchLevel has already played a sound, so a second one is left out.
    if (!switched) {
        host_.soundCue(board::kCueRoll);
    }
    HideSurplusRows();
    return true;
}

void DrawController::HideSurplusRows() {
    if (state_.designMode || status_.currentLevelIndex == 0 || !status_.hasCurrentLevel()) {
        return;
    }
    const int n = rows();
    const int r = quantity() - taken();
    if (r < 1 || r >= n) {
        return;
    }
    // Centres the rows still needed: with 5 rows and 2 winners left, firstSlot is (5 - 2) / 2 = 1,
    // so rows 1 and 2 roll and rows 0, 3 and 4 are hidden.
    status_.firstSlot = (n - r) / 2;
    for (int row = 0; row < status_.firstSlot; ++row) {
        host_.postToSymbols({TM_HIDE_ROW, row});
    }
    for (int row = status_.firstSlot + r; row < n; ++row) {
        host_.postToSymbols({TM_HIDE_ROW, row});
    }
}

// Each branch kills its own timer and may start the other, so the two take turns.
void DrawController::OnTimer(DrawTimer id) {
    if (!status_.hasCurrentLevel() || !host_.drawAllowed()) {
        return;
    }
    if (id == kShowTimer) {
        if (taken() < quantity()) {
            Restart();
        }
        host_.killDrawTimer(kShowTimer);
        // Started even when the level is full; the next interval tick then finds it full and
        // stopped, and ends the run.
        host_.startDrawTimer(kIntervalTimer, level().base.autoInterval);
    } else if (id == kIntervalTimer) {
        if (taken() == quantity() && state_.stopped) {
            host_.killDrawTimer(kIntervalTimer);
            return;
        }
        DrawCommand();
        host_.killDrawTimer(kIntervalTimer);
        if (quantity() > taken()) {
            host_.startDrawTimer(kShowTimer, level().base.showTime);
        }
    }
}

}  // namespace tavo
