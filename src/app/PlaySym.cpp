/*
 * Runs the symbol windows from a queue of posted messages. event() appends each message,
 * runQueue() takes them in order and handle() carries them out, but a message that needs unparsed
 * movies stays at the front while a worker parses them, after which parsingDone() runs the queue
 * again. The windows stand in one flat list, row after row, so row r and digit b have index r *
 * digits + b. The list can be longer or shorter than the current level needs, so placing, rolling,
 * stopping and hiding check their indices against its size.
 */
#include "app/PlaySym.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "app/AutoLayout.h"
#include "app/MovieQuery.h"
#include "app/SymbolChecks.h"
#include "app/TavoSym.h"
#include "model/Paths.h"
#include "model/TavoStatus.h"
#include "movie/MovieCache.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"

namespace tavo {

namespace {

// Shown once the message being handled is done: a modal box inside a handler would run the
// message queue again from its own event loop.
void showLater(QObject* context, const char* text) {
    // The zero timer fires from the event loop after the current handler has returned; it is
    // dropped if the context object is destroyed first.
    QTimer::singleShot(0, context, [text] { showMessage(text); });
}

}  // namespace

PlaySym::PlaySym(QWidget* owner) : QObject(nullptr), owner_(owner) {}

PlaySym::~PlaySym() {
    shutdown();
}

// Needs a status with a current level; handle(), build() and unparsedFor() check for both before
// anything here is reached.
GradeInfo& PlaySym::level() const {
    return status_->currentLevel();
}
int PlaySym::rows() const {
    return std::max(1, level().base.onScreen);
}
int PlaySym::digits() const {
    return std::max(0, status_->numberBase.digitCount);
}

// The default movie's path is returned without checking that it exists, so callers get a path in
// either case.
std::string PlaySym::existingOrDefault(const std::string& path) const {
    std::string resolved = ResolveExistingPath(path);
    if (FileExists(resolved)) {
        return resolved;
    }
    return ResolveFilePath(status_->programDir, kDefaultSymbolFile);
}

std::string PlaySym::movieFor(int bit) const {
    return existingOrDefault(level().symbol.GetSymbolFile(bit, status_->programDir));
}

bool PlaySym::event(QEvent* e) {
    const int code = TavoEvent::codeOf(e);
    // Code 0 marks an event that is not one of our messages, which QObject must still process.
    if (code == 0) {
        return QObject::event(e);
    }
    const auto* m = static_cast<const TavoEvent*>(e);
    queue_.push_back(m->message());
    // While the worker is busy the message only joins the queue; parsingDone() picks it up later,
    // which keeps the posting order.
    if (!parsingActive_) {
        runQueue();
    }
    return true;
}

void PlaySym::runQueue() {
    while (!queue_.empty() && !parsingActive_) {
        const Message m = queue_.front();
        // The status has to be taken before the message is handled, because unparsedFor() needs it
        // to find the files of the first build.
        if (const auto* build = m.as<SymbolBuild>()) {
            status_ = build->status;
        }
        std::set<std::string> files = unparsedFor(m);
        // The message is not popped here. When the worker is done it is examined again, finds its
        // files in parsed_ and goes through.
        if (!files.empty()) {
            startParsing(std::move(files));
            return;
        }
        // Popped before it is handled, so a handler that lets the queue run again from a nested
        // event loop cannot process the same message twice.
        queue_.pop_front();
        handle(m);
    }
}

std::set<std::string> PlaySym::unparsedFor(const Message& m) const {
    std::set<std::string> files;
    if (gone_ || !status_ || !status_->hasCurrentLevel()) {
        return files;
    }
    // An automatic layout reads its design size from the level's base movie, which may differ from
    // the movies of the single digits, so that file must be parsed as well.
    const bool layoutNeedsSize = level().symbol.layoutValid == 0;
    auto add = [&](const std::string& path) {
        if (!parsed_.count(path)) {
            files.insert(path);
        }
    };
    switch (m.code) {
        case TM_BUILD_SYMBOLS:
        case TM_RELOAD_MOVIES:
            for (int b = 0; b < digits(); ++b) {
                add(movieFor(b));
            }
            if (layoutNeedsSize) {
                add(ResolveFilePath(status_->programDir, level().symbol.file));
            }
            break;
        case TM_SET_COUNT:
            // Only new windows load a movie; a smaller or equal count just hides windows and need
            // not wait.
            if (m.wParam > int(symbols_.size())) {
                add(existingOrDefault(MakeFullPath(status_->programDir, level().symbol.file)));
            }
            break;
        case TM_PLACE_SYMBOLS:
            if (layoutNeedsSize) {
                add(ResolveFilePath(status_->programDir, level().symbol.file));
            }
            break;
        default:
            break;
    }
    return files;
}

void PlaySym::startParsing(std::set<std::string> files) {
    parsingActive_ = true;
    parsingFiles_ = files;
    // The worker gets its own copy of the file names and leaves the members alone. Completion is
    // posted back to this object's thread. The future from std::async blocks in its destructor, so
    // this object cannot vanish under a running worker.
    parsing_ = std::async(std::launch::async, [this, files = std::move(files)] {
        for (const std::string& f : files) {
            movie::loadMovieFile(QString::fromLocal8Bit(f));
        }
        QMetaObject::invokeMethod(
            this, [this] { parsingDone(); }, Qt::QueuedConnection);
    });
}

void PlaySym::parsingDone() {
    if (!parsingActive_) {
        return;  // drain() has finished it already
    }
    parsing_.wait();
    parsingActive_ = false;
    // Files that failed to load are entered too; otherwise their message would be sent to the
    // worker again and again.
    parsed_.insert(parsingFiles_.begin(), parsingFiles_.end());
    parsingFiles_.clear();
    runQueue();
}

void PlaySym::drain() {
    // Finishing one parse runs the queue, which may start another for a later message, hence the
    // loop. The completion call still posted by the worker then finds nothing active and returns.
    while (parsingActive_) {
        parsingDone();
    }
}

void PlaySym::handle(const Message& m) {
    // After the shutdown, messages are still taken off the queue but have no effect.
    if (gone_) {
        return;
    }
    if (m.code == TM_BUILD_SYMBOLS) {
        build();
        return;
    }
    if (!status_ || !status_->hasCurrentLevel()) {
        return;
    }
    switch (m.code) {
        case TM_SHUTDOWN:
            shutdown();
            break;
        case TM_SET_ALL_FRAMES:
            setAllFrames(m.wParam);
            break;
        case TM_STOP_SYMBOL:
            if (const auto* stop = m.as<SymbolStop>()) {
                stopSymbol(stop->row, stop->bit, stop->frame);
            }
            break;
        case TM_HIDE_ROW:
            hideRow(m.wParam);
            break;
        case TM_ROLL:
            roll(m.wParam, m.lParam == 1);
            break;
        case TM_SET_COUNT:
            setCount(m.wParam);
            break;
        case TM_PLACE_SYMBOLS:
            place();
            break;
        case TM_RELOAD_MOVIES:
            reloadMovies();
            break;
        case TM_LIST_SYMBOLS:
            if (const auto* list = m.as<SymbolList>()) {
                listSymbols(list->out, list->count);
            }
            break;
        default:
            break;
    }
}

TavoSym* PlaySym::createSymbol() {
    auto* sym = new TavoSym(owner_);
    // The window stays at zero size until build() or place() gives it its rectangle.
    sym->setGeometry(0, 0, 0, 0);
    sym->show();
    sym->raise();
    symbols_.push_back(sym);
    return sym;
}

void PlaySym::build() {
    if (!status_ || !status_->hasCurrentLevel()) {
        return;
    }
    const int n = rows();
    const int d = digits();
    // The loop further down indexes from 0, so a build expects symbols_ to be empty. With 3 rows
    // of 4 digits, row 2, digit 1 is window 9.
    for (int i = 0; i < n * d; ++i) {
        createSymbol();
    }
    if (level().symbol.layoutValid == 0) {
        autoLayout();
    } else if (!LayoutUsable(level().symbol, n, d)) {
        // Ending here would end every start the same way, before the settings where the
        // cause can be mended are reachable.
        showLater(owner_, kFallbackLayoutMessage);
        autoLayout();
    }
    if (!LayoutUsable(level().symbol, n, d)) {
        showLater(owner_, kNoLayoutMessage);
    }
    for (int r = 0; r < n; ++r) {
        for (int b = 0; b < d; ++b) {
            RECT rect = level().symbol.GetBitRect(r, b);
            TavoSym* sym = symbols_[r * d + b];
            sym->Load(QString::fromLocal8Bit(movieFor(b)));
            sym->setGeometry(rect.left, rect.top, rect.width(), rect.height());
        }
    }
    const int q = level().base.quantity;
    const int t = level().taken.Valid();
    // Fewer winners are left than rows, so the rows in use are centred and the others hidden. With
    // n = 10, q = 25 and t = 22, r is 3 and firstSlot (10 - 3) / 2 = 3: rows 0 to 2 and 6 to 9 are
    // hidden, rows 3 to 5 stay.
    if (status_->lastLevelIndex > 1 && status_->currentLevelIndex != 0 && q - t < n) {
        const int r = q - t;
        status_->firstSlot = (n - r) / 2;
        for (int row = 0; row < status_->firstSlot; ++row) {
            hideRow(row);
        }
        for (int row = status_->firstSlot + r; row < n; ++row) {
            hideRow(row);
        }
    }
    postMessage(owner_, UM_RAISE_WINDOWS, 0, 0);
    // Posted last, once the windows are loaded and placed. The first parameter is 0 after a build
    // and 1 after place().
    postMessage(owner_, UM_SYMBOLS_READY, 0, 0);
}

// Writes the computed rectangles into the level record itself and marks them valid, so later
// placements of this level reuse them. If the design size cannot be read, the layout is computed
// with 0 x 0.
void PlaySym::autoLayout() {
    const int n = rows();
    const int d = digits();
    MovieSize size;
    const std::string file = ResolveFilePath(status_->programDir, level().symbol.file);
    if (auto read = ReadSymbolSize(file)) {
        size = *read;
    } else {
        showMessage(kIncompatibleSymbolMessage);
    }
    std::vector<SymbolBox> boxes =
        AutoLayout(screen_.width(), screen_.height(), n, d, size.cx, size.cy);
    LotterySym& symbol = level().symbol;
    // The table must have the right dimensions before the rectangles are set; one that already
    // fits is kept.
    if (symbol.RowCount() != n || symbol.BitCount() != d) {
        symbol.Init(n, d);
    }
    for (int r = 0; r < n; ++r) {
        for (int b = 0; b < d; ++b) {
            const SymbolBox& box = boxes[r * d + b];
            symbol.SetBitRect(r, b, RECT{box.left, box.top, box.right, box.bottom});
        }
    }
    symbol.layoutValid = 1;
}

// Windows are never destroyed here: going from 12 to 8 hides 8 to 11, and a later 20 creates only
// 12 to 19. New ones load the level's base movie; the movies of the single digits come with
// reloadMovies(), position and size with place().
void PlaySym::setCount(int count) {
    requestedCount_ = count;
    const int have = int(symbols_.size());
    if (count > have) {
        const QString file = QString::fromLocal8Bit(
            existingOrDefault(MakeFullPath(status_->programDir, level().symbol.file)));
        TavoSym* last = nullptr;
        for (int i = have; i < count; ++i) {
            last = createSymbol();
            last->Load(file);
        }
        postMessage(owner_, UM_RAISE_WINDOWS);
    } else {
        for (int i = count; i < have; ++i) {
            symbols_[i]->hide();
        }
    }
}

void PlaySym::place() {
    if (level().symbol.layoutValid == 0) {
        autoLayout();
    }
    const int n = rows();
    const int d = digits();
    for (int r = 0; r < n; ++r) {
        for (int b = 0; b < d; ++b) {
            const int i = r * d + b;
            if (i >= int(symbols_.size())) {
                continue;
            }
            RECT rect = level().symbol.GetBitRect(r, b);
            symbols_[i]->setGeometry(rect.left, rect.top, rect.width(), rect.height());
            // Brings back windows that hideRow() or a smaller count had hidden.
            symbols_[i]->show();
        }
    }
    postMessage(owner_, UM_SYMBOLS_READY, 1, 0);
}

void PlaySym::reloadMovies() {
    const int n = rows();
    const int d = digits();
    for (int r = 0; r < n; ++r) {
        for (int b = 0; b < d; ++b) {
            const int i = r * d + b;
            if (i < int(symbols_.size())) {
                symbols_[i]->Load(QString::fromLocal8Bit(movieFor(b)));
            }
        }
    }
}

void PlaySym::hideRow(int row) {
    if (row < 0) {
        return;
    }
    const int d = digits();
    for (int b = 0; b < d; ++b) {
        const int i = row * d + b;
        if (i < int(symbols_.size())) {
            symbols_[i]->ShowFrame(1);
            symbols_[i]->hide();
        }
    }
}

// Without all, index is a position in the window list, not a row. With all, windows beyond the
// current level's rows and digits are left alone.
void PlaySym::roll(int index, bool all) {
    if (!all) {
        if (index >= 0 && index < int(symbols_.size())) {
            symbols_[index]->Rewind();
        }
        return;
    }
    const int count = std::min(rows() * digits(), int(symbols_.size()));
    for (int i = 0; i < count; ++i) {
        symbols_[i]->Rewind();
    }
}

void PlaySym::setAllFrames(int frame) {
    const int count = std::min(rows() * digits(), int(symbols_.size()));
    for (int i = 0; i < count; ++i) {
        symbols_[i]->ShowFrame(frame);
    }
}

// bit must be below digits(): the check covers only the whole list, so a larger value would reach
// into the next row.
void PlaySym::stopSymbol(int row, int bit, int frame) {
    const int i = row * digits() + bit;
    if (i >= 0 && i < int(symbols_.size())) {
        symbols_[i]->ShowFrame(frame);
    }
}

// Appends to the caller's vector, which must stay alive until the posted message has been handled.
void PlaySym::listSymbols(std::vector<TavoSym*>* out, int n) {
    if (!out) {
        return;
    }
    for (int i = 0; i < std::min(n, int(symbols_.size())); ++i) {
        out->push_back(symbols_[i]);
    }
}

// Runs for the shutdown message and again from the destructor; the cleared list makes the second
// run harmless. It must come before the owner is destroyed, since the owner, as parent, would
// delete the same windows.
void PlaySym::shutdown() {
    for (TavoSym* sym : symbols_) {
        delete sym;
    }
    symbols_.clear();
    gone_ = true;
}

}  // namespace tavo
