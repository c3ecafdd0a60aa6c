// The Main tool: its level selector's entries and what each selects, the tool tips, the
// pictures cut from the generated artwork, and its closing message.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QTest>

#include "layout/DesignFixtures.h"
#include "layout/GuiApp.h"
#include "model/TavoStatus.h"
#include "present/design/CMainToolDlg.h"

namespace tavo::design {
namespace {

// Member order matters here: app_ comes first, so the QApplication exists before a test builds a
// widget. A tool is given status_ and a callback into selected_, and because each test holds its
// tool in a local variable, the tool is gone before either member is destroyed.
class MainToolTest : public testing::Test {
protected:
    void addLevels(int ordinary) {
        // The loop runs to ordinary inclusive because index 0 is the default level and comes on
        // top of the ordinary ones. addLevels(3) gives Default, Prize 1, Prize 2 and Prize 3, with
        // lastLevelIndex 3; addLevels(0) leaves the default alone.
        for (int i = 0; i <= ordinary; ++i) {
            status_.levels.push_back(std::make_unique<GradeInfo>());
            status_.levels.back()->base.name = i == 0 ? "Default" : "Prize " + std::to_string(i);
        }
        status_.lastLevelIndex = ordinary;
    }
    std::unique_ptr<CMainToolDlg> makeTool(QWidget* owner = nullptr) {
        // The callback stores addresses, not copies, so a test can check that the very objects
        // owned by status_.levels were selected, and in which order.
        return std::make_unique<CMainToolDlg>(status_, owner,
                                              [this](GradeInfo& l) { selected_.push_back(&l); });
    }

    QApplication& app_ = ensureGuiApp();
    TavoStatus status_;
    std::vector<GradeInfo*> selected_;
};

TEST_F(MainToolTest, SelectorListsOrdinaryLevelsThenTheDefault) {
    addLevels(3);
    auto tool = makeTool();
    QComboBox* list = tool->selector();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(0), "Prize 1");
    EXPECT_EQ(list->itemText(3), "Default");
    EXPECT_EQ(list->currentIndex(), -1) << "nothing selected before SelectEntry";
    // Entry 3 is the default, which is level 0, and entry 0 is Prize 1, which is level 1. Calling
    // them in this order shows that the entry number is translated and not used directly as a
    // level index.
    tool->SelectEntry(3);
    tool->SelectEntry(0);
    EXPECT_EQ(selected_,
              (std::vector<GradeInfo*>{status_.levels[0].get(), status_.levels[1].get()}));
    EXPECT_EQ(tool->level(), status_.levels[1].get());
    EXPECT_EQ(list->currentIndex(), 0);
}

TEST_F(MainToolTest, OnlyTheDefaultLevel) {
    addLevels(0);
    auto tool = makeTool();
    ASSERT_EQ(tool->selector()->count(), 1);
    tool->SelectEntry(0);
    EXPECT_EQ(tool->level(), status_.levels[0].get());
}

TEST_F(MainToolTest, TipsPicturesAndButtons) {
    addLevels(1);
    auto tool = makeTool();
    CLevelToolBar* bar = tool->toolBar();
    EXPECT_EQ(tool->windowTitle(), "Main tool");
    EXPECT_EQ(tool->selector()->toolTip(), "select a prize to set");
    EXPECT_EQ(bar->buttonAt(8)->toolTip(), "Quit");
    EXPECT_EQ(bar->buttonAt(8)->data().toInt(), ID_LEAVE_DESIGN_MODE);
    EXPECT_EQ(bar->buttonAt(3)->data().toInt(), ID_ROLLING_SYMBOL_SETTINGS);
    // The division is an integer one, so it counts whole pictures of 40 pixels: a bitmap 360 to
    // 399 pixels wide gives 9.
    EXPECT_EQ(QImage(":/tavo/art/MainTool.bmp").width() / 40, 9) << "nine images per list";

    const QImage normal = bar->buttonAt(2)->icon().pixmap(40, 40).toImage();
    const QImage greyed = bar->buttonAt(2)->icon().pixmap(QSize(40, 40), QIcon::Disabled).toImage();
    EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0) << "the colour key is transparent";
    EXPECT_NE(normal, greyed) << "the disabled list has its own pictures";
    // A picture that cannot be loaded must be reported through the return value.
    EXPECT_FALSE(bar->SetImageLists(40, ":/missing.bmp", {}, {}));

    // Locking the level choice also greys the rolling symbol settings, while the mask options stay
    // usable and are triggered below.
    tool->setLevelSelectionEnabled(false);
    EXPECT_FALSE(tool->selector()->isEnabled());
    EXPECT_FALSE(bar->buttonById(ID_ROLLING_SYMBOL_SETTINGS)->isEnabled());
    EXPECT_TRUE(bar->buttonById(ID_MASK_OPTIONS)->isEnabled());

    std::vector<int> commands;
    QObject::connect(tool.get(), &CMainToolDlg::commandTriggered,
                     [&](int id) { commands.push_back(id); });
    bar->buttonById(ID_MASK_OPTIONS)->trigger();
    EXPECT_EQ(commands, std::vector<int>{ID_MASK_OPTIONS});
}

TEST_F(MainToolTest, ClosingPostsDesignClosedAndKeepsTheWindow) {
    addLevels(0);
    // The owner is declared before the tool, so the tool is destroyed first, while the widget it
    // was given still exists.
    struct Owner : QWidget {
        std::vector<int> codes;
        bool event(QEvent* e) override {
            // A non-zero code marks one of the program's own events, which is recorded and
            // consumed. Zero means an ordinary Qt event and must go on to QWidget, or showing and
            // painting would stop working.
            if (const int c = TavoEvent::codeOf(e)) {
                codes.push_back(c);
                return true;
            }
            return QWidget::event(e);
        }
    } owner;
    auto tool = makeTool(&owner);
    tool->show();
    tool->close();
    // No event loop runs in this test, so a posted event stays in the queue until it is delivered
    // by hand.
    QCoreApplication::sendPostedEvents(&owner);
    EXPECT_EQ(owner.codes, std::vector<int>{UM_DESIGN_CLOSED});
    EXPECT_TRUE(tool->isVisible()) << "the draw screen destroys it when leaving";
}

}  // namespace
}  // namespace tavo::design
