/*
 * Sets up a see-through widget that takes no keyboard focus when clicked.
 */
#include "app/CInputLayer.h"

namespace tavo {

CInputLayer::CInputLayer(QWidget* drawScreen) : QWidget(drawScreen) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

}  // namespace tavo
