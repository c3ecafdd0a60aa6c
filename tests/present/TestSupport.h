#pragma once
// Helpers shared by the presentation tests.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <string>

namespace tavo::test {

// Runs the event loop until done() or the time is up; returns done().
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

inline std::string DefaultFile(const char* name) {
    return std::string(TAVO_DEFAULTS_DIR) + "/" + name;
}

inline std::string PathIn(const QTemporaryDir& dir, const char* name) {
    return (dir.path() + "/" + name).toStdString();
}

}  // namespace tavo::test
