#pragma once
// The draw screen: the one full-screen window of the program, on which the draw runs in
// front of the audience. It owns the draw status, the number store and every window on the
// screen, runs the start-up sequence, turns keys, clicks, buttons and the context menu into
// commands, presents each level (background, banner, board, sounds, symbols) and ends the
// program through Quit. The draw rules themselves live in DrawController.

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AccelTable.h"
#include "app/DrawController.h"
#include "app/MouseControl.h"
#include "model/TavoStatus.h"
#include "platform/CommandIds.h"
#include "pool/NuFileDeal.h"

class QMenu;

namespace tavo {

namespace movie {
class CShockwaveFlash;
}

class BulletinBoard;
class CDesignBadge;
class CFlatButton;
class CInputLayer;
class DesignModeHandler;
class LevelSounds;
class PlaySym;
class ScreenBackground;
class TavoEvent;
class TavoSym;

// Flags of the draw screen besides the draw state.
struct ScreenFlags {
    bool allowShow = false;
    bool inputBlocked = false;
    bool dialogOpen = false;
};

class CDrawScreenDlg : public QWidget, private DrawHost {
    Q_OBJECT
public:
    // programDir: the current directory at start-up, without a trailing separator.
    explicit CDrawScreenDlg(const std::string& programDir);
    ~CDrawScreenDlg() override;

    // The start-up sequence: loads the status and the store, creates the windows and asks
    // the playback for the symbols. The screen shows itself when the symbols stand.
    void Initialize();
    void setScreenSize(QSize size) { screenSize_ = size; }
    QSize screenSize() const { return screenSize_; }

    // Every command id of the menus, buttons, keys and design tools.
    void OnCommand(int id);
    void Quit();
    bool hasQuit() const { return quit_; }

    // --- for design mode (DesignModeHandler) and the dialogs ---
    void setDesignModeHandler(DesignModeHandler* handler) { design_ = handler; }
    DesignModeHandler* designModeHandler() const { return design_; }
    TavoStatus& status() { return status_; }
    NuFileDeal& store() { return store_; }
    DrawController& controller() { return controller_; }
    DrawState& drawState() { return controller_.state(); }
    ScreenFlags& flags() { return flags_; }
    GradeInfo& currentLevel() { return status_.currentLevel(); }
    // Every level change goes through here (Restart, the settings window closing, leaving
    // design mode, the winners list's Clear, a level chosen in design mode): the level at
    // `levelIndex` becomes current with its rows filling afresh, the draw state starts over,
    // and the level is presented (everything redone when redoAll, else what differs from
    // the level shown before).
    void SwitchLevel(int levelIndex, bool redoAll = false);
    // True when the operator may draw: nothing but the draw screen has their attention.
    bool drawAllowed() const override;

    BulletinBoard* board() const { return board_; }
    TavoSym* bannerWindow() const { return banner_; }
    movie::CShockwaveFlash* backgroundPlayer() const { return backgroundPlayer_; }
    CInputLayer* inputLayer() const { return inputLayer_; }
    CDesignBadge* designBadge() const { return badge_; }
    QWidget* settingsWindow() const { return settings_; }
    // The Main tool while design mode runs (owned by the design-mode handler).
    QWidget* mainTool() const { return mainTool_; }
    // Design mode's two intents: the screen stops drawing, rests its input and shows the
    // badge while `mainTool` is up; at the end it shows the first open level again and
    // gives the settings window back when design mode was entered from it.
    void BeginDesign(QWidget* mainTool);
    void EndDesign();
    LevelSounds& sounds() { return *sounds_; }
    const QImage& backgroundImage() const;

    // The first n symbol windows, after every message posted to the playback before.
    std::vector<TavoSym*> ListSymbols(int n);
    void PostToSymbols(Message message);
    void PostToSymbols(MessageCode code, int wParam = 0, int lParam = 0) {
        PostToSymbols(Message{code, wParam, lParam, {}});
    }

    // Presents a level, redoing what differs from `old` (everything when old is null).
    void ApplyLevel(GradeInfo& level, const GradeInfo* old);
    // Redraws the current level's background picture (or loads its movie) and repaints.
    void RenderBackground();
    void RaiseWindows();
    void EnableInput(bool on);
    void ShowBanner();
    void HideBanner();
    void ShowBoard();
    void HideBoard();
    void SoundCue(int cue);
    void LoadLevelSounds();
    void CloseLevelSounds();
    void RebuildAccelerators();
    void ShowContextMenu(const QPoint& globalPos);
    // Design mode for a level index (the context menu uses the current one); false when
    // there is no handler or it refused.
    bool EnterDesignMode(int levelIndex);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // DrawHost
    void postToSymbols(Message message) override { PostToSymbols(std::move(message)); }
    void soundCue(int cue) override { SoundCue(cue); }
    void showBoard(int) override { ShowBoard(); }
    void hideBoard() override { HideBoard(); }
    void restartScroll() override;
    void switchLevel(int index) override { SwitchLevel(index); }
    void startDrawTimer(DrawTimer id, int milliseconds) override;
    void killDrawTimer(DrawTimer id) override;

    void handleMessage(const TavoEvent& message);
    void onSymbolsReady(int kind);
    void onSettingsClosed(int result);
    bool handleKey(QKeyEvent* key);
    bool handleInputLayer(QEvent* event);
    void createButtons();
    void showButtons(bool show);
    void resolveStartupSymbol();
    void openSettings();
    void detachBoard();
    void showWinners();
    void reset();
    void showHelp();
    void ApplyBackground(const GradeInfo& level);
    void rememberShownLevel();
    // Long number store work behind the wait window with its progress bar.
    void withWaitWindow(const std::function<void()>& work);
    void openStore();
    void scanNumbers();

    std::string programDir_;
    TavoStatus status_;
    NuFileDeal store_;
    DrawController controller_;
    ScreenFlags flags_;
    QSize screenSize_;
    AccelTable accel_;
    MouseControl mouse_;

    std::unique_ptr<PlaySym> playSym_;
    std::unique_ptr<ScreenBackground> background_;
    std::unique_ptr<LevelSounds> sounds_;
    // A copy of the level last presented, so a level change redoes only what differs even
    // when the settings window has deleted the level itself.
    std::unique_ptr<GradeInfo> shown_;
    int shownIndex_ = -1;
    CInputLayer* inputLayer_ = nullptr;
    TavoSym* banner_ = nullptr;
    movie::CShockwaveFlash* backgroundPlayer_ = nullptr;
    BulletinBoard* board_ = nullptr;
    CDesignBadge* badge_ = nullptr;
    std::array<CFlatButton*, 5> buttons_{};
    QMenu* menu_ = nullptr;
    QWidget* settings_ = nullptr;
    // A closed settings window waiting for its deferred deletion; it has no parent, and it
    // must not outlive the status and store it refers to.
    QPointer<QWidget> closedSettings_;
    QPointer<QWidget> mainTool_;
    DesignModeHandler* design_ = nullptr;

    std::unique_ptr<GradeInfo> boardLevel_;  // what the board lists while settings are open
    int savedDigitCount_ = 0;
    bool boardNeedsRebuild_ = true;
    bool quit_ = false;
    bool destroying_ = false;
    int pendingPlacements_ = 0;        // TM_PLACE_SYMBOLS posted and not yet answered
    std::map<DrawTimer, int> timers_;  // draw timer id -> Qt timer id
};

}  // namespace tavo
