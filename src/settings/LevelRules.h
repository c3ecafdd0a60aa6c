#pragma once
// The rules of the prize levels page, free of widgets. Cards and levels: card k shows ordinary
// level k + 1 for k below lastLevelIndex; the last card shows the default prize level (index 0).

#include <memory>

namespace tavo {

class TavoStatus;
class GradeInfo;

int cardCount(const TavoStatus& status);
int levelIndexOfCard(const TavoStatus& status, int card);
bool isDefaultCard(const TavoStatus& status, int card);

// Prepares the list: the default level is named when unnamed and its quantity follows the
// number count.
void prepareDefaultLevel(TavoStatus& status);

// A new level made from the last level of the list (the copy keeps its own default sounds).
std::unique_ptr<GradeInfo> copyOfLastLevel(const TavoStatus& status);
// Appends an ordinary level; its card stands just before the default level's. Returns its card.
int appendLevel(TavoStatus& status, std::unique_ptr<GradeInfo> level);
// Removes the level of an ordinary card; returns the card to select next (the last card when
// the first one was removed). The default level's card is never removed: returns -1.
int removeCardLevel(TavoStatus& status, int card);

// Clears every level's winners and saves the status and scheme at once: the store may change
// and the numbers may win again right after, so the files must not keep the old winners.
// False when the save failed (the failure has been shown); the caller then goes no further.
bool clearWinnersDurably(TavoStatus& status);

// Move Up / Move Down of the context menu: allowed only with two ordinary levels or more, never
// on the default level's card, not up from the first card nor down from the last ordinary one.
bool canMoveUp(const TavoStatus& status, int card);
bool canMoveDown(const TavoStatus& status, int card);
// Swaps the card's level with its neighbour's; returns the card to select (the moved level's).
int moveCardLevel(TavoStatus& status, int card, bool up);

// The rolling symbol layout must have base.onScreen rows of digitCount positions; otherwise it
// is rebuilt and marked invalid, so the draw screen lays it out afresh. True when rebuilt.
bool checkSymbolLayout(GradeInfo& level, int digitCount);

// The stop style radios and box of the level dialog.
struct StopControls {
    bool allAtOnce;     // radio "Stop all numbers on the screen once time."
    bool digitByDigit;  // box "Stop a bit of a number once time."
};
StopControls stopControlsOf(int stopStyle);
int stopStyleOf(const StopControls& controls);

// 1 <= onScreen <= quantity
bool onScreenFits(long long onScreen, long long quantity);

}  // namespace tavo
