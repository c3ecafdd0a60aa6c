/*
 * Fills one program-wide set of replaceable functions with Qt's standard dialogs. The set is built
 * on the first call of choosers() and handed out by reference, so a replaced member stays in force
 * for later callers.
 */
#include "present/design/Choosers.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QStringList>

namespace tavo::design {
namespace {

Choosers systemChoosers() {
    Choosers c;
    c.openFile = [](QWidget* parent, const QString& start, const char* filter) {
        return QFileDialog::getOpenFileName(parent, QString(), start, qtFileFilter(filter));
    };
    c.color = [](QWidget* parent, const QColor& start) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(start, parent);
        // Qt returns an invalid colour when the dialog is cancelled.
        return chosen.isValid() ? std::optional(chosen) : std::nullopt;
    };
    c.font = [](QWidget* parent, const QFont& start,
                const QColor& colour) -> std::optional<std::pair<QFont, QColor>> {
        // Qt's font dialog has no colour; the colour dialog follows it.
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, start, parent);
        if (!ok) {
            return std::nullopt;
        }
        const QColor chosen = QColorDialog::getColor(colour, parent);
        // Cancelling the colour dialog keeps the new font with the colour passed in; only
        // cancelling the font dialog gives nullopt.
        return std::pair(f, chosen.isValid() ? chosen : colour);
    };
    return c;
}

}  // namespace

Choosers& choosers() {
    static Choosers c = systemChoosers();
    return c;
}

QString qtFileFilter(const char* windowsFilter) {
    const QStringList parts = QString::fromUtf8(windowsFilter).split('|', Qt::SkipEmptyParts);
    QStringList out;
    // Steps through description and pattern pairs; a last description without patterns is dropped.
    // "*.swf|*.swf|All files|*.*|" becomes "*.swf (*.swf);;All files (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << QString("%1 (%2)").arg(parts[i], patterns);
    }
    return out.join(";;");
}

}  // namespace tavo::design
