#include "settings/PageStyle.h"

#include <QPalette>
#include <QWidget>

namespace tavo {

void paintPageWhite(QWidget* page) {
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    page->setAutoFillBackground(true);
}

}  // namespace tavo
