#pragma once
// The look shared by the settings windows: white pages and the small dialog font the
// dialog-unit geometry is made for.

class QWidget;

namespace tavo {

void paintPageWhite(QWidget* page);
// An 11-pixel font, the height of the classic 8-point dialog font; children inherit it.
void useDialogFont(QWidget* window);

}  // namespace tavo
