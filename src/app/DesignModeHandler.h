#pragma once
// The seam between the draw screen and design mode. The draw screen knows nothing of the
// Main tool, the presentation dialogs or the layout editor: it forwards the design commands,
// the closing messages of the design windows and, while the operator places windows, the
// input layer's events to one handler that the program installs at start-up
// (CDrawScreenDlg::setDesignModeHandler). Without a handler design mode is not available and
// those commands do nothing.
//
// What the handler may use of the draw screen is its public interface: the status, the store,
// the board, the banner window, the background, the symbol windows (listSymbols), ApplyLevel,
// RaiseWindows, EnableInput, the current level, the flags and the Main tool slot.

class QEvent;

namespace tavo {

class TavoEvent;

class DesignModeHandler {
public:
    virtual ~DesignModeHandler() = default;

    // Enter design mode for the level at `levelIndex` of status.levels (0 is the default prize
    // level). The draw screen has already killed the automatic draw timers and checked that
    // no Main tool exists. Returns false when design mode was not entered.
    virtual bool enter(int levelIndex) = 0;
    // Leave design mode (command 32800, UM_DESIGN_CLOSED); does nothing while a presentation
    // dialog is open.
    virtual void leave() = 0;
    virtual bool active() const = 0;

    // The design commands: 32779, 32785, 32787, 32789, 32792, 32794, 32795, 32800, 32807,
    // 32869 and any command of the Main tool or the Adjust tool. Returns true when handled.
    virtual bool handleCommand(int id) = 0;
    // UM_DESIGN_CLOSED, UM_BOARD_SETTINGS_CLOSED, UM_BANNER_SETTINGS_CLOSED. Returns true
    // when handled.
    virtual bool handleMessage(const TavoEvent& message) = 0;
    // Whether windows are being placed with the mouse: the input layer's events then go to
    // handleInputLayerEvent first.
    virtual bool capturesInput() const = 0;
    // Events of the input layer while capturesInput() (the frame
    // manager's share). Returns true when the event was consumed; a right-button press is
    // still offered to the context menu afterwards.
    virtual bool handleInputLayerEvent(QEvent* event) = 0;
};

}  // namespace tavo
