// The settings window: tabs and scheme buttons, the three ways of closing, schemes.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <tuple>

#include "SettingsTestSupport.h"
#include "present/ScreenNote.h"
#include "settings/CCautionDlg.h"
#include "settings/CLevelBaseDlg.h"
#include "settings/CLevelList.h"
#include "settings/CNumberDlg.h"
#include "settings/CNumbersPage.h"
#include "settings/COtherOptionsPage.h"
#include "settings/CPrizeLevelsPage.h"
#include "settings/CSettingsDlg.h"

namespace tavo::test {
namespace {

// Each test opens a real settings window over the fixture's status and store and works it through
// its buttons. What the window reports arrives as posted messages at drawScreen, and received()
// delivers and returns them. File dialogs are replaced by functions in SettingsHost, and modal
// dialogs are answered by a timer set up before the click that opens them. Saved results are
// checked by reading the files again, often while the window is still open.
class SettingsWindowTest : public SettingsFixture {
protected:
    std::unique_ptr<CSettingsDlg> open(SettingsHost host = {}) {
        // Tests that bring no symbol reader get the ten digits, which is why the start character
        // list is later expected to hold 10 entries.
        if (!host.readSymbolChars) {
            host.readSymbolChars = [](const std::string&) { return std::string("0123456789"); };
        }
        // The caller owns the window and must let it go before the fixture's status, store and
        // drawScreen, which it refers to. A local variable in the test body does that.
        auto window = std::make_unique<CSettingsDlg>(status, store, std::move(host), &drawScreen);
        window->show();
        return window;
    }

    std::vector<std::pair<int, std::intptr_t>> received() {
        // Delivers the waiting messages at once, without an event loop. The list grows over the
        // whole test, so tests with several windows look at back().
        QCoreApplication::sendPostedEvents(&drawScreen);
        return drawScreen.received;
    }

    void addNumberThroughPage(CSettingsDlg& window) {
        CNumbersPage* page = window.numbersPage();
        // With no winners Edit asks nothing; with winners a caution dialog would come first and
        // take this click's place.
        click(page->editButton());
        // The timer must be running before Add is clicked, because the dialog is answered while
        // that click is still being handled.
        onNextModal<CNumberDlg>([](CNumberDlg* dialog) {
            QTest::keyClicks(dialog->numberEdit(), "777");
            click(buttonOf(dialog, "OK"));
        });
        click(page->addButton());
    }

    // A host whose file dialogs always choose this path.
    SettingsHost choosing(const std::string& chosen) {
        SettingsHost host;
        // The arguments are ignored, so one host serves both loading and backing up. The path is
        // captured by value because the function outlives this call.
        host.chooseScheme = [chosen](bool, const QString&, const QString&) {
            return QString::fromStdString(chosen);
        };
        return host;
    }

    void loadScheme(CSettingsDlg& window) {
        // The scheme buttons are enabled on this page only, and a click on a disabled button does
        // nothing.
        window.ShowPage(CSettingsDlg::PrizeLevelsPage);
        click(buttonOf(&window, "Load Scheme"));
    }

    // The winners in the files, read by a fresh status as after a restart.
    int winnersOnDisk() const {
        TavoStatus fresh;
        fresh.programDir = status.programDir;
        fresh.LoadStatus();
        return fresh.TotalTaken();
    }

    QByteArray fileBytes(const std::string& name) const {
        QFile file(QString::fromStdString(path(name)));
        // A file that cannot be opened gives the same empty result as an empty file, so a test
        // that compares contents must rule out empty separately.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A widget needs the QApplication, which the base class constructor has created by the time
    // this member is built.
    DrawScreenStub drawScreen;
};

TEST_F(SettingsWindowTest, SchemeButtonsAreEnabledOnThePrizeLevelsPageOnly) {
    auto window = open();
    auto* tabs = window->findChild<QTabBar*>();
    QPushButton* load = buttonOf(window.get(), "Load Scheme");
    QPushButton* backup = buttonOf(window.get(), "Backup Scheme");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Numbers");
    EXPECT_EQ(window->currentPage(), 0);
    EXPECT_FALSE(load->isEnabled());

    tabs->setCurrentIndex(1);
    EXPECT_TRUE(window->prizeLevelsPage()->isVisible());
    EXPECT_FALSE(window->numbersPage()->isVisible());
    EXPECT_TRUE(load->isEnabled());
    EXPECT_TRUE(backup->isEnabled());

    tabs->setCurrentIndex(2);
    EXPECT_TRUE(window->otherOptionsPage()->isVisible());
    EXPECT_FALSE(load->isEnabled());
    EXPECT_FALSE(backup->isEnabled());

    // Pages run from 0 to 2. An index past the end is ignored and the current page stays.
    window->ShowPage(3);
    EXPECT_EQ(window->currentPage(), 2);
}

TEST_F(SettingsWindowTest, CloseReportsChangedNumbersAndTakesOverTheOptions) {
    auto window = open();
    addNumberThroughPage(*window);
    // Calls the button directly, which works although its page is not the visible one; a simulated
    // mouse click needs the page on screen.
    window->otherOptionsPage()->mouseModeRadio(0)->click();
    // Disabled by hand so that the test can see Close enable it again.
    drawScreen.setEnabled(false);

    click(buttonOf(window.get(), "Close"));
    click(buttonOf(window.get(), "Close"));  // a second click before the draw screen reacts

    // Two clicks, one message. The 1 says that the numbers have changed.
    EXPECT_EQ(received(), (std::vector<std::pair<int, std::intptr_t>>{{UM_SETTINGS_CLOSED, 1}}));
    EXPECT_TRUE(drawScreen.isEnabled());
    EXPECT_EQ(status.options.mouseMode, 0);
}

TEST_F(SettingsWindowTest, CloseBoxLeavesTheOptionsButKeepsKeysAndReportsNumbers) {
    {
        auto window = open();
        window->otherOptionsPage()->mouseModeRadio(0)->click();
        window->close();
        EXPECT_EQ(received().back(), (std::pair<int, std::intptr_t>{UM_SETTINGS_CLOSED, 0}));
        // The radio button was set to 0, but only the Close button takes the page's choices over,
        // so the default 2 remains.
        EXPECT_EQ(status.options.mouseMode, 2);
        EXPECT_TRUE(window->isVisible());  // until the draw screen deletes it
    }
    {
        // The store was changed in place: the draw screen must rescan even after the close box.
        auto window = open();
        addNumberThroughPage(*window);
        // Escape has to report in the same way as the close box, including the changed numbers.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        EXPECT_EQ(received().back(), (std::pair<int, std::intptr_t>{UM_SETTINGS_CLOSED, 1}));
    }
}

TEST_F(SettingsWindowTest, ResetAnsweredNoClosesAndYesDeletesTheSavedFiles) {
    ASSERT_TRUE(status.SaveStatus());
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(path("TavoStatus.dat"))));
    {
        auto window = open();
        window->otherOptionsPage()->mouseModeRadio(1)->click();
        messages.answerNext(MsgAnswer::No);
        click(buttonOf(window.get(), "Reset"));
        EXPECT_EQ(received().back(), (std::pair<int, std::intptr_t>{UM_SETTINGS_CLOSED, 0}));
        // Answering No closes the window without taking over the options: mode 1 was clicked, 2 is
        // still in force.
        EXPECT_EQ(status.options.mouseMode, 2);
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path("default.TavoScheme"))));
    }
    {
        auto window = open();
        messages.answerNext(MsgAnswer::Yes);
        click(buttonOf(window.get(), "Reset"));
        // -1 is the reset's own code, distinct from 0 and 1, which only say whether the numbers
        // changed.
        EXPECT_EQ(received().back(), (std::pair<int, std::intptr_t>{UM_SETTINGS_CLOSED, -1}));
        EXPECT_EQ(messages.shown().back().text.rfind("Reset deletes every prize level", 0), 0u);
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("TavoStatus.dat"))));
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("default.TavoScheme"))));
        // The number store consists of files too, and these must outlast the reset.
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path("data.dat"))));
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path("index.dat"))));
        // After a reset the status refuses to save; otherwise a later save would write the deleted
        // files again from memory.
        EXPECT_FALSE(status.SaveStatus());
    }
}

TEST(SchemeExtension, AddedUnlessPresentInAnyCase) {
    // Only the end of the name counts, in any case: "b.TavoScheme.txt" contains the extension but
    // ends in .txt, so it gets another one.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/s/backup", "/s/backup.TavoScheme"},
        {"/s/backup.TavoScheme", "/s/backup.TavoScheme"},
        {"/s/B.TAVOSCHEME", "/s/B.TAVOSCHEME"},
        {"/s/b.tavoscheme", "/s/b.tavoscheme"},
        {"/s/b.TavoScheme.txt", "/s/b.TavoScheme.txt.TavoScheme"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withSchemeExtension(c.in).toStdString(), c.out) << c.in;
    }
}

TEST_F(SettingsWindowTest, BackupAndLoadSchemeGoThroughTheExtensionRule) {
    addLevels({"First", "Second"});
    // One answer for each file dialog in order: backup, cancelled load, load. Both paths lack the
    // extension, so each direction has to add it to reach the same file.
    std::vector<QString> answers = {path("backup").c_str(), {}, path("backup").c_str()};
    SettingsHost host;
    host.chooseScheme = [&](bool, const QString& dir, const QString& filter) {
        EXPECT_EQ(dir.toStdString(), status.programDir);
        EXPECT_EQ(filter, "Tavo Scheme Files (*.TavoScheme)");
        QString answer = answers.front();
        // Each dialog uses up one answer, so the test may open no more than three.
        answers.erase(answers.begin());
        return answer;
    };
    auto window = open(host);
    window->ShowPage(1);
    click(buttonOf(window.get(), "Backup Scheme"));
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(path("backup.TavoScheme"))));

    // Cancel in the file dialog changes nothing.
    click(buttonOf(window.get(), "Load Scheme"));
    EXPECT_EQ(status.levels.size(), 3u);

    // Changes after the backup, and a status file whose statistics are out of date.
    addLevels({"Third"});
    // The status file gets the count 5 while memory goes back to 100. A load that took the
    // statistics from the file would show 5 below.
    status.numberBase.numberCount = 5;
    ASSERT_TRUE(status.SaveStatus());
    status.numberBase.numberCount = 100;
    click(buttonOf(window.get(), "Load Scheme"));
    EXPECT_EQ(levelNames(), (std::vector<std::string>{"Default prize level", "First", "Second"}));
    EXPECT_EQ(window->prizeLevelsPage()->list()->count(), 3);
    // The number statistics describe the store as it is, not as at the last exit.
    EXPECT_EQ(status.numberBase.numberCount, 100);
    // The default level's quantity follows the size of the store, which holds 100 numbers here.
    EXPECT_EQ(status.levels[0]->base.quantity, 100);
}

// A scheme laid out on a larger screen is fitted to this one when loaded, and a backup notes
// the screen its layouts are for.
TEST_F(SettingsWindowTest, LoadedSchemeFitsThisScreenAndBackupNotesIt) {
    addLevels({"Board"});
    LotteryNotify& board = status.levels[1]->notify;
    board.enabled = 1;
    // The board is 8000 - 4000 = 4000 wide and 4000 - 2000 = 2000 high, a ratio of 2 that fitting
    // must keep.
    board.boardRect = {4000, 2000, 8000, 4000};  // on an 8000 x 4000 screen
    ASSERT_TRUE(status.SaveScheme(path("wall.TavoScheme")));
    ASSERT_TRUE(WriteScreenNote(path("wall.TavoScheme"), {8000, 4000}));
    auto window = open(choosing(path("wall.TavoScheme")));
    loadScheme(*window);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const RECT fitted = status.levels[1]->notify.boardRect;
    EXPECT_LE(fitted.right, screen.width());
    EXPECT_LE(fitted.bottom, screen.height());
    // The cast avoids integer division, and the tolerance allows for rounding to whole pixels.
    EXPECT_NEAR(double(fitted.width()) / fitted.height(), 2.0, 0.02);
    const ScreenSize here{screen.width(), screen.height()};
    // The load has also saved the working scheme. Its note must name this screen, since the
    // layouts in it are now fitted to this screen and no longer to the 8000 x 4000 one.
    EXPECT_EQ(ReadScreenNote(path("default.TavoScheme")), here);

    auto backup = open(choosing(path("copy.TavoScheme")));
    backup->ShowPage(CSettingsDlg::PrizeLevelsPage);
    click(buttonOf(backup.get(), "Backup Scheme"));
    EXPECT_EQ(ReadScreenNote(path("copy.TavoScheme")), here);
}

// Store indexes of a loaded scheme's winners would move onto other numbers when rows are
// deleted under them: edit mode ends when the scheme brings winners back.
TEST_F(SettingsWindowTest, LoadSchemeWithWinnersEndsEditMode) {
    struct Case {
        const char* name;
        bool schemeHasWinners;
    };
    for (const Case c : {Case{"winners", true}, Case{"no winners", false}}) {
        SCOPED_TRACE(c.name);
        // A fresh start: the case before has saved its loaded scheme.
        QFile::remove(QString::fromStdString(path(kWorkingSchemeName)));
        // Emptied before loading, so that the default level is index 0 again and "A" becomes index
        // 1 in both rounds.
        status.RemoveAllLevels();
        status.LoadStatus();
        addLevels({"A"});
        if (c.schemeHasWinners) {
            status.levels[1]->taken.Add(2);
        }
        ASSERT_TRUE(status.SaveScheme(path("with.TavoScheme")));
        // The winner now exists only in the scheme file. With winners in memory, Edit would open
        // its caution dialog first.
        status.ClearAllTaken();

        auto window = open(choosing(path("with.TavoScheme")));
        CNumbersPage* numbers = window->numbersPage();
        click(numbers->editButton());
        ASSERT_TRUE(numbers->editMode());
        loadScheme(*window);
        EXPECT_EQ(status.TotalTaken(), c.schemeHasWinners ? 1 : 0);
        // Edit mode has to survive a load that brings no winners; ending it every time would fail
        // the second case.
        EXPECT_EQ(numbers->editMode(), !c.schemeHasWinners);
        EXPECT_EQ(numbers->deleteButton()->isEnabled(), !c.schemeHasWinners);
    }
}

// The loaded winners replace the ones in the files at once, not when the window closes.
TEST_F(SettingsWindowTest, LoadSchemeSavesTheLoadedWinnersAtOnce) {
    struct Case {
        const char* name;
        int schemeWinner;  // -1: none
        int filesWinner;
    };
    const Case cases[] = {
        {"winners brought back", 2, -1},
        {"winners replaced by none", -1, 7},
    };
    addLevels({"A"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves level 1 with exactly this winner, or with none for -1, whatever the step before
        // has left there.
        const auto winOnly = [&](int index) {
            status.ClearAllTaken();
            if (index >= 0) {
                status.levels[1]->taken.Add(static_cast<std::uint32_t>(index));
            }
        };
        winOnly(c.schemeWinner);
        ASSERT_TRUE(status.SaveScheme(path("loaded.TavoScheme")));
        // The scheme and the status file are saved with different winners, so reading the files
        // back tells which of them was kept.
        winOnly(c.filesWinner);
        ASSERT_TRUE(status.SaveStatus());

        auto window = open(choosing(path("loaded.TavoScheme")));
        loadScheme(*window);
        // Read while the settings window is still open, so closing it cannot have done the saving.
        TavoStatus fresh;
        fresh.programDir = status.programDir;
        fresh.LoadStatus();
        // In the second case the files held winner 7 and the scheme none, so 0 shows that the old
        // winner is gone from disk.
        EXPECT_EQ(fresh.TotalTaken(), c.schemeWinner >= 0 ? 1 : 0);
        if (c.schemeWinner >= 0) {
            EXPECT_TRUE(fresh.IsTaken(static_cast<std::uint32_t>(c.schemeWinner)));
        }
    }
}

TEST_F(SettingsWindowTest, LoadSchemeShowsTheLoadedOptionsAndCloseKeepsThem) {
    // Each differs from the defaults the window opens with.
    OtherOption& options = status.options;
    options.showButtons = 0;
    options.mouseMode = 0;
    options.startStop = 1;
    options.startChar = '7';
    options.accel[0].key = 'K';
    // Copies the compared fields into a tuple, so the values taken before the options are reset
    // stay as they were.
    const auto shown = [](const OtherOption& o) {
        return std::tuple(o.showButtons, o.mouseControl, o.mouseMode, o.startStop, o.startChar,
                          o.accel[0].key);
    };
    const auto loaded = shown(options);
    ASSERT_TRUE(status.SaveScheme(path("options.TavoScheme")));
    // The window must open with the defaults. Otherwise its controls would show the right values
    // even if the load did not refresh them.
    options = OtherOption();

    auto window = open(choosing(path("options.TavoScheme")));
    loadScheme(*window);
    COtherOptionsPage* page = window->otherOptionsPage();
    EXPECT_FALSE(page->showButtonsBox()->isChecked());
    EXPECT_TRUE(page->mouseModeRadio(0)->isChecked());
    EXPECT_FALSE(page->mouseModeRadio(2)->isChecked());
    EXPECT_TRUE(page->startStopBox()->isChecked());
    EXPECT_TRUE(page->startCharList()->isEnabled());
    EXPECT_EQ(page->startCharList()->currentText(), "7");
    EXPECT_EQ(page->startCharList()->count(), 10);  // refilled, not appended to
    EXPECT_EQ(page->keyList()->currentData().toInt(), 'K');

    // Close copies the page's controls into the options, so a control left at its default would
    // overwrite the loaded value here.
    click(buttonOf(window.get(), "Close"));
    EXPECT_EQ(shown(status.options), loaded);
}

// The question is about the file really written, the name with the extension added.
TEST_F(SettingsWindowTest, BackupSchemeAsksBeforeReplacingTheFinalFile) {
    struct Case {
        const char* name;
        bool exists;
        MsgAnswer answer;
        bool replaced;
    };
    // The answer in the first case is not used, since a new file raises no question.
    const Case cases[] = {
        {"new file", false, MsgAnswer::Ok, true},
        {"existing, No", true, MsgAnswer::No, false},
        {"existing, Yes", true, MsgAnswer::Yes, true},
    };
    addLevels({"Backed up"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QString::fromStdString(path("backup.TavoScheme")));
        if (c.exists) {
            QFile old(QString::fromStdString(path("backup.TavoScheme")));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // The rounds share one recorder, and the comparison below expects only this round's
        // questions.
        messages.clear();
        // An answer is queued only where a question will come; one left over could answer a
        // question in a later round.
        if (c.exists) {
            messages.answerNext(c.answer);
        }
        // The chosen path has no extension, while the existing file has one. A check on the path
        // as chosen would find nothing and ask nothing.
        auto window = open(choosing(path("backup")));
        window->ShowPage(CSettingsDlg::PrizeLevelsPage);
        click(buttonOf(window.get(), "Backup Scheme"));

        const std::vector<std::string> asked =
            c.exists ? std::vector<std::string>{"backup.TavoScheme already exists.\nDo you want "
                                                "to replace it?"}
                     : std::vector<std::string>{};
        EXPECT_EQ(messages.texts(), asked);
        // "old" marks the earlier file: it must still be there after No and be gone after Yes.
        EXPECT_EQ(fileBytes("backup.TavoScheme") != "old", c.replaced);
        EXPECT_EQ(fileBytes("backup.TavoScheme").isEmpty(), false);
    }
}

// Cleared winners that stay in the files would come back after a crash, over a store that
// Edit has let change meanwhile.
TEST_F(SettingsWindowTest, EveryWinnersClearIsOnDiskAtOnce) {
    struct Case {
        const char* name;
        std::function<void(CSettingsDlg&)> clear;
    };
    const Case cases[] = {
        {"numbers page Edit",
         [](CSettingsDlg& window) {
             onNextModal<CCautionDlg>([](CCautionDlg* dialog) { click(buttonOf(dialog, "OK")); });
             click(window.numbersPage()->editButton());
             EXPECT_TRUE(window.numbersPage()->editMode());
         }},
        {"prize levels Add",
         [this](CSettingsDlg& window) {
             // Two steps follow one click: the message is answered Yes, then the level dialog is
             // cancelled. The winners stay cleared although no level is added.
             messages.answerNext(MsgAnswer::Yes);
             onNextModal<CLevelBaseDlg>(
                 [](CLevelBaseDlg* dialog) { click(buttonOf(dialog, "Cancel")); });
             window.ShowPage(CSettingsDlg::PrizeLevelsPage);
             click(window.prizeLevelsPage()->addButton());
         }},
    };
    addLevels({"A"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before has cleared the winners, so each round needs a new one, saved to disk
        // before the window opens.
        status.levels[1]->taken.Add(5);
        ASSERT_TRUE(status.SaveStatus());
        ASSERT_EQ(winnersOnDisk(), 1);
        auto window = open();
        c.clear(*window);
        EXPECT_EQ(status.TotalTaken(), 0);
        // The window is still open, so the clearing itself must have saved, not the closing.
        EXPECT_EQ(winnersOnDisk(), 0);
    }
}

// Edit must not open the store to changes while the files still name the old winners.
TEST_F(SettingsWindowTest, EditStaysOffWhenTheClearedWinnersCannotBeSaved) {
    addLevels({"A"});
    status.levels[1]->taken.Add(5);
    ASSERT_TRUE(status.SaveStatus());
    // A directory in the status file's place: the rename over it fails, even for root.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path("TavoStatus.dat"))));
    // The inner folder keeps the directory from being empty, so a plain remove of it would fail as
    // well.
    ASSERT_TRUE(QDir(dir.path()).mkpath("TavoStatus.dat/keep"));

    auto window = open();
    onNextModal<CCautionDlg>([](CCautionDlg* dialog) { click(buttonOf(dialog, "OK")); });
    click(window->numbersPage()->editButton());
    ASSERT_FALSE(messages.texts().empty());
    // The message must begin with the write error text; more may follow it.
    EXPECT_EQ(messages.texts().back().rfind(kWriteErrorMessage, 0), 0u) << messages.texts().back();
    // The clearing is saved before edit mode starts, so a failed save leaves the page as it was,
    // with Delete disabled.
    EXPECT_FALSE(window->numbersPage()->editMode());
    EXPECT_FALSE(window->numbersPage()->deleteButton()->isEnabled());
}

}  // namespace
}  // namespace tavo::test
