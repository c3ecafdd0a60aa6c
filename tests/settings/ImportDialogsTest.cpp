// The import chooser, continuous numbers and file import, through their dialogs.

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <fstream>

#include "SettingsTestSupport.h"
#include "settings/CContinuousDlg.h"
#include "settings/CGetOuterDataDlg.h"
#include "settings/CImportDlg.h"
#include "settings/CNumbersPage.h"

namespace tavo::test {
namespace {

// Drives the number import through its modal dialogs and checks the outcome in the store, the
// status and the page's count text. SetUp puts a numbers page into edit mode, and throughChooser
// then queues the dialog handlers before it clicks the page's import button. A handler fills in
// the sub-dialog and presses OK, after which the test reads the store back. The preview tests skip
// the chooser and open CImportDlg directly, since they need no import. The store starts with 100
// numbers, which is what the clear and append results are measured against.
class ImportDialogsTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        page = std::make_unique<CNumbersPage>(status, store, nullptr);
        // The import button is disabled outside edit mode, and with no winners drawn this click
        // opens no caution.
        click(page->editButton());
    }

    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string file = path(name);
        // Binary mode keeps \r\n and the encoding bytes exactly as given. The temporary stream is
        // destroyed at the end of the statement, so the file is closed and complete before a
        // dialog reads it.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    std::vector<std::string> numbers() {
        std::vector<std::string> all;
        for (std::uint32_t i = 0; i < store.GetCount(); ++i) {
            all.push_back(store.GetNumber(i).number);
        }
        return all;
    }

    // Opens the chooser from the page, runs its sub-dialog through fn, and closes the chooser
    // if the sub-dialog left it open.
    template <class Dialog>
    void throughChooser(const char* button, std::function<void(Dialog*)> fn) {
        // Handlers must be in place before the click that opens their dialog, because a modal
        // dialog holds that click until it closes. The sub-dialog's handler is queued only inside
        // the chooser's, so the chooser itself cannot use it up.
        onNextModal<CGetOuterDataDlg>([button, fn](CGetOuterDataDlg* chooser) {
            onNextModal<Dialog>(fn);
            click(buttonOf(chooser, button));
            if (chooser->isVisible()) {
                chooser->reject();
            }
        });
        click(page->importButton());
    }

    std::unique_ptr<CNumbersPage> page;
};

// With 7 and 3 the first OK only swaps the fields, shows the message and stays open, so the user
// sees the corrected range. The second OK creates 3 to 7. Clear is the default choice, so these
// five replace the 100 numbers instead of joining them.
TEST_F(ImportDialogsTest, ContinuousSwapsMinAndMaxThenCreates) {
    throughChooser<CContinuousDlg>("Create continuous numbers", [this](CContinuousDlg* dialog) {
        EXPECT_EQ(dialog->minEdit()->text(), "1");
        EXPECT_EQ(dialog->maxEdit()->text(), "100");
        EXPECT_TRUE(dialog->clearButton()->isChecked());
        dialog->minEdit()->setText("7");
        dialog->maxEdit()->setText("3");
        click(buttonOf(dialog, "OK"));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(messages.texts().back(),
                  "The min number is larger than the max number,please correct it.");
        EXPECT_EQ(dialog->minEdit()->text(), "3");
        EXPECT_EQ(dialog->maxEdit()->text(), "7");
        click(buttonOf(dialog, "OK"));
    });
    EXPECT_EQ(numbers(), (std::vector<std::string>{"3", "4", "5", "6", "7"}));
    EXPECT_EQ(status.numberBase.numberCount, 5);
    EXPECT_EQ(page->countText()->text(), "There are 5 numbers in the list.");
    EXPECT_TRUE(page->changed());
}

// Both ways of failing as a 32-bit integer keep the dialog open: letters in the min field, and
// 99999999999 in the max field, which is past 2147483647. The range -2 to 2 then adds five
// numbers, zero included, giving 100 + 5 = 105.
TEST_F(ImportDialogsTest, ContinuousAppendsNegativesAndRefusesTextThatIsNoInteger) {
    throughChooser<CContinuousDlg>("Create continuous numbers", [this](CContinuousDlg* dialog) {
        dialog->minEdit()->setText("two");
        click(buttonOf(dialog, "OK"));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(messages.texts().back(),
                  "The MIN number must be a whole number from -2147483648 to 2147483647.");
        dialog->minEdit()->setText("-2");
        dialog->maxEdit()->setText("99999999999");
        click(buttonOf(dialog, "OK"));
        EXPECT_TRUE(dialog->isVisible());
        dialog->maxEdit()->setText("2");
        // Append has to be chosen explicitly, otherwise the default would empty the list first.
        click(dialog->appendButton());
        click(buttonOf(dialog, "OK"));
    });
    const std::vector<std::string> all = numbers();
    ASSERT_EQ(all.size(), 105u);
    // Appended numbers go behind the existing ones, so the last five entries are the new ones in
    // ascending order.
    EXPECT_EQ(std::vector<std::string>(all.end() - 5, all.end()),
              (std::vector<std::string>{"-2", "-1", "0", "1", "2"}));
}

// The preview stops at 20 rows, but the import reads the whole file. Its last preview row is 1020,
// while the store ends with 1025 at index 24.
TEST_F(ImportDialogsTest, PreviewShowsTwentyOfTwentyFiveLinesAndAllAreImported) {
    std::string text;
    for (int i = 1; i <= 25; ++i) {
        text += std::to_string(1000 + i) + ",Name " + std::to_string(i) + ",Town\r\n";
    }
    const std::string file = writeFile("people.csv", text);
    throughChooser<CImportDlg>("Import from a file", [&](CImportDlg* dialog) {
        EXPECT_FALSE(dialog->separatorEdit()->isEnabled());
        dialog->choosePath(QString::fromStdString(file));
        // No separator chosen yet: whole lines are numbers.
        ASSERT_EQ(dialog->preview()->rowCount(), 20);
        EXPECT_EQ(dialog->preview()->item(0, 0)->text(), "1001,Name 1,Town");
        // A line is split at its first separator only: "1001,Name 1,Town" gives the number "1001"
        // and the information "Name 1,Town", with the second comma kept as text.
        click(dialog->separatorButton(CImportDlg::Comma));
        EXPECT_EQ(dialog->separatorEdit()->text(), ",");
        EXPECT_EQ(dialog->preview()->item(0, 0)->text(), "1001");
        EXPECT_EQ(dialog->preview()->item(0, 1)->text(), "Name 1,Town");
        EXPECT_EQ(dialog->preview()->item(19, 0)->text(), "1020");
        click(buttonOf(dialog, "OK"));
    });
    ASSERT_EQ(store.GetCount(), 25u);
    EXPECT_EQ(store.GetNumber(24), (NuRecord{24, "1025", "Name 25,Town"}));
    EXPECT_EQ(page->countText()->text(), "There are 25 numbers in the list.");
}

TEST_F(ImportDialogsTest, OtherSeparatorIsTypedAndRefreshesThePreview) {
    // The four rows are the "::" line, ",x", an empty line and " 7 ". The empty line keeps its
    // row, the blanks around 7 are trimmed, and the final line break starts no fifth row.
    const std::string file = writeFile("pairs.txt", "12::a::b\n,x\n\n 7 \n");
    CImportDlg dialog(nullptr);
    dialog.choosePath(QString::fromStdString(file));
    click(dialog.separatorButton(CImportDlg::Other));
    EXPECT_TRUE(dialog.separatorEdit()->isEnabled());
    dialog.separatorEdit()->clear();
    // Typing key by key proves that the preview follows the edits without another call to
    // choosePath.
    QTest::keyClicks(dialog.separatorEdit(), "::");
    ASSERT_EQ(dialog.preview()->rowCount(), 4);
    EXPECT_EQ(dialog.preview()->item(0, 0)->text(), "12");
    EXPECT_EQ(dialog.preview()->item(0, 1)->text(), "a::b");
    EXPECT_EQ(dialog.preview()->item(2, 0)->text(), "");
    EXPECT_EQ(dialog.preview()->item(3, 0)->text(), "7");
    EXPECT_EQ(dialog.separator(), "::");
}

TEST_F(ImportDialogsTest, ThePreviewShowsDecodedText) {
    CImportDlg dialog(nullptr);
    // UTF-16 little endian with its byte order mark: "1", a line break and U+00C4. The length 8 is
    // passed because the text contains zero bytes, at which a plain C string would end. The
    // literal is split so that the hex escape does not swallow the digit 1.
    dialog.choosePath(QString::fromStdString(writeFile("utf16.txt", std::string("\xFF\xFE"
                                                                                "1\0"
                                                                                "\n\0"
                                                                                "\xC4\0",
                                                                                8))));
    ASSERT_EQ(dialog.preview()->rowCount(), 2);
    EXPECT_EQ(dialog.preview()->item(0, 0)->text(), "1");
    EXPECT_EQ(dialog.preview()->item(1, 0)->text(), QString::fromUtf8("\xC3\x84"));
    // The UTF-8 byte order mark must not become part of the first number, so the cell holds just
    // "42".
    dialog.choosePath(QString::fromStdString(writeFile("bom.txt",
                                                       "\xEF\xBB\xBF"
                                                       "42\n")));
    ASSERT_EQ(dialog.preview()->rowCount(), 1);
    EXPECT_EQ(dialog.preview()->item(0, 0)->text(), "42");
    // The byte E9 followed by "t" is not valid UTF-8. The whole preview stays empty, even though
    // the first line alone could be read.
    dialog.choosePath(QString::fromStdString(writeFile("latin1.txt", "7\n\xE9t\xE9\n")));
    EXPECT_EQ(dialog.preview()->rowCount(), 0);
}

// Clear is checked, yet all 100 numbers survive, so a failed read must not empty the store first.
// A missing file and a folder are two ways for the read to fail; both must name the path in the
// message and leave the page unchanged.
TEST_F(ImportDialogsTest, AFileThatCannotBeReadCostsNoNumbers) {
    QDir(dir.path()).mkdir("folder.txt");
    for (const std::string name : {"missing.txt", "folder.txt"}) {
        throughChooser<CImportDlg>("Import from a file", [&](CImportDlg* dialog) {
            dialog->pathEdit()->setText(QString::fromStdString(path(name)));
            EXPECT_TRUE(dialog->clearButton()->isChecked());
            click(buttonOf(dialog, "OK"));
        });
        EXPECT_EQ(store.GetCount(), 100u) << name;
        EXPECT_NE(messages.texts().back().find(name), std::string::npos) << name;
        EXPECT_FALSE(page->changed()) << name;
    }
}

}  // namespace
}  // namespace tavo::test
