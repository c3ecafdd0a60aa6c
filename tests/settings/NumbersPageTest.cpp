// The numbers page over a real store: edit mode and the caution, add, modify, delete runs.

#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <atomic>
#include <thread>

#include "SettingsTestSupport.h"
#include "settings/CCautionDlg.h"
#include "settings/CNumberDlg.h"
#include "settings/CNumbersPage.h"
#include "settings/CWaitDlg.h"
#include "settings/NumberListModel.h"
#include "settings/NumberRuns.h"

namespace tavo::test {
namespace {

// Exercises the numbers page on a real store of 100 numbers, going through the same buttons,
// selections and double clicks as a user. Changes are possible only after the edit button has been
// clicked, and drawn winners put a caution in front of that. Each change is then checked in
// several places that must agree: the store, the number count in the status, and the page's list
// or count text. Further tests cover the merging of selected rows into runs and the wait window
// that moves long store work to another thread.
class NumbersPageTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        page = std::make_unique<CNumbersPage>(status, store, nullptr);
        // The page is given a size and shown because doubleClickRow needs laid-out rows to aim at.
        page->resize(440, 470);
        page->show();
    }

    // Takes the number at this index for the default level, which is enough to make TotalTaken
    // non-zero.
    void drawWinner(std::uint32_t index) { status.levels[0]->taken.Add(index); }

    QString cell(int row, int column) {
        return page->model()->index(row, column).data().toString();
    }

    // Adds to the current selection instead of replacing it, so rows can be given in any order and
    // with gaps.
    void selectRows(std::initializer_list<int> rows) {
        QItemSelectionModel* selection = page->list()->selectionModel();
        for (int row : rows) {
            selection->select(page->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    void doubleClickRow(int row) {
        QTableView* list = page->list();
        const QRect cellRect = list->visualRect(page->model()->index(row, 0));
        // A real double click delivers a plain click first, so both are sent. The events go to the
        // viewport because visualRect uses its coordinates; the row has to be in view.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellRect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellRect.center());
    }

    std::vector<QPushButton*> editButtons() {
        return {page->addButton(), page->modiButton(), page->deleteButton(), page->importButton()};
    }

    std::unique_ptr<CNumbersPage> page;
};

TEST_F(NumbersPageTest, ListsTheStoreWithItsCount) {
    EXPECT_EQ(page->model()->rowCount(), 100);
    EXPECT_EQ(page->countText()->text(), "There are 100 numbers in the list.");
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(cell(99, 0), "100");
    EXPECT_EQ(page->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Additional information");
    for (QPushButton* button : editButtons()) {
        EXPECT_FALSE(button->isEnabled());
    }
}

// Cancel must change nothing: the winner stays and the page remains read-only. OK clears the
// winners and only then opens the page for editing.
TEST_F(NumbersPageTest, EditWithWinnersAsksTheCautionFirst) {
    drawWinner(4);
    onNextModal<CCautionDlg>([](CCautionDlg* dialog) { click(buttonOf(dialog, "Cancel")); });
    click(page->editButton());
    for (QPushButton* button : editButtons()) {
        EXPECT_FALSE(button->isEnabled());
    }
    doubleClickRow(3);  // read-only: no number dialog opens
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(status.TotalTaken(), 1);

    onNextModal<CCautionDlg>([](CCautionDlg* dialog) { click(buttonOf(dialog, "OK")); });
    click(page->editButton());
    EXPECT_EQ(status.TotalTaken(), 0);
    for (QPushButton* button : editButtons()) {
        EXPECT_TRUE(button->isEnabled());
    }
    EXPECT_TRUE(page->editMode());
}

TEST_F(NumbersPageTest, EditWithoutWinnersAsksNothing) {
    click(page->editButton());
    EXPECT_TRUE(page->editMode());
    EXPECT_TRUE(page->addButton()->isEnabled());
    EXPECT_TRUE(messages.shown().empty());
}

// An empty number with empty information is a legal record and lands at index 100. The default
// level's quantity follows the number count, so it rises to 101 as well.
TEST_F(NumbersPageTest, AddTakesEmptyTextsAndTabsShowAsBlanks) {
    click(page->editButton());
    onNextModal<CNumberDlg>([](CNumberDlg* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Add a new number");
        click(buttonOf(dialog, "OK"));
    });
    click(page->addButton());
    EXPECT_EQ(store.GetCount(), 101u);
    EXPECT_EQ(store.GetNumber(100), (NuRecord{100, "", ""}));
    EXPECT_EQ(status.numberBase.numberCount, 101);
    EXPECT_EQ(status.levels[0]->base.quantity, 101);
    EXPECT_EQ(page->countText()->text(), "There are 101 numbers in the list.");
    EXPECT_TRUE(page->changed());

    ASSERT_TRUE(store.AddNumber("12\t34", "Anna\r\nBerlin"));
    // This number went into the store behind the page's back, so the model must be told to read
    // the count again before row 101 exists.
    page->model()->resetCount();
    EXPECT_EQ(cell(101, 0), "12    34");
    // Only the display replaces the tab with four blanks; the stored text keeps it.
    EXPECT_EQ(store.GetNumber(101).number, "12\t34");
    EXPECT_EQ(NumberListModel::numberText("\t"), "    ");
}

// Typing 90 digits leaves 80. The information is set in one go instead of typed, and still ends at
// 225, so that limit also holds for text that does not come from single keys.
TEST_F(NumbersPageTest, NumberDialogRefusesTextsPastItsLimits) {
    CNumberDlg dialog("Add a new number", {}, {}, nullptr);
    QTest::keyClicks(dialog.numberEdit(), QString(90, '7'));
    EXPECT_EQ(dialog.number().size(), 80u);
    dialog.infoEdit()->setPlainText(QString(300, 'x'));
    EXPECT_EQ(dialog.info().size(), 225u);
}

TEST_F(NumbersPageTest, ModifyByButtonAndDoubleClick) {
    click(page->editButton());
    // Row 6 is selected before row 2, but the dialog opens on row 2, which holds "3": the lowest
    // row counts, not the first one picked.
    selectRows({6, 2});
    onNextModal<CNumberDlg>([](CNumberDlg* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Modi a number");
        EXPECT_EQ(dialog->numberEdit()->text(), "3");  // the first selected row
        dialog->numberEdit()->setText("3a");
        click(buttonOf(dialog, "OK"));
    });
    click(page->modiButton());
    EXPECT_EQ(store.GetNumber(2).number, "3a");
    EXPECT_EQ(cell(2, 0), "3a");

    onNextModal<CNumberDlg>([](CNumberDlg* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Modify a number");
        dialog->infoEdit()->setPlainText("line one\nline two");
        click(buttonOf(dialog, "OK"));
    });
    doubleClickRow(9);
    // The edit box separates lines with \n, while the store keeps them as \r\n.
    EXPECT_EQ(store.GetNumber(9), (NuRecord{9, "10", "line one\r\nline two"}));
    EXPECT_EQ(store.GetCount(), 100u);
    EXPECT_TRUE(page->changed());
}

// Runs are inclusive at both ends. They are sorted first, then joined where they touch or overlap:
// 2, 3 and 4 become {2, 4}, and {0, 5}, {3, 8}, {9, 9} become {0, 9}.
TEST(NumberRuns, SelectionsBecomeMaximalAscendingRuns) {
    EXPECT_EQ(mergeRuns({{9, 9}, {2, 2}, {3, 3}, {7, 7}, {4, 4}}),
              (std::vector<RowRun>{{2, 4}, {7, 7}, {9, 9}}));
    EXPECT_EQ(mergeRuns({{0, 5}, {3, 8}, {9, 9}}), (std::vector<RowRun>{{0, 9}}));
    EXPECT_EQ(mergeRuns({}), std::vector<RowRun>{});
    // In 32 bits the row after 4294967295 wraps around to 0. A neighbour test that adds one
    // without care would join these two runs.
    EXPECT_EQ(mergeRuns({{4294967295u, 4294967295u}, {0, 0}}),
              (std::vector<RowRun>{{0, 0}, {4294967295u, 4294967295u}}));
}

// Rows 2, 3, 4, 7 and 9 hold the numbers 3, 4, 5, 8 and 10 and form three runs. Removing one run
// shifts the rows behind it, so the surviving numbers 6, 7, 9 and 11 show that each run was
// applied to the rows originally selected.
TEST_F(NumbersPageTest, DeleteAsksWithTheCountAndRemovesTheRuns) {
    click(page->editButton());
    selectRows({2, 3, 4, 7, 9});
    messages.answerNext(MsgAnswer::No);
    click(page->deleteButton());
    EXPECT_EQ(messages.texts().back(), "5 numbers will be deleted, are you sure?");
    EXPECT_EQ(store.GetCount(), 100u);

    messages.answerNext(MsgAnswer::Yes);
    // The selection survives the No, so the second click works on the same five rows.
    click(page->deleteButton());
    ASSERT_EQ(store.GetCount(), 95u);
    std::vector<std::string> first;
    for (std::uint32_t i = 0; i < 6; ++i) {
        first.push_back(store.GetNumber(i).number);
    }
    EXPECT_EQ(first, (std::vector<std::string>{"1", "2", "6", "7", "9", "11"}));
    EXPECT_EQ(status.numberBase.numberCount, 95);
    EXPECT_EQ(page->countText()->text(), "There are 95 numbers in the list.");
}

TEST_F(NumbersPageTest, DeletingEveryNumberShowsZero) {
    click(page->editButton());
    page->list()->selectAll();
    messages.answerNext(MsgAnswer::Yes);
    click(page->deleteButton());
    EXPECT_EQ(messages.texts().back(), "100 numbers will be deleted, are you sure?");
    EXPECT_EQ(store.GetCount(), 0u);
    EXPECT_EQ(page->countText()->text(), "There are 0 numbers in the list.");
    EXPECT_TRUE(page->changed());

    click(page->deleteButton());  // nothing selected any more: no question
    EXPECT_EQ(messages.shown().size(), 1u);
}

// The work runs on another thread while the wait window is modal, and a question asked from that
// thread still gets its answer back. The flag is atomic because the worker writes it.
TEST_F(NumbersPageTest, WaitWindowRunsTheWorkOffTheGuiThreadAndAsksOnIt) {
    std::atomic<bool> offThread{false};
    bool modalWhileRunning = false;
    // The timer belongs to the GUI thread, so its ticks prove that the event loop keeps running
    // during the work.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (qobject_cast<CWaitDlg*>(QApplication::activeModalWidget())) {
            modalWhileRunning = true;
        }
    });
    probe.start(1);
    messages.answerNext(MsgAnswer::No);
    // Starts as the opposite of the queued No, so the final value can only come from the answer.
    MsgAnswer answer = MsgAnswer::Yes;
    runWithWaitWindow(nullptr, [&](const WaitProgress& progress) {
        offThread = QThread::currentThread() != qApp->thread();
        progress(1, 2);
        // Leaves the 1 ms probe time to see the window before the work ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        answer = showMessage("Question from the store", MsgButtons::YesNo);
    });
    EXPECT_TRUE(offThread);
    EXPECT_TRUE(modalWhileRunning);
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_EQ(messages.texts().back(), "Question from the store");
    EXPECT_EQ(&messageService(), &messages);
}

// While runLong is working, cells come back empty instead of touching the store from the GUI
// thread; afterwards they show the numbers again.
TEST_F(NumbersPageTest, TheListReadsNothingWhileTheStoreIsBusy) {
    QStringList seenWhileBusy;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { seenWhileBusy << cell(0, 0); });
    probe.start(1);
    page->runLong([] { std::this_thread::sleep_for(std::chrono::milliseconds(40)); });
    probe.stop();
    // Without this check the test could pass with no reads at all, since joining an empty list
    // also gives "".
    ASSERT_FALSE(seenWhileBusy.isEmpty());
    EXPECT_EQ(seenWhileBusy.join(""), "");
    EXPECT_EQ(cell(0, 0), "1");
}

}  // namespace
}  // namespace tavo::test
