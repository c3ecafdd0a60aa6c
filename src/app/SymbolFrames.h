#pragma once
// Which frame of a symbol movie shows which character. Frame 0 rolls, frame 1 is the mask,
// frame k + 2 shows the k-th character of the movie's SymbolsBits text.

#include <string>
#include <vector>

namespace tavo {

constexpr int kRollingFrame = 0;
constexpr int kMaskFrame = 1;

// The frame of the first occurrence of byte c in symbolsBits, or the mask frame.
int FrameOf(const std::string& symbolsBits, char c);

// One frame per digit position for a winning number, leftmost position first (element k is
// shown at bit D - 1 - k). The number is right-aligned; positions left of it show the first
// character of symbolsBits; masked[k] puts position k (from the left) on the mask frame.
// A number longer than D keeps its last D characters.
std::vector<int> FramesOfNumber(const std::string& number, int digitCount,
                                const std::string& symbolsBits, const std::vector<bool>& masked);

}  // namespace tavo
