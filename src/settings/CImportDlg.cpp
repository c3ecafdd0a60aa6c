/*
 * Lets the user pick a text file, a separator and append or clear, and previews how the first
 * lines will be split. A new path from Browse, a separator button or an edit of the separator text
 * leads to refreshPreview, which reads lines with readFirstLines and cuts each with SplitLine.
 * chooseSeparator writes a preset's text into the separator box, the place where separator() reads
 * it. Nothing is imported here: the caller takes path(), separator() and mode() after OK.
 */
#include "settings/CImportDlg.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <fstream>

#include "pool/ImportText.h"
#include "pool/SplitLine.h"
#include "settings/DialogUnits.h"
#include "settings/PageStyle.h"

namespace tavo {

namespace {

// Qt splits the entries at ";;" and takes the patterns from the last parentheses of each; the
// earlier parentheses are only part of the visible name.
const char* const kBrowseFilter =
    "Txt Files(*.txt,*.csv) (*.txt *.csv);;txt Files (*.txt) (*.txt);;csv Files (*.csv) "
    "(*.csv);;All Files(*.*) (*)";

struct SeparatorChoice {
    const char* caption;
    const char* text;  // null: "Other" keeps the typed text
};
// The index is the button id and the value of CImportDlg::Separator, so the order here must match
// that enum, with "Other" last.
const SeparatorChoice kSeparators[] = {{"Space", " "}, {"Tab", "\t"},     {",", ","},
                                       {".", "."},     {"-", "-"},        {"|", "|"},
                                       {"/", "/"},     {"Other", nullptr}};

// Passing the length keeps text behind an embedded zero byte, which a plain C string conversion
// would cut off.
QString local(const std::string& bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// If the file cannot be opened, lines keeps its old content; if it is not text, lines comes back
// empty. A line that runs past the first megabyte is returned cut.
bool readFirstLines(const std::string& path, int count, std::vector<std::string>& lines) {
    // Enough for the preview's lines; the import itself reads the whole file.
    constexpr std::size_t kHeadBytes = 1 << 20;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // The buffer starts at full size and is shrunk to gcount(), the bytes really read. A file
    // shorter than the buffer sets the stream's fail state, which is normal here and not tested.
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    // Shown as the import will read it: decoded from UTF-16 or UTF-8, a BOM dropped.
    const DecodedHead text = DecodeHead(head);
    lines.clear();
    if (!text.ok) {
        return false;
    }
    std::string_view rest(text.text);
    // "a\r\n\nb" gives "a", an empty line and "b". A final line feed adds no extra empty line,
    // since rest is then empty and the loop ends.
    while (static_cast<int>(lines.size()) < count && !rest.empty()) {
        const std::size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        // Without a line feed all of rest is used up. Adding 1 to npos would wrap to 0, remove
        // nothing and repeat the same line until count is reached.
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    }
    return true;
}

CImportDlg::CImportDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Import data from file");
    useDialogFont(this);
    setFixedSize(duX(280), duY(300));

    auto* fileGroup = new QGroupBox("The data file(*.txt)", this);
    fileGroup->setGeometry(duRect(7, 5, 266, 36));
    path_ = new QLineEdit(fileGroup);
    path_->setGeometry(duRect(6, 15, 200, 13));
    auto* browse = new QPushButton("Browse", fileGroup);
    browse->setGeometry(duRect(210, 14, 50, 15));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CImportDlg::onBrowse);

    auto* sepGroup = new QGroupBox("Separator", this);
    sepGroup->setGeometry(duRect(7, 45, 266, 50));
    separators_ = new QButtonGroup(this);
    for (int i = 0; i < 8; ++i) {
        auto* radio = new QRadioButton(kSeparators[i].caption, sepGroup);
        // Four buttons to a row: i = 5 lands in column 1, row 1, at x = 6 + 40 = 46 and y = 12 +
        // 16 = 28 dialog units.
        radio->setGeometry(duRect(6 + (i % 4) * 40, 12 + (i / 4) * 16, 38, 12));
        separators_->addButton(radio, i);
    }
    separators_->button(Space)->setChecked(true);
    separator_ = new QLineEdit(sepGroup);
    separator_->setGeometry(duRect(170, 27, 88, 13));
    separator_->setEnabled(false);
    connect(separators_, &QButtonGroup::idClicked, this, &CImportDlg::chooseSeparator);
    // textEdited fires for typing but not for setText, so a preset written by chooseSeparator does
    // not refresh the preview twice.
    connect(separator_, &QLineEdit::textEdited, this, &CImportDlg::refreshPreview);

    append_ = new QRadioButton("Append to the end.", this);
    append_->setGeometry(duRect(14, 100, 120, 12));
    clear_ = new QRadioButton("Clear the old numbers.", this);
    clear_->setGeometry(duRect(140, 100, 130, 12));
    auto* modes = new QButtonGroup(this);
    modes->addButton(append_, 0);
    modes->addButton(clear_, 1);
    clear_->setChecked(true);

    preview_ = new QTableWidget(0, 2, this);
    preview_->setGeometry(duRect(7, 117, 266, 140));
    preview_->setHorizontalHeaderLabels({"Raffle numbers", "Additional info"});
    preview_->setColumnWidth(0, 140);
    preview_->setColumnWidth(1, 250);
    preview_->setSelectionBehavior(QAbstractItemView::SelectRows);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->verticalHeader()->setDefaultSectionSize(preview_->fontMetrics().height() + 4);
    preview_->verticalHeader()->hide();
    (new QLabel("Note:Only 20 numbers are listed here", this))
        ->setGeometry(duRect(7, 260, 266, 10));

    auto* ok = new QPushButton("OK", this);
    ok->setGeometry(duRect(80, 278, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setGeometry(duRect(150, 278, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CImportDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QRadioButton* CImportDlg::separatorButton(int choice) const {
    // Null when no button has this id.
    return qobject_cast<QRadioButton*>(separators_->button(choice));
}

std::string CImportDlg::path() const {
    return path_->text().toLocal8Bit().toStdString();
}

std::string CImportDlg::separator() const {
    return separator_->text().toLocal8Bit().toStdString();
}

void CImportDlg::onBrowse() {
    const QString chosen =
        QFileDialog::getOpenFileName(this, "Browse", path_->text(), kBrowseFilter);
    // The file dialog returns an empty string on Cancel; the old path and preview then stay.
    if (!chosen.isEmpty()) {
        choosePath(chosen);
    }
}

void CImportDlg::choosePath(const QString& path) {
    path_->setText(path);
    refreshPreview();
}

void CImportDlg::chooseSeparator(int choice) {
    // choice indexes kSeparators and is used to look up a button that is dereferenced at once, so
    // ids outside 0 to 7 must stop here.
    if (choice < 0 || choice > Other) {
        return;
    }
    // Needed when code calls this directly; after a click the button is already checked.
    // setChecked does not emit idClicked, so there is no recursion.
    separators_->button(choice)->setChecked(true);
    // "Other" leaves the box as it is: after Comma it still holds "," for the user to edit.
    if (kSeparators[choice].text) {
        separator_->setText(kSeparators[choice].text);
    }
    separator_->setEnabled(choice == Other);
    refreshPreview();
}

// With an empty path, or one that is not a file, the table is left as it was. Otherwise the rows
// are rebuilt from the file on each call.
void CImportDlg::refreshPreview() {
    std::vector<std::string> lines;
    const std::string file = path();
    if (file.empty() || !QFileInfo(path_->text()).isFile()) {
        return;
    }
    if (!readFirstLines(file, kPreviewLines, lines)) {
        preview_->setRowCount(0);  // not text: the import will say so
        return;
    }
    const std::string sep = separator();
    preview_->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        std::string number;
        std::string info;
        SplitLine(lines[row], sep, number, info);
        // The table owns its items and deletes the one that setItem replaces, so repeated
        // refreshes do not leak.
        preview_->setItem(row, 0, new QTableWidgetItem(local(number)));
        preview_->setItem(row, 1, new QTableWidgetItem(local(info)));
    }
}

void CImportDlg::accept() {
    // Set only on OK. The path is not checked here; importFile does that before it touches the
    // store.
    mode_ = append_->isChecked() ? 0 : 1;
    QDialog::accept();
}

}  // namespace tavo
