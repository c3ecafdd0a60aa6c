/*
 * Turns the characters of a number into movie frames, one position at a time through FrameOf, and
 * then lays the mask over them.
 */
#include "app/SymbolFrames.h"

#include <algorithm>

namespace tavo {

int FrameOf(const std::string& symbolsBits, char c) {
    auto pos = symbolsBits.find(c);
    return pos == std::string::npos ? kMaskFrame : static_cast<int>(pos) + 2;
}

std::vector<int> FramesOfNumber(const std::string& number, int digitCount,
                                const std::string& symbolsBits, const std::vector<bool>& masked) {
    const int d = std::max(digitCount, 0);
    std::vector<int> frames(d, 2);
    const int len = static_cast<int>(number.size());
    for (int i = 0; i < std::min(len, d); ++i) {
        // Fills from the right: with d = 5 and "123", the '3' lands in frames[4] and frames[0] and
        // [1] keep frame 2.
        frames[d - 1 - i] = FrameOf(symbolsBits, number[len - 1 - i]);
    }
    // Runs last so that a mask overrides the digit; surplus mask entries are ignored.
    for (int k = 0; k < std::min(d, static_cast<int>(masked.size())); ++k) {
        if (masked[k]) {
            frames[k] = kMaskFrame;
        }
    }
    return frames;
}

}  // namespace tavo
