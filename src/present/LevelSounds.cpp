/*
 * Drives three sound players from numbered cues. Load the level's sounds first, then send cues and
 * call Tick regularly; cue 0 leaves two players paused, and cues 1 and 2 each release one of them.
 */
#include "present/LevelSounds.h"

namespace tavo {

void LevelSounds::LoadLevelSounds(const LottrySound& sound) {
    roll_.SetLoop(sound.rollLoop != 0);
    roll_.Load(sound.rollSound);
    board_.SetLoop(sound.boardLoop != 0);
    board_.Load(sound.boardSound);
    stop_.SetLoop(sound.stopLoop != 0);
    stop_.Load(sound.stopSound);
}

void LevelSounds::CloseLevelSounds() {
    roll_.Close();
    stop_.Close();
    board_.Close();
}

void LevelSounds::SoundCue(int cue) {
    switch (cue) {
        case -1:
            roll_.Stop();
            stop_.Stop();
            board_.Stop();
            break;
        case 0:
            for (SoundPlayer* p : {&board_, &stop_}) {
                p->Stop();
                p->Start();
                p->Pause();
            }
            roll_.Start();
            break;
        case 1:
            board_.Stop();
            roll_.Stop();
            // Cue 0 may have left this player paused, so it is resumed before being stopped and
            // started. Repeating the cue, as for several digits, goes through Stop and Start
            // again.
            stop_.Resume();
            stop_.Stop();
            stop_.Start();
            break;
        case 2:
            stop_.Stop();
            roll_.Stop();
            board_.Resume();
            board_.Stop();
            board_.Start();
            break;
        // Unknown cues leave all three players as they are.
        default:
            break;
    }
}

void LevelSounds::Tick() {
    for (SoundPlayer* p : {&roll_, &stop_, &board_}) {
        if (p->IsActive() && p->Loop()) {
            p->Tick();
        }
    }
}

}  // namespace tavo
