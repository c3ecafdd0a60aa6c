#pragma once
// Reads the three variables of a symbol movie (SymbolsBits, cx, cy) through a hidden movie
// control, as the symbol strip and the symbol file dialog check a movie before using it.

#include <QString>
#include <string>

namespace tavo::design {

struct SymbolMovieInfo {
    int cx = 0;
    int cy = 0;
    std::string symbolsBits;
};

enum class SymbolRead { Ok, Missing, Unreadable };

SymbolRead readSymbolMovie(const QString& path, SymbolMovieInfo& info);
// Only SymbolsBits is needed to compare two movies.
SymbolRead readSymbolsBits(const QString& path, std::string& bits);

}  // namespace tavo::design
