#include "OperatorHarness.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>

#include "app/CDrawScreenDlg.h"
#include "app/CInputLayer.h"
#include "app/CWinningNumbersDlg.h"
#include "app/TavoSym.h"
#include "layout/CAdjustToolDlg.h"
#include "layout/DesignMode.h"
#include "layout/LayoutEditor.h"
#include "layout/WidgetGeometry.h"
#include "movie/CShockwaveFlash.h"
#include "platform/Entropy.h"
#include "settings/CCautionDlg.h"
#include "settings/CGetOuterDataDlg.h"
#include "settings/CImportDlg.h"
#include "settings/CLevelBaseDlg.h"
#include "settings/CLevelCard.h"
#include "settings/CLevelList.h"
#include "settings/CNumbersPage.h"
#include "settings/CPrizeLevelsPage.h"
#include "settings/CSettingsDlg.h"
#include "settings/CWaitDlg.h"
#include "settings/NumberListModel.h"
#include "support/WaitFor.h"

namespace tavo {

namespace {
std::uint32_t nextDrawSeed = 1;
}

// Stands in for the operating system's entropy in this test binary (the linker takes this
// definition before the library's): each program a sequence starts draws from the next of a
// fixed row of seeds, so that a printed sequence replays with the same winners.
std::uint32_t entropySeed() {
    return nextDrawSeed++;
}

}  // namespace tavo

namespace tavo::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOpNames[] = {"Space",
                                    "Return",
                                    "Click",
                                    "DoubleClick",
                                    "MenuSettings",
                                    "MenuWinners",
                                    "MenuDesign",
                                    "MenuQuit",
                                    "CtrlS",
                                    "SettingsClose",
                                    "SettingsEscape",
                                    "SettingsWindowClose",
                                    "SettingsReset",
                                    "NumbersEdit",
                                    "NumbersDeleteRun",
                                    "NumbersImport",
                                    "LevelAdd",
                                    "LevelDelete",
                                    "LevelMove",
                                    "LoadScheme",
                                    "BackupScheme",
                                    "SettingsDesign",
                                    "LeaveDesign",
                                    "MoveSymbols",
                                    "Kill",
                                    "Wait"};
static_assert(std::size(kOpNames) == std::size_t(Op::Count));

// How often each action comes up: the draw keys most, the rare routes seldom.
constexpr int kWeights[] = {16, 7, 5, 2, 3, 3, 2, 1, 5, 7, 3, 3, 1,
                            4,  4, 2, 4, 3, 2, 2, 2, 3, 7, 2, 3, 2};
static_assert(std::size(kWeights) == std::size_t(Op::Count));

// Bits of a step's argument.
constexpr std::uint32_t kQuickBit = 1u << 20;  // no wait for the symbols after the step
constexpr std::uint32_t kOpenBit = 1u << 21;   // a settings action opens the window first
constexpr std::uint32_t kEditBit = 1u << 22;   // a number edit presses Edit first

void copyDirectory(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        std::error_code ec;  // a temporary file may vanish meanwhile, as under a real kill
        fs::copy(entry.path(), to / entry.path().filename(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    }
}

void emptyDirectory(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        fs::remove_all(entry.path());
    }
}

// A first start's program directory: the default presentation files, a pool of 14 numbers of
// one and two digits with their information (soon drawn out), and four ordinary levels of
// different shapes, one of them drawn automatically.
void prepareProgramDir(const std::string& dir) {
    const fs::path defaults = fs::path(TAVO_BINARY_DIR) / "defaults";
    if (fs::exists(defaults)) {
        copyDirectory(defaults, dir);
    }
    TavoStatus status;
    status.programDir = dir;
    NuFileDeal store(1u);
    store.SetDirectory(dir);
    store.SetStatus(&status);
    store.Open();
    store.Clear();
    for (int n = 1; n <= 14; ++n) {
        store.AddNumber(std::to_string(n), "Guest " + std::to_string(n));
    }
    status.levels.push_back(std::make_unique<GradeInfo>());
    struct Shape {
        const char* name;
        int quantity, rows, style, autoDraw;
    };
    for (const Shape& s :
         {Shape{"Third", 3, 2, kStopNumber, 0}, Shape{"Automatic", 2, 1, kStopNumber, 1},
          Shape{"Second", 4, 3, kStopNumber, 0}, Shape{"First", 2, 1, kStopDigit, 0}}) {
        auto level = std::make_unique<GradeInfo>();
        level->base.name = s.name;
        level->base.quantity = s.quantity;
        level->base.onScreen = s.rows;
        level->base.autoDraw = s.autoDraw;
        level->base.showTime = 30;  // the automatic draw's timers run within a step
        level->base.autoInterval = 30;
        level->takeStyle.stopStyle = s.style;
        status.levels.push_back(std::move(level));
    }
    status.lastLevelIndex = int(status.levels.size()) - 1;
    status.SaveScheme(kWorkingSchemeName);
}

QPushButton* buttonWithText(QWidget* parent, const QString& text) {
    for (QPushButton* b : parent->findChildren<QPushButton*>()) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

void clickButton(QWidget* parent, const QString& text) {
    if (QPushButton* b = buttonWithText(parent, text)) {
        b->click();
    }
}

// What an operator does with a window nobody expected: Cancel, or close it.
void cancel(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) {
        d->reject();
    } else {
        w->close();
    }
}

// An answer for a dialog of type T; any other window that comes instead is cancelled.
template <class T>
std::function<void(QWidget*)> answerAs(std::function<void(T*)> fn) {
    return [fn](QWidget* w) {
        if (auto* typed = qobject_cast<T*>(w)) {
            fn(typed);
        } else {
            cancel(w);
        }
    };
}

// The settings page an action works on, or -1.
int pageOf(Op op) {
    switch (op) {
        case Op::NumbersEdit:
        case Op::NumbersDeleteRun:
        case Op::NumbersImport:
            return CSettingsDlg::NumbersPage;
        case Op::LevelAdd:
        case Op::LevelDelete:
        case Op::LevelMove:
        case Op::LoadScheme:
        case Op::BackupScheme:
        case Op::SettingsDesign:
            return CSettingsDlg::PrizeLevelsPage;
        default:
            return -1;
    }
}

// Types the name into the file dialog, as the operator would, and presses its OK.
void chooseFile(QWidget* w, const QString& path) {
    auto* files = qobject_cast<QFileDialog*>(w);
    if (!files) {
        cancel(w);
        return;
    }
    files->setOption(QFileDialog::DontConfirmOverwrite);  // the program asks on its own
    files->setDirectory(QFileInfo(path).absolutePath());
    if (auto* name = files->findChild<QLineEdit*>("fileNameEdit")) {
        name->setText(QFileInfo(path).fileName());
    }
    static_cast<QDialog*>(files)->accept();  // public in QDialog
}

std::string describeTable(const WinnerTable& table) {
    std::ostringstream out;
    for (std::size_t i = 0; i < table.size(); ++i) {
        out << (i ? " | " : "") << i << ":";
        for (std::uint32_t v : table[i]) {
            out << " " << v;
        }
    }
    return out.str();
}

std::vector<std::uint32_t> allOf(const WinnerTable& table) {
    std::vector<std::uint32_t> all;
    for (const auto& level : table) {
        all.insert(all.end(), level.begin(), level.end());
    }
    std::sort(all.begin(), all.end());
    return all;
}

// Empty when equal: by level position when the levels are settled, else as one set (the
// settings window may have reordered levels that it saves only when it closes).
std::string compareTables(const WinnerTable& expected, const WinnerTable& actual, bool byLevel) {
    const bool same = byLevel ? expected == actual : allOf(expected) == allOf(actual);
    if (same) {
        return {};
    }
    return "expected [" + describeTable(expected) + "], found [" + describeTable(actual) + "]";
}

WinnerTable tableOf(const TavoStatus& status) {
    WinnerTable table;
    for (const auto& level : status.levels) {
        std::vector<std::uint32_t> items;
        for (const SUINT& s : level->taken.items) {
            items.push_back(s.value);
        }
        table.push_back(std::move(items));
    }
    return table;
}

// TAVO_FUZZ_SKIP="[disk],[rows]" looks past rules whose fault is known, to find others.
bool skippedRule(const std::string& failure) {
    const char* skip = std::getenv("TAVO_FUZZ_SKIP");
    const std::string tag = failure.substr(0, failure.find(']') + 1);
    return skip && std::string(skip).find(tag) != std::string::npos;
}

}  // namespace

std::string toText(const std::vector<Step>& steps) {
    std::ostringstream out;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        out << (i ? " " : "") << kOpNames[int(steps[i].op)] << ":" << steps[i].arg;
    }
    return out.str();
}

std::vector<Step> parseSteps(const std::string& text) {
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        const auto colon = word.find(':');
        const std::string name = word.substr(0, colon);
        const auto* found = std::find(std::begin(kOpNames), std::end(kOpNames), name);
        if (found == std::end(kOpNames)) {
            ADD_FAILURE() << "unknown action " << name;
            continue;
        }
        const std::uint32_t arg =
            colon == std::string::npos ? 0u : std::uint32_t(std::stoul(word.substr(colon + 1)));
        steps.push_back({Op(found - std::begin(kOpNames)), arg});
    }
    return steps;
}

std::vector<Step> randomSteps(std::uint32_t seed, int count) {
    std::mt19937 rng(seed);
    // Every third seed draws four times as often, to reach full levels and an empty pool
    // before something clears the winners.
    std::vector<int> weights(std::begin(kWeights), std::end(kWeights));
    if (seed % 3 == 0) {
        for (Op op : {Op::Space, Op::Return, Op::Click}) {
            weights[std::size_t(op)] *= 4;
        }
    }
    // TAVO_FUZZ_WITHOUT="LoadScheme,Kill" leaves actions out, to look past a known fault.
    if (const char* without = std::getenv("TAVO_FUZZ_WITHOUT")) {
        for (std::size_t i = 0; i < weights.size(); ++i) {
            const std::string names = std::string(",") + without + ",";
            if (names.find(std::string(",") + kOpNames[i] + ",") != std::string::npos) {
                weights[i] = 0;
            }
        }
    }
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        const Op op = Op(pick(rng));
        steps.push_back({op, std::uint32_t(rng())});
    }
    return steps;
}

// ---------------------------------------------------------------- the program

OperatorHarness::OperatorHarness() {
    prepareProgramDir(dir_.path());
    std::ofstream(work_.file("guests.txt")) << "901,Late guest 1\n902,Late guest 2\n903,Late guest "
                                               "3\n1234,Speaker\n";
    pilot_ = new QTimer;
    pilot_->setInterval(5);
    QObject::connect(pilot_, &QTimer::timeout, [this] { pilotTick(); });
    pilot_->start();
    messages_ = std::make_unique<MessageRecorder>();
    startProgram();
}

OperatorHarness::~OperatorHarness() {
    stopProgram();
    delete pilot_;
}

void OperatorHarness::startProgram() {
    screen_ = std::make_unique<CDrawScreenDlg>(dir_.path());
    design_ = std::make_unique<layout::DesignMode>(*screen_);
    screen_->setDesignModeHandler(design_.get());
    screen_->setScreenSize(QSize(800, 600));
    screen_->Initialize();
    waitFor([&] { return screen_->isVisible(); });
}

void OperatorHarness::stopProgram() {
    // A settings window that has closed waits for the event loop to delete it; in the real
    // program that loop runs long before the draw screen goes. Here the screen goes at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    design_.reset();
    if (screen_) {
        // The sound players run an event loop while they close: close them while the screen
        // is whole.
        screen_->CloseLevelSounds();
    }
    screen_.reset();
}

void OperatorHarness::restartClean() {
    beforeKill_ = winners();
    killSettled_ = !settings() && !designActive();
    stopProgram();
    // Quit asked the application to exit, which makes every later event loop (each modal
    // dialog) return at once; the real program ends there. One turn of the application's
    // own loop clears the request for the program started next.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    startProgram();
    killed_ = true;
}

// Everything in memory is dropped; only what is on disk at this moment survives.
void OperatorHarness::kill() {
    beforeKill_ = winners();
    killSettled_ = !settings() && !designActive();
    const fs::path snapshot = fs::path(work_.path()) / "killed";
    fs::remove_all(snapshot);
    copyDirectory(dir_.path(), snapshot);
    stopProgram();  // whatever the objects write on their way out is thrown away below
    emptyDirectory(dir_.path());
    copyDirectory(snapshot, dir_.path());
    fs::remove_all(snapshot);
    startProgram();
    killed_ = true;
}

CSettingsDlg* OperatorHarness::settings() const {
    return qobject_cast<CSettingsDlg*>(screen_->settingsWindow());
}

bool OperatorHarness::designActive() const {
    return design_ && design_->active();
}

WinnerTable OperatorHarness::winners() const {
    return tableOf(screen_->status());
}

std::string OperatorHarness::summary() const {
    const DrawState& state = screen_->drawState();
    return "winners " + std::to_string(allOf(winners()).size()) + ", level " +
           std::to_string(screen_->status().currentLevelIndex) +
           (state.stopped ? ", stopped" : "") + (state.symbolsReady ? "" : ", not ready") +
           (settings() ? ", settings" : "") + (designActive() ? ", design" : "") +
           (screen_->isEnabled() ? "" : ", disabled") + (screen_->isVisible() ? "" : ", hidden") +
           ", messages " + std::to_string(messages_->texts().size());
}

std::string OperatorHarness::lastMessages() const {
    std::string out;
    for (const std::string& t : messages_->texts()) {
        out += "  \"" + t + "\"\n";
    }
    return out;
}

// ---------------------------------------------------------------- dialogs

void OperatorHarness::onModal(std::function<void(QWidget*)> fn) {
    modalQueue_.push_back(std::move(fn));
}

// Answers modal dialogs and popup menus as they come: the next queued answer, or Cancel for
// one nobody expected. The answer runs from the event loop, so that a dialog it opens in turn
// is answered too. The wait window is left alone while its work runs.
void OperatorHarness::pilotTick() {
    QWidget* top = QApplication::activePopupWidget();
    if (!top) {
        top = QApplication::activeModalWidget();
    }
    if (!top || qobject_cast<CWaitDlg*>(top)) {
        handledModal_ = nullptr;
        return;
    }
    if (top == handledModal_) {
        if (++modalTicks_ > 400) {  // two seconds: nothing closed it
            stuckDialog_ = top->metaObject()->className();
            QMetaObject::invokeMethod(top, "close", Qt::QueuedConnection);
            if (auto* d = qobject_cast<QDialog*>(top)) {
                QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
            }
            modalTicks_ = 0;
        }
        return;
    }
    handledModal_ = top;
    modalTicks_ = 0;
    if (std::getenv("TAVO_FUZZ_TRACE")) {
        std::cerr << "  answering " << top->metaObject()->className() << " "
                  << top->windowTitle().toStdString() << (modalQueue_.empty() ? " (cancel)" : "")
                  << "\n";
    }
    std::function<void(QWidget*)> answer = cancel;
    if (!modalQueue_.empty()) {
        answer = std::move(modalQueue_.front());
        modalQueue_.erase(modalQueue_.begin());
    }
    QPointer<QWidget> target(top);
    QTimer::singleShot(0, [target, answer] {
        if (target) {
            answer(target);
        }
    });
}

// ---------------------------------------------------------------- actions

void OperatorHarness::sendKey(int key, int modifiers) {
    // Keys go where the operator's focus is: the draw screen while it takes input, otherwise
    // the settings window in front of it.
    QWidget* target = nullptr;
    if (screen_->isEnabled()) {
        target = screen_.get();
    } else if (CSettingsDlg* s = settings(); s && s->isVisible()) {
        target = s;
    }
    if (target) {
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }
}

// The menu's answer picks the entry; `then` answers the dialog the entry opens.
void OperatorHarness::contextMenu(const std::string& entry, std::function<void(QWidget*)> then) {
    onModal([entry](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu) {
            cancel(w);
            return;
        }
        for (QAction* a : menu->actions()) {
            if (a->text().toStdString() == entry) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    if (then) {
        onModal(std::move(then));
    }
    QTest::mousePress(screen_->inputLayer(), Qt::RightButton, Qt::NoModifier, {200, 200});
    QTest::mouseRelease(screen_->inputLayer(), Qt::RightButton, Qt::NoModifier, {200, 200});
}

void OperatorHarness::selectCard(std::uint32_t arg) {
    CLevelList* list = settings()->prizeLevelsPage()->list();
    if (list->count() > 0) {
        list->select(int(arg % std::uint32_t(list->count())));
    }
}

// Edit on the numbers page; with winners it asks the caution first (OK or Cancel).
void OperatorHarness::clickEdit(bool ok) {
    CNumbersPage* page = settings()->numbersPage();
    if (page->editMode()) {
        return;
    }
    onModal(answerAs<CCautionDlg>(
        [ok](CCautionDlg* caution) { clickButton(caution, ok ? "OK" : "Cancel"); }));
    page->editButton()->click();
}

void OperatorHarness::deleteRun(std::uint32_t arg) {
    CNumbersPage* page = settings()->numbersPage();
    const int rows = page->model()->rowCount();
    if (!page->editMode() || rows == 0) {
        return;
    }
    const int first = int(arg % std::uint32_t(rows));
    const int last = std::min(rows - 1, first + int((arg >> 8) % 4));
    QAbstractItemModel* model = page->model();
    page->list()->selectionModel()->select(
        QItemSelection(model->index(first, 0), model->index(last, model->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    page->deleteButton()->click();
}

void OperatorHarness::importFile(std::uint32_t arg) {
    CNumbersPage* page = settings()->numbersPage();
    if (!page->editMode()) {
        return;
    }
    const QString path = QString::fromStdString(work_.file("guests.txt"));
    const bool append = arg % 4 != 0;
    onModal(answerAs<CGetOuterDataDlg>(
        [](CGetOuterDataDlg* chooser) { clickButton(chooser, "Import from a file"); }));
    onModal(answerAs<CImportDlg>([path, append](CImportDlg* dialog) {
        dialog->choosePath(path);
        dialog->chooseSeparator(CImportDlg::Comma);
        (append ? dialog->appendButton() : dialog->clearButton())->click();
        dialog->accept();
    }));
    page->importButton()->click();
}

void OperatorHarness::loadScheme(std::uint32_t arg) {
    std::vector<std::string> schemes;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        if (entry.path().extension() == ".TavoScheme") {
            schemes.push_back(entry.path().string());
        }
    }
    if (schemes.empty()) {
        return;
    }
    std::sort(schemes.begin(), schemes.end());
    const QString chosen = QString::fromStdString(schemes[arg % schemes.size()]);
    onModal([chosen](QWidget* w) { chooseFile(w, chosen); });
    clickButton(settings(), "Load Scheme");
}

void OperatorHarness::backupScheme(std::uint32_t arg) {
    // Typed with and without the extension, so that the same backup is named both ways.
    const std::string name = "backup" + std::to_string(arg % 3) + (arg & 8 ? ".TavoScheme" : "");
    const QString chosen = QString::fromStdString(dir_.file(name));
    onModal([chosen](QWidget* w) { chooseFile(w, chosen); });
    clickButton(settings(), "Backup Scheme");
}

void OperatorHarness::moveSymbols(std::uint32_t arg) {
    screen_->OnCommand(ID_ROLLING_SYMBOL_SETTINGS);
    if (!design_->layoutEditing()) {
        return;
    }
    layout::LayoutEditor& editor = design_->host().editor();
    if (editor.count() > 0) {
        QWidget* target = editor.element(int(arg % std::uint32_t(editor.count()))).target;
        const QPoint from = layout::toQRect(layout::rectIn(screen_.get(), target)).center();
        const QPoint to = from + QPoint(int(arg >> 8) % 61 - 30, int(arg >> 16) % 41 - 20);
        QWindow* w = screen_->windowHandle();
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        QTest::mouseMove(w, (from + to) / 2);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
        if (std::getenv("TAVO_FUZZ_TRACE")) {
            const QPoint now = layout::toQRect(layout::rectIn(screen_.get(), target)).center();
            std::cerr << "  dragged a symbol by " << (to - from).x() << "," << (to - from).y()
                      << ", it moved by " << (now - from).x() << "," << (now - from).y() << "\n";
        }
    }
    if (layout::CAdjustToolDlg* tool = editor.adjustTool()) {
        tool->action(ID_ADJUST_QUIT)->trigger();
    }
}

void OperatorHarness::perform(const Step& step) {
    const std::uint32_t arg = step.arg;
    const QPoint at(40 + int(arg % 700), 40 + int((arg >> 10) % 500));
    CSettingsDlg* window = settings();
    const bool settingsUsable = window && window->isVisible() && !window->isClosing();
    // Half of the actions inside the settings window open it first, as the operator would
    // (all of them would keep the window open most of the time).
    const bool inSettings = step.op >= Op::SettingsClose && step.op <= Op::SettingsDesign;
    if (inSettings && !window && (arg & kOpenBit)) {
        sendKey(Qt::Key_S, Qt::ControlModifier);
        window = settings();
        if (!window || !window->isVisible()) {
            return;
        }
    } else if (inSettings && (!window || !settingsUsable)) {
        return;
    }
    if (pageOf(step.op) >= 0) {
        window->ShowPage(pageOf(step.op));
    }
    switch (step.op) {
        case Op::Space:
            sendKey(Qt::Key_Space, 0);
            break;
        case Op::Return:
            sendKey(Qt::Key_Return, 0);
            break;
        case Op::Click:
            QTest::mouseClick(screen_->inputLayer(), Qt::LeftButton, Qt::NoModifier, at);
            break;
        case Op::DoubleClick:
            QTest::mouseDClick(screen_->inputLayer(), Qt::LeftButton, Qt::NoModifier, at);
            break;
        case Op::MenuSettings:
            contextMenu("Settings...");
            break;
        case Op::MenuWinners: {
            const bool clear = arg & 1;
            contextMenu("Show winning numbers",
                        answerAs<CWinningNumbersDlg>([clear](CWinningNumbersDlg* list) {
                            if (clear) {
                                list->ClearAllNumbers();
                            }
                            list->reject();
                        }));
            break;
        }
        case Op::MenuDesign:
            contextMenu("Enter design mode");
            break;
        case Op::MenuQuit:
            contextMenu("Quit");
            break;
        case Op::CtrlS:
            sendKey(Qt::Key_S, Qt::ControlModifier);
            break;
        case Op::SettingsClose:
            clickButton(window, "Close");
            break;
        case Op::SettingsEscape:
            QTest::keyClick(window, Qt::Key_Escape);
            break;
        case Op::SettingsWindowClose:
            window->close();
            break;
        case Op::SettingsReset:
            clickButton(window, "Reset");
            break;
        case Op::NumbersEdit:
            clickEdit(arg & 2);
            break;
        case Op::NumbersDeleteRun:
            if (arg & kEditBit) {  // the operator presses Edit first when it is not on yet
                clickEdit(true);
            }
            deleteRun(arg);
            break;
        case Op::NumbersImport:
            if (arg & kEditBit) {
                clickEdit(true);
            }
            importFile(arg);
            break;
        case Op::LevelAdd:
            onModal(answerAs<CLevelBaseDlg>([](CLevelBaseDlg* level) { level->accept(); }));
            window->prizeLevelsPage()->addButton()->click();
            break;
        case Op::LevelDelete:
            selectCard(arg);
            window->prizeLevelsPage()->deleteButton()->click();
            break;
        case Op::LevelMove: {
            CPrizeLevelsPage* page = window->prizeLevelsPage();
            if (page->list()->count() > 0) {
                page->moveCard(int(arg % std::uint32_t(page->list()->count())), arg & 0x10);
            }
            break;
        }
        case Op::LoadScheme:
            loadScheme(arg);
            break;
        case Op::BackupScheme:
            backupScheme(arg);
            break;
        case Op::SettingsDesign:
            selectCard(arg);
            window->prizeLevelsPage()->designButton()->click();
            break;
        case Op::LeaveDesign:
            if (designActive()) {
                if (arg & 1) {
                    screen_->OnCommand(ID_LEAVE_DESIGN_MODE);
                } else if (design_->mainTool()) {
                    design_->mainTool()->close();
                }
            }
            break;
        case Op::MoveSymbols:
            if (designActive() && !design_->layoutEditing()) {
                moveSymbols(arg);
            }
            break;
        case Op::Kill:
            kill();
            break;
        case Op::Wait:  // the operator pauses; the automatic draw's timers run meanwhile
            waitFor([] { return false; }, 40 + int(arg % 200));
            break;
        case Op::Count:
            break;
    }
}

void OperatorHarness::settle() {
    waitFor(
        [] { return !QApplication::activeModalWidget() && !QApplication::activePopupWidget(); });
    modalQueue_.clear();
    handledModal_ = nullptr;  // the screen's menu comes back as the same object
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- the rules

std::string OperatorHarness::run(const Step& step) {
    // The questions of this step are answered from its own argument, so that a step replays
    // alike wherever it stands in a sequence.
    std::mt19937 answers(step.arg ^ 0x9E3779B9u);
    messages_.reset();  // the recorder in use is restored when the old one goes
    messages_ = std::make_unique<MessageRecorder>();
    for (int i = 0; i < 8; ++i) {
        messages_->answerNext(answers() & 1 ? MsgAnswer::Yes : MsgAnswer::No);
    }
    messages_->setFallback(answers() & 1 ? MsgAnswer::Yes : MsgAnswer::No);

    const DrawState& state = screen_->drawState();
    const Before before{
        winners(),
        settings() != nullptr || designActive() || QApplication::activeModalWidget() != nullptr,
        state.pendingStops,
        screen_->isEnabled() && state.symbolsReady && !settings() && !designActive()};
    stuckDialog_.clear();
    killed_ = false;
    perform(step);
    settle();
    const bool resetAnswered = step.op == Op::SettingsReset;
    if (screen_->hasQuit()) {
        restartClean();
        if (resetAnswered) {  // every winner and level is deleted with the options
            beforeKill_.clear();
            killSettled_ = false;
            ledger_.clear();
        }
    }
    if (!(step.arg & kQuickBit)) {
        waitFor([&] { return screen_->drawState().symbolsReady; }, 1000);
    }
    if (!stuckDialog_.empty()) {
        return "[stuck] the dialog " + stuckDialog_ + " stayed open";
    }
    return check(step, before);
}

std::string OperatorHarness::check(const Step& step, const Before& before) {
    const WinnerTable now = winners();
    const bool input = step.op == Op::Space || step.op == Op::Return || step.op == Op::Click ||
                       step.op == Op::DoubleClick;
    const std::vector<std::function<std::string()>> rules = {
        [&]() -> std::string {
            // By a key or a click, or by the automatic draw's timers while a dialog stays open.
            const bool dialogAfter = settings() != nullptr || designActive();
            const bool drawn = allOf(now).size() > allOf(before.winners).size();
            const bool timed = dialogAfter && step.op != Op::LoadScheme && !killed_;
            if (drawn && before.dialog && (input || timed)) {
                return "[dialog-draw] a winner was drawn while the settings window, a dialog or "
                       "design mode was open";
            }
            return {};
        },
        [&]() -> std::string {
            // The digits of a number being stopped one by one stop whatever else holds.
            const int pending = screen_->drawState().pendingStops;
            if (step.op == Op::Space && before.drawable && before.pendingStops > 0 &&
                pending >= before.pendingStops && !killed_) {
                return "[digits] Space left " + std::to_string(pending) +
                       " digits of the winner unstopped";
            }
            return {};
        },
        [&]() -> std::string {
            if (!killed_) {
                return {};
            }
            const std::string diff = compareTables(beforeKill_, now, killSettled_);
            return diff.empty() ? diff : "[restart] winners changed across the restart: " + diff;
        },
        [&]() -> std::string {
            const std::vector<std::uint32_t> all = allOf(now);
            if (std::adjacent_find(all.begin(), all.end()) != all.end()) {
                return "[unique] a store index is a winner twice: [" + describeTable(now) + "]";
            }
            return {};
        },
        [&] { return checkLedger(); },
        [&] { return checkRows(); },
        [&] { return checkDisk(); },
    };
    for (const auto& rule : rules) {
        std::string broken = rule();
        if (!broken.empty() && !skippedRule(broken)) {
            return broken;
        }
    }
    return {};
}

std::string OperatorHarness::checkLedger() {
    NuFileDeal& store = screen_->store();
    const std::uint32_t count = store.GetCount();
    std::set<std::uint32_t> current;
    for (std::uint32_t index : allOf(winners())) {
        current.insert(index);
        if (index >= count) {
            return "[ledger] winner " + std::to_string(index) + " is past the store's end (" +
                   std::to_string(count) + " numbers)";
        }
        const NuRecord record = store.GetNumber(index);
        auto [it, added] = ledger_.try_emplace(index, record.number, record.info);
        if (!added && it->second != std::pair(record.number, record.info)) {
            return "[ledger] winner " + std::to_string(index) + " was \"" + it->second.first +
                   "\" (" + it->second.second + ") and now names \"" + record.number + "\" (" +
                   record.info + ")";
        }
    }
    std::erase_if(ledger_, [&](const auto& entry) { return !current.count(entry.first); });
    return {};
}

std::string OperatorHarness::checkRows() {
    const DrawState& state = screen_->drawState();
    if (settings() || designActive() || !state.stopped || state.pendingStops != 0 ||
        !state.symbolsReady) {
        return {};
    }
    GradeInfo& level = screen_->currentLevel();
    const int digits = screen_->status().numberBase.digitCount;
    const int rows = level.base.onScreen;
    const std::vector<TavoSym*> symbols = screen_->ListSymbols(rows * digits);
    if (int(symbols.size()) < rows * digits) {
        return "[rows] the playback lists " + std::to_string(symbols.size()) +
               " symbols, expected " + std::to_string(rows * digits);
    }
    NuFileDeal& store = screen_->store();
    std::vector<std::vector<int>> shown;
    for (const SUINT& s : level.taken.items) {
        shown.push_back(screen_->controller().FramesOf(store.GetNumber(s.value).number));
    }
    for (int row = 0; row < rows; ++row) {
        if (!symbols[row * digits]->isVisible()) {
            continue;
        }
        std::vector<int> frames;
        for (int i = digits - 1; i >= 0; --i) {
            frames.push_back(symbols[row * digits + i]->player()->currentFrame());
        }
        if (std::find(shown.begin(), shown.end(), frames) == shown.end()) {
            std::string text;
            for (int f : frames) {
                text += " " + std::to_string(f);
            }
            return "[rows] row " + std::to_string(row) + " of \"" + level.base.name +
                   "\" is stopped on frames" + text + ", no winner of the level";
        }
    }
    return {};
}

std::string OperatorHarness::checkDisk() {
    TavoStatus reread;
    reread.programDir = dir_.path();
    reread.LoadStatus({});
    const bool byLevel = !settings() && !designActive();
    if (std::string diff = compareTables(winners(), tableOf(reread), byLevel); !diff.empty()) {
        return "[disk] the files on disk differ from the winners in memory: " + diff;
    }
    return {};
}

// ---------------------------------------------------------------- sequences

Outcome runSteps(const std::vector<Step>& steps) {
    static const bool trace = std::getenv("TAVO_FUZZ_TRACE") != nullptr;
    if (trace) {
        std::cerr << "sequence: " << toText(steps) << "\n";
    }
    nextDrawSeed = 1;
    OperatorHarness harness;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::string failure = harness.run(steps[i]);
        if (trace) {
            std::cerr << "step " << i << " " << toText({steps[i]}) << " -> "
                      << (failure.empty() ? "ok" : failure) << " (" << harness.summary() << ")\n";
        }
        if (!failure.empty()) {
            return {int(i), failure + "\n messages of the step:\n" + harness.lastMessages()};
        }
    }
    return {};
}

std::vector<Step> shrink(std::vector<Step> steps, const Outcome& first) {
    steps.resize(std::size_t(first.failedAt) + 1);
    // Halving blocks, then single steps; the last step (the one that failed) stays.
    for (std::size_t block = std::max<std::size_t>(1, steps.size() / 2); block >= 1; block /= 2) {
        std::size_t at = 0;
        while (at + block < steps.size()) {
            std::vector<Step> shorter = steps;
            shorter.erase(shorter.begin() + long(at), shorter.begin() + long(at + block));
            const Outcome outcome = runSteps(shorter);
            if (outcome.failedAt >= 0 && outcome.kind() == first.kind()) {
                shorter.resize(std::size_t(outcome.failedAt) + 1);
                steps = std::move(shorter);
            } else {
                at += block;
            }
        }
        if (block == 1) {
            break;
        }
    }
    return steps;
}

}  // namespace tavo::test
