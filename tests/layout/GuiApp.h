#pragma once
// The GUI tests' QApplication, made by GuiMain.cpp before any test runs.
#include <QApplication>

namespace tavo {

inline QApplication& ensureGuiApp() {
    return *qApp;
}

}  // namespace tavo
