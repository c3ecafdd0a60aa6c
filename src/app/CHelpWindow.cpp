/*
 * Opens the help file in the desktop's viewer or, failing that, shows a dialog with HTML built
 * from the current options. OpenHelp tries the file first; CHelpWindow takes its page from
 * HelpText, which names each key through AccelText. The page is built once in the constructor, so
 * an open window does not follow later option changes.
 */
#include "app/CHelpWindow.h"

#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "model/OtherOption.h"
#include "model/Paths.h"

namespace tavo {

QString AccelText(unsigned char fVirt, unsigned short key) {
    QString text;
    if (fVirt & FCONTROL) {
        text += "Ctrl+";
    }
    if (fVirt & FSHIFT) {
        text += "Shift+";
    }
    if (fVirt & FALT) {
        text += "Alt+";
    }
    // Space and Return have no visible character, so they are spelled out. Other codes are shown
    // as the character itself: FCONTROL with 0x53 gives "Ctrl+S".
    if (key == 0x20) {
        return text + "Space";
    }
    if (key == 0x0D) {
        return text + "Return";
    }
    return text + QChar(key);
}

QString CHelpWindow::HelpText(const OtherOption& options) {
    // Entry i describes options.accel[i], so the two orders must match and kAccelCount must not
    // exceed these five texts.
    static const char* what[] = {"Draw out a winning number", "Restart the rolling symbols",
                                 "Settings", "View the winning numbers", "Quit"};
    QString html = "<h2>Tavo</h2><p>Keys of the draw screen:</p><table>";
    for (int i = 0; i < OtherOption::kAccelCount; ++i) {
        const ACCEL& a = options.accel[i];
        html += "<tr><td><b>" + AccelText(a.fVirt, a.key) + "</b>&nbsp;&nbsp;</td><td>" + what[i] +
                "</td></tr>";
    }
    html += "</table>";
    if (options.mouseControl) {
        const char* modes[] = {"A click draws out a winning number.",
                               "A double-click restarts the symbols.",
                               "A click draws out a winning number; a double-click restarts "
                               "the symbols."};
        // A value outside 0 to 2 falls back to 2, which keeps the index inside modes: 7 reads
        // modes[2].
        const int mode = options.mouseMode >= 0 && options.mouseMode <= 2 ? options.mouseMode : 2;
        html += QString("<p>Mouse: ") + modes[mode] + "</p>";
    }
    html +=
        "<p>The right mouse button opens the menu: settings, winning numbers, design mode, "
        "help, reset and quit.</p>";
    return html;
}

CHelpWindow::CHelpWindow(const OtherOption& options, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Help");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QTextBrowser(this);
    text->setHtml(HelpText(options));
    layout->addWidget(text);
    resize(480, 360);
}

void OpenHelp(const std::string& chmPath, const OtherOption& options, QWidget* parent) {
    const std::string path = ResolveExistingPath(chmPath);
    if (FileExists(path) &&
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(path)))) {
        return;
    }
    auto* window = new CHelpWindow(options, parent);
    window->show();
    window->raise();
}

}  // namespace tavo
