// The other options page: the accelerator editor and the options that wait for Close.

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QRadioButton>

#include "SettingsTestSupport.h"
#include "settings/AccelKeys.h"
#include "settings/COtherOptionsPage.h"
#include "settings/SymbolChars.h"

namespace tavo::test {
namespace {

// Checks that the options page takes over its settings at two different moments. Edits of a
// command's key or modifier go into status.options.accel at once and are reported through a
// callback, which the fixture counts in keyChanges. The mouse, button and start character options
// stay in the controls until ApplyOptions is called. The reader for the symbol movie's characters
// is replaced by a lambda, so the page tests need no movie. Two plain tests at the end cover the
// real reader and the modifier bits.
class OtherOptionsPageTest : public SettingsFixture {
protected:
    // The lambda notes which file was asked for and returns the given characters whatever the
    // path. Passing nullopt plays a movie that yields no characters.
    std::unique_ptr<COtherOptionsPage> openPage(std::optional<std::string> chars = "0123456789") {
        auto page = std::make_unique<COtherOptionsPage>(
            status, [this] { ++keyChanges; }, nullptr,
            [this, chars](const std::string& file) {
                moviesRead.push_back(file);
                return chars;
            });
        page->show();
        return page;
    }

    // Chooses an entry of a list the way the mouse does.
    static void choose(QComboBox* list, const QString& text) {
        const int index = list->findText(text);
        // A failed assertion leaves only this helper, so the calling test carries on after it.
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
        // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so it
        // is emitted by hand for the page to react.
        emit list->activated(index);
    }

    static QStringList entries(const QComboBox* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) {
            texts << list->itemText(i);
        }
        return texts;
    }

    // Returns the index of the checked modifier, or -1 when the key has none.
    int checkedModifier(const COtherOptionsPage& page) {
        for (int i = 0; i < 3; ++i) {
            if (page.modifierRadio(i)->isChecked()) {
                return i;
            }
        }
        return -1;
    }

    int keyChanges = 0;
    std::vector<std::string> moviesRead;
};

TEST_F(OtherOptionsPageTest, OpensWithTheOptionsAndTheMovieCharacters) {
    status.options.mouseControl = 0;
    auto page = openPage();
    EXPECT_EQ(moviesRead, std::vector<std::string>{path("DefSym.swf")});
    EXPECT_EQ(entries(page->startCharList()).join(""), "0123456789");
    EXPECT_EQ(page->startCharList()->currentIndex(), 0);
    EXPECT_FALSE(page->startCharList()->isEnabled());
    // With mouse control off the mode buttons are disabled, but the stored mode 2 stays visible.
    EXPECT_FALSE(page->mouseModeRadio(2)->isEnabled());
    EXPECT_TRUE(page->mouseModeRadio(2)->isChecked());
    EXPECT_EQ(page->commandList()->currentText(), "Draw out a winning number");
    EXPECT_EQ(page->keyList()->currentText(), "<Space>");
    // 26 letters plus <Space> and <Return>.
    EXPECT_EQ(page->keyList()->count(), 28);
    EXPECT_FALSE(page->modifierRadio(ModCtrl)->isEnabled());
    EXPECT_TRUE(page->changed());

    click(page->mouseControlBox());
    EXPECT_TRUE(page->mouseModeRadio(0)->isEnabled());
    click(page->startStopBox());
    EXPECT_TRUE(page->startCharList()->isEnabled());
}

// The missing characters cost one message and leave the list empty. ApplyOptions must then keep
// the old start character '0' instead of reading from an empty list, and still take over the other
// options.
TEST_F(OtherOptionsPageTest, AMovieWithoutCharactersIsReportedAndTheRestStillApplies) {
    auto page = openPage(std::nullopt);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Incompatible symbol file!"});
    EXPECT_EQ(page->startCharList()->count(), 0);
    click(page->showButtonsBox());
    page->ApplyOptions();
    EXPECT_EQ(status.options.showButtons, 0);
    EXPECT_EQ(status.options.startChar, '0');
}

// Settings offers only the 26 letters, while Restart has the two special keys in front of them. As
// long as such a special key is chosen, no modifier is checked or can be clicked.
TEST_F(OtherOptionsPageTest, SpaceAndReturnOnlyForDrawingAndRestarting) {
    auto page = openPage();
    choose(page->commandList(), "Settings...");
    EXPECT_EQ(page->keyList()->count(), 26);
    EXPECT_EQ(page->keyList()->itemText(0), "A");
    EXPECT_EQ(page->keyList()->currentText(), "S");
    EXPECT_EQ(checkedModifier(*page), ModCtrl);
    EXPECT_TRUE(page->modifierRadio(ModCtrl)->isEnabled());

    choose(page->commandList(), "Restart");
    EXPECT_EQ(page->keyList()->itemText(1), "<Return>");
    EXPECT_EQ(page->keyList()->currentText(), "<Return>");
    EXPECT_FALSE(page->modifierRadio(ModAlt)->isEnabled());
    EXPECT_EQ(checkedModifier(*page), -1);
}

// S already belongs to Settings as Ctrl+S. Quit would make it Alt+S, a different combination, but
// keys are compared without their modifier, so it is refused and the stored entry keeps Q with
// Alt.
TEST_F(OtherOptionsPageTest, AKeyOfAnotherCommandIsRefusedWhateverItsModifier) {
    auto page = openPage();
    choose(page->commandList(), "Quit");
    click(page->modifierRadio(ModAlt));  // Alt+Q
    EXPECT_EQ(status.options.accel[4].fVirt, FVIRTKEY | FALT);
    choose(page->keyList(), "S");
    EXPECT_EQ(messages.texts().back(), "This key was used! Please choose another one!");
    EXPECT_EQ(status.options.accel[4].key, 0x51);
    EXPECT_EQ(status.options.accel[4].fVirt, FVIRTKEY | FALT);
    EXPECT_EQ(page->keyList()->currentText(), "S");  // still shows the refused key

    choose(page->keyList(), "X");
    EXPECT_EQ(status.options.accel[4].key, 'X');
    // One for the Alt click and one for X; the refused S is not reported.
    EXPECT_EQ(keyChanges, 2);
}

TEST_F(OtherOptionsPageTest, ClickingTheChosenModifierClearsIt) {
    auto page = openPage();
    choose(page->commandList(), "View winning numbers");
    EXPECT_EQ(checkedModifier(*page), ModCtrl);
    // A radio button normally stays checked when clicked again. Here the second click removes the
    // modifier, leaving only FVIRTKEY (0x01); Shift then adds 0x04, giving 0x05.
    click(page->modifierRadio(ModCtrl));
    EXPECT_EQ(checkedModifier(*page), -1);
    EXPECT_EQ(status.options.accel[3].fVirt, 0x01);
    EXPECT_EQ(status.options.accel[3].key, 'V');

    click(page->modifierRadio(ModShift));
    EXPECT_EQ(status.options.accel[3].fVirt, 0x05);

    // A command whose key has no modifier shows none, whatever was shown before.
    click(page->modifierRadio(ModShift));
    choose(page->commandList(), "Quit");
    choose(page->commandList(), "View winning numbers");
    EXPECT_EQ(checkedModifier(*page), -1);
}

TEST_F(OtherOptionsPageTest, ChoosingSpaceDropsTheModifier) {
    // Set before the page opens, because the page shows the first command's key from the start.
    status.options.accel[0] = {FVIRTKEY | FSHIFT, 'D', kCmdDraw};
    auto page = openPage();
    EXPECT_EQ(page->keyList()->currentText(), "D");
    EXPECT_EQ(checkedModifier(*page), ModShift);
    choose(page->keyList(), "<Space>");
    EXPECT_EQ(status.options.accel[0].fVirt, 0x01);
    EXPECT_EQ(status.options.accel[0].key, 0x20);
    EXPECT_FALSE(page->modifierRadio(ModShift)->isEnabled());
}

// A plain combo box would move on the Down key and jump to an entry on a letter. Here that would
// silently change a key assignment.
TEST_F(OtherOptionsPageTest, BothListsIgnoreTheKeyboard) {
    auto page = openPage();
    for (QComboBox* list : {page->commandList(), page->keyList()}) {
        const int before = list->currentIndex();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Q);
        EXPECT_EQ(list->currentIndex(), before);
    }
    EXPECT_EQ(keyChanges, 0);
}

TEST_F(OtherOptionsPageTest, ApplyOptionsTakesOverTheValues) {
    auto page = openPage();
    click(page->startStopBox());
    choose(page->startCharList(), "7");
    // The mode must be clicked before mouse control is switched off below, since that disables
    // these buttons. The choice is still saved as mode 1 next to mouseControl 0.
    click(page->mouseModeRadio(1));
    click(page->showButtonsBox());
    click(page->mouseControlBox());
    EXPECT_EQ(status.options.mouseMode, 2);  // nothing before ApplyOptions
    page->ApplyOptions();
    EXPECT_EQ(status.options.startStop, 1);
    EXPECT_EQ(status.options.startChar, '7');
    EXPECT_EQ(status.options.mouseMode, 1);
    EXPECT_EQ(status.options.showButtons, 0);
    EXPECT_EQ(status.options.mouseControl, 0);
}

TEST(SymbolChars, TheDefaultSymbolMovieShowsTheTenDigits) {
    app();
    const std::string movie = std::string(TAVO_BINARY_DIR) + "/defaults/defsym.swf";
    // The movie is a product of the build, so the test is skipped, not failed, where it does not
    // exist.
    if (!QFileInfo::exists(QString::fromStdString(movie))) {
        GTEST_SKIP() << "the default files are not built";
    }
    EXPECT_EQ(readSymbolChars(movie), std::optional<std::string>("0123456789"));
    // A file that cannot be read gives nullopt, which is how the page tells it from a movie with
    // characters.
    EXPECT_EQ(readSymbolChars(movie + ".missing"), std::nullopt);
}

// Every value carries FVIRTKEY (0x01); Ctrl adds 0x08, Shift 0x04 and Alt 0x10. Both directions
// are checked, so a stored byte leads back to the same radio button.
TEST(AccelKeys, ModifierBits) {
    struct Case {
        int modifier;
        std::uint8_t fVirt;
    } cases[] = {{ModNone, 0x01}, {ModCtrl, 0x09}, {ModShift, 0x05}, {ModAlt, 0x11}};
    for (const Case& c : cases) {
        EXPECT_EQ(fVirtFor(c.modifier), c.fVirt) << c.modifier;
        EXPECT_EQ(modifierOf(c.fVirt), c.modifier) << c.modifier;
    }
}

}  // namespace
}  // namespace tavo::test
