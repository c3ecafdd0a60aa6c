#pragma once
// When the bulletin board is shown or hidden and which level sound plays, as the draw
// controller decides after its actions. Pure rules; the draw screen carries them out.

#include <optional>

namespace tavo::board {

// Cue numbers of the level sounds (see LevelSounds::SoundCue).
inline constexpr int kCueSilence = -1;
inline constexpr int kCueRoll = 0;
inline constexpr int kCueWinner = 1;
inline constexpr int kCueBoard = 2;

// A level's settings applied to the screen, or the board settings dialog closed: the board
// is shown (and its scrolling restarted) only when it is enabled and set to "always".
bool ShownAfterApply(bool enabled, int showMode);

// What follows a finished draw action.
struct StopReaction {
    std::optional<int> cue;      // sound cue to give, if any
    bool showBoard = false;      // show the board
    bool restartScroll = false;  // RestartScroll (after showing, when both)
    bool operator==(const StopReaction&) const = default;
};

// stopped: every number on the screen has stopped; taken/quantity: the level's winners so far
// and its number of winners.
StopReaction AfterStop(bool enabled, int showMode, bool stopped, int taken, int quantity);

// Restart hides the board that showMode 0 showed when the screen stopped.
bool HiddenOnRestart(int showMode);

}  // namespace tavo::board
