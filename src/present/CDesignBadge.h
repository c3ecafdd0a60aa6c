#pragma once
// The design-mode badge: a 200 x 67 child of the draw screen that shows "Design Mode" on a
// yellow ellipse, seen only inside the ellipse. The draw screen shows it while design mode
// is on.

#include <QImage>
#include <QWidget>

namespace tavo {

class CDesignBadge : public QWidget {
    Q_OBJECT
public:
    // Created hidden, 200 x 67 pixels.
    explicit CDesignBadge(QWidget* drawScreen);

    // The badge picture (200 x 67).
    static QImage Picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace tavo
