#pragma once
// "Get outer data": the chooser between a continuous range and a text file. It runs the chosen
// operation behind the wait window and hands the result to the numbers page.

#include <QDialog>

class QPushButton;

namespace tavo {

class CNumbersPage;
class NuFileDeal;
class CContinuousDlg;
class CImportDlg;

class CGetOuterDataDlg : public QDialog {
    Q_OBJECT
public:
    CGetOuterDataDlg(CNumbersPage& page, NuFileDeal& store, QWidget* parent);

    QPushButton* continuousButton() const { return continuous_; }
    QPushButton* importButton() const { return import_; }

    // Run with the values of a finished sub-dialog (the buttons call these after OK).
    void createContinuous(const CContinuousDlg& values);
    // False when the file cannot be read: a message was shown and nothing changed.
    bool importFile(const CImportDlg& values);

private:
    void onContinuous();
    void onImport();
    void done();

    CNumbersPage& page_;
    NuFileDeal& store_;
    QPushButton* continuous_;
    QPushButton* import_;
};

}  // namespace tavo
