#pragma once
// The settings window: numbers, prize levels and other options on three tab pages, plus
// loading and backing up schemes. It edits the draw status and the number store in place and
// reports its closing to the draw screen with UM_SETTINGS_CLOSED (wParam 0 closed, 1 numbers
// changed, -1 reset); the draw screen then deletes it.
//
// The window is a top-level window without a Qt parent, kept above the draw screen as its
// transient window: the draw screen disables itself while the window is open, and a Qt child
// window would be disabled with it. The draw screen owns the object and deletes it.

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "settings/SymbolChars.h"

class QPushButton;
class QTabBar;

namespace tavo {

inline constexpr const char* kSchemeWinnersMissing =
    "The scheme names winning numbers that the number store no longer holds (the numbers "
    "were replaced since it was saved), so it was not loaded.";

class TavoStatus;
class NuFileDeal;
class CNumbersPage;
class CPrizeLevelsPage;
class COtherOptionsPage;

// What the settings window asks of the draw screen.
struct SettingsHost {
    // Enter design mode for a position of the prize level list (cards from the top; the last
    // card is the default prize level). Returns false when refused. Null: design mode buttons
    // are disabled.
    std::function<bool(int listPosition)> enterDesignMode;
    // An accelerator key changed: rebuild the key table now.
    std::function<void()> keysChanged;
    // Opens the file dialogs of Load Scheme / Backup Scheme; null uses the Qt file dialogs.
    // Returns the chosen path or an empty text on Cancel. Tests put a fixed answer here.
    std::function<QString(bool save, const QString& dir, const QString& filter)> chooseScheme;
    // Reads the character list of the default level's symbol movie; null uses the movie
    // player.
    SymbolCharsReader readSymbolChars;
};

class CSettingsDlg : public QDialog {
    Q_OBJECT
public:
    enum Page { NumbersPage = 0, PrizeLevelsPage = 1, OtherOptionsPage = 2 };

    CSettingsDlg(TavoStatus& status, NuFileDeal& store, SettingsHost host, QWidget* drawScreen);
    ~CSettingsDlg() override;

    // Shows page 0, 1 or 2; any other index does nothing.
    void ShowPage(int index);
    int currentPage() const { return current_; }
    // 0, 1 or -1: what UM_SETTINGS_CLOSED carries.
    int resultFlag() const { return result_; }
    // True once UM_SETTINGS_CLOSED has been posted; later closing requests are ignored.
    bool isClosing() const { return closing_; }

    CNumbersPage* numbersPage() const { return numbers_; }
    CPrizeLevelsPage* prizeLevelsPage() const { return levels_; }
    COtherOptionsPage* otherOptionsPage() const { return options_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape behaves as the close box

private:
    void onClose();
    void onCloseBox();
    void onReset();
    void onLoadScheme();
    bool winnersInStore(const std::string& path);
    void onBackupScheme();
    QString chooseSchemeFile(bool save);
    void finish(int result);

    TavoStatus& status_;
    NuFileDeal& store_;
    SettingsHost host_;
    QWidget* owner_;
    QTabBar* tabs_ = nullptr;
    CNumbersPage* numbers_ = nullptr;
    CPrizeLevelsPage* levels_ = nullptr;
    COtherOptionsPage* options_ = nullptr;
    QPushButton* loadScheme_ = nullptr;
    QPushButton* backupScheme_ = nullptr;
    int current_ = -1;
    int result_ = 0;
    bool closing_ = false;
};

// The extension rule of scheme files: a path whose last 11 characters, in any letter case,
// are not ".TavoScheme" gets ".TavoScheme" appended.
QString withSchemeExtension(const QString& path);
// What Backup Scheme asks before it replaces an existing file.
std::string overwriteQuestion(const QString& path);

}  // namespace tavo
