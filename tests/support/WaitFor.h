#pragma once
// Runs the event loop until pred holds or the time is up; the GUI tests' one way to wait.

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tavo::test {

template <class Pred>
bool waitFor(Pred pred, int milliseconds = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace tavo::test
