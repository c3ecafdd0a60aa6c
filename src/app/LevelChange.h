#pragma once
// What switching the screen from one level to another must redo, decided without widgets.

namespace tavo {

class GradeInfo;

struct LevelChange {
    bool background = false;    // draw or load the new background
    bool symbolMovies = false;  // reload every symbol movie and re-read SymbolsBits
};

// old may be null (nothing shown before): then everything is redone.
LevelChange CompareLevels(const GradeInfo& next, const GradeInfo* old);

}  // namespace tavo
