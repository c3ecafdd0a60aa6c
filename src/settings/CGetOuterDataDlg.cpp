/*
 * Offers two ways to fill the number store, and runs the chosen one after its sub-dialog was
 * confirmed. Both ways optionally clear the store, then add numbers inside the page's runLong, and
 * end in done(), which tells the page and closes the chooser. A cancelled sub-dialog or an
 * unreadable file leaves the chooser open.
 */
#include "settings/CGetOuterDataDlg.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include "platform/MessageService.h"
#include "pool/DrawJournal.h"
#include "pool/NuFileDeal.h"
#include "settings/CContinuousDlg.h"
#include "settings/CImportDlg.h"
#include "settings/CNumbersPage.h"
#include "settings/DialogUnits.h"
#include "settings/PageStyle.h"

namespace tavo {

CGetOuterDataDlg::CGetOuterDataDlg(CNumbersPage& page, NuFileDeal& store, QWidget* parent)
    : QDialog(parent), page_(page), store_(store) {
    setWindowTitle("Get outer data");
    useDialogFont(this);
    setFixedSize(duX(180), duY(70));
    continuous_ = new QPushButton("Create continuous numbers", this);
    continuous_->setGeometry(duRect(20, 12, 140, 17));
    import_ = new QPushButton("Import from a file", this);
    import_->setGeometry(duRect(20, 38, 140, 17));
    // In a dialog, Enter presses an auto-default button; switching that off keeps a stray Enter
    // from opening a sub-dialog.
    continuous_->setAutoDefault(false);
    import_->setAutoDefault(false);
    connect(continuous_, &QPushButton::clicked, this, &CGetOuterDataDlg::onContinuous);
    connect(import_, &QPushButton::clicked, this, &CGetOuterDataDlg::onImport);
}

void CGetOuterDataDlg::onContinuous() {
    CContinuousDlg dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        createContinuous(dialog);
    }
}

void CGetOuterDataDlg::onImport() {
    CImportDlg dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        importFile(dialog);
    }
}

void CGetOuterDataDlg::createContinuous(const CContinuousDlg& values) {
    const bool clear = values.mode() == 1;
    // The lambda refers to clear and values by reference, so the work has to be finished when
    // runLong returns. Clearing comes first, or it would wipe the new range as well.
    page_.runLong([&] {
        if (clear) {
            store_.Clear();
        }
        store_.AppendRange(values.minimum(), values.maximum());
    });
    done();
}

bool CGetOuterDataDlg::importFile(const CImportDlg& values) {
    // Checked before anything is cleared: a wrong path must not cost the old numbers.
    const std::string path = values.path();
    const QString shown = QString::fromLocal8Bit(path.c_str());
    // Opened only to prove that the file can be read, then closed again; ImportTextFile gets the
    // path, not this handle.
    QFile file(shown);
    if (!QFileInfo(shown).isFile() || !file.open(QIODevice::ReadOnly)) {
        const QString cause = QFileInfo::exists(shown) ? file.errorString() : "no such file";
        showMessage(QString("The data file \"%1\" cannot be read (%2). Nothing was changed.")
                        .arg(shown, cause)
                        .toLocal8Bit()
                        .toStdString(),
                    MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    file.close();
    const bool clear = values.mode() == 1;
    const std::string separator = values.separator();
    ImportResult result;
    page_.runLong([&] {
        if (clear) {
            store_.Clear();
        }
        result = store_.ImportTextFile(path, separator);
    });
    // Only result 1 is journaled, for example as "12 numbers imported from list.txt in place of
    // the old ones". done() runs for the other results too, because the store may already have
    // been cleared. The true returned below therefore means that the file could be opened, not
    // that numbers came in.
    if (result.result == 1) {
        AppendDrawJournal(page_.programDir(),
                          {JournalAction::Import,
                           {},
                           {},
                           {},
                           std::to_string(result.imported) + " numbers imported from " + path +
                               (clear ? " in place of the old ones" : "")});
    }
    done();
    return true;
}

// The page is told before accept() ends the dialog, so it has been notified by the time exec()
// returns.
void CGetOuterDataDlg::done() {
    page_.storeChanged();
    accept();
}

}  // namespace tavo
