#pragma once
// The system choosers the design dialogs open (file, colour, font), replaceable by tests.

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tavo::design {

struct Choosers {
    // start: the current name; filter: a Windows filter text "desc|patterns|...".
    std::function<QString(QWidget*, const QString& start, const char* filter)> openFile;
    std::function<std::optional<QColor>(QWidget*, const QColor& start)> color;
    // Font and its colour together, as the system font dialog with effects returns them.
    std::function<std::optional<std::pair<QFont, QColor>>(QWidget*, const QFont&, const QColor&)>
        font;
};

// The choosers in use; tests replace members.
Choosers& choosers();

// "desc|*.a;*.b|desc2|*.c|" into Qt's "desc (*.a *.b);;desc2 (*.c)".
QString qtFileFilter(const char* windowsFilter);

}  // namespace tavo::design
