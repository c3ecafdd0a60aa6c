// Message boxes come one at a time, above a modal window, and can be answered.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <vector>

#include "platform/QtMessageService.h"

namespace tavo {
namespace {

std::vector<QMessageBox*> openBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A closed box can still be among the top-level widgets, so only visible ones count.
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

TEST(QtMessageService, BoxesComeOneAtATimeAboveTheModalWindow) {
    QtMessageService service;
    QDialog wait;
    wait.setWindowModality(Qt::ApplicationModal);
    wait.show();

    std::vector<std::string> seen;
    std::size_t mostAtOnce = 0;
    bool aboveWait = true;
    QTimer clicker;
    // The calls to show() below wait for an answer, so the clicks have to come from this timer,
    // which fires during that wait.
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        const std::vector<QMessageBox*> boxes = openBoxes();
        mostAtOnce = std::max(mostAtOnce, boxes.size());
        if (boxes.empty()) {
            return;
        }
        QMessageBox* box = boxes.front();
        seen.push_back(box->text().toStdString());
        aboveWait = aboveWait && box->parentWidget() == &wait &&
                    box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // The first box is clicked only after this nested call returns, so the call has to give Ok
        // while "first" is still unanswered. The order in seen then requires "second" to appear
        // before the question.
        if (seen.size() == 1) {
            // A second notice while the first box is open, as a full disk gives.
            EXPECT_EQ(service.show({"second", MsgButtons::Ok, MsgIcon::Error, {}}), MsgAnswer::Ok);
        }
        // A box without an OK button is the question, and gets Yes.
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click()
                                     : box->button(QMessageBox::Yes)->click();
    });
    clicker.start(20);
    EXPECT_EQ(service.show({"first", MsgButtons::Ok, MsgIcon::Error, {}}), MsgAnswer::Ok);
    EXPECT_EQ(service.show({"question", MsgButtons::YesNo, MsgIcon::Question, {}}), MsgAnswer::Yes);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "question"}));
    EXPECT_EQ(mostAtOnce, 1u);
    EXPECT_TRUE(aboveWait);
}

}  // namespace
}  // namespace tavo

int main(int argc, char** argv) {
    // Widgets need a QApplication, so it is made before the tests run and outlives them.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
