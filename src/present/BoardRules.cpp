/*
 * Stateless decisions that turn a level's board settings and draw progress into visibility, scroll
 * restart and cue.
 */
#include "present/BoardRules.h"

namespace tavo::board {

bool ShownAfterApply(bool enabled, int showMode) {
    return enabled && showMode == 2;
}

StopReaction AfterStop(bool enabled, int showMode, bool stopped, int taken, int quantity) {
    if (!enabled) {
        return {kCueWinner, false, false};
    }
    switch (showMode) {
        case 0:
            return stopped ? StopReaction{kCueBoard, true, true} : StopReaction{};
        case 1:
            // With quantity 3, taken 2 gives only the winner cue; taken 3 shows the board.
            return taken == quantity ? StopReaction{kCueBoard, true, true}
                                     : StopReaction{kCueWinner, false, false};
        // Nothing is shown here, only the list restarts.
        case 2:
            return {kCueWinner, false, true};
        default:
            return {};
    }
}

bool HiddenOnRestart(int showMode) {
    return showMode == 0;
}

}  // namespace tavo::board
