/*
 * Runs design mode around the Main tool, whose existence is the mode's on/off state. Commands from
 * the tool open settings dialogs, either modal ones that finish inside their command or the
 * modeless banner and board windows that finish when their closing message arrives. Placing hides
 * the tool, hands widgets to the layout editor inside the host and sets one of two flags that make
 * the mode capture input. The editor's finishing signal then stores or passes on the new
 * rectangles and brings the hidden windows back.
 */
#include "layout/DesignMode.h"

#include <QMenu>
#include <QMouseEvent>

#include "app/CDrawScreenDlg.h"
#include "app/CInputLayer.h"
#include "app/TavoSym.h"
#include "layout/CAdjustToolDlg.h"
#include "layout/CNumbersAreaDlg.h"
#include "layout/LayoutStore.h"
#include "layout/WidgetGeometry.h"
#include "model/Paths.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "present/BulletinBoard.h"
#include "present/CDesignBadge.h"
#include "present/CSoundDlg.h"
#include "present/design/CBackgroundDlg.h"
#include "present/design/CBannerDlg.h"
#include "present/design/CBoardSettingsDlg.h"
#include "present/design/CMainToolDlg.h"
#include "present/design/CMaskDlg.h"
#include "present/design/CSymbolFileDlg.h"
#include "present/design/LevelEntries.h"
#include "settings/CLevelBaseDlg.h"
#include "settings/LevelRules.h"

namespace tavo::layout {

using design::CBackgroundDlg;
using design::CBannerDlg;
using design::CBoardSettingsDlg;
using design::CMainToolDlg;
using design::CMaskDlg;
using design::CSymbolFileDlg;
using design::fromBytes;

namespace {

constexpr const char* kClearWinnersQuestion =
    "Some winning numbers have been pulled out! \nIf you press OK, all the winning numbers "
    "will be cleared\nMaybe you should backup these winning numbers first.";

}  // namespace

// The adjust tool's symbol file request is sent through the screen's OnCommand, the same entry the
// Main tool's commands use.
DesignMode::DesignMode(CDrawScreenDlg& screen) : screen_(screen), host_(&screen) {
    connect(&host_.editor(), &LayoutEditor::finishing, this, &DesignMode::OnFinishing);
    connect(&host_.editor(), &LayoutEditor::chooseSymbolFileRequested, this,
            [this] { screen_.OnCommand(ID_CHOOSE_SYMBOL_FILE); });
    connect(&host_, &DesignHost::symbolMenuRequested, this, &DesignMode::ShowSymbolMenu);
}

// The members are QPointers, so a window already destroyed by its Qt parent reads as null here and
// deleting it does nothing.
DesignMode::~DesignMode() {
    delete numbersArea_;
    delete banner_;
    delete board_;
    delete mainTool_;
}

bool DesignMode::active() const {
    return mainTool_ != nullptr;
}

int DesignMode::openDialogs() const {
    return openDialogs_;
}

bool DesignMode::capturesInput() const {
    return layoutEditing_ || boardDesigning_;
}

// The level chosen in the Main tool comes first; without a tool, or with none chosen in it, the
// screen's current level is used.
GradeInfo& DesignMode::level() {
    return mainTool_ && mainTool_->level() ? *mainTool_->level() : screen_.currentLevel();
}

std::string DesignMode::programDir() const {
    return screen_.status().programDir;
}

QObject* DesignMode::messageTarget() {
    return &screen_;
}

// Disabling the draw screen itself would disable every window it owns (the Main tool and
// these dialogs among them); its input layer is what must rest while a settings window is
// open.
void DesignMode::setDrawScreenEnabled(bool enabled) {
    if (screen_.inputLayer()) {
        screen_.inputLayer()->setEnabled(enabled);
    }
}

void DesignMode::applyLevel(GradeInfo& level, const GradeInfo& previous) {
    screen_.ApplyLevel(level, &previous);
}

// ---------------------------------------------------------------- enter and leave

bool DesignMode::enter(int levelIndex) {
    // A second entry is refused instead of creating another Main tool over the running session.
    if (mainTool_) {
        return false;
    }
    TavoStatus& status = screen_.status();
    const int entry = design::entryOfLevelIndex(levelIndex, status.lastLevelIndex);
    mainTool_ = new CMainToolDlg(status, &screen_, [this](GradeInfo& l) { SelectLevel(l); });
    connect(mainTool_, &CMainToolDlg::commandTriggered, &screen_, &CDrawScreenDlg::OnCommand);
    mainTool_->move(10, 20);
    mainTool_->show();
    screen_.BeginDesign(mainTool_.data());
    mainTool_->SelectEntry(entry);
    mainTool_->raise();
    return true;
}

void DesignMode::SelectLevel(GradeInfo& chosen) {
    // A level that the status does not list gives a negative index, and the screen then stays on
    // its present level.
    const int index = screen_.status().IndexOf(&chosen);
    if (index >= 0) {
        screen_.SwitchLevel(index);
    }
}

void DesignMode::leave() {
    // Leaving is refused while a counted dialog is open, because those dialogs work on the level
    // and report back here.
    if (!mainTool_ || openDialogs() > 0) {
        return;
    }
    // Deleting the tool also clears the QPointer, so active() is already false when EndDesign()
    // runs.
    delete mainTool_;
    screen_.EndDesign();
}

// ---------------------------------------------------------------- commands

bool DesignMode::handleCommand(int id) {
    // Outside design mode no command is claimed; false tells the caller that the id was not
    // handled here.
    if (!mainTool_) {
        return false;
    }
    switch (id) {
        case tavo::ID_ROLLING_SYMBOL_SETTINGS:
            StartSymbolPlacing();
            return true;
        case tavo::ID_CHOOSE_SYMBOL_FILE:
            ChooseSymbolFile(-1);
            return true;
        case tavo::ID_LOAD_NEW_SYMBOL:
            // The bit was recorded by ShowSymbolMenu() just before it sent this command. The -1
            // used above means the symbol file of the whole level instead of one bit.
            ChooseSymbolFile(symbolBit_);
            return true;
        case tavo::ID_BASE_SETTINGS:
            BaseSettings();
            return true;
        case tavo::ID_SOUND_OPTIONS:
            SoundOptions();
            return true;
        case tavo::ID_MASK_OPTIONS:
            MaskOptions();
            return true;
        case tavo::ID_BACKGROUND_OPTIONS:
            BackgroundOptions();
            return true;
        case tavo::ID_BANNER_OPTIONS:
            BannerOptions();
            return true;
        case tavo::ID_BOARD_OPTIONS:
            BoardOptions();
            return true;
        case tavo::ID_LEAVE_DESIGN_MODE:
            leave();
            return true;
        default:
            return false;
    }
}

bool DesignMode::handleMessage(const TavoEvent& m) {
    switch (m.code()) {
        case UM_DESIGN_CLOSED:
            leave();
            return true;
        case UM_BANNER_SETTINGS_CLOSED:
            OnBannerClosed();
            return true;
        case UM_BOARD_SETTINGS_CLOSED:
            OnBoardClosed();
            return true;
        default:
            return false;
    }
}

// Every press, release and move is consumed and passed to the host. capturesInput() is not tested
// here, so that decision lies with the caller.
bool DesignMode::handleInputLayerEvent(QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            host_.Filter(*static_cast<QMouseEvent*>(e));
            return true;
        default:
            return false;
    }
}

void DesignMode::BeginDialog() {
    int& open = openDialogs_;
    // Level selection is locked by the first dialog and released by the last. With the banner
    // window open (1) and the background dialog opened over it (2), closing the latter leaves 1
    // and the lock stays. Each BeginDialog() therefore needs exactly one EndDialog().
    if (open == 0 && mainTool_) {
        mainTool_->setLevelSelectionEnabled(false);
    }
    ++open;
}

void DesignMode::EndDialog() {
    int& open = openDialogs_;
    // The count stops at zero, so a surplus call cannot make it negative and upset the next
    // first-dialog test.
    open = std::max(0, open - 1);
    if (open == 0 && mainTool_) {
        mainTool_->setLevelSelectionEnabled(true);
    }
}

template <class RunDialog>
void DesignMode::EditCopy(RunDialog runDialog) {
    // Three states are in play: the live level, the copy the dialog edits and a backup for
    // comparison. The backup is taken before the dialog runs because the callback also receives
    // the live level by reference. When the callback returns false, nothing is written or applied
    // here.
    GradeInfo& edited = level();
    GradeInfo copy(edited);
    const GradeInfo backup(edited);
    if (runDialog(copy, edited)) {
        edited = copy;
        screen_.ApplyLevel(edited, &backup);
    }
}

void DesignMode::BackgroundOptions() {
    BeginDialog();
    EditCopy([this](GradeInfo& copy, GradeInfo& edited) {
        CBackgroundDlg dialog(copy, edited, *this, &screen_);
        return dialog.exec() == QDialog::Accepted;
    });
    EndDialog();
}

void DesignMode::ChooseSymbolFile(int position) {
    // Applying the new file places the symbols from the level's layout: symbols being placed
    // keep where the operator moved them (beside their frames) only when the layout has them.
    if (layoutEditing_ && host_.editor().kind == EditKind::Symbols) {
        storeSymbolLayout(level().symbol, host_.editor().targetRects(),
                          screen_.status().numberBase.digitCount);
    }
    // Not counted: the layout editor may be running, and its tool is what rests meanwhile.
    CAdjustToolDlg* tool = host_.editor().adjustTool();
    // The tool rests only for the whole-level file. The same condition enables it again below,
    // after the modal dialog has returned.
    if (tool && position < 0) {
        tool->setEnabled(false);
    }
    EditCopy([&](GradeInfo& copy, GradeInfo& edited) {
        const std::string& dir = screen_.status().programDir;
        // The whole-level choice starts from the path in the level; a single bit starts from the
        // file that the symbol settings give for that position.
        const std::string file =
            position < 0 ? ResolveFilePath(dir, edited.symbol.file)
                         : ResolveExistingPath(edited.symbol.GetSymbolFile(position, dir));
        CSymbolFileDlg dialog(copy, edited, position, fromBytes(file), *this, &screen_);
        return dialog.exec() == QDialog::Accepted;
    });
    if (tool && position < 0) {
        tool->setEnabled(true);
    }
}

void DesignMode::BaseSettings() {
    TavoStatus& status = screen_.status();
    // Numbers already drawn must be cleared before the base settings can change. Any answer but
    // Yes, or a failed clearing, returns before BeginDialog(), so the dialog count stays balanced.
    if (status.TotalTaken() > 0) {
        if (showMessage(kClearWinnersQuestion, MsgButtons::YesNo, MsgIcon::Question) !=
            MsgAnswer::Yes) {
            return;
        }
        if (!clearWinnersDurably(status)) {
            return;
        }
    }
    BeginDialog();
    GradeInfo& current = screen_.currentLevel();
    GradeInfo copy(current);
    CLevelBaseDlg dialog(copy, status.lastLevelIndex == 0, &screen_);
    if (dialog.exec() == QDialog::Accepted) {
        current = copy;
        const int rows = current.base.onScreen;
        const int digits = status.numberBase.digitCount;
        // The symbol grid is rebuilt only if its shape changed. Going from 2 to 3 rows with 5
        // digits raises the symbol count from 10 to 15.
        if (current.symbol.RowCount() != rows || current.symbol.BitCount() != digits) {
            current.symbol.Init(rows, digits);
            // Positions stored for the old grid do not fit the new one, so the layout is marked as
            // not valid before the symbols are placed again.
            current.symbol.layoutValid = 0;
            // The count goes out before the placing message, so that placing works on the new
            // number of symbols.
            screen_.PostToSymbols(TM_SET_COUNT, rows * digits);
            screen_.PostToSymbols(TM_PLACE_SYMBOLS);
        }
        screen_.controller().HideSurplusRows();
    }
    EndDialog();
}

void DesignMode::SoundOptions() {
    BeginDialog();
    // The level's sounds are closed while the dialog works on a copy. They are loaded again below
    // after OK and Cancel alike, since both paths start with them closed.
    screen_.CloseLevelSounds();
    GradeInfo& current = screen_.currentLevel();
    LottrySound copy = current.sound;
    CSoundDlg dialog(copy, screen_.status().programDir, &screen_);
    if (dialog.exec() == QDialog::Accepted) {
        current.sound = copy;
    }
    screen_.LoadLevelSounds();
    screen_.SoundCue(0);
    EndDialog();
}

void DesignMode::MaskOptions() {
    BeginDialog();
    GradeInfo& current = screen_.currentLevel();
    const QString symbol =
        fromBytes(ResolveFilePath(screen_.status().programDir, current.symbol.file));
    // This dialog receives the live level, not a copy, so there is no accept step and its result
    // is not looked at.
    CMaskDlg dialog(screen_.status(), current, symbol, &screen_);
    dialog.exec();
    EndDialog();
}

void DesignMode::BannerOptions() {
    // One banner window at a time: a repeated command is ignored, which also keeps BeginDialog()
    // from being counted twice for a single close.
    if (banner_) {
        return;
    }
    banner_ = new CBannerDlg(screen_.currentLevel(), *this, &screen_);
    setDrawScreenEnabled(false);
    // The window is modeless, so the matching EndDialog() is in OnBannerClosed(), reached through
    // UM_BANNER_SETTINGS_CLOSED.
    BeginDialog();
    banner_->show();
}

void DesignMode::OnBannerClosed() {
    setDrawScreenEnabled(true);
    delete banner_;
    EndDialog();
    // With the window gone, the screen is brought in line with what the level now holds, whichever
    // way the window was closed.
    if (screen_.currentLevel().banner.show) {
        screen_.ShowBanner();
    } else {
        screen_.HideBanner();
    }
}

void DesignMode::BoardOptions() {
    if (board_) {
        return;
    }
    board_ = new CBoardSettingsDlg(screen_.currentLevel(), *this, &screen_);
    setDrawScreenEnabled(false);
    // As with the banner, the count taken here is given back when the closing message arrives, in
    // OnBoardClosed().
    BeginDialog();
    board_->show();
}

void DesignMode::OnBoardClosed() {
    setDrawScreenEnabled(true);
    delete board_;
    // The dialog count is settled before the test for a board, so the early return below cannot
    // leave level selection locked.
    EndDialog();
    BulletinBoard* b = screen_.board();
    if (!b) {
        return;
    }
    b->Rebuild();
    const LotteryNotify& n = screen_.currentLevel().notify;
    // The board stays visible only when it is enabled and its show mode is 2; OnFinishing()
    // applies the same condition after placing.
    if (n.enabled == 1 && n.showMode == 2) {
        screen_.ShowBoard();
        b->RestartScroll();
    } else {
        screen_.HideBoard();
    }
}

// ---------------------------------------------------------------- placing

void DesignMode::StartEditing(EditKind kind) {
    // Call this before the first AddElement(): the editor then creates its tool and frames from
    // these parents, and the kind decides whether the symbol file button is enabled and which
    // branch OnFinishing() takes.
    LayoutEditor& editor = host_.editor();
    editor.toolParent = &screen_;
    editor.frameParent = &screen_;
    editor.kind = kind;
}

void DesignMode::StartSymbolPlacing() {
    mainTool_->hide();
    layoutEditing_ = true;
    StartEditing(EditKind::Symbols);
    const GradeInfo& current = screen_.currentLevel();
    const int digits = screen_.status().numberBase.digitCount;
    // The host needs the digit count to turn a right-clicked element into its bit.
    host_.setDigitCount(digits);
    // The symbols are added in list order, and targetRects() returns them in that same order for
    // storing.
    for (TavoSym* symbol : screen_.ListSymbols(current.base.onScreen * digits)) {
        host_.editor().AddElement(symbol);
    }
    if (!host_.editor().adjustTool()) {
        // Nothing to place: finish at once so that the Main tool comes back.
        host_.editor().Finish();
    }
}

void DesignMode::startBoardPlacing() {
    BulletinBoard* b = screen_.board();
    // Board and numbers area share one flag, so neither can be started while the other is being
    // placed.
    if (boardDesigning_ || !b) {
        return;
    }
    boardDesigning_ = true;
    mainTool_->hide();
    if (board_) {
        board_->hide();
    }
    // BoardOptions() disabled the input layer when it opened the settings window; placing needs it
    // again for the mouse.
    setDrawScreenEnabled(true);
    b->Rebuild();
    screen_.ShowBoard();
    StartEditing(EditKind::Board);
    host_.editor().AddElement(b);
}

void DesignMode::startNumbersAreaPlacing() {
    BulletinBoard* b = screen_.board();
    if (boardDesigning_ || !b) {
        return;
    }
    mainTool_->hide();
    setDrawScreenEnabled(true);
    boardDesigning_ = true;
    if (board_) {
        board_->hide();
    }
    b->Rebuild();
    screen_.ShowBoard();
    StartEditing(EditKind::NumbersArea);
    // The board itself is not the thing being placed here, so it is disabled until OnFinishing()
    // enables it again.
    b->setEnabled(false);
    // The stored numbers rectangle is relative to the board, while frames and placeholder live in
    // draw-screen coordinates. The board's origin on the screen bridges the two.
    const Point origin = toPoint(b->mapTo(&screen_, QPoint(0, 0)));
    numbersArea_ = new CNumbersAreaDlg(&screen_, b);
    placeIn(&screen_, numbersArea_,
            numbersRectToScreen(screen_.currentLevel().notify.numbersRect, origin));
    // The placeholder lies over the screen and gets the mouse first, so the host watches its
    // events directly.
    numbersArea_->installEventFilter(&host_);
    numbersArea_->show();
    numbersArea_->raise();
    host_.editor().AddElement(numbersArea_);
}

void DesignMode::startBannerPlacing() {
    GradeInfo& current = screen_.currentLevel();
    // This goes straight into the live level, not a copy, before the banner is shown for placing.
    current.banner.show = 1;
    setDrawScreenEnabled(true);
    screen_.ShowBanner();
    // The settings window is only hidden, not closed: its dialog count stays, and OnFinishing()
    // shows it again with the placed rectangle.
    if (banner_) {
        banner_->hide();
    }
    mainTool_->hide();
    layoutEditing_ = true;
    StartEditing(EditKind::Banner);
    host_.editor().AddElement(screen_.bannerWindow());
}

void DesignMode::OnFinishing(EditKind kind) {
    GradeInfo& current = screen_.currentLevel();
    // The editor emits finishing before it drops its elements, so the rectangles can still be read
    // here.
    const std::vector<Rect> rects = host_.editor().targetRects();
    switch (kind) {
        case EditKind::Symbols:
            storeSymbolLayout(current.symbol, rects, screen_.status().numberBase.digitCount);
            layoutEditing_ = false;
            break;
        case EditKind::Board: {
            setDrawScreenEnabled(true);
            if (!rects.empty()) {
                // The rectangle is stored before ReloadFromLevel(), so the settings window comes
                // back with the new place.
                storeBoardRect(current.notify, rects.front());
            }
            if (board_) {
                board_->ReloadFromLevel();
                board_->show();
            }
            boardDesigning_ = false;
            const LotteryNotify& n = current.notify;
            // Placing showed the board regardless of its settings; it is hidden again if the level
            // does not call for it.
            if (!(n.enabled == 1 && n.showMode == 2)) {
                screen_.HideBoard();
            }
            break;
        }
        case EditKind::NumbersArea:
            // The placeholder goes once the editor has let go of it.
            if (numbersArea_) {
                numbersArea_->deleteLater();
            }
            if (screen_.board()) {
                screen_.board()->setEnabled(true);
            }
            if (board_) {
                board_->ReloadFromLevel();
                board_->show();
            }
            boardDesigning_ = false;
            break;
        case EditKind::Banner:
            if (banner_ && !rects.empty()) {
                const Rect& r = rects.front();
                // The rectangle goes to the settings window, not into the level.
                banner_->SetPlacedRect(r.left, r.top, r.width(), r.height());
                banner_->show();
            }
            layoutEditing_ = false;
            // The banner settings window is in front again, so the input layer returns to the rest
            // that BannerOptions() gave it.
            setDrawScreenEnabled(false);
            break;
    }
    if (mainTool_) {
        mainTool_->show();
    }
}

void DesignMode::ShowSymbolMenu(int bit, QPoint globalPos) {
    // The bit is recorded before the menu opens because ID_LOAD_NEW_SYMBOL carries no position of
    // its own. A dismissed menu returns no action and sends nothing.
    symbolBit_ = bit;
    QMenu menu(&screen_);
    QAction* load = menu.addAction("Load a new symbol of this bit.");
    if (menu.exec(globalPos) == load) {
        screen_.OnCommand(ID_LOAD_NEW_SYMBOL);
    }
}

}  // namespace tavo::layout
