// The draw screen's speed goals, measured on the platform the environment names (offscreen
// when none): start-up to visible screen with a 10,000,000-number pool; frame pacing with
// 10 rows of 12 rolling symbols over the default background at 1920 x 1080; the Space key
// to stopped symbols with 100,000 winners in the status, with the durable save of the draw
// and without any save; opening the winners list with those winners.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/CDrawScreenDlg.h"
#include "app/CWinningNumbersDlg.h"
#include "app/TavoSym.h"
#include "movie/CShockwaveFlash.h"
#include "platform/MessageService.h"

namespace {

namespace fs = std::filesystem;
using namespace tavo;

// A program directory with the default files, kept for the whole run.
class BenchDir {
public:
    explicit BenchDir(const char* tag) {
        std::random_device rd;
        path_ = fs::temp_directory_path() /
                ("tavo-bench-" + std::string(tag) + "-" + std::to_string(rd()));
        fs::create_directories(path_);
        const fs::path defaults = fs::path(TAVO_BINARY_DIR) / "defaults";
        if (fs::exists(defaults)) {
            for (const auto& e : fs::directory_iterator(defaults)) {
                fs::copy_file(e.path(), path_ / e.path().filename());
            }
        }
    }
    ~BenchDir() { fs::remove_all(path_); }
    std::string str() const { return path_.string(); }

private:
    fs::path path_;
};

// Runs the event loop for a while, sleeping while there is nothing to do. (Not exec(): a
// screen that quit has asked every later event loop to end at once.)
void runFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(5);
    QEventLoop loop;
    while (clock.elapsed() < milliseconds) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
}

template <class Pred>
bool pumpUntil(Pred pred, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Fills the store with min..max and writes the statistics and a scheme as the program would
// leave them, so the start reads them instead of scanning.
void preparePool(const std::string& dir, int min, int max,
                 const std::function<void(TavoStatus&)>& shape) {
    TavoStatus status;
    status.programDir = dir;
    status.LoadStatus({});
    NuFileDeal store(7u);
    store.SetDirectory(dir);
    store.SetStatus(&status);
    store.Open();
    store.Clear();
    store.AppendRange(min, max);
    std::uint32_t count = 0;
    std::string charSet;
    status.numberBase.digitCount = int(store.ScanNumbers(count, charSet));
    status.numberBase.numberCount = int(count);
    status.numberBase.charSet = charSet;
    status.levels[0]->base.quantity = int(count);
    if (shape) {
        shape(status);
    }
    status.SaveStatus();
}

std::unique_ptr<CDrawScreenDlg> startScreen(const std::string& dir, QSize size) {
    auto screen = std::make_unique<CDrawScreenDlg>(dir);
    screen->setScreenSize(size);
    screen->Initialize();
    pumpUntil([&] { return screen->isVisible() && screen->drawState().symbolsReady; }, 60000);
    return screen;
}

void BM_StartupToVisible(benchmark::State& state) {
    static BenchDir dir("startup");
    static bool prepared = false;
    if (!prepared) {
        preparePool(dir.str(), 1, 10'000'000, {});
        prepared = true;
    }
    MessageRecorder quiet;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto screen = startScreen(dir.str(), QSize(1920, 1080));
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        state.PauseTiming();
        state.counters["numbers"] = screen->status().numberBase.numberCount;
        screen->Quit();
        screen.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToVisible)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Times every repaint of the draw screen: the paint cost and the gap between frames.
class FrameClock : public QObject {
public:
    explicit FrameClock(QWidget* window) : window_(window) {
        clock_.start();
        window->installEventFilter(this);
    }
    std::vector<double> costs;
    std::vector<double> starts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::UpdateRequest || inside_) {
            return false;
        }
        inside_ = true;
        const double t0 = clock_.nsecsElapsed() / 1e6;
        static_cast<QObject*>(window_)->event(event);
        costs.push_back(clock_.nsecsElapsed() / 1e6 - t0);
        starts.push_back(t0);
        inside_ = false;
        return true;
    }

private:
    QWidget* window_;
    QElapsedTimer clock_;
    bool inside_ = false;
};

// Argument 0: the default background movie; 1: a picture background (DefBBBg.jpg), which
// separates the cost of the symbols from that of the background movie.
void BM_FramePacing10x12(benchmark::State& state) {
    BenchDir dir("frames");
    const bool picture = state.range(0) == 1;
    preparePool(dir.str(), 1, 1000, [picture](TavoStatus& status) {
        status.numberBase.digitCount = 12;
        auto level = std::make_unique<GradeInfo>();
        level->base.onScreen = 10;
        level->base.quantity = 10;
        level->takeStyle.stopStyle = kStopAll;
        if (picture) {
            level->background.file = "DefBBBg.jpg";
        }
        status.levels.push_back(std::move(level));
        status.lastLevelIndex = 1;
    });
    MessageRecorder quiet;
    auto screen = startScreen(dir.str(), QSize(1920, 1080));
    for (auto _ : state) {
        FrameClock frames(screen.get());
        QElapsedTimer clock;
        clock.start();
        runFor(3000);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        double gap = 0;
        for (std::size_t i = 1; i < frames.starts.size(); ++i) {
            gap = std::max(gap, frames.starts[i] - frames.starts[i - 1]);
        }
        double total = 0;
        for (double c : frames.costs) {
            total += c;
        }
        state.counters["frames_per_s"] = frames.costs.size() / 3.0;
        state.counters["paint_mean_ms"] = frames.costs.empty() ? 0 : total / frames.costs.size();
        state.counters["paint_max_ms"] =
            frames.costs.empty() ? 0 : *std::max_element(frames.costs.begin(), frames.costs.end());
        state.counters["gap_max_ms"] = gap;
    }
    screen->Quit();
}
BENCHMARK(BM_FramePacing10x12)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Argument 1: the draw is on disk (synced) before the symbols stop, as in the program;
// 0: saving disabled, the same path without the disk.
void BM_SpaceToStopped(benchmark::State& state) {
    const bool durable = state.range(0) == 1;
    BenchDir dir("space");
    preparePool(dir.str(), 1, 200'000, [](TavoStatus& status) {
        for (std::uint32_t i = 0; i < 100'000; ++i) {
            status.levels[0]->taken.Add(i * 2);
        }
    });
    MessageRecorder quiet;
    auto screen = startScreen(dir.str(), QSize(1920, 1080));
    screen->status().saveDisabled = !durable;
    std::vector<TavoSym*> symbols = screen->ListSymbols(screen->status().numberBase.digitCount);
    FrameClock frames(screen.get());
    double slowest = 0;
    double handling = 0;  // the key's own handling: the draw and its save, before any paint
    for (auto _ : state) {
        state.PauseTiming();
        QTest::keyClick(screen.get(), Qt::Key_Return);
        pumpUntil([&] { return screen->drawState().symbolsReady; }, 5000);
        runFor(50);
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(screen.get(), Qt::Key_Space);
        handling += clock.nsecsElapsed() / 1e6;
        const std::vector<int> target =
            screen->controller().FramesOf(screen->drawState().currentWinner.number);
        const int d = int(target.size());
        pumpUntil(
            [&] {
                for (int bit = 0; bit < d; ++bit) {
                    if (symbols[bit]->player()->currentFrame() != target[d - 1 - bit]) {
                        return false;
                    }
                }
                return true;
            },
            5000);
        // until the stopped symbols have been painted
        const std::size_t painted = frames.costs.size();
        pumpUntil([&] { return frames.costs.size() > painted; }, 5000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds * 1e3);
    }
    state.SetLabel(durable ? "durable save" : "no save");
    state.counters["winners"] = screen->status().TotalTaken();
    state.counters["max_ms"] = slowest;
    state.counters["key_ms"] = handling / double(state.iterations());
    if (durable) {
        // read back before Quit, which would save them all again: 1 when every draw is there
        TavoStatus reread;
        reread.programDir = dir.str();
        reread.LoadStatus({});
        state.counters["on_disk"] = reread.TotalTaken() == screen->status().TotalTaken();
    }
    screen->Quit();
}
BENCHMARK(BM_SpaceToStopped)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Opening the winners list with 100,000 winners: every number and information is read from
// the store.
void BM_WinnersListOpen(benchmark::State& state) {
    BenchDir dir("winners");
    preparePool(dir.str(), 1, 200'000, [](TavoStatus& status) {
        for (std::uint32_t i = 0; i < 100'000; ++i) {
            status.levels[0]->taken.Add(i * 2);
        }
    });
    TavoStatus status;
    status.programDir = dir.str();
    status.LoadStatus({});
    NuFileDeal store(3u);
    store.SetDirectory(dir.str());
    store.SetStatus(&status);
    store.Open();
    for (auto _ : state) {
        CWinningNumbersDlg dialog(status, store);
        benchmark::DoNotOptimize(dialog.rows().size());
    }
}
BENCHMARK(BM_WinnersListOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
