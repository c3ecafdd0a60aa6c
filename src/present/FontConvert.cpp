/*
 * Converts Windows font and colour records to their Qt counterparts, and colours back again. The
 * functions keep no state; the only involved step is turning a cell height into the pixel size Qt
 * expects.
 */
#include "present/FontConvert.h"

#include <QFontMetrics>
#include <cmath>
#include <cstdlib>

namespace tavo {

QFont FontFromLogFont(const LOGFONT& lf) {
    QFont font(QString::fromLocal8Bit(lf.faceName().c_str()));
    // Weight 0 means "default" in a LOGFONT and becomes 400; the clamp keeps other values within
    // the 1 to 1000 that Qt accepts.
    font.setWeight(static_cast<QFont::Weight>(
        std::clamp(lf.lfWeight == 0 ? 400 : static_cast<int>(lf.lfWeight), 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // Height 0 also means "default": it becomes 16 pixels and skips the cell correction below.
    const int height = lf.lfHeight == 0 ? 16 : std::abs(lf.lfHeight);
    font.setPixelSize(height);
    if (lf.lfHeight > 0) {
        // A cell height: shrink the em size until ascent + descent fits it.
        const int cell = QFontMetrics(font).height();
        if (cell > height) {
            // One proportional step: for a wanted cell of 20 that measures 24, 20 * 20 / 24 =
            // 16.67 gives 17 pixels. The lower bound of 1 keeps the size valid for Qt.
            font.setPixelSize(std::max(
                1, static_cast<int>(std::lround(static_cast<double>(height) * height / cell))));
        }
    }
    return font;
}

QColor ColorFromRef(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Alpha is dropped, as a COLORREF has no room for it.
COLORREF RefFromColor(const QColor& c) {
    return RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue()));
}

}  // namespace tavo
