#pragma once
// Questions put to a movie file with a temporary hidden player: its SymbolsBits text, its
// design size.

#include <optional>
#include <string>

#include "app/SymbolChecks.h"

namespace tavo {

// The value of a movie variable ("_root._level0.NAME"), or nullopt when the movie cannot be
// read or does not define it.
std::optional<std::string> ReadMovieVariable(const std::string& path, const std::string& name);

// The design size of a symbol movie from its cx and cy variables, or nullopt.
struct MovieSize {
    int cx = 0;
    int cy = 0;
};
std::optional<MovieSize> ReadSymbolSize(const std::string& path);

// SymbolsBits through a temporary player.
SymbolBitsReader MovieSymbolBitsReader();

}  // namespace tavo
