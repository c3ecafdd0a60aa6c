/*
 * Collects a minimum, a maximum and an append-or-clear choice, and keeps them for the caller to
 * read once exec() has returned Accepted. The two number boxes go through readIntBox, which the
 * level settings dialog uses for its own boxes too. min_ and max_ change only when both boxes hold
 * valid numbers in the right order.
 */
#include "settings/CContinuousDlg.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/MessageService.h"
#include "settings/DialogUnits.h"
#include "settings/PageStyle.h"

namespace tavo {

// Both bounds are inclusive. value is written only on success, so after a refusal the caller still
// has what it put there.
bool readIntBox(const QLineEdit* box, const char* field, std::int64_t low, std::int64_t high,
                std::int64_t& value) {
    bool ok = false;
    // Parsing in 64 bits lets 3000000000 arrive intact and fail the range test instead of
    // wrapping. Empty text, letters or a 64-bit overflow clear ok.
    const qlonglong parsed = box->text().trimmed().toLongLong(&ok);
    if (ok && parsed >= low && parsed <= high) {
        value = parsed;
        return true;
    }
    showMessage(QString("%1 must be a whole number from %2 to %3.")
                    .arg(field)
                    .arg(low)
                    .arg(high)
                    .toStdString(),
                MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

CContinuousDlg::CContinuousDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Create continuous numbers");
    useDialogFont(this);
    setFixedSize(duX(200), duY(120));
    (new QLabel("The MIN number:", this))->setGeometry(duRect(10, 12, 80, 10));
    minEdit_ = new QLineEdit(QString::number(min_), this);
    minEdit_->setGeometry(duRect(95, 10, 95, 13));
    (new QLabel("The MAX number:", this))->setGeometry(duRect(10, 32, 80, 10));
    maxEdit_ = new QLineEdit(QString::number(max_), this);
    maxEdit_->setGeometry(duRect(95, 30, 95, 13));
    append_ = new QRadioButton("Append to the end.", this);
    append_->setGeometry(duRect(10, 54, 180, 12));
    clear_ = new QRadioButton("Clear the old numbers.", this);
    clear_->setGeometry(duRect(10, 70, 180, 12));
    auto* modes = new QButtonGroup(this);
    modes->addButton(append_, 0);
    modes->addButton(clear_, 1);
    clear_->setChecked(true);

    auto* ok = new QPushButton("OK", this);
    ok->setGeometry(duRect(40, 96, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setGeometry(duRect(110, 96, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CContinuousDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CContinuousDlg::accept() {
    std::int64_t low = 0;
    std::int64_t high = 0;
    // The || stops at the first bad box, so the user gets one message at a time.
    if (!readIntBox(minEdit_, "The MIN number", INT32_MIN, INT32_MAX, low) ||
        !readIntBox(maxEdit_, "The MAX number", INT32_MIN, INT32_MAX, high)) {
        return;
    }
    mode_ = append_->isChecked() ? 0 : 1;
    if (low > high) {
        showMessage("The min number is larger than the max number,please correct it.",
                    MsgButtons::Ok, MsgIcon::Warning);
        // The bounds are swapped in the boxes only: 9 and 3 become 3 and 9, and the dialog stays
        // open until OK is pressed again. Equal bounds pass.
        minEdit_->setText(QString::number(high));
        maxEdit_->setText(QString::number(low));
        return;
    }
    min_ = static_cast<std::int32_t>(low);
    max_ = static_cast<std::int32_t>(high);
    QDialog::accept();
}

}  // namespace tavo
