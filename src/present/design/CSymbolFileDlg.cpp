/*
 * Chooses the symbol movie for a whole level or for one digit position, decided by the sign of
 * position_. Browse checks a file and loads it into the strip, but changes only the edit field.
 * Apply moves the field into copy_, assigns the copy to level_ and lets the screen redraw from it;
 * OK does the same and closes. A file for one position is accepted only if it covers the
 * characters of the level's default movie.
 */
#include "present/design/CSymbolFileDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/Paths.h"
#include "platform/MessageService.h"
#include "present/design/CSymbolStrip.h"
#include "present/design/Choosers.h"
#include "present/design/DesignScreen.h"
#include "present/design/DialogParts.h"
#include "present/design/SymbolMovieInfo.h"

namespace tavo::design {

CSymbolFileDlg::CSymbolFileDlg(GradeInfo& copy, GradeInfo& level, int position, const QString& file,
                               DesignScreen& screen, QWidget* parent)
    : QDialog(parent), copy_(copy), level_(level), position_(position), screen_(screen) {
    // A negative position stands for the level's default symbol; otherwise it is the zero-based
    // index into bitFiles and appears in the title as it is.
    setWindowTitle(position < 0 ? QString("Choose a default rolling symbol of this prize.")
                                : QString("Choose a rolling symbol for bit xxx.")
                                      .replace("xxx", QString::number(position)));
    resize(680, 330);
    auto* top = new QWidget(this);
    top->setGeometry(10, 5, 660, 78);
    auto* topBox = new QVBoxLayout(top);
    topBox->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    file_ = textEdit(1039, file, top);
    auto* browse = withId(new QPushButton("Browse...", top), 1036);
    row->addWidget(file_, 1);
    row->addWidget(browse);
    topBox->addLayout(row);
    auto* attention = new QLabel(
        "Attention: Please ensure the symbols list below tally with the note(blue color) under "
        "those symbol.",
        top);
    attention->setWordWrap(true);
    topBox->addWidget(attention);

    strip_ = new CSymbolStrip(StripMode::Symbol, DefaultSymbolFile(), this);

    buttons_ = new QWidget(this);
    auto* bottom = new QHBoxLayout(buttons_);
    bottom->setContentsMargins(0, 0, 0, 0);
    auto* note = new QLabel(
        "Note: To set the individual symbol bit, right click on the symbol on the "
        "screen.",
        buttons_);
    note->setWordWrap(true);
    auto* apply = withId(new QPushButton("Apply", buttons_), 1040);
    auto* ok = withId(new QPushButton("OK", buttons_), 1);
    auto* cancel = withId(new QPushButton("Cancel", buttons_), 2);
    bottom->addWidget(note, 1);
    bottom->addWidget(apply);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    ok->setDefault(true);

    connect(browse, &QPushButton::clicked, this, &CSymbolFileDlg::Browse);
    connect(apply, &QPushButton::clicked, this, &CSymbolFileDlg::Apply);
    connect(ok, &QPushButton::clicked, this, &CSymbolFileDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CSymbolFileDlg::reject);
}

// Reads level_, not copy_, so a default chosen in this dialog counts here only after Apply.
QString CSymbolFileDlg::DefaultSymbolFile() const {
    return fromBytes(ResolveFilePath(screen_.programDir(), level_.symbol.file));
}

// First runs when the dialog is shown, after the constructor has made both widgets. At 680 by 330
// the strip covers y 85 to 275 and the button row starts at 282.
void CSymbolFileDlg::resizeEvent(QResizeEvent*) {
    strip_->setGeometry(10, 85, width() - 20, height() - 85 - 55);
    buttons_->setGeometry(10, height() - 48, width() - 20, 40);
}

// Each early return leaves the file field as it was. Nothing reaches copy_ from here, so a browsed
// file can still be dropped with Cancel.
void CSymbolFileDlg::Browse() {
    if (showMessage("This option is very important, please ensure the file is correct!\nAre "
                    "you sure to continue?",
                    MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) {
        return;
    }
    const QString chosen = choosers().openFile(this, file_->text(), kFilter);
    if (chosen.isEmpty()) {
        return;
    }
    if (position_ < 0) {
        const QString previous = file_->text();
        file_->setText(chosen);
        // The default movie has nothing to be compared with, so loading it is the whole test; if
        // that fails, the previous name returns to the field.
        if (!strip_->Load(chosen)) {
            file_->setText(previous);
        }
        return;
    }
    // One position's movie must draw every character the default movie draws.
    std::string chosenBits, defaultBits;
    // Both movies must be readable, since the comparison needs both character sets; failure of
    // either gives the same message.
    if (readSymbolsBits(chosen, chosenBits) != SymbolRead::Ok ||
        readSymbolsBits(DefaultSymbolFile(), defaultBits) != SymbolRead::Ok) {
        showMessage("Incompatible symbol file!");
        return;
    }
    // The check goes one way: for a default of "0123", a movie with "01234" passes, while one with
    // "012" is refused at '3'. Order and extra characters do not matter.
    for (char c : defaultBits) {
        if (chosenBits.find(c) == std::string::npos) {
            showMessage(
                "The bits of this symbol recognised must be same as the default symbol "
                "file.");
            return;
        }
    }
    const QString current = file_->text();
    // The name changes only if the strip could load the movie, so field and strip stay in step.
    file_->setText(strip_->Load(chosen) ? chosen : current);
}

void CSymbolFileDlg::Apply() {
    const std::string file = toBytes(file_->text());
    LotterySym& symbol = copy_.symbol;
    if (position_ < 0) {
        symbol.file = file;
        // A new default also replaces the file of every position already listed, so individual
        // choices made earlier are overwritten.
        for (std::string& entry : symbol.bitFiles) {
            entry = file;
        }
    } else {
        // The list may be shorter than the position: for position 3 and an empty list it grows to
        // four entries, 0 to 2 being empty strings.
        if (position_ >= static_cast<int>(symbol.bitFiles.size())) {
            symbol.bitFiles.resize(position_ + 1);
        }
        symbol.bitFiles[position_] = file;
    }
    // Copied before the assignment, because applyLevel is given the earlier state next to the new
    // one. The assignment replaces the entire level, so other edits held in copy_ go with it.
    const GradeInfo snapshot = level_;
    level_ = copy_;
    screen_.applyLevel(level_, snapshot);
}

void CSymbolFileDlg::accept() {
    Apply();
    QDialog::accept();
}

}  // namespace tavo::design
