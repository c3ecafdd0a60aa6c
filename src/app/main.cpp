// Tavo: the draw screen. Works in the current directory (the program directory) and runs
// until Quit.

#include <QApplication>
#include <QIcon>
#include <filesystem>
#include <string>

#include "app/CDrawScreenDlg.h"
#include "app/StartupChecks.h"
#include "layout/DesignMode.h"
#include "platform/MessageService.h"
#include "platform/ProgramLock.h"
#include "platform/QtMessageService.h"

namespace {

std::string programDirectory() {
    std::string dir = std::filesystem::current_path().string();
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string programDir = programDirectory();
    tavo::PrepareDisplayCheck();
    QApplication app(argc, argv);
    if (!tavo::DisplayUsable()) {
        tavo::showMessage(tavo::kPlatformMessage);  // no display: the text goes to stderr
        return 0;
    }
    app.setWindowIcon(QIcon(":/tavo/tavo.png"));
    tavo::QtMessageService messages;
    tavo::setMessageService(&messages);
    // Before any file is read: a second program on this folder would write its stale copy
    // of the winners over the first one's.
    tavo::ProgramLock lock;
    if (const auto result = lock.Acquire(programDir); result == tavo::ProgramLock::Result::Busy) {
        tavo::showMessage(tavo::ProgramLock::Message(result, programDir, lock.error()),
                          tavo::MsgButtons::Ok, tavo::MsgIcon::Error);
        return 1;
    }
    if (!tavo::MoviePlayerUsable()) {
        tavo::showMessage(tavo::kMoviePlayerMessage);
        return 0;
    }

    tavo::CDrawScreenDlg screen(programDir);
    tavo::layout::DesignMode design(screen);
    screen.setDesignModeHandler(&design);
    screen.Initialize();
    return app.exec();
}
