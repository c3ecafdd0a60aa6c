#pragma once
// Help: the help file tavo.chm with the desktop's viewer when there is one, otherwise the
// program's own short help on how to run a draw with the current keys.

#include <QDialog>
#include <string>

namespace tavo {

class OtherOption;

class CHelpWindow : public QDialog {
    Q_OBJECT
public:
    CHelpWindow(const OtherOption& options, QWidget* parent);

    // The help text for the current keys and mouse settings (HTML).
    static QString HelpText(const OtherOption& options);
};

// Opens chmPath with the desktop when it exists and a viewer takes it; otherwise shows the
// own help window (modeless, deleted when closed).
void OpenHelp(const std::string& chmPath, const OtherOption& options, QWidget* parent);

// "Ctrl+S", "Space", "Return", "Alt+D" for an accelerator entry.
QString AccelText(unsigned char fVirt, unsigned short key);

}  // namespace tavo
