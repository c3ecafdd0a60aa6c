#pragma once
// A transparent full-screen child above the symbols, the banner and the board and below the
// on-screen buttons. It paints nothing; the draw screen watches its events (mouse control,
// the context menu, design-mode placing) through an event filter.

#include <QWidget>

namespace tavo {

class CInputLayer : public QWidget {
    Q_OBJECT
public:
    explicit CInputLayer(QWidget* drawScreen);

protected:
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace tavo
