#pragma once
// Dialog-unit geometry: the windows keep the proportions of their templates. One horizontal
// unit is 1.5 pixels and one vertical unit 1.625 pixels, as with the classic 8-point font.

#include <QRect>

namespace tavo {

constexpr int duX(int x) {
    return (x * 3 + 1) / 2;
}
constexpr int duY(int y) {
    return (y * 13 + 4) / 8;
}
inline QRect duRect(int x, int y, int w, int h) {
    return QRect(duX(x), duY(y), duX(w), duY(h));
}

}  // namespace tavo
