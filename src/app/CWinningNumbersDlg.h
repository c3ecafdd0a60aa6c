#pragma once
// "Winning  Numbers": every winner so far grouped by prize level, with Clear all numbers,
// Copy numbers, Output numbers and the automatic winners file switch.

#include <QDialog>
#include <functional>
#include <vector>

#include "pool/WinnersText.h"

class QCheckBox;
class QTableView;

namespace tavo {

class NuFileDeal;
class TavoStatus;
class WinnerRowsModel;

class CWinningNumbersDlg : public QDialog {
    Q_OBJECT
public:
    CWinningNumbersDlg(TavoStatus& status, NuFileDeal& store, QWidget* parent = nullptr);
    ~CWinningNumbersDlg() override;

    // After Clear all numbers: the draw screen takes the first open level and rolls.
    void setClearedHandler(std::function<void()> cleared) { cleared_ = std::move(cleared); }
    // After a winner was voided (and saved): the draw screen lets the next draw fill its place.
    void setVoidedHandler(std::function<void(const WinnerRow&)> voided) {
        voided_ = std::move(voided);
    }
    // The save-file dialog: given the initial name and the file filter (Qt's ";;" list),
    // returns the chosen path or "" on Cancel. Tests replace it.
    using FileChooser =
        std::function<QString(QWidget* parent, const QString& initial, const QString& filter)>;
    void setFileChooser(FileChooser chooser) { choose_ = std::move(chooser); }

    const std::vector<WinnerRow>& rows() const { return rows_; }
    QTableView* list() const { return list_; }
    QCheckBox* autoOutputBox() const { return autoOutput_; }

    // Voids the selected winner after a question (No is the default).
    void VoidSelected();
    void ClearAllNumbers();
    void CopyNumbers();
    void OutputNumbers();

protected:
    void done(int result) override;

private:
    void onAutoOutputClicked(bool ticked);
    void renewCheckText();

    TavoStatus& status_;
    NuFileDeal& store_;
    std::vector<WinnerRow> rows_;
    WinnerRowsModel* model_ = nullptr;
    QTableView* list_ = nullptr;
    QCheckBox* autoOutput_ = nullptr;
    std::function<void()> cleared_;
    std::function<void(const WinnerRow&)> voided_;
    FileChooser choose_;
};

}  // namespace tavo
