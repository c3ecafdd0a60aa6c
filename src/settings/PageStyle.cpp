/*
 * Each helper changes a copy of the widget's own palette or font and sets it back, keeping its
 * other attributes.
 */
#include "settings/PageStyle.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace tavo {

void paintPageWhite(QWidget* page) {
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    // Without this a child page would not paint its Window colour.
    page->setAutoFillBackground(true);
}

void useDialogFont(QWidget* window) {
    QFont font = window->font();
    font.setPixelSize(11);
    window->setFont(font);
}

}  // namespace tavo
