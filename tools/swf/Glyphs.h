#pragma once
// The lettering of the default movies: bold rounded capitals and digits drawn as strokes
// along centre lines and turned into filled outlines, so no font file is needed.

#include <string>

#include "swf/SwfWriter.h"

namespace tavo::swf {

// Outline of one character with its cell's top-left corner at (x, y), height pixels tall.
// Characters without a design give an empty path.
Path glyphOutline(char c, double x, double y, double height);
// Outline of a line of text; (x, y) is the top-left corner of the first cell.
Path textOutline(const std::string& text, double x, double y, double height);
// Width in pixels of textOutline's cells at that height.
double textWidth(const std::string& text, double height);
bool hasGlyph(char c);

}  // namespace tavo::swf
