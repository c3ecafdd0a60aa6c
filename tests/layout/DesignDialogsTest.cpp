// The design dialogs on the offscreen platform: what OK, Cancel and Apply write, the enable
// rules of their controls, the symbol strip's cells and the symbol file checks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include "layout/DesignFixtures.h"
#include "layout/GuiApp.h"
#include "model/TavoStatus.h"
#include "movie/CShockwaveFlash.h"
#include "platform/MessageService.h"
#include "present/design/BoardPages.h"
#include "present/design/CBackgroundDlg.h"
#include "present/design/CBannerDlg.h"
#include "present/design/CBoardSettingsDlg.h"
#include "present/design/CMaskDlg.h"
#include "present/design/CSymbolFileDlg.h"
#include "present/design/CSymbolStrip.h"

namespace tavo::design {
namespace {

// Controls are found by object name, which is the control id in decimal. The search goes through
// nested children and filters by T, so a control of another class fails just like a missing id.
template <class T>
T* control(QWidget* in, int id) {
    T* w = in->findChild<T*>(QString::number(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

void click(QWidget* in, int id) {
    QTest::mouseClick(control<QAbstractButton>(in, id), Qt::LeftButton);
}

// Each test gets a fresh level, directory and set of recorders. Dialogs are locals of the test
// body, so they are gone before the screen and the choosers they call are destroyed.
class DesignDialogs : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        screen_.dir = dir_.path().toStdString();
        symbol_ = dir_.filePath("DefSym.swf");
        ASSERT_TRUE(writeSymbolMovie(symbol_.toStdString(), "0123456789", 150, 200));
        level_.base.name = "First prize";
        level_.symbol.file = symbol_.toStdString();
    }
    // Creates a symbol movie in the temporary directory and returns its path, the form in which
    // the chooser queue takes it.
    QString write(const char* name, const std::string& bits, int cx = 100, int cy = 100) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(writeSymbolMovie(path.toStdString(), bits, cx, cy));
        return path;
    }

    // Must stay the first member: members are built in this order, and widgets cannot exist before
    // the application object.
    QApplication& app_ = ensureGuiApp();
    QTemporaryDir dir_;
    QString symbol_;
    RecordingScreen screen_;
    MessageRecorder messages_;
    StubChoosers choose_;
    GradeInfo level_;
};

// The dialog gets two levels: its own edits go to copy, and level_ changes when Apply is clicked.
// The checks look at both after each step to tell the two apart.
TEST_F(DesignDialogs, BackgroundApplyWritesAtOnceOkOnlyTheCopyAndSwfDisablesModes) {
    level_.background.file = "DefBg.swf";
    GradeInfo copy(level_);
    CBackgroundDlg dlg(copy, level_, screen_, nullptr);
    auto* tile = control<QRadioButton>(&dlg, 1031);
    EXPECT_FALSE(tile->isEnabled()) << "a movie background has no display mode";
    EXPECT_FALSE(control<QWidget>(&dlg, 1034)->isEnabled());

    // The upper case extension must still count as a picture, which is what enables the display
    // mode controls below.
    choose_.files = {"/pics/hall.JPG"};
    click(&dlg, 1030);
    EXPECT_EQ(copy.background.file, "/pics/hall.JPG");
    EXPECT_TRUE(tile->isEnabled());
    tile->setChecked(true);
    choose_.colours = {QColor(1, 2, 3)};
    QTest::mouseClick(control<QWidget>(&dlg, 1034), Qt::LeftButton);
    EXPECT_EQ(copy.background.color, RGB(1, 2, 3));
    EXPECT_EQ(level_.background.file, "DefBg.swf") << "nothing reaches the level before Apply";

    // Id 4 is the Apply button here and in the banner dialog.
    click(&dlg, 4);
    ASSERT_EQ(screen_.applied.size(), 1u);
    EXPECT_EQ(level_.background.file, "/pics/hall.JPG");
    EXPECT_EQ(level_.background.displayMode, 0);
    // The screen gets the level as it was before Apply, next to the new one.
    EXPECT_EQ(screen_.applied[0].previous.background.file, "DefBg.swf");

    // Typed text stays in the control until the dialog reads it, so closing with reject drops it
    // from copy as well.
    control<QLineEdit>(&dlg, 1029)->setText("other.bmp");
    dlg.reject();
    EXPECT_EQ(level_.background.file, "/pics/hall.JPG") << "Cancel keeps what Apply wrote";
    EXPECT_EQ(copy.background.file, "/pics/hall.JPG") << "Cancel reads nothing";
}

// An empty level is shown with defaults: the banner file of the program directory and width 180.
// Edits go through Apply, two refused OKs and then Cancel, and the posted messages show which of
// these really closed the dialog.
TEST_F(DesignDialogs, BannerControlsFollowShowAndClosingPostsTheResult) {
    CBannerDlg dlg(level_, screen_, nullptr);
    EXPECT_EQ(control<QLineEdit>(&dlg, 1029)->text().toStdString(), screen_.dir + "/DefBan.swf");
    EXPECT_EQ(control<QLineEdit>(&dlg, 1064)->text(), "180");
    // These controls stay disabled until the show box, 1133, is ticked.
    for (int id : {1029, 1030, 1051, 1059, 1064, 1069, 1093}) {
        EXPECT_FALSE(control<QWidget>(&dlg, id)->isEnabled()) << id;
    }
    click(&dlg, 1133);
    EXPECT_TRUE(control<QWidget>(&dlg, 1093)->isEnabled());
    control<QLineEdit>(&dlg, 1051)->setText("50");
    control<QLineEdit>(&dlg, 1069)->setText("40");

    click(&dlg, 4);  // Apply
    // The fields hold position and size, while the level stores edges: right is 50 + 180 = 230 and
    // bottom is 20 + 40 = 60.
    EXPECT_EQ(level_.banner.rect, (RECT{50, 20, 230, 60}));
    EXPECT_EQ(level_.banner.show, 1);
    ASSERT_EQ(screen_.applied.size(), 1u);
    EXPECT_EQ(screen_.applied[0].previous.banner.show, 0);

    control<QLineEdit>(&dlg, 1051)->setText("");
    dlg.accept();  // an empty field: the message, and the dialog stays
    control<QLineEdit>(&dlg, 1051)->setText("50");
    control<QLineEdit>(&dlg, 1064)->setText("2147483647");  // x + width would overflow
    dlg.accept();
    EXPECT_EQ(messages_.texts(),
              (std::vector<std::string>{"Please enter an integer.",
                                        "Please enter an integer between 0 and 100000."}));
    // The closing message is posted, not sent, so the queue must be flushed before an empty list
    // proves that the refused OKs told the screen nothing.
    screen_.deliverPosted();
    EXPECT_TRUE(screen_.messages.empty());

    dlg.reject();
    screen_.deliverPosted();
    // The second value is the result: 0 after Cancel, 1 after OK in the next test.
    EXPECT_EQ(screen_.messages, (std::vector<std::pair<int, std::intptr_t>>{{0x472, 0}}));
    EXPECT_EQ(level_.banner.rect.left, 50) << "Cancel keeps what Apply wrote";
}

TEST_F(DesignDialogs, BannerOkAndVisualDesign) {
    // The banner has to be shown from the start, otherwise the Visual design button would be
    // disabled and the click would do nothing.
    level_.banner.show = 1;
    CBannerDlg dlg(level_, screen_, nullptr);
    click(&dlg, 1093);
    EXPECT_EQ(screen_.bannerPlacing, 1);
    EXPECT_EQ(screen_.applied.size(), 1u) << "Visual design applies first";
    // Takes x, y, width and height, as the fields do, so OK stores right 300 + 100 = 400 and
    // bottom 10 + 50 = 60.
    dlg.SetPlacedRect(300, 10, 100, 50);
    dlg.accept();
    screen_.deliverPosted();
    EXPECT_EQ(level_.banner.rect, (RECT{300, 10, 400, 60}));
    EXPECT_EQ(screen_.messages, (std::vector<std::pair<int, std::intptr_t>>{{0x472, 1}}));
}

// The constructor writes the prize name into an empty title of the level itself. Cancel takes back
// the picked font but not that title.
TEST_F(DesignDialogs, BoardCancelRestoresButKeepsTheFilledTitle) {
    level_.notify.title.clear();
    level_.notify.enabled = 1;
    const LOGFONT before = level_.notify.titleFont;
    {
        CBoardSettingsDlg dlg(level_, screen_, nullptr);
        EXPECT_EQ(level_.notify.title, "First prize");
        choose_.fonts = {{QFont("Courier", 20), QColor(0, 0, 255)}};
        click(dlg.numbersPage(), 1075);
        // The pick is visible in the working data at once, so the font comparison after reject
        // tests a real change.
        EXPECT_EQ(dlg.working().titleColor, RGB(0, 0, 255));
        EXPECT_EQ(dlg.working().titleFont.faceName(), "Courier");
        dlg.reject();
    }
    screen_.deliverPosted();
    EXPECT_EQ(level_.notify.titleFont, before);
    EXPECT_EQ(level_.notify.title, "First prize");
    // The recorder starts with false, so true proves that the dialog enabled the draw screen
    // again.
    EXPECT_TRUE(screen_.drawScreenEnabled);
    EXPECT_EQ(screen_.messages.size(), 1u);
    EXPECT_EQ(screen_.messages[0].first, 0x46B);
}

// Two separate rules: box 1112 enables the tabs as a whole, and within the show page 1077 is
// enabled while 1033 is chosen and disabled again when 1100 takes over.
TEST_F(DesignDialogs, BoardEnableBoxAndShowAllRules) {
    CBoardSettingsDlg dlg(level_, screen_, nullptr);
    auto* always = control<QRadioButton>(dlg.showPage(), 1033);
    auto* showAll = control<QCheckBox>(dlg.showPage(), 1077);
    EXPECT_FALSE(dlg.tabs()->isEnabled()) << "the board starts disabled";
    click(&dlg, 1112);
    EXPECT_TRUE(dlg.tabs()->isEnabled());
    EXPECT_FALSE(showAll->isEnabled());
    QTest::mouseClick(always, Qt::LeftButton);
    EXPECT_TRUE(showAll->isEnabled());
    click(dlg.showPage(), 1100);
    EXPECT_FALSE(showAll->isEnabled());
}

// Old rectangles and outline points belong to the old picture, so a different shape file clears
// them. Count and points must be cleared together, as the count describes the list.
TEST_F(DesignDialogs, BoardNewShapeResetsTheRectanglesAndPage130IsIgnored) {
    level_.notify.boardRect = {10, 10, 410, 310};
    level_.notify.numbersRect = {20, 40, 380, 280};
    level_.notify.shape.count = 1;
    level_.notify.shape.points = {SerialPt{1, 2}};
    level_.notify.enabled = 1;
    CBoardSettingsDlg dlg(level_, screen_, nullptr);
    auto* shape = control<QLineEdit>(dlg.shapePage(), 1050);
    // The chooser answers with the path already shown, which must not count as a new shape: the
    // width stays 410 - 10 = 400.
    choose_.files = {shape->text()};
    click(dlg.shapePage(), 1058);
    EXPECT_EQ(dlg.working().boardRect.width(), 400) << "the same file changes nothing";

    choose_.files = {"/pics/round.bmp"};
    click(dlg.shapePage(), 1058);
    EXPECT_EQ(dlg.working().boardRect, RECT{});
    // With the board rectangle at zero the position page is not read on OK, so this 999 must not
    // turn up in the result.
    control<QLineEdit>(dlg.positionPage(), 1064)->setText("999");
    dlg.accept();
    EXPECT_EQ(level_.notify.shapeFile, "/pics/round.bmp");
    EXPECT_EQ(level_.notify.boardRect, RECT{}) << "the rebuild derives it from the picture";
    EXPECT_EQ(level_.notify.numbersRect, RECT{});
    EXPECT_EQ(level_.notify.shape.count, 0);
    EXPECT_TRUE(level_.notify.shape.points.empty());
    EXPECT_EQ(level_.notify.enabled, 1);
}

// A refused value keeps the dialog open with the other pages intact; once it is corrected, one OK
// stores them together.
TEST_F(DesignDialogs, BoardOkReadsEveryPageAndRefusesABadWidth) {
    level_.notify.enabled = 1;
    CBoardSettingsDlg dlg(level_, screen_, nullptr);
    CBoardNumbersPage* numbers = dlg.numbersPage();
    click(numbers, 1106);
    // One above the upper limit of 100 for this field, the width stored as infoWidth.
    control<QLineEdit>(numbers, 1052)->setText("101");
    dlg.accept();
    EXPECT_EQ(messages_.texts(),
              std::vector<std::string>{"Please enter an integer between 0 and 100."});
    screen_.deliverPosted();
    EXPECT_TRUE(screen_.messages.empty()) << "the dialog stays open";

    control<QLineEdit>(numbers, 1052)->setText("30");
    control<QLineEdit>(numbers, 1104)->setText("3");
    control<QRadioButton>(numbers, 1033)->setChecked(true);  // numbers right
    // The level's board rectangle is still zero, so these two entries are expected to be left out,
    // unlike those of the numbers page.
    control<QLineEdit>(dlg.positionPage(), 1051)->setText("100");
    control<QLineEdit>(dlg.positionPage(), 1064)->setText("300");
    click(&dlg, 1112);  // disable the board: the rest is still saved
    dlg.accept();
    const LotteryNotify& n = level_.notify;
    EXPECT_EQ(n.enabled, 0);
    EXPECT_EQ(n.showInfo, 1);
    EXPECT_EQ(n.infoWidth, 30);
    EXPECT_EQ(n.perLine, 3);
    EXPECT_EQ(n.numberAlign, 2);
    EXPECT_EQ(n.boardRect, RECT{}) << "a zero board rectangle keeps page 130 out";
}

// Visual design stores the pages in the level before placing begins, so the screen starts from
// what was typed. Afterwards the dialog has to reload, because placing changes the level behind
// its back.
TEST_F(DesignDialogs, BoardVisualDesignHandsThePagesToTheLevel) {
    level_.notify.boardRect = {0, 0, 200, 100};
    CBoardSettingsDlg dlg(level_, screen_, nullptr);
    control<QLineEdit>(dlg.positionPage(), 1051)->setText("40");
    // Enables the board and with it the tabs; a button on a disabled page would ignore the click
    // that follows.
    click(&dlg, 1112);
    click(dlg.positionPage(), 1088);
    EXPECT_EQ(screen_.boardPlacing, 1);
    // A new x moves the board and keeps its width: 40 + 200 = 240.
    EXPECT_EQ(level_.notify.boardRect, (RECT{40, 0, 240, 100}));
    EXPECT_EQ(level_.notify.enabled, 1);
    level_.notify.boardRect = {5, 6, 105, 56};  // what placing stored
    dlg.ReloadFromLevel();
    // The width is derived from the stored edges: 105 - 5 = 100.
    EXPECT_EQ(control<QLineEdit>(dlg.positionPage(), 1064)->text(), "100");
    click(dlg.positionPage(), 1097);
    EXPECT_EQ(screen_.numbersPlacing, 1);
}

// The strip has one cell per movie frame: the rolling frame, the mask frame and one for each
// character, so ten digits make 12 cells and four make 6.
TEST_F(DesignDialogs, SymbolStripCellsCaptionsAndScrolling) {
    CSymbolStrip strip(StripMode::Symbol, symbol_, nullptr);
    strip.resize(600, 220);
    strip.show();
    ASSERT_EQ(strip.cellCount(), 12);
    EXPECT_EQ(strip.symbolsBits(), "0123456789");
    EXPECT_EQ(strip.scrollBar()->maximum(), 760);
    // Each cell stands on its own frame; with the rolling and mask frames first, frame 3 belongs
    // to the character 1.
    EXPECT_EQ(strip.cell(3)->currentFrame(), 3);
    const QPoint first = strip.cell(1)->pos();
    strip.scrollBar()->setValue(41);
    // The bar starts at 1, not 0, so the offset is 1 - 41 = -40 and the cells move left by 40
    // pixels.
    EXPECT_EQ(strip.scrollOffset(), -40);
    EXPECT_EQ(strip.cell(1)->pos(), first - QPoint(40, 0));

    const QString four = write("four.swf", "0123", 100, 50);
    EXPECT_TRUE(strip.Load(four));
    EXPECT_EQ(strip.cellCount(), 6);
    EXPECT_EQ(strip.scrollOffset(), 0) << "new cells start unscrolled";
    // Value 1 is the unscrolled position, the counterpart of offset 0.
    EXPECT_EQ(strip.scrollBar()->value(), 1);

    EXPECT_FALSE(strip.Load(dir_.filePath("missing.swf")));
    EXPECT_EQ(strip.cellCount(), 6) << "a refused file keeps the cells";
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{"file not exist!"});
}

// In mask mode the number of cells comes from the digit count, 8, not from the twelve frames of
// the movie. The position ticked at the start is unticked and another one ticked, so the result
// shows that both directions are stored.
TEST_F(DesignDialogs, MaskDialogWritesOneEntryPerPosition) {
    TavoStatus status;
    status.numberBase.digitCount = 8;
    // An empty text makes box 1041 start unticked, so the click below turns the text on and fills
    // in X.
    level_.mask.maskText.clear();
    for (int i = 0; i < 8; ++i) {
        level_.mask.AddMaskBit(i == 2 ? 1 : 0);
    }
    CMaskDlg dlg(status, level_, symbol_, nullptr);
    dlg.show();
    CSymbolStrip* strip = dlg.strip();
    ASSERT_EQ(strip->cellCount(), 8);
    EXPECT_EQ(strip->scrollBar()->maximum(), 570);
    EXPECT_TRUE(strip->isMaskChecked(2));
    EXPECT_EQ(strip->cell(2)->currentFrame(), 1) << "a masked position shows the mask frame";
    auto* edit = control<QLineEdit>(&dlg, 1054);
    EXPECT_FALSE(edit->isEnabled());
    click(&dlg, 1041);
    EXPECT_EQ(edit->text(), "X");
    QTest::mouseClick(strip->maskBox(5), Qt::LeftButton);
    EXPECT_EQ(strip->cell(5)->currentFrame(), 1);
    QTest::mouseClick(strip->maskBox(2), Qt::LeftButton);
    dlg.accept();
    ASSERT_EQ(level_.mask.items.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        // Unmasked positions are written as 0 rather than left out, so an item's index remains its
        // position.
        EXPECT_EQ(level_.mask.items[i].value, i == 5 ? 1u : 0u) << i;
    }
    EXPECT_EQ(level_.mask.maskText, "X");
}

// Two ways in which the masks must survive: Cancel after a changed box, and OK when the movie
// cannot be loaded.
TEST_F(DesignDialogs, MaskDialogCancelAndAMissingMovieKeepTheMasks) {
    TavoStatus status;
    status.numberBase.digitCount = 3;
    level_.mask.AddMaskBit(1);
    level_.mask.AddMaskBit(0);
    level_.mask.AddMaskBit(1);
    const LotteryMask before = level_.mask;
    {
        CMaskDlg dlg(status, level_, symbol_, nullptr);
        dlg.show();
        QTest::mouseClick(dlg.strip()->maskBox(1), Qt::LeftButton);
        dlg.reject();
    }
    EXPECT_EQ(level_.mask, before);
    // Without a movie there are no boxes to read the masks from, so OK has to leave the items
    // alone, while the mask text is still stored.
    CMaskDlg dlg(status, level_, dir_.filePath("gone.swf"), nullptr);
    dlg.show();
    click(&dlg, 1041);  // clear: no text
    dlg.accept();
    EXPECT_EQ(level_.mask.items, before.items);
    EXPECT_EQ(level_.mask.maskText, "");
}

// Position -1 stands for the default symbol of the prize. Applying it overwrites own files and
// empty entries alike, so the three positions end up with the same path.
TEST_F(DesignDialogs, DefaultSymbolApplyReplacesEveryPosition) {
    level_.symbol.Init(1, 3);
    level_.symbol.bitFiles = {"a.swf", "", "c.swf"};
    GradeInfo copy(level_);
    CSymbolFileDlg dlg(copy, level_, -1, symbol_, screen_, nullptr);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Choose a default rolling symbol of this prize.");
    const QString four = write("four.swf", "0123");
    messages_.answerNext(MsgAnswer::No);
    // One queued file serves both clicks: answering No stops before the chooser is asked, so the
    // path is still there for the second try.
    choose_.files = {four};
    click(&dlg, 1036);
    EXPECT_EQ(control<QLineEdit>(&dlg, 1039)->text(), symbol_) << "No ends the Browse";
    messages_.answerNext(MsgAnswer::Yes);
    click(&dlg, 1036);
    EXPECT_EQ(control<QLineEdit>(&dlg, 1039)->text(), four);
    EXPECT_EQ(dlg.strip()->cellCount(), 6);
    click(&dlg, 1040);
    EXPECT_EQ(level_.symbol.file, four.toStdString());
    EXPECT_EQ(level_.symbol.bitFiles, std::vector<std::string>(3, four.toStdString()));
    ASSERT_EQ(screen_.applied.size(), 1u);
    // The replaced position files survive in the previous level that the screen receives.
    EXPECT_EQ(screen_.applied[0].previous.symbol.bitFiles[0], "a.swf");
}

// A symbol for one position must have the characters of the default symbol, here ten digits. 01234
// lacks five of them and is refused; 9876543210AB passes, so neither a different order nor extra
// characters matter.
TEST_F(DesignDialogs, PositionSymbolMustCoverTheDefaultDigits) {
    level_.symbol.Init(1, 3);
    GradeInfo copy(level_);
    CSymbolFileDlg dlg(copy, level_, 1, symbol_, screen_, nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Choose a rolling symbol for bit 1.");
    messages_.setFallback(MsgAnswer::Yes);
    const QString few = write("few.swf", "01234");
    const QString more = write("more.swf", "9876543210AB");
    QFile junk(dir_.filePath("junk.swf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a movie");
    // Closing flushes the text to disk, so the dialog reads a file with wrong content and not an
    // empty one.
    junk.close();

    // One file per Browse click, in this order: too few characters, not a movie, accepted.
    choose_.files = {few, junk.fileName(), more};
    click(&dlg, 1036);
    click(&dlg, 1036);
    auto* edit = control<QLineEdit>(&dlg, 1039);
    // Both refusals leave the earlier path in the field.
    EXPECT_EQ(edit->text(), symbol_);
    click(&dlg, 1036);
    EXPECT_EQ(edit->text(), more);
    const auto texts = messages_.texts();
    // Each Browse asks its question first, so the refusals of the first two clicks are at index 1
    // and 3.
    ASSERT_EQ(texts.size(), 5u);  // three questions, two refusals
    EXPECT_EQ(texts[1],
              "The bits of this symbol recognised must be same as the default symbol file.");
    EXPECT_EQ(texts[3], "Incompatible symbol file!");
    dlg.accept();
    // Positions count from 0, so bit 1 is the middle entry. OK writes to the level without Apply
    // and leaves the neighbours empty.
    EXPECT_EQ(level_.symbol.bitFiles, (std::vector<std::string>{"", more.toStdString(), ""}));
    EXPECT_EQ(level_.symbol.file, symbol_.toStdString());
}

}  // namespace
}  // namespace tavo::design
