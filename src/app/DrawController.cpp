#include "app/DrawController.h"

#include <algorithm>

#include "app/SymbolFrames.h"
#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "pool/NuFileDeal.h"
#include "pool/WinnersText.h"
#include "present/BoardRules.h"

namespace tavo {

DrawController::DrawController(TavoStatus& status, NuFileDeal& store, DrawHost& host)
    : status_(status), store_(store), host_(host) {}

int DrawController::rows() const {
    return std::max(1, state_.currentLevel->base.onScreen);
}
int DrawController::digits() const {
    return std::max(0, status_.numberBase.digitCount);
}
int DrawController::taken() const {
    return state_.currentLevel->taken.count;
}
int DrawController::quantity() const {
    return state_.currentLevel->base.quantity;
}

bool DrawController::poolExhausted() const {
    return status_.TotalTaken() >= status_.numberBase.numberCount;
}

int DrawController::FrameOf(char c) const {
    return tavo::FrameOf(state_.symbolsBits, c);
}

std::vector<int> DrawController::FramesOf(const std::string& number) const {
    std::vector<bool> masked;
    for (const SUINT& item : state_.currentLevel->mask.items) {
        masked.push_back(item.value == 1);
    }
    return FramesOfNumber(number, digits(), state_.symbolsBits, masked);
}

bool DrawController::DrawOneWinner() {
    NuRecord winner = store_.DrawNumber();
    if (winner.index < 0) {
        return false;
    }
    state_.currentWinner = winner;
    state_.currentLevel->taken.Add(static_cast<std::uint32_t>(winner.index));
    store_.MarkTaken(static_cast<std::uint32_t>(winner.index));
    return true;
}

void DrawController::StopRow(int row, const std::vector<int>& frames) {
    const int d = digits();
    for (int b = 0; b < d; ++b) {
        host_.postToSymbols(TM_STOP_SYMBOL, StopParam(row, b), frames[d - 1 - b]);
    }
}

void DrawController::WinnersComplete() {
    if (status_.options.autoOutput) {
        WriteWinnersFile(status_, store_);
    }
}

void DrawController::Stop() {
    state_.noDrawYet = false;
    if (!state_.symbolsReady || state_.designMode || state_.stopped || !state_.currentLevel) {
        return;
    }
    if (poolExhausted()) {
        showMessage(kPoolExhaustedMessage);
        return;
    }
    const int before = status_.TotalTaken();
    const int style = state_.currentLevel->takeStyle.stopStyle;
    const int d = digits();
    const int n = rows();

    if (state_.pendingStops == 0 && (style == kStopNumber || style == kStopDigit)) {
        if (!DrawOneWinner()) {
            showMessage(kPoolExhaustedMessage);
            return;
        }
        state_.pendingStops = style == kStopDigit ? d : 1;
    }

    if (style == kStopNumber) {
        const int row = status_.CurrentSlot();
        StopRow(row, FramesOf(state_.currentWinner.number));
        state_.pendingStops = 0;
        if (taken() == quantity() || row + 1 == n) {
            state_.stopped = true;
        }
        host_.winnersRecorded();
        WinnersComplete();
        AfterStop(1);
    } else if (style == kStopDigit) {
        const std::vector<int> frames = FramesOf(state_.currentWinner.number);
        const int p = state_.pendingStops;
        if (p >= 1 && p <= d) {
            if (state_.currentLevel->takeStyle.digitOrder == 0) {
                host_.postToSymbols(TM_STOP_SYMBOL, StopParam(0, d - p), frames[p - 1]);
            } else {
                host_.postToSymbols(TM_STOP_SYMBOL, StopParam(0, p - 1), frames[d - p]);
            }
        }
        state_.pendingStops = std::max(0, p - 1);
        if (status_.TotalTaken() != before) {
            host_.winnersRecorded();
        }
        host_.soundCue(board::kCueWinner);
        if (state_.pendingStops == 0) {
            state_.stopped = true;
            WinnersComplete();
            AfterStop(1);
        }
    } else {
        const int q = quantity();
        int last = n - 1;
        if (q - taken() < n && q % n > 0) {
            last = q % n - 1;
        }
        const bool isDefault = status_.currentLevelIndex == 0;
        int drawn = 0;
        for (int i = 0; i <= last; ++i) {
            if (taken() >= q && !isDefault) {
                break;
            }
            ++drawn;
            if (poolExhausted() || !DrawOneWinner()) {
                showMessage(kPoolExhaustedMessage);
                // The rows stopped so far keep their winners; keep them on disk too.
                if (status_.TotalTaken() != before) {
                    host_.winnersRecorded();
                    WinnersComplete();
                }
                return;
            }
            StopRow(status_.CurrentSlot(), FramesOf(state_.currentWinner.number));
        }
        state_.pendingStops = 0;
        state_.stopped = true;
        if (status_.TotalTaken() != before) {
            host_.winnersRecorded();
        }
        WinnersComplete();
        AfterStop(drawn);
    }
}

void DrawController::AfterStop(int drawn) {
    const LotteryNotify& notify = state_.currentLevel->notify;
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

void DrawController::DrawCommand() {
    Stop();
    KillDrawTimers();
    if (state_.currentLevel && state_.currentLevel->base.autoDraw == 1) {
        host_.startDrawTimer(kShowTimer, state_.currentLevel->base.showTime);
    }
}

bool DrawController::Restart() {
    if (state_.designMode || !state_.symbolsReady || !state_.stopped || !state_.currentLevel) {
        return false;
    }
    if (status_.lastLevelIndex > 0 && state_.currentLevel->finished()) {
        if (state_.currentLevel->base.pauseAtEnd == 1) {
            return false;
        }
        state_.previousLevel = state_.currentLevel;
        status_.firstSlot = 0;
        status_.takenMark = 0;
        state_.currentLevel = status_.SelectFirstOpenLevel();
        host_.applyLevel(*state_.currentLevel, state_.previousLevel);
    }
    if (board::HiddenOnRestart(state_.currentLevel->notify.showMode)) {
        host_.hideBoard();
    }
    host_.postToSymbols(TM_ROLL, 0, 1);
    state_.stopped = false;
    host_.soundCue(board::kCueRoll);
    HideSurplusRows();
    return true;
}

void DrawController::HideSurplusRows() {
    if (state_.designMode || status_.currentLevelIndex == 0 || !state_.currentLevel) {
        return;
    }
    const int n = rows();
    const int r = quantity() - taken();
    if (r < 1 || r >= n) {
        return;
    }
    status_.firstSlot = (n - r) / 2;
    for (int row = 0; row < status_.firstSlot; ++row) {
        host_.postToSymbols(TM_HIDE_ROW, row, 0);
    }
    for (int row = status_.firstSlot + r; row < n; ++row) {
        host_.postToSymbols(TM_HIDE_ROW, row, 0);
    }
}

void DrawController::OnTimer(DrawTimer id) {
    if (!state_.currentLevel) {
        return;
    }
    if (id == kShowTimer) {
        if (taken() < quantity()) {
            Restart();
        }
        host_.killDrawTimer(kShowTimer);
        host_.startDrawTimer(kIntervalTimer, state_.currentLevel->base.autoInterval);
    } else if (id == kIntervalTimer) {
        if (taken() == quantity() && state_.stopped) {
            host_.killDrawTimer(kIntervalTimer);
            return;
        }
        DrawCommand();
        host_.killDrawTimer(kIntervalTimer);
        if (quantity() > taken()) {
            host_.startDrawTimer(kShowTimer, state_.currentLevel->base.showTime);
        }
    }
}

}  // namespace tavo
