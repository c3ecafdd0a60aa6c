/*
 * Runs the full-screen draw window from start-up to exit. Initialize loads the saved status,
 * builds the child windows and posts a build request to the symbol playback; the window appears
 * when the answer reaches onSymbolsReady. Keys, input-layer clicks, buttons and the context menu
 * are turned into command ids or calls on the draw controller, which drives sounds, board and
 * timers back through the DrawHost overrides. SwitchLevel makes a level current and ApplyLevel
 * presents it, using a remembered copy of the last shown level to skip work. The settings window
 * stays open beside the screen and reports its end by a message, so the code in between guards
 * against levels being replaced under it. Quit shuts the playback down before it saves and leaves
 * the event loop.
 */
#include "app/CDrawScreenDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimerEvent>
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/CHelpWindow.h"
#include "app/CInputLayer.h"
#include "app/CWinningNumbersDlg.h"
#include "app/DesignModeHandler.h"
#include "app/LevelChange.h"
#include "app/MovieQuery.h"
#include "app/PlaySym.h"
#include "app/ScreenBackground.h"
#include "app/StoreReports.h"
#include "app/SymbolChecks.h"
#include "app/TavoSym.h"
#include "model/FileIO.h"
#include "model/Paths.h"
#include "movie/CShockwaveFlash.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "pool/DrawJournal.h"
#include "present/BoardRules.h"
#include "present/BulletinBoard.h"
#include "present/CDesignBadge.h"
#include "present/CFlatButton.h"
#include "present/LevelSounds.h"
#include "present/ScreenNote.h"
#include "present/design/LevelEntries.h"
#include "settings/CSettingsDlg.h"
#include "settings/CWaitDlg.h"
#include "settings/ResetBackup.h"

namespace tavo {

namespace {

// A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red; the macros pick the channels
// out in the order QColor expects.
QColor colorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Compares the last four characters without regard to case: "INTRO.SWF" gives true, "intro.png"
// false. Shorter paths leave first, because size() - 4 is unsigned and would wrap to a huge start
// position for substr.
bool isMovieFile(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string tail = path.substr(path.size() - 4);
    for (char& ch : tail) {
        // The cast matters for paths with non-ASCII bytes: a negative char passed to tolower is
        // undefined behaviour.
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    }
    return tail == ".swf";
}

// Commands and captions of the on-screen buttons, right to left.
struct ButtonSpec {
    int command;
    const char* caption;
};
// The length 5 is repeated by the loop in createButtons and by the buttons_ array, so the three
// must change together.
constexpr ButtonSpec kButtons[5] = {
    {ID_QUIT, "Quit"}, {ID_SETTINGS, "Set"},    {ID_SHOW_WINNERS, "View"},
    {ID_DRAW, "Draw"}, {ID_RESTART, "Restart"},
};
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 20;

}  // namespace

// Makes no child windows and loads nothing; that waits for Initialize, so setScreenSize can still
// replace the size taken from the primary screen here. The controller keeps working on status_ and
// store_, which are declared before it and therefore exist when it is built.
CDrawScreenDlg::CDrawScreenDlg(const std::string& programDir)
    : QWidget(nullptr, Qt::FramelessWindowHint),
      programDir_(programDir),
      controller_(status_, store_, *this),
      background_(std::make_unique<ScreenBackground>()),
      sounds_(std::make_unique<LevelSounds>()) {
    // Qt does not erase the window before painting, so paintEvent has to cover the exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        screenSize_ = screen->geometry().size();
    }
}

// The order counts: the flag is raised first so that event() swallows late messages and timer
// events, then the application filter and the timers go, and then the objects that may still run
// the event loop.
CDrawScreenDlg::~CDrawScreenDlg() {
    destroying_ = true;
    qApp->removeEventFilter(this);
    for (auto [id, qtId] : timers_) {
        killTimer(qtId);
    }
    timers_.clear();
    // The symbol windows are children of this window: end the playback first.
    playSym_.reset();
    // A non-empty programDir shows that Initialize got as far as loading. After Quit the save is
    // left out, since Quit has already saved or, with saveDisabled set, has chosen not to.
    if (!status_.programDir.empty() && !quit_) {  // nothing was loaded before Initialize
        status_.SaveStatus();
    }
    // Both windows go while status_ and store_ are still alive, as members are destroyed after
    // this body. closedSettings_ has become null if its deferred deletion already ran, and
    // deleting null does nothing.
    delete settings_;
    delete closedSettings_;
    // Closing an audio output may run the event loop; this window takes no event by then.
    sounds_.reset();
}

void CDrawScreenDlg::Initialize() {
    // Keys and the context menu stay off until the last line of this method, because the wait
    // window or a message can come up while half of the members are still null.
    flags_.inputBlocked = true;
    setWindowTitle("Tavo");

    const int w = screenSize_.width();
    const int h = screenSize_.height();
    setGeometry(0, 0, w, h);
    mouse_.setScreenSize(w, h);

    // A child as large as the screen that catches the mouse; its events are handled in this
    // window's eventFilter, not in the layer.
    inputLayer_ = new CInputLayer(this);
    inputLayer_->setGeometry(0, 0, w, h);
    inputLayer_->installEventFilter(this);
    inputLayer_->show();

    // Set before loading because the destructor reads it as the sign that there is a status to
    // save.
    status_.programDir = programDir_;
    RemoveStaleTemporaries(programDir_);
    status_.LoadStatus({});
    status_.ResumeJournal();
    AdoptScreen(status_, status_.schemeFilePath(), {w, h});
    DrawState& state = controller_.state();
    status_.SetCurrentLevel(status_.FirstOpenLevel());

    // A missing symbol file is replaced before the bits are read, so they are read with the
    // replacement in place.
    resolveStartupSymbol();
    state.symbolsBits = ReadSymbolsBits(status_, MovieSymbolBitsReader());

    // Created before the test below because ShowBanner uses banner_ without a null check.
    banner_ = new TavoSym(this);
    banner_->hide();
    if (currentLevel().banner.show) {
        ShowBanner();
    }

    background_->setSize(screenSize_);
    badge_ = new CDesignBadge(this);
    badge_->setGeometry(w - 240, 80, 200, 67);
    badge_->hide();

    // The player is disabled and transparent to the mouse so that a background movie never takes
    // clicks or focus. ApplyBackground needs both this player and a sized background_, hence its
    // place after them.
    backgroundPlayer_ = new movie::CShockwaveFlash(this);
    backgroundPlayer_->setEnabled(false);
    backgroundPlayer_->setAttribute(Qt::WA_TransparentForMouseEvents);
    backgroundPlayer_->setGeometry(0, 0, w, h);
    backgroundPlayer_->show();
    ApplyBackground(currentLevel());

    // Directory and status are handed over before openStore, which may scan the numbers and write
    // their count, characters and digit count into status_. The board and the symbol build further
    // down then find these values set.
    store_.SetDirectory(programDir_);
    store_.SetStatus(&status_);
    ShowStoreReports(store_);
    openStore();

    // Has to exist before the first PostToSymbols call, which silently drops messages while there
    // is no playback.
    playSym_ = std::make_unique<PlaySym>(this);
    playSym_->setScreenSize(screenSize_);

    RebuildAccelerators();
    // Installed on the application, so a key is seen whichever child of the screen has the focus.
    qApp->installEventFilter(this);

    board_ = new BulletinBoard(this, store_);
    board_->SetStatus(&status_);
    board_->SetProgramDirectory(programDir_);
    board_->SetLevel(&currentLevel());
    board_->hide();
    if (currentLevel().notify.enabled == 1 && currentLevel().notify.showMode == 2) {
        ShowBoard();
        setFocus();
    }

    createButtons();
    // Only a request: the work is answered later by UM_SYMBOLS_READY with kind 0, and
    // onSymbolsReady then shows the window.
    PostToSymbols({TM_BUILD_SYMBOLS, 0, 0, SymbolBuild{&status_}});
    controller_.HideSurplusRows();
    showButtons(status_.options.showButtons != 0);
    // With this option the draw begins at rest: the symbols are set to the frame of startChar, and
    // onSymbolsReady leaves out the rolling sound.
    if (status_.options.startStop) {
        PostToSymbols(TM_SET_ALL_FRAMES, controller_.FrameOf(status_.options.startChar));
        state.stopped = true;
    }
    // Drives sounds_->Tick() through timerEvent, about twenty times a second, until Quit kills it.
    startDrawTimer(kSoundTimer, 50);
    // Siblings created later lie on top, but earlier ones such as the banner would be covered by
    // the player if it were not sent to the bottom.
    backgroundPlayer_->lower();
    // Gives the first SwitchLevel something to compare with; without it that switch would redo the
    // whole presentation.
    rememberShownLevel();
    update();

    std::string warning = CheckSymbolChars(status_, MovieSymbolBitsReader());
    if (!warning.empty()) {
        showMessage(warning);
    }
    warning = CheckStartChar(status_, MovieSymbolBitsReader());
    if (!warning.empty()) {
        showMessage(warning);
    }
    flags_.inputBlocked = false;
}

// The default path is written into the level itself, not into a local copy, so later users of the
// level see the replacement too.
void CDrawScreenDlg::resolveStartupSymbol() {
    GradeInfo& level = currentLevel();
    if (!FileExists(ResolveFilePath(programDir_, level.symbol.file))) {
        level.symbol.file = MakeFullPath(programDir_, kDefaultSymbolFile);
    }
}

// The store's lock is taken inside the work function and held until the work is done, so other
// users of that lock wait. The progress callback is set and removed under the same lock, and is
// removed so that later store work does not report to a wait window that has gone.
void CDrawScreenDlg::withWaitWindow(const std::function<void()>& work) {
    runWithWaitWindow(this, [&](const WaitProgress& progress) {
        std::lock_guard lock(store_.accessLock());
        store_.SetProgress(progress);
        work();
        store_.SetProgress({});
    });
}

void CDrawScreenDlg::openStore() {
    // Re-indexing or scanning a large pool takes a while: show the progress then, on a worker
    // thread, before anything else reads the store. A store whose index agrees with the saved
    // statistics opens at once.
    std::error_code ec;
    const auto indexBytes = std::filesystem::file_size(programDir_ + "/index.dat", ec);
    // The index is counted at 8 bytes a number: 8000 bytes agree with a saved count of 1000, while
    // 8008 bytes give 1001 and bring up the wait window. A digit count of 0 means the numbers have
    // yet to be scanned. If the file size cannot be read, ec is set and the store opens directly.
    const bool longWork = !ec && (std::uint64_t(status_.numberBase.numberCount) != indexBytes / 8 ||
                                  status_.numberBase.digitCount == 0);
    auto work = [this] {
        store_.Open();
        if (status_.numberBase.digitCount == 0) {
            scanNumbers();
        }
    };
    if (longWork) {
        withWaitWindow(work);
    } else {
        work();
    }
}

// Replaces the three statistics together from one pass over the pool. The scan returns the longest
// length and fills count and charSet by reference; ShownDigits turns that length into the symbols
// used per number. Callers must allow for a digit count of 0 afterwards.
void CDrawScreenDlg::scanNumbers() {
    std::uint32_t count = 0;
    std::string charSet;
    const std::uint32_t longest = store_.ScanNumbers(count, charSet);
    status_.numberBase.numberCount = int(count);
    status_.numberBase.charSet = charSet;
    status_.numberBase.digitCount = ShownDigits(longest);
}

void CDrawScreenDlg::createButtons() {
    const int w = screenSize_.width();
    const int h = screenSize_.height();
    // Buttons run leftwards from the bottom right corner: on a 1920-pixel screen Quit starts at
    // 1840 and Restart, with i = 4, at 1520.
    for (int i = 0; i < 5; ++i) {
        auto* button = new CFlatButton(QString::fromLatin1(kButtons[i].caption), this);
        // Clicking a button must not take the keyboard focus away from the screen.
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(w - kButtonWidth * (i + 1), h - kButtonHeight, kButtonWidth,
                            kButtonHeight);
        button->hide();
        const int command = kButtons[i].command;
        // The command is captured by value, as the local is gone by the time a click arrives.
        connect(button, &QPushButton::clicked, this, [this, command] { OnCommand(command); });
        buttons_[i] = button;
    }
}

// Has no null check, so createButtons must have run.
void CDrawScreenDlg::showButtons(bool show) {
    for (CFlatButton* b : buttons_) {
        b->setVisible(show);
    }
}

// Moves the draw to a level in two halves: the draw state starts over here, the visible part is
// left to ApplyLevel. Does nothing when there are no levels.
void CDrawScreenDlg::SwitchLevel(int levelIndex, bool redoAll) {
    if (status_.levels.empty()) {
        return;
    }
    DrawState& state = controller_.state();
    // If level 2 is on screen and level 2 is asked for without redoAll, the level is passed as its
    // own predecessor below and ApplyLevel returns at once. Setting shownIndex_ to -1 defeats this
    // shortcut, which openSettings uses before design mode.
    const bool same = !redoAll && shown_ && levelIndex == shownIndex_;
    const int before = status_.currentLevelIndex;
    status_.SetCurrentLevel(levelIndex);
    // Compares the index actually in force after the call, so a switch to the level already
    // current leaves no journal entry.
    if (status_.currentLevelIndex != before) {
        AppendDrawJournal(programDir_, {JournalAction::LevelChange,
                                        currentLevel().base.name,
                                        {},
                                        {},
                                        "the draw moves to this prize level"});
    }
    // Outside design mode the symbols count as rolling again; in design mode they stay at rest.
    state.stopped = state.designMode;
    state.pendingStops = 0;
    GradeInfo& level = currentLevel();
    ApplyLevel(level, same ? &level : (redoAll ? nullptr : shown_.get()));
    controller_.HideSurplusRows();
}

// Design mode is tested by both the tool pointer and the flag because BeginDesign sets them at
// different moments, with event-driven calls between them.
bool CDrawScreenDlg::drawAllowed() const {
    return !quit_ && !settings_ && !mainTool_ && !flags_.dialogOpen &&
           !controller_.state().designMode;
}

void CDrawScreenDlg::rememberShownLevel() {
    // A copy, not a pointer, since the settings window can delete the level while it is still
    // needed for comparison.
    shown_ = std::make_unique<GradeInfo>(currentLevel());
    shown_->taken.Clear();  // only the look is compared
    shownIndex_ = status_.currentLevelIndex;
}

const QImage& CDrawScreenDlg::backgroundImage() const {
    return background_->image();
}

// ---------------------------------------------------------------- symbols

void CDrawScreenDlg::PostToSymbols(Message message) {
    // Before Initialize creates the playback and after Quit drops it, messages vanish here. The
    // return comes before the count below, as a placement nobody answers would keep the draw
    // waiting.
    if (!playSym_) {
        return;
    }
    // Each placement is counted when posted and taken off again in onSymbolsReady when its answer
    // arrives.
    if (message.code == TM_PLACE_SYMBOLS) {
        ++pendingPlacements_;
    }
    postMessage(playSym_.get(), std::move(message));
}

// Returns the playback's answer synchronously: earlier messages are flushed, then the request is
// sent rather than posted, so the pointer to the local list is still valid while it is filled. The
// result is empty when there is no playback.
std::vector<TavoSym*> CDrawScreenDlg::ListSymbols(int n) {
    std::vector<TavoSym*> list;
    if (!playSym_) {
        return list;
    }
    // The rendezvous: everything posted to the playback before is handled first.
    QCoreApplication::sendPostedEvents(playSym_.get());
    playSym_->drain();
    TavoEvent request(Message{TM_LIST_SYMBOLS, 0, 0, SymbolList{&list, n}});
    QCoreApplication::sendEvent(playSym_.get(), &request);
    return list;
}

// ---------------------------------------------------------------- commands

void CDrawScreenDlg::OnCommand(int id) {
    switch (id) {
        case ID_QUIT:
            Quit();
            return;
        case ID_SHOW_WINNERS:
        case ID_SHOW_WINNERS_ALT:
            showWinners();
            return;
        case ID_DRAW:
            controller_.DrawCommand();
            return;
        case ID_RESTART:
            controller_.Restart();
            return;
        case ID_SETTINGS:
            openSettings();
            return;
        case ID_ENTER_DESIGN_MODE:
            EnterDesignMode(status_.currentLevelIndex);
            return;
        case ID_RESET:
            reset();
            return;
        case ID_HELP:
            showHelp();
            return;
        default:
            // Ids not handled above belong to the design tools; without a handler they are
            // ignored.
            if (design_) {
                design_->handleCommand(id);
            }
            return;
    }
}

// The draw timers are stopped even when the answer turns out to be false, so a refused call still
// interrupts a running draw.
bool CDrawScreenDlg::EnterDesignMode(int levelIndex) {
    controller_.KillDrawTimers();
    if (mainTool_ || !design_) {
        return false;
    }
    return design_->enter(levelIndex);
}

void CDrawScreenDlg::BeginDesign(QWidget* mainTool) {
    // Set first because RaiseWindows below reads it to decide that the screen stays enabled
    // although the settings window may be open.
    mainTool_ = mainTool;
    setEnabled(true);  // the design tools are this window's own
    PostToSymbols(TM_ROLL, 0, 1);
    DrawState& state = controller_.state();
    state.stopped = true;
    SoundCue(0);
    EnableInput(false);
    state.designMode = true;
    RaiseWindows();
    badge_->show();
    // RaiseWindows has just put the input layer and the buttons on top, so the badge is raised
    // after it.
    badge_->raise();
    RenderBackground();
}

void CDrawScreenDlg::EndDesign() {
    EnableInput(true);
    // Cleared before SwitchLevel, which copies this flag into the stopped state; otherwise the
    // level would come back at rest.
    controller_.state().designMode = false;
    badge_->hide();
    mainTool_ = nullptr;
    SwitchLevel(status_.FirstOpenLevel());
    if (settings_) {
        // Showing it again sends another Show event through eventFilter, which gives the board a
        // fresh copy of the level.
        settings_->show();  // design mode was entered from the settings window
    }
    RenderBackground();
    SoundCue(0);
    // With mainTool_ now null, this disables the screen again if the settings window is still
    // open.
    RaiseWindows();
}

// Modal: exec returns when the list closes, and the two handlers run while it is open. dialogOpen
// bars draws for that time.
void CDrawScreenDlg::showWinners() {
    controller_.KillDrawTimers();
    flags_.dialogOpen = true;
    CWinningNumbersDlg dialog(status_, store_, this);
    // Clearing winners can change which level is the first open one, and redoAll makes the level
    // be presented anew even if the index stays the same.
    dialog.setClearedHandler([this] { SwitchLevel(status_.FirstOpenLevel(), true); });
    dialog.setVoidedHandler([this](const WinnerRow& row) {
        // A row whose level index is outside the current list is journalled with an empty level
        // name instead of reading past the end.
        const std::string level = row.level >= 0 && row.level < int(status_.levels.size())
                                      ? status_.levels[std::size_t(row.level)]->base.name
                                      : std::string();
        AppendDrawJournal(programDir_, {JournalAction::Void, level, row.number, row.info,
                                        "voided in the winners list: drawn again"});
        board_->update();
    });
    dialog.exec();
    flags_.dialogOpen = false;
}

// Returns as soon as the window is shown. The flags set here, the disabled screen and
// savedDigitCount_ stay in force until onSettingsClosed undoes or uses them, and a second call
// while the window exists does nothing.
void CDrawScreenDlg::openSettings() {
    if (settings_) {
        return;
    }
    controller_.KillDrawTimers();
    flags_.dialogOpen = true;
    savedDigitCount_ = status_.numberBase.digitCount;
    SettingsHost host;
    host.enterDesignMode = [this](int listPosition) {
        if (!design_) {
            return false;
        }
        // Load Scheme or Del in the settings window may have moved or deleted the level on
        // screen: the level design mode shows is presented afresh.
        shownIndex_ = -1;
        return EnterDesignMode(design::levelIndexOfEntry(listPosition, status_.lastLevelIndex));
    };
    host.keysChanged = [this] { RebuildAccelerators(); };
    auto* dialog = new CSettingsDlg(status_, store_, host, this);
    settings_ = dialog;
    // Must follow the assignment to settings_, which the filter compares against, and precede
    // show(), or the first Show event would be missed and the board would keep pointing at a level
    // the window may delete.
    dialog->installEventFilter(this);  // each time it shows: detachBoard
    dialog->show();
    setEnabled(false);
}

void CDrawScreenDlg::reset() {
    // Counted before the reset, since the journal entry reports how many winners there were.
    const int winners = status_.TotalTaken();
    if (ConfirmReset(status_)) {
        AppendDrawJournal(programDir_, {JournalAction::Reset,
                                        {},
                                        {},
                                        {},
                                        "levels, layouts and " + std::to_string(winners) +
                                            " winning numbers reset after a backup"});
        Quit();
    }
}

void CDrawScreenDlg::showHelp() {
    OpenHelp(programDir_ + "/tavo.chm", status_.options, this);
}

void CDrawScreenDlg::Quit() {
    if (quit_) {
        return;
    }
    // Raised before anything else: the loop below runs the event loop, where a second quit command
    // can arrive and must return at once, and drawAllowed now refuses draws.
    quit_ = true;
    killDrawTimer(kIntervalTimer);
    killDrawTimer(kShowTimer);
    killDrawTimer(kSoundTimer);
    flags_.allowShow = false;
    hide();
    PostToSymbols(TM_SHUTDOWN);
    // The playback ends by handling the posted message, so events have to be processed while
    // waiting. gone() is asked again before the sleep to avoid a needless pause after the last
    // pass.
    while (playSym_ && !playSym_->gone()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!playSym_->gone()) {
            QThread::msleep(10);
        }
    }
    playSym_.reset();
    delete settings_;
    settings_ = nullptr;
    if (!status_.saveDisabled) {  // a reset has deleted the saved files
        status_.SaveStatus();
    }
    QCoreApplication::exit(0);
}

// ---------------------------------------------------------------- messages

bool CDrawScreenDlg::event(QEvent* e) {
    // The program's own messages and timer events are swallowed during destruction, because their
    // handlers would use members already torn down.
    if (destroying_ && (TavoEvent::codeOf(e) != 0 || e->type() == QEvent::Timer)) {
        return true;
    }
    if (TavoEvent::codeOf(e) != 0) {
        handleMessage(*static_cast<TavoEvent*>(e));
        return true;
    }
    if (e->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(e);
        // The menu key opens the menu near the window's top left corner. A right click is served
        // through the input layer, so a mouse-caused event is swallowed here to keep the menu from
        // opening twice.
        if (menuEvent->reason() == QContextMenuEvent::Keyboard) {
            ShowContextMenu(mapToGlobal(QPoint(5, 5)));
        }
        return true;
    }
    return QWidget::event(e);
}

void CDrawScreenDlg::handleMessage(const TavoEvent& m) {
    switch (m.code()) {
        case UM_SETTINGS_CLOSED:
            onSettingsClosed(int(m.wParam()));
            return;
        case UM_RAISE_WINDOWS:
            RaiseWindows();
            return;
        case UM_SYMBOLS_READY:
            onSymbolsReady(int(m.wParam()));
            return;
        case UM_DESIGN_CLOSED:
        case UM_BOARD_SETTINGS_CLOSED:
        case UM_BANNER_SETTINGS_CLOSED:
            if (design_) {
                design_->handleMessage(m);
            }
            return;
        default:
            return;
    }
}

void CDrawScreenDlg::onSymbolsReady(int kind) {
    DrawState& state = controller_.state();
    // Quit processes events while it waits, so an answer can still arrive then and must not show
    // the window again.
    if (quit_) {
        return;
    }
    if (kind == 0) {
        flags_.allowShow = true;
        state.symbolsReady = true;
        LoadLevelSounds();
        if (!status_.options.startStop) {
            SoundCue(board::kCueRoll);
        }
        showFullScreen();
        activateWindow();
    } else if (kind == 1) {
        // Ready once the last placement asked for is done: closing the old level's sounds can
        // run the event loop in the middle of a level switch, and an earlier answer must not
        // let a draw in before the new level's symbols stand.
        pendingPlacements_ = std::max(0, pendingPlacements_ - 1);
        if (pendingPlacements_ == 0) {
            state.symbolsReady = true;
        }
    }
    RaiseWindows();
}

// Brings the screen back after the settings window. Result 0 places the symbols again, 1 also
// rescans the numbers, and -1 ends the program; the remaining lines refresh keys, buttons and
// board.
void CDrawScreenDlg::onSettingsClosed(int result) {
    QWidget* dialog = settings_;
    settings_ = nullptr;
    if (dialog) {
        // Deletion waits for the event loop, as the window's own code may still be on the call
        // stack. The QPointer lets the destructor delete it if the loop ends first.
        dialog->deleteLater();
        closedSettings_ = dialog;
    }
    // The window may have deleted, moved or reloaded every level, the shown one among them.
    SwitchLevel(status_.FirstOpenLevel(), true);

    // One symbol window for each digit of each row: 3 rows of 5 digits make 15. The rescan under
    // result 1 can change the digit count, so that branch works the product out again.
    const int count = currentLevel().base.onScreen * status_.numberBase.digitCount;
    if (result == 0) {
        PostToSymbols(TM_SET_COUNT, count);
        PostToSymbols(TM_PLACE_SYMBOLS);
        controller_.HideSurplusRows();
    } else if (result == 1) {
        // On this thread: the board reads the store while it paints.
        scanNumbers();
        // An empty pool would leave no symbols to show, so it is filled with the range 1 to 100
        // and scanned once more.
        if (status_.numberBase.digitCount == 0) {
            store_.AppendRange(1, 100);
            scanNumbers();
        }
        const int digits = status_.numberBase.digitCount;
        // A layout fits one digit count. Going from 5 to 6 digits sets up the symbols of every
        // level anew, not just the current one, and marks their layouts as not valid.
        if (digits != savedDigitCount_) {
            for (auto& level : status_.levels) {
                level->symbol.Init(level->base.onScreen, digits);
                level->symbol.layoutValid = 0;
            }
        }
        PostToSymbols(TM_SET_COUNT, currentLevel().base.onScreen * digits);
        PostToSymbols(TM_PLACE_SYMBOLS);
        controller_.HideSurplusRows();
        std::string warning = CheckSymbolChars(status_, MovieSymbolBitsReader());
        if (!warning.empty()) {
            showMessage(warning);
        }
    } else if (result == -1) {
        Quit();
    }

    RebuildAccelerators();
    showButtons(status_.options.showButtons != 0);
    if (currentLevel().notify.enabled) {
        if (currentLevel().notify.showMode == 2) {
            ShowBoard();
        } else {
            HideBoard();
        }
    }
    // The board goes back to the live level before the copy it was reading is freed by the next
    // line.
    board_->SetLevel(&currentLevel());
    boardLevel_.reset();
    flags_.dialogOpen = false;
    setEnabled(true);
    // Every change the window made to levels and winners is on disk before the next draw.
    status_.SaveStatus();
}

// ---------------------------------------------------------------- input

void CDrawScreenDlg::RebuildAccelerators() {
    // Copies the key table from the options into the lookup used by handleKey, so it has to be
    // called again after the options change.
    std::vector<AccelKey> keys;
    for (const ACCEL& a : status_.options.accel) {
        keys.push_back({a.fVirt, a.key, a.cmd});
    }
    accel_.build(keys);
}

void CDrawScreenDlg::detachBoard() {
    // The settings window may delete or reload every level while it is on screen (again,
    // after design mode): a board still showing lists a copy until the window has closed.
    boardLevel_ = std::make_unique<GradeInfo>(currentLevel());
    board_->SetLevel(boardLevel_.get());
}

bool CDrawScreenDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == inputLayer_) {
        return handleInputLayer(e);
    }
    if (watched == settings_ && e->type() == QEvent::Show) {
        detachBoard();
        return false;
    }
    // The filter sees events of the whole application, so the widget test must come before the
    // cast. The window test leaves keys typed in dialogs alone.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        return handleKey(static_cast<QKeyEvent*>(e));
    }
    if (e->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && !flags_.inputBlocked) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (accel_.commandFor(key->key(), key->modifiers()) != 0) {
            // Accepting the override tells Qt to deliver the key as an ordinary KeyPress, which
            // then reaches handleKey, rather than to use it as a shortcut.
            e->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

bool CDrawScreenDlg::handleKey(QKeyEvent* key) {
    if (flags_.inputBlocked) {
        return false;
    }
    // Tested before the key table, so plain F1 opens help even if the table assigns it another
    // command.
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
        showHelp();
        return true;
    }
    const int command = accel_.commandFor(key->key(), key->modifiers());
    if (command == 0) {
        return false;
    }
    OnCommand(command);
    return true;
}

bool CDrawScreenDlg::handleInputLayer(QEvent* e) {
    const auto type = e->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    if (!mouse) {
        return false;
    }
    auto* me = static_cast<QMouseEvent*>(e);
    const bool rightPress = type == QEvent::MouseButtonPress && me->button() == Qt::RightButton;
    // While design mode captures the mouse, its handler gets the event first. A right press also
    // carries on to the normal decision below; other events end here.
    if (design_ && design_->capturesInput()) {
        if (design_) {
            design_->handleInputLayerEvent(e);
        }
        if (!rightPress) {
            return true;
        }
    }
    using Ev = MouseControl::Event;
    // Left presses and moves stay Other but are still passed to decide with their position; the
    // left button counts on release or double click.
    Ev kind = Ev::Other;
    if (rightPress) {
        kind = Ev::RightPress;
    } else if (type == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton) {
        kind = Ev::LeftDoubleClick;
    } else if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
        kind = Ev::LeftRelease;
    }
    const QPoint pos = me->position().toPoint();
    const MouseControl::Settings settings{status_.options.mouseControl != 0,
                                          status_.options.mouseMode};
    switch (mouse_.decide(kind, pos.x(), pos.y(), settings, flags_.dialogOpen)) {
        case MouseControl::Action::ContextMenu:
            if (!flags_.inputBlocked) {
                ShowContextMenu(me->globalPosition().toPoint());
            }
            break;
        case MouseControl::Action::Restart:
            // MouseControl is told the outcome of the restart, so its own state follows what the
            // controller really did.
            mouse_.restarted(controller_.Restart());
            break;
        case MouseControl::Action::Draw:
            OnCommand(ID_DRAW);
            break;
        case MouseControl::Action::None:
            break;
    }
    return true;
}

void CDrawScreenDlg::ShowContextMenu(const QPoint& globalPos) {
    if (flags_.inputBlocked) {
        return;
    }
    // Built on first use and kept. Each action carries its command id as data, so a new entry
    // needs no further wiring here.
    if (!menu_) {
        menu_ = new QMenu("Main", this);
        struct Entry {
            const char* text;
            int command;
        };
        const Entry entries[] = {{"Settings...", ID_SETTINGS},
                                 {"Show winning numbers", ID_SHOW_WINNERS},
                                 {"Enter design mode", ID_ENTER_DESIGN_MODE},
                                 {"Help", ID_HELP},
                                 {"Reset", ID_RESET},
                                 {"Quit", ID_QUIT}};
        bool first = true;
        for (const Entry& entry : entries) {
            if (!first) {
                menu_->addSeparator();
            }
            first = false;
            QAction* action = menu_->addAction(QString::fromLatin1(entry.text));
            action->setData(entry.command);
        }
    }
    // exec returns null when the menu is dismissed. The command runs after the menu has closed, so
    // a dialog it opens does not compete with it.
    QAction* chosen = menu_->exec(globalPos);
    if (chosen) {
        OnCommand(chosen->data().toInt());
    }
}

// Each raise puts a window above the ones before, so the final order from the top is buttons,
// input layer, board, banner. Buttons under the input layer would never get a click. The null
// checks allow calls before Initialize has made them all.
void CDrawScreenDlg::RaiseWindows() {
    if (banner_) {
        banner_->raise();
    }
    if (board_) {
        board_->raise();
    }
    if (inputLayer_) {
        inputLayer_->raise();
    }
    for (CFlatButton* b : buttons_) {
        if (b) {
            b->raise();
        }
    }
    // Under the settings window the screen stays disabled; design mode entered from it needs
    // the screen enabled, since its tools are the screen's own windows.
    setEnabled(!settings_ || mainTool_);
}

void CDrawScreenDlg::EnableInput(bool on) {
    // The flag covers keys and the context menu, and the buttons are disabled one by one. The
    // input layer goes on delivering mouse events, which design mode needs for its handler.
    flags_.inputBlocked = !on;
    for (CFlatButton* b : buttons_) {
        if (b) {
            b->setEnabled(on);
        }
    }
}

// ---------------------------------------------------------------- presentation

void CDrawScreenDlg::ApplyBackground(const GradeInfo& level) {
    const std::string path = ResolveFilePath(programDir_, level.background.file);
    // A movie plays in its own child window, sent to the bottom so it does not cover the others; a
    // picture is rendered into the image that paintEvent draws, and the player is hidden so that
    // it can be seen.
    if (isMovieFile(path)) {
        backgroundPlayer_->setBGColor(QString());
        backgroundPlayer_->setMovie(QString::fromLocal8Bit(path));
        backgroundPlayer_->setScaleMode(2);
        backgroundPlayer_->show();
        backgroundPlayer_->lower();
    } else {
        backgroundPlayer_->hide();
        background_->render(path, level.background.displayMode, colorOf(level.background.color));
    }
}

void CDrawScreenDlg::RenderBackground() {
    ApplyBackground(currentLevel());
    update();
}

void CDrawScreenDlg::ApplyLevel(GradeInfo& level, const GradeInfo* old) {
    // This is how SwitchLevel says that nothing needs presenting.
    if (&level == old) {
        return;
    }
    DrawState& state = controller_.state();
    // Stays false until the placement posted below has been answered, which keeps the readiness of
    // the old level's symbols from counting for the new one.
    state.symbolsReady = false;
    const LevelChange change = CompareLevels(level, old);
    if (change.background) {
        ApplyBackground(level);
    }
    controller_.KillDrawTimers();
    if (level.banner.show) {
        ShowBanner();
    } else {
        HideBanner();
    }
    CloseLevelSounds();
    LoadLevelSounds();
    if (!state.stopped || state.designMode) {
        SoundCue(board::kCueRoll);
    }
    // Set before ShowBoard, which rebuilds when it finds the flag. If the board stays hidden the
    // flag waits, and the rebuild happens the next time it is shown.
    boardNeedsRebuild_ = true;
    board_->SetLevel(&level);
    if (board::ShownAfterApply(level.notify.enabled == 1, level.notify.showMode)) {
        ShowBoard();
        board_->RestartScroll();
    } else {
        HideBoard();
    }
    // The count is posted ahead of the placement so that the right number of symbols exists when
    // they are placed.
    PostToSymbols(TM_SET_COUNT, status_.numberBase.digitCount * level.base.onScreen);
    PostToSymbols(TM_PLACE_SYMBOLS);
    PostToSymbols(TM_ROLL, 0, 1);
    if (change.symbolMovies) {
        PostToSymbols(TM_RELOAD_MOVIES);  // the movies of the level current when it is handled
        state.symbolsBits = ReadSymbolsBits(status_, MovieSymbolBitsReader());
    }
    controller_.HideSurplusRows();
    if (&level == &currentLevel()) {
        // Has to come last: old may point at the object held by shown_, which this call replaces,
        // so old must not be used afterwards.
        rememberShownLevel();
    }
    update();
}

void CDrawScreenDlg::ShowBanner() {
    LotteryBanner& banner = currentLevel().banner;
    if (banner.show != 1) {
        return;
    }
    // The full path is stored back into the level, unlike in LoadLevelSounds, which resolves paths
    // in a copy.
    banner.file = MakeFullPath(programDir_, banner.file);
    banner_->Load(QString::fromLocal8Bit(ResolveExistingPath(banner.file)));
    banner_->setGeometry(banner.rect.left, banner.rect.top, banner.rect.width(),
                         banner.rect.height());
    banner_->show();
    banner_->Play();
}

void CDrawScreenDlg::HideBanner() {
    banner_->StopMovie();
    banner_->hide();
}

void CDrawScreenDlg::ShowBoard() {
    if (boardNeedsRebuild_) {
        board_->Rebuild();
        boardNeedsRebuild_ = false;
    }
    board_->SetNoDrawYet(controller_.state().noDrawYet);
    board_->show();
    board_->RestartScroll();
}

void CDrawScreenDlg::HideBoard() {
    board_->hide();
}

void CDrawScreenDlg::restartScroll() {
    board_->SetNoDrawYet(controller_.state().noDrawYet);
    board_->RestartScroll();
}

void CDrawScreenDlg::SoundCue(int cue) {
    sounds_->SoundCue(cue);
}

void CDrawScreenDlg::LoadLevelSounds() {
    // Works on a copy, so the level keeps its sound paths as they were entered.
    LottrySound sound = currentLevel().sound;
    sound.rollSound = ResolveFilePath(programDir_, sound.rollSound);
    sound.stopSound = ResolveFilePath(programDir_, sound.stopSound);
    sound.boardSound = ResolveFilePath(programDir_, sound.boardSound);
    sounds_->LoadLevelSounds(sound);
}

void CDrawScreenDlg::CloseLevelSounds() {
    sounds_->CloseLevelSounds();
}

// ---------------------------------------------------------------- timers, saving, painting

void CDrawScreenDlg::startDrawTimer(DrawTimer id, int milliseconds) {
    // An id has at most one running timer: starting it again replaces the old one, whose Qt id
    // would otherwise be lost from the map and fire on.
    killDrawTimer(id);
    // Zero or negative times become 1 ms; a Qt timer of 0 would fire on each pass of the event
    // loop.
    timers_[id] = startTimer(std::max(1, milliseconds));
}

void CDrawScreenDlg::killDrawTimer(DrawTimer id) {
    auto it = timers_.find(id);
    if (it != timers_.end()) {
        killTimer(it->second);
        timers_.erase(it);
    }
}

void CDrawScreenDlg::timerEvent(QTimerEvent* e) {
    // The map leads from draw id to Qt id, so the search goes by value. An id not found belongs to
    // a timer already killed, and is ignored.
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const auto& entry) { return entry.second == e->timerId(); });
    if (it == timers_.end()) {
        return;
    }
    const DrawTimer id = it->first;  // the handlers below start and kill timers
    if (id == kSoundTimer) {
        sounds_->Tick();
    } else {
        controller_.OnTimer(id);
    }
}

void CDrawScreenDlg::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    const QImage& image = background_->image();
    if (image.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Source and target are the same rectangle: the picture is drawn unscaled and just the exposed
    // part is copied, so the image has to be made at screen size beforehand.
    painter.drawImage(e->rect(), image, e->rect());
}

void CDrawScreenDlg::closeEvent(QCloseEvent* e) {
    // The window manager's close, Alt+F4: the program ends only through Quit.
    if (!quit_) {
        e->ignore();
    }
}

}  // namespace tavo
