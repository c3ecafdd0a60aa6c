/*
 * Shows requests as modal Qt boxes and turns the button clicked back into an answer. show() moves
 * calls from other threads to the GUI thread, queues plain notices while a box is open and lets
 * the outermost call work through that queue; exec() builds and runs a single box. showing_ and
 * waiting_ need no lock, because they are touched on the GUI thread alone.
 */
#include "platform/QtMessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace tavo {

namespace {

QMessageBox::StandardButtons toQt(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return QMessageBox::Ok;
        case MsgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toQt(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None:
            return QMessageBox::NoIcon;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

MsgAnswer fromQt(int button) {
    switch (button) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            return MsgAnswer::Ok;
    }
}

}  // namespace

MsgAnswer QtMessageService::show(const MessageRequest& request) {
    if (QThread::currentThread() != qApp->thread()) {
        // Widgets live on the GUI thread; the caller waits for the answer.
        MsgAnswer answer = defaultAnswer(request.buttons);
        // Blocks this thread until the GUI thread has answered, so a GUI thread waiting for the
        // caller at that moment would deadlock. The lambda can capture by reference because this
        // frame stays alive meanwhile.
        QMetaObject::invokeMethod(
            qApp, [&] { answer = show(request); }, Qt::BlockingQueuedConnection);
        return answer;
    }
    if (showing_ && request.buttons == MsgButtons::Ok) {
        waiting_.push_back(request);  // a notice needs no answer now
        return MsgAnswer::Ok;
    }
    // A box runs a nested event loop, so show() can be entered again while one is open. A question
    // then opens at once, and the outermost call alone empties the queue.
    const bool outermost = !showing_;
    showing_ = true;
    const MsgAnswer answer = exec(request);
    while (outermost && !waiting_.empty()) {
        // Copied before the pop, which destroys the queued element.
        const MessageRequest next = waiting_.front();
        waiting_.pop_front();
        exec(next);
    }
    // A nested call leaves the flag true for the box still open beneath it.
    showing_ = !outermost;
    return answer;
}

MsgAnswer QtMessageService::exec(const MessageRequest& request) {
    QString caption =
        request.caption.empty() ? QStringLiteral("Tavo") : QString::fromLocal8Bit(request.caption);
    // Over a modal window (the wait window, a dialog) rather than under it, where it could
    // neither be painted nor clicked.
    QWidget* over = QApplication::activeModalWidget();
    if (over == nullptr) {
        over = QApplication::activeWindow();
    }
    QMessageBox box(toQt(request.icon), caption, QString::fromLocal8Bit(request.text),
                    toQt(request.buttons), over);
    // Every Yes/No question asks before something is lost: a stray Enter must keep it.
    if (request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::YesNoCancel) {
        box.setDefaultButton(QMessageBox::No);
    }
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    return fromQt(box.exec());
}

}  // namespace tavo
