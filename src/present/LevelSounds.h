#pragma once
// The draw screen's three level sounds (rolling, winner, bulletin board) and the cues the
// draw controller gives them. The draw screen calls Tick from its 50 ms timer 1.

#include "model/Presentation.h"
#include "present/SoundPlayer.h"

namespace tavo {

class LevelSounds {
public:
    // Loads the three players from a level's sound record, each with its loop flag.
    void LoadLevelSounds(const LottrySound& sound);
    // Closes the rolling, winner and board players, in that order.
    void CloseLevelSounds();
    // -1 silence; 0 the symbols roll (winner and board sounds positioned and paused, rolling
    // sound started); 1 a winning number (or a digit of it) stopped; 2 the board pops up.
    void SoundCue(int cue);
    // Timer 1: lets each active looping player loop.
    void Tick();

    SoundPlayer& rollPlayer() { return roll_; }
    SoundPlayer& stopPlayer() { return stop_; }
    SoundPlayer& boardPlayer() { return board_; }

private:
    SoundPlayer roll_;
    SoundPlayer stop_;
    SoundPlayer board_;
};

}  // namespace tavo
