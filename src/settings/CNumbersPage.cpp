/*
 * Shows the number store in a table and changes it on the user's commands. The table reads through
 * the model while changes go straight to store_, after which storeChanged or refreshRows brings
 * the display into line. Edit mode guards the changes: it is entered only once no winners are
 * left, because winners refer to numbers by their index in the store. Modifying and deleting go
 * through runLong, which holds the store's lock for the whole operation.
 */
#include "settings/CNumbersPage.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "pool/NuFileDeal.h"
#include "settings/CCautionDlg.h"
#include "settings/CGetOuterDataDlg.h"
#include "settings/CNumberDlg.h"
#include "settings/CWaitDlg.h"
#include "settings/DialogUnits.h"
#include "settings/LevelRules.h"
#include "settings/NumberListModel.h"
#include "settings/NumberRuns.h"
#include "settings/PageStyle.h"

namespace tavo {

namespace {

QPushButton* pageButton(QWidget* parent, const char* text, int x, bool enabled) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(duRect(x, 263, 49, 17));
    // Push buttons inside a dialog are auto-default otherwise, and Enter could press one of them.
    button->setAutoDefault(false);
    button->setEnabled(enabled);
    return button;
}

}  // namespace

CNumbersPage::CNumbersPage(TavoStatus& status, NuFileDeal& store, QWidget* parent)
    : QWidget(parent), status_(status), store_(store) {
    paintPageWhite(this);
    (new QLabel("All numbers:", this))->setGeometry(duRect(7, 10, 200, 10));

    model_ = new NumberListModel(store_, this);
    list_ = new QTableView(this);
    list_->setGeometry(duRect(7, 23, 275, 213));
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(false);
    list_->setWordWrap(false);
    // Uniform rows: the view never measures a row, whatever the pool size.
    QHeaderView* rows = list_->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    rows->hide();
    // The columns exist only once the model is set, so their widths have to follow this line.
    list_->setModel(model_);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    list_->setColumnWidth(0, 130);
    list_->setColumnWidth(1, 260);
    connect(list_, &QTableView::doubleClicked, this, &CNumbersPage::onDoubleClick);

    count_ = new QLabel(this);
    count_->setGeometry(duRect(7, 243, 275, 10));
    renewCountText();

    add_ = pageButton(this, "Add", 11, false);
    modi_ = pageButton(this, "Modi", 65, false);
    delete_ = pageButton(this, "Delete", 119, false);
    import_ = pageButton(this, "Import", 173, false);
    edit_ = pageButton(this, "Edit", 227, true);
    connect(add_, &QPushButton::clicked, this, &CNumbersPage::onAdd);
    connect(modi_, &QPushButton::clicked, this, &CNumbersPage::onModi);
    connect(delete_, &QPushButton::clicked, this, &CNumbersPage::onDelete);
    connect(import_, &QPushButton::clicked, this, &CNumbersPage::onImport);
    connect(edit_, &QPushButton::clicked, this, &CNumbersPage::onEdit);
}

// Takes the count from the model, not the store, so the model must be reset first. 1200 rows give
// "There are 1200 numbers in the list."
void CNumbersPage::renewCountText() {
    count_->setText(QString("There are xxx numbers in the list.")
                        .replace("xxx", QString::number(model_->rowCount())));
}

// The order matters: prepareDefaultLevel works on the status and needs the new count there, and
// the label reads the model's row count, so it is renewed after resetCount.
void CNumbersPage::storeChanged() {
    status_.numberBase.numberCount = static_cast<int>(store_.GetCount());
    // The default prize level goes on until the pool is exhausted.
    prepareDefaultLevel(status_);
    model_->resetCount();
    renewCountText();
    changed_ = true;
}

// work runs with accessLock already held. The progress callback is set only for the length of the
// work and replaced by an empty one before the lock is released, so later store calls don't report
// to a window that is gone.
void CNumbersPage::runLong(const std::function<void()>& work) {
    model_->setBusy(true);
    runWithWaitWindow(this, [&](const WaitProgress& progress) {
        std::lock_guard lock(store_.accessLock());
        store_.SetProgress(progress);
        work();
        store_.SetProgress({});
    });
    model_->setBusy(false);
}

// With no winners taken, edit mode starts at once. Otherwise a cancelled caution or a failed
// clearing leaves the page as it was.
void CNumbersPage::onEdit() {
    if (status_.TotalTaken() > 0) {
        CCautionDlg caution(this);
        if (caution.exec() != QDialog::Accepted) {
            return;
        }
        // A store change over winners still on disk would move them onto other numbers.
        if (!clearWinnersDurably(status_)) {
            return;
        }
    }
    setEditMode(true);
}

void CNumbersPage::setEditMode(bool on) {
    // The Edit button is not in this list and stays enabled in both modes.
    for (QPushButton* button : {add_, delete_, import_, modi_}) {
        button->setEnabled(on);
    }
    editMode_ = on;
}

void CNumbersPage::schemeLoaded() {
    // Its winners are store indexes: Edit must clear them before the store may change.
    if (status_.TotalTaken() > 0) {
        setEditMode(false);
    }
}

void CNumbersPage::onAdd() {
    CNumberDlg dialog("Add a new number", {}, {}, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    store_.AddNumber(dialog.number(), dialog.info());
    // Adding changes the number of rows, so the full storeChanged is needed; modify keeps the
    // count and only refreshes rows.
    storeChanged();
}

void CNumbersPage::modify(int row, const QString& title) {
    const NuRecord record = store_.GetNumber(static_cast<std::uint32_t>(row));
    CNumberDlg dialog(title, record.number, record.info, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The texts are taken from the dialog before the work starts, so the work itself touches the
    // store and no widgets.
    const std::string number = dialog.number();
    const std::string info = dialog.info();
    runLong([&] { store_.ModifyNumber(static_cast<std::uint32_t>(row), number, info); });
    changed_ = true;
    model_->refreshRows();
}

void CNumbersPage::onModi() {
    // Selection ranges, not single indexes: a select-all of millions of rows stays cheap.
    const QItemSelection selection = list_->selectionModel()->selection();
    if (!editMode_ || selection.isEmpty()) {
        return;
    }
    // Ranges come in no particular row order, so the topmost row is searched for: with 40 to 50
    // and 3 to 5 selected, row 3 is modified.
    int first = selection.front().top();
    for (const QItemSelectionRange& range : selection) {
        first = std::min(first, range.top());
    }
    modify(first, "Modi a number");
}

void CNumbersPage::onDoubleClick(const QModelIndex& index) {
    // The view reports double clicks in read-only mode too, so the mode is tested here.
    if (editMode_ && index.isValid()) {
        modify(index.row(), "Modify a number");
    }
}

void CNumbersPage::onDelete() {
    std::size_t total = 0;
    for (const QItemSelectionRange& range : list_->selectionModel()->selection()) {
        // Both ends belong to the range: rows 10 to 14 count as 5.
        total += static_cast<std::size_t>(range.bottom() - range.top() + 1);
    }
    if (!editMode_ || total == 0) {
        return;
    }
    const std::string question =
        QString("xxx numbers will be deleted, are you sure?")
            .replace("xxx", QString::number(static_cast<qulonglong>(total)))
            .toStdString();
    if (showMessage(question, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) {
        return;
    }
    // Each pair holds the first and last row of a selected range, both included. Passing runs
    // instead of single rows keeps the list short even when the whole pool is selected.
    std::vector<RowRun> ranges;
    for (const QItemSelectionRange& range : list_->selectionModel()->selection()) {
        ranges.emplace_back(range.top(), range.bottom());
    }
    std::vector<IndexRun> runs;
    for (const RowRun& run : mergeRuns(std::move(ranges))) {
        runs.push_back({run.first, run.second});
    }
    runLong([&] { store_.DeleteRanges(runs); });
    storeChanged();
}

const std::string& CNumbersPage::programDir() const {
    return status_.programDir;
}

void CNumbersPage::onImport() {
    // The dialog gets the page as well as the store, and its result is not used: nothing is
    // refreshed here, while the page's storeChanged and runLong are public and within its reach.
    CGetOuterDataDlg chooser(*this, store_, this);
    chooser.exec();
}

}  // namespace tavo
