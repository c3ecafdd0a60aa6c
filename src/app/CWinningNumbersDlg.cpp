/*
 * Lists the winners in a table and lets the operator void, clear, copy or save them. The dialog
 * builds rows_ from the status and the store, and WinnerRowsModel reads that same vector, so a
 * change to rows_ must be followed by a model reset. Voiding and clearing change the status first,
 * then the rows, and call the draw screen's handler last. Copying and saving work from rows_
 * alone. The automatic output path and switch are kept in status_.options.
 */
#include "app/CWinningNumbersDlg.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cstring>

#include "model/FileIO.h"
#include "model/Paths.h"
#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "pool/WinnersCsv.h"
#include "settings/LevelRules.h"

namespace tavo {

// The list's rows as a table, so that a long list costs nothing until it is shown.
class WinnerRowsModel : public QAbstractTableModel {
public:
    // Keeps a reference, not a copy: the dialog refills the same vector and then calls reset().
    explicit WinnerRowsModel(const std::vector<WinnerRow>& rows, QObject* parent)
        : QAbstractTableModel(parent), rows_(rows) {}

    int rowCount(const QModelIndex& parent) const override {
        // A valid parent is a cell, and cells have no children in a flat table.
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        const WinnerRow& row = rows_[index.row()];
        // Only the number and its information (columns 2 and 3) are struck out; the serial number
        // and prize level stay plain.
        if (role == Qt::FontRole && row.voided && index.column() >= 2) {
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        switch (index.column()) {
            case 0:
                // Counts list positions from 1, so it does not tell the order of drawing.
                return QString::number(index.row() + 1);
            case 1:
                return QString::fromLocal8Bit(row.levelLabel);
            case 2:
                return QString::fromLocal8Bit(row.number);
            default:
                return QString::fromLocal8Bit(row.info);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        // Indexed by column, so a title is needed for each of the four columns that columnCount
        // reports.
        static const char* titles[] = {"SN.", "Prize level", "Winning numbers",
                                       "Additional information"};
        return QString::fromLatin1(titles[section]);
    }

    // Called once rows_ has its new content; the view then drops its selection and reads the table
    // again.
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    const std::vector<WinnerRow>& rows_;
};

namespace {

const char* const kTextFilter = "Txt Files (*.txt);;All Files (*.*)";
// Output numbers also writes CSV for spreadsheets, chosen by the file's extension.
const char* const kCsvFilter = "CSV Files (*.csv)";
const char* const kOutputFilter = "Txt Files (*.txt);;CSV Files (*.csv);;All Files (*.*)";

// Returns an empty path on Cancel. With the CSV entry chosen, "winners" becomes "winners.csv",
// while "winners.txt" already has a suffix and is kept.
QString defaultChooser(QWidget* parent, const QString& initial, const QString& filter) {
    QString selected;
    QString path = QFileDialog::getSaveFileName(parent, QString(), initial, filter, &selected);
    // Choosing the CSV entry and typing a bare name means a CSV file.
    if (!path.isEmpty() && selected == QLatin1String(kCsvFilter) &&
        QFileInfo(path).suffix().isEmpty()) {
        path += ".csv";
    }
    return path;
}

// Ignores case, so "LIST.CSV" counts too.
bool isCsvFile(const std::string& path) {
    return QFileInfo(QString::fromLocal8Bit(path)).suffix().compare("csv", Qt::CaseInsensitive) ==
           0;
}

// Writes the bytes; the operator sees why when it fails.
bool writeText(const std::string& path, const std::string& text) {
    // A view of text's own bytes without a copy, usable only as long as text lives.
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (WriteFileAtomically(path, bytes) == WriteResult::Ok) {
        return true;
    }
    showMessage("The file \"" + path + "\" could not be written.", MsgButtons::Ok, MsgIcon::Error);
    return false;
}

}  // namespace

CWinningNumbersDlg::CWinningNumbersDlg(TavoStatus& status, NuFileDeal& store, QWidget* parent)
    : QDialog(parent), status_(status), store_(store), choose_(defaultChooser) {
    setWindowTitle("Winning  Numbers");
    rows_ = BuildWinnerRows(status_, store_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("All Winning numbers:", this));
    model_ = new WinnerRowsModel(rows_, this);
    list_ = new QTableView(this);
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->setShowGrid(false);
    const int widths[] = {40, 100, 160, 200};
    for (int c = 0; c < 4; ++c) {
        list_->setColumnWidth(c, widths[c]);
    }
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    list_->setMinimumSize(520, 360);
    layout->addWidget(list_);

    // The full path is written back to the options, so the check box text and the file chooser
    // both start from it.
    status_.options.autoOutputFile =
        MakeFullPath(status_.programDir, status_.options.autoOutputFile);
    autoOutput_ = new QCheckBox(this);
    autoOutput_->setChecked(status_.options.autoOutput != 0);
    renewCheckText();
    // clicked comes only from the operator, not from setChecked(), so setting the box in code
    // opens no file chooser.
    connect(autoOutput_, &QCheckBox::clicked, this, &CWinningNumbersDlg::onAutoOutputClicked);
    layout->addWidget(autoOutput_);

    auto* buttons = new QHBoxLayout;
    struct Button {
        const char* text;
        void (CWinningNumbersDlg::*slot)();
    };
    const Button specs[] = {{"Void winner", &CWinningNumbersDlg::VoidSelected},
                            {"Clear all numbers", &CWinningNumbersDlg::ClearAllNumbers},
                            {"Copy numbers", &CWinningNumbersDlg::CopyNumbers},
                            {"Output numbers", &CWinningNumbersDlg::OutputNumbers}};
    for (const Button& b : specs) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        // Push buttons in a dialog are auto-default unless told otherwise. Turning it off here
        // leaves Close as the only one, so Enter in the list does not start Clear all numbers or
        // another action.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.slot);
        buttons->addWidget(button);
    }
    auto* close = new QPushButton("Close", this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

CWinningNumbersDlg::~CWinningNumbersDlg() = default;

void CWinningNumbersDlg::renewCheckText() {
    autoOutput_->setText("Output winning numbers to a TXT file \"" +
                         QString::fromLocal8Bit(status_.options.autoOutputFile) +
                         "\" at the same time.");
}

void CWinningNumbersDlg::ClearAllNumbers() {
    const std::string question =
        "Clear all numbers deletes all " + std::to_string(status_.TotalTaken()) +
        " winning numbers of every prize level; they can then be drawn again. The raffle "
        "numbers are kept.\nAre you sure?";
    // Any answer but Yes, including a closed box, leaves everything as it was.
    if (showMessage(question, MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes) {
        return;
    }
    clearWinnersDurably(status_);  // on disk (and journaled) before the list and screen show it
    rows_.clear();
    model_->reset();
    if (cleared_) {
        cleared_();
    }
}

void CWinningNumbersDlg::VoidSelected() {
    const QModelIndexList selected = list_->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        showMessage("Select the winner who is absent first.", MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // A copy, because rows_ is rebuilt below while the handler still needs this row.
    const WinnerRow row = rows_[std::size_t(selected.front().row())];
    // A voided winner stays in the list, so it can be selected again; there is nothing left to do
    // for it.
    if (row.voided) {
        return;
    }
    const std::string question = "Void the winning number " + row.number +
                                 "? It stays drawn and cannot win again; the next draw fills "
                                 "its place in the prize level.";
    if (showMessage(question, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) {
        return;
    }
    // The winner is found by its level and its index there, not by its line in the table.
    if (!status_.VoidWinner(row.level, row.index)) {
        return;  // a failed save has been shown
    }
    // Rebuilt from the status instead of patched, so the list shows what was really recorded.
    rows_ = BuildWinnerRows(status_, store_);
    model_->reset();
    if (voided_) {
        // The handler gets the row as it was before voiding, with voided still false.
        voided_(row);
    }
}

// Puts the same text on the clipboard that Output numbers writes to a file without the CSV
// extension.
void CWinningNumbersDlg::CopyNumbers() {
    const std::string text = FormatWinnersText(rows_);
    QGuiApplication::clipboard()->setText(QString::fromLocal8Bit(text));
}

void CWinningNumbersDlg::OutputNumbers() {
    const QString path = choose_(this, QString::fromLocal8Bit(status_.options.outputFile),
                                 QString::fromLatin1(kOutputFilter));
    if (path.isEmpty()) {
        return;
    }
    // Remembered before writing, so the next chooser starts from this path even if the write
    // fails.
    status_.options.outputFile = path.toLocal8Bit().toStdString();
    const std::string& file = status_.options.outputFile;
    // The extension of the final path decides the format, not the chosen filter: a name typed as
    // "a.csv" under the text filter still gives CSV.
    writeText(file, isCsvFile(file) ? WinnersCsv(rows_) : FormatWinnersText(rows_));
}

// Runs after the box has changed. Unticking needs no action here, since done() stores the state.
// Cancelling the chooser keeps both the tick and the earlier path. No winners are written at this
// point.
void CWinningNumbersDlg::onAutoOutputClicked(bool ticked) {
    if (!ticked) {
        return;
    }
    const QString path = choose_(this, QString::fromLocal8Bit(status_.options.autoOutputFile),
                                 QString::fromLatin1(kTextFilter));
    if (path.isEmpty()) {
        return;
    }
    status_.options.autoOutputFile = path.toLocal8Bit().toStdString();
    renewCheckText();
}

// The path is stored as soon as it is chosen but the tick only here, so until the dialog ends
// status_ holds the earlier switch.
void CWinningNumbersDlg::done(int result) {
    // Close and the close box both keep the check box's state.
    status_.options.autoOutput = autoOutput_->isChecked() ? 1 : 0;
    QDialog::done(result);
}

}  // namespace tavo
