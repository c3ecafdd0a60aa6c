/*
 * Translates card positions into places in the level list and edits that list for the cards. The
 * default level sits at index 0 but is shown as the last card, so removing and swapping work on
 * card + 1. Appending and removing change the list and lastLevelIndex together, because the card
 * count and the move rules are derived from that index alone.
 */
#include "settings/LevelRules.h"

#include <utility>

#include "model/TavoStatus.h"
#include "pool/DrawJournal.h"

namespace tavo {

int cardCount(const TavoStatus& status) {
    return status.lastLevelIndex + 1;
}

// With lastLevelIndex 3, cards 0, 1 and 2 give levels 1, 2 and 3, and card 3 gives 0. A larger
// card also gives 0, so removal and moves refuse it like the default card.
int levelIndexOfCard(const TavoStatus& status, int card) {
    return card < status.lastLevelIndex ? card + 1 : 0;
}

bool isDefaultCard(const TavoStatus& status, int card) {
    return levelIndexOfCard(status, card) == 0;
}

void prepareDefaultLevel(TavoStatus& status) {
    GradeInfo& level = *status.levels[0];
    if (level.base.name.empty()) {
        level.base.name = "Default prize level";
    }
    level.base.quantity = status.numberBase.numberCount;
}

std::unique_ptr<GradeInfo> copyOfLastLevel(const TavoStatus& status) {
    auto level = std::make_unique<GradeInfo>();
    *level = *status.levels[status.lastLevelIndex];
    return level;
}

int appendLevel(TavoStatus& status, std::unique_ptr<GradeInfo> level) {
    status.levels.push_back(std::move(level));
    ++status.lastLevelIndex;
    return status.lastLevelIndex - 1;
}

int removeCardLevel(TavoStatus& status, int card) {
    if (card < 0 || isDefaultCard(status, card)) {
        return -1;
    }
    status.levels.erase(status.levels.begin() + card + 1);
    --status.lastLevelIndex;
    // The count is already reduced here: removing card 0 of three ordinary levels returns 2, now
    // the default card.
    return card == 0 ? cardCount(status) - 1 : card - 1;
}

bool clearWinnersDurably(TavoStatus& status) {
    // Counted before the clearing, since the journal entry needs the old total; the entry is
    // written even if the save fails.
    const int cleared = status.TotalTaken();
    status.ClearAllTaken();
    const bool saved = status.SaveStatus();
    AppendDrawJournal(
        status.programDir,
        {JournalAction::Clear, {}, {}, {}, std::to_string(cleared) + " winning numbers cleared"});
    return saved;
}

namespace {

bool canMove(const TavoStatus& status, int card) {
    return status.lastLevelIndex >= 2 && card >= 0 && !isDefaultCard(status, card);
}

}  // namespace

bool canMoveUp(const TavoStatus& status, int card) {
    return canMove(status, card) && card > 0;
}

bool canMoveDown(const TavoStatus& status, int card) {
    return canMove(status, card) && card + 1 < status.lastLevelIndex;
}

int moveCardLevel(TavoStatus& status, int card, bool up) {
    if (up ? !canMoveUp(status, card) : !canMoveDown(status, card)) {
        return card;
    }
    const int other = up ? card - 1 : card + 1;
    std::swap(status.levels[card + 1], status.levels[other + 1]);
    return other;
}

bool checkSymbolLayout(GradeInfo& level, int digitCount) {
    LotterySym& symbol = level.symbol;
    if (symbol.RowCount() == level.base.onScreen && symbol.BitCount() == digitCount) {
        return false;
    }
    symbol.Reset();
    symbol.Init(level.base.onScreen, digitCount);
    symbol.layoutValid = 0;
    return true;
}

StopControls stopControlsOf(int stopStyle) {
    return {stopStyle == kStopAll, stopStyle == kStopDigit};
}

int stopStyleOf(const StopControls& controls) {
    // Stopping all at once wins when both controls are set.
    if (controls.allAtOnce) {
        return kStopAll;
    }
    return controls.digitByDigit ? kStopDigit : kStopNumber;
}

bool onScreenFits(long long onScreen, long long quantity) {
    return onScreen >= 1 && onScreen <= quantity;
}

}  // namespace tavo
