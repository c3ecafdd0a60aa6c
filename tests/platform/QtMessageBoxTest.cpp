// The real message box: a Yes/No question has No as its default button, so Enter keeps the
// data; a notice still closes with Enter.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "platform/QtMessageService.h"

namespace tavo {
namespace {

// Presses Enter in the message box as soon as it is up.
void pressEnterWhenShown() {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    poll->start(10);
}

TEST(QtMessageBoxTest, EnterOnAQuestionAnswersNo) {
    QtMessageService service;
    struct Case {
        MsgButtons buttons;
        MsgAnswer enter;
    };
    for (const Case c :
         {Case{MsgButtons::YesNo, MsgAnswer::No}, Case{MsgButtons::YesNoCancel, MsgAnswer::No},
          Case{MsgButtons::Ok, MsgAnswer::Ok}}) {
        pressEnterWhenShown();
        EXPECT_EQ(service.show({"Delete everything?", c.buttons, MsgIcon::Question, {}}), c.enter)
            << int(c.buttons);
    }
}

}  // namespace
}  // namespace tavo

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
