/*
 * Shows one number and its text for editing and hands them back as local 8-bit bytes. Line breaks
 * are LF inside the edit and CR LF outside, converted by the constructor on the way in and by
 * info() on the way out. The dialog stores nothing itself: the caller reads number() and info()
 * once exec() has returned Accepted.
 */
#include "settings/CNumberDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "settings/DialogUnits.h"
#include "settings/PageStyle.h"

namespace tavo {

CNumberDlg::CNumberDlg(const QString& title, const std::string& number, const std::string& info,
                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    useDialogFont(this);
    setFixedSize(duX(215), duY(143));
    (new QLabel("Number:", this))->setGeometry(duRect(7, 9, 201, 10));
    number_ = new QLineEdit(this);
    number_->setGeometry(duRect(7, 21, 201, 13));
    // Set before the text, so a longer number is cut as it is filled in.
    number_->setMaxLength(kNumberLimit);
    number_->setText(QString::fromLocal8Bit(number.data(), static_cast<qsizetype>(number.size())));
    (new QLabel("Additional information:", this))->setGeometry(duRect(7, 48, 201, 10));
    info_ = new QPlainTextEdit(this);
    info_->setGeometry(duRect(7, 60, 201, 54));
    QString shown = QString::fromLocal8Bit(info.data(), static_cast<qsizetype>(info.size()));
    info_->setPlainText(shown.replace("\r\n", "\n"));
    // Connected after the first fill, so a longer stored text is shown whole and cut at the first
    // edit.
    connect(info_, &QPlainTextEdit::textChanged, this, &CNumberDlg::limitInfo);

    auto* ok = new QPushButton("OK", this);
    ok->setGeometry(duRect(55, 122, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setGeometry(duRect(113, 122, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A multi-line edit has no length limit of its own: cut what goes past it.
void CNumberDlg::limitInfo() {
    // A line break counts as one character here but leaves info() as two bytes.
    const QString text = info_->toPlainText();
    if (text.size() <= kInfoLimit) {
        return;
    }
    // Without the block, setPlainText would emit textChanged and enter this slot again.
    const QSignalBlocker block(info_);
    info_->setPlainText(text.left(kInfoLimit));
    // setPlainText puts the cursor at the start; typing should go on at the end.
    QTextCursor cursor = info_->textCursor();
    cursor.movePosition(QTextCursor::End);
    info_->setTextCursor(cursor);
}

std::string CNumberDlg::number() const {
    return number_->text().toLocal8Bit().toStdString();
}

std::string CNumberDlg::info() const {
    QString text = info_->toPlainText();
    return text.replace("\n", "\r\n").toLocal8Bit().toStdString();
}

}  // namespace tavo
