#pragma once
// One QApplication for the whole GUI test binary, made on first use.
#include <QApplication>

namespace tavo {

inline QApplication& ensureGuiApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return *app;
    }
    static int argc = 1;
    static char name[] = "layout_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace tavo
