#pragma once
// Fonts and colours of the records as Qt draws them.

#include <QColor>
#include <QFont>

#include "model/WinTypes.h"

namespace tavo {

// lfHeight > 0 is the character cell height in pixels, < 0 the character (em) height;
// weight, italic, underline and strike-out carry over.
QFont FontFromLogFont(const LOGFONT& logFont);

QColor ColorFromRef(COLORREF color);
COLORREF RefFromColor(const QColor& color);

}  // namespace tavo
