#pragma once
// The default arrangement of the symbol windows when a level has no stored layout: a grid of
// N rows and D columns over the whole screen, with half a cell free at each edge, every window
// as large as three quarters of a cell allows while keeping the movie's aspect.

#include <vector>

namespace tavo {

class LotterySym;

struct SymbolBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const SymbolBox&, const SymbolBox&) = default;
};

// The design size assumed when a symbol movie does not say its own (missing or not positive
// cx/cy), so that the layout never divides by zero.
constexpr int kDefaultSymbolSize = 100;

// Rectangles for rows 0..rows-1 (top first) and bits 0..digits-1 (rightmost first), stored at
// index row * digits + bit. cx and cy are the movie's design size.
std::vector<SymbolBox> AutoLayout(int screenWidth, int screenHeight, int rows, int digits, int cx,
                                  int cy);

// Whether a stored layout has a window for every row and bit, none of them empty: a layout
// that has not cannot be shown and is replaced by the automatic one.
bool LayoutUsable(const LotterySym& symbol, int rows, int digits);

}  // namespace tavo
