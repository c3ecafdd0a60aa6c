#pragma once
// Drives the whole program (draw screen, settings window, design mode) through operator
// actions on the offscreen platform and checks after every action what an event must be able
// to trust: winners unique, unchanged, shown, never drawn behind a dialog, and on disk.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "platform/MessageService.h"

class QTimer;
class QWidget;

namespace tavo {
class CDrawScreenDlg;
class CSettingsDlg;
namespace layout {
class DesignMode;
}
}  // namespace tavo

namespace tavo::test {

// Every action an operator can take; the names are what failures print.
enum class Op : int {
    Space,
    Return,
    Click,
    DoubleClick,
    MenuSettings,
    MenuWinners,
    MenuDesign,
    MenuQuit,
    CtrlS,
    SettingsClose,
    SettingsEscape,
    SettingsWindowClose,
    SettingsReset,
    NumbersEdit,
    NumbersDeleteRun,
    NumbersImport,
    LevelAdd,
    LevelDelete,
    LevelMove,
    LoadScheme,
    BackupScheme,
    SettingsDesign,
    LeaveDesign,
    MoveSymbols,
    Kill,
    Wait,
    Count
};

struct Step {
    Op op;
    std::uint32_t arg;  // where, which, and how the questions of the action are answered
};

std::string toText(const std::vector<Step>& steps);
// The inverse of toText ("Space:0 CtrlS:7 ..."); unknown names fail the test.
std::vector<Step> parseSteps(const std::string& text);
// A sequence that depends on the seed only, so that a printed seed replays it.
std::vector<Step> randomSteps(std::uint32_t seed, int count);

// The winners as store indexes per level position.
using WinnerTable = std::vector<std::vector<std::uint32_t>>;

// One program directory and the program running in it.
class OperatorHarness {
public:
    OperatorHarness();
    ~OperatorHarness();

    // Performs the step, waits until the screen is idle and returns the first broken rule
    // (empty when every rule holds).
    std::string run(const Step& step);
    std::string lastMessages() const;
    std::string summary() const;

private:
    void startProgram();
    void stopProgram();
    void restartClean();
    void kill();

    void perform(const Step& step);
    void settle();
    CSettingsDlg* settings() const;
    bool designActive() const;
    void sendKey(int key, int modifiers);
    void contextMenu(const std::string& entry, std::function<void(QWidget*)> then = {});
    void onModal(std::function<void(QWidget*)> fn);
    void pilotTick();

    void clickEdit(bool ok);
    void deleteRun(std::uint32_t arg);
    void importFile(std::uint32_t arg);
    void selectCard(std::uint32_t arg);
    void loadScheme(std::uint32_t arg);
    void backupScheme(std::uint32_t arg);
    void moveSymbols(std::uint32_t arg);

    // What the rules compare with: the program just before the step.
    struct Before {
        WinnerTable winners;
        bool dialog;       // settings window, design mode or a modal dialog open
        int pendingStops;  // digits of the winner still rolling
        bool drawable;     // the screen takes a draw key
    };
    std::string check(const Step& step, const Before& before);
    std::string checkLedger();
    std::string checkRows();
    std::string checkDisk();
    WinnerTable winners() const;

    TempDir dir_;
    TempDir work_;  // import files and kill snapshots
    std::unique_ptr<MessageRecorder> messages_;
    std::unique_ptr<CDrawScreenDlg> screen_;
    std::unique_ptr<layout::DesignMode> design_;
    QTimer* pilot_ = nullptr;
    std::vector<std::function<void(QWidget*)>> modalQueue_;
    QWidget* handledModal_ = nullptr;
    int modalTicks_ = 0;
    std::string stuckDialog_;
    // store index -> (number, information) as it was when it became a winner
    std::map<std::uint32_t, std::pair<std::string, std::string>> ledger_;
    WinnerTable beforeKill_;
    bool killed_ = false;
    bool killSettled_ = true;  // no settings window or design mode at the kill
    bool resetDone_ = false;
};

// Runs the steps on a fresh program directory. failedAt is -1 when every step held.
struct Outcome {
    int failedAt = -1;
    std::string failure;  // starts with the rule's tag, e.g. "[disk]"
    std::string kind() const { return failure.substr(0, failure.find(']') + 1); }
};
Outcome runSteps(const std::vector<Step>& steps);
// The shortest sequence found that still fails the same rule (steps deleted one block at a
// time).
std::vector<Step> shrink(std::vector<Step> steps, const Outcome& first);

}  // namespace tavo::test
