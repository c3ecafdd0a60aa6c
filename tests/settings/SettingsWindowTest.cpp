// The settings window: tabs and scheme buttons, the three ways of closing, schemes.

#include <QFileInfo>
#include <QTabBar>

#include "SettingsTestSupport.h"
#include "settings/CLevelList.h"
#include "settings/CNumberDlg.h"
#include "settings/CNumbersPage.h"
#include "settings/COtherOptionsPage.h"
#include "settings/CPrizeLevelsPage.h"
#include "settings/CSettingsDlg.h"

namespace tavo::test {
namespace {

class SettingsWindowTest : public SettingsFixture {
protected:
    std::unique_ptr<CSettingsDlg> open(SettingsHost host = {}) {
        if (!host.readSymbolChars) {
            host.readSymbolChars = [](const std::string&) { return std::string("0123456789"); };
        }
        auto window = std::make_unique<CSettingsDlg>(status, store, std::move(host), &drawScreen);
        window->show();
        return window;
    }

    std::vector<std::pair<int, std::intptr_t>> received() {
        QCoreApplication::sendPostedEvents(&drawScreen);
        return drawScreen.received;
    }

    void addNumberThroughPage(CSettingsDlg& window) {
        CNumbersPage* page = window.numbersPage();
        click(page->editButton());
        onNextModal<CNumberDlg>([](CNumberDlg* dialog) {
            QTest::keyClicks(dialog->numberEdit(), "777");
            click(buttonOf(dialog, "OK"));
        });
        click(page->addButton());
    }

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

    window->ShowPage(3);
    EXPECT_EQ(window->currentPage(), 2);
}

TEST_F(SettingsWindowTest, CloseReportsChangedNumbersAndTakesOverTheOptions) {
    auto window = open();
    addNumberThroughPage(*window);
    window->otherOptionsPage()->mouseModeRadio(0)->click();
    drawScreen.setEnabled(false);

    click(buttonOf(window.get(), "Close"));
    click(buttonOf(window.get(), "Close"));  // a second click before the draw screen reacts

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
        EXPECT_EQ(status.options.mouseMode, 2);
        EXPECT_TRUE(window->isVisible());  // until the draw screen deletes it
    }
    {
        // The store was changed in place: the draw screen must rescan even after the close box.
        auto window = open();
        addNumberThroughPage(*window);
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
        EXPECT_EQ(status.options.mouseMode, 2);
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path("default.TavoScheme"))));
    }
    {
        auto window = open();
        messages.answerNext(MsgAnswer::Yes);
        click(buttonOf(window.get(), "Reset"));
        EXPECT_EQ(received().back(), (std::pair<int, std::intptr_t>{UM_SETTINGS_CLOSED, -1}));
        EXPECT_EQ(messages.shown().back().text,
                  "All the options and winning numbers pulled out will be deleted! \n Press YES "
                  "to close the program.\n you should restart the program to continue.\nAre you "
                  "sure?");
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("TavoStatus.dat"))));
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("default.TavoScheme"))));
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path("data.dat"))));
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path("index.dat"))));
        EXPECT_FALSE(status.SaveStatus());
    }
}

TEST(SchemeExtension, AddedUnlessPresentInAnyCase) {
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
    std::vector<QString> answers = {path("backup").c_str(), {}, path("backup").c_str()};
    SettingsHost host;
    host.chooseScheme = [&](bool, const QString& dir, const QString& filter) {
        EXPECT_EQ(dir.toStdString(), status.programDir);
        EXPECT_EQ(filter, "Tavo Scheme Files (*.TavoScheme)");
        QString answer = answers.front();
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
    status.numberBase.numberCount = 5;
    ASSERT_TRUE(status.SaveStatus());
    status.numberBase.numberCount = 100;
    click(buttonOf(window.get(), "Load Scheme"));
    EXPECT_EQ(levelNames(), (std::vector<std::string>{"Default prize level", "First", "Second"}));
    EXPECT_EQ(window->prizeLevelsPage()->list()->count(), 3);
    // The number statistics describe the store as it is, not as at the last exit.
    EXPECT_EQ(status.numberBase.numberCount, 100);
    EXPECT_EQ(status.levels[0]->base.quantity, 100);
}

}  // namespace
}  // namespace tavo::test
