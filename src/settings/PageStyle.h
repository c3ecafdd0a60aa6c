#pragma once
// The settings pages are painted white, as are their controls' backgrounds.

class QWidget;

namespace tavo {

void paintPageWhite(QWidget* page);

}  // namespace tavo
