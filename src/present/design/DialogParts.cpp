/*
 * Implements the colour swatch and the edits of the design dialogs. The edits filter what is
 * typed, but the range is checked only when readInt reads the text back.
 */
#include "present/design/DialogParts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "platform/MessageService.h"

namespace tavo::design {

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) {
    setMinimumSize(40, 22);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::setColor(const QColor& c) {
    color_ = c;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(isEnabled() ? Qt::black : Qt::gray);
    p.setBrush(isEnabled() ? color_ : color_.lighter(130));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* e) {
    // A press that is dragged off the swatch before release does not count as a click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        emit clicked();
    }
}

QLineEdit* digitsEdit(int id, int value, QWidget* parent) {
    auto* e = withId(new QLineEdit(QString::number(value), parent), id);
    // The pattern also accepts empty text, so readInt still has to handle an edit without a
    // number. The edit owns the validator.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    return e;
}

QLineEdit* textEdit(int id, const QString& text, QWidget* parent) {
    return withId(new QLineEdit(text, parent), id);
}

std::optional<int> readInt(QLineEdit* edit, int min, int max) {
    bool ok = false;
    // Parsed as 64 bits, so 3000000000 reaches the range check instead of overflowing an int. Text
    // too long even for that gets the first message.
    const qlonglong v = edit->text().trimmed().toLongLong(&ok);
    if (!ok) {
        showMessage("Please enter an integer.", MsgButtons::Ok, MsgIcon::Warning);
    } else if (v < min || v > max) {
        showMessage("Please enter an integer between " + std::to_string(min) + " and " +
                        std::to_string(max) + ".",
                    MsgButtons::Ok, MsgIcon::Warning);
        ok = false;
    }
    if (!ok) {
        // Puts the operator back on the rejected text, selected so that typing replaces it.
        edit->setFocus();
        edit->selectAll();
        return std::nullopt;
    }
    return static_cast<int>(v);
}

}  // namespace tavo::design
