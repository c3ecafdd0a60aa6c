/*
 * Lays out a fixed-size warning with OK and Cancel. It clears nothing itself; the caller learns
 * the choice from the dialog result.
 */
#include "settings/CCautionDlg.h"

#include <QLabel>
#include <QPushButton>

#include "settings/DialogUnits.h"
#include "settings/PageStyle.h"

namespace tavo {

const char* const CCautionDlg::kText =
    "Some winning numbers have been pulled out! \nIf you press OK, all the winning numbers will "
    "be cleared.\nMaybe you should backup these winning numbers first.";

CCautionDlg::CCautionDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Caution!");
    useDialogFont(this);
    // All positions are in dialog units, converted by the du helpers, so the size and the children
    // must use the same conversion.
    setFixedSize(duX(230), duY(76));
    auto* text = new QLabel(kText, this);
    text->setGeometry(duRect(7, 7, 216, 42));
    text->setWordWrap(true);
    auto* ok = new QPushButton("OK", this);
    ok->setGeometry(duRect(60, 55, 50, 14));
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setGeometry(duRect(120, 55, 50, 14));
    // Return pressed as the dialog opens cancels, so the numbers are not given up by accident.
    cancel->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace tavo
