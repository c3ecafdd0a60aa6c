#include "settings/CGetOuterDataDlg.h"

#include <QPushButton>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/MessageService.h"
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
    continuous_ = new QPushButton("Create continus numbers", this);
    continuous_->setGeometry(duRect(20, 12, 140, 17));
    import_ = new QPushButton("Import from a file", this);
    import_->setGeometry(duRect(20, 38, 140, 17));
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
    if (!std::ifstream(path, std::ios::binary)) {
        const int cause = errno;
        showMessage("The data file \"" + path + "\" cannot be opened: " + std::strerror(cause) +
                        ". Nothing was changed.",
                    MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    const bool clear = values.mode() == 1;
    const std::string separator = values.separator();
    page_.runLong([&] {
        if (clear) {
            store_.Clear();
        }
        store_.ImportTextFile(path, separator);
    });
    done();
    return true;
}

void CGetOuterDataDlg::done() {
    page_.storeChanged();
    accept();
}

}  // namespace tavo
