// Opening the numbers page and repainting its list at evenly spaced positions from the top to
// the bottom of a pool of 10,000,000 numbers (TAVO_BENCH_NUMBERS changes the size). Goals: open
// under 100 ms, every repaint under 16 ms; the counters report the slowest repaint.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "pool/NuFileDeal.h"
#include "settings/CNumbersPage.h"

namespace {

// Fills one large store with consecutive numbers and lets both benchmarks open their pages on it,
// so the filling is paid once and outside the timed loops. Opening is timed by the library over a
// page's whole life, while scrolling uses its own timer around each repaint. main must create the
// QApplication first, since both benchmarks create widgets.
struct Pool {
    QTemporaryDir dir;
    tavo::TavoStatus status;
    tavo::NuFileDeal store{1u};

    explicit Pool(std::int32_t count) {
        status.programDir = dir.path().toStdString();
        status.LoadStatus();
        store.SetDirectory(status.programDir);
        store.SetStatus(&status);
        store.Open();
        store.Clear();
        // The default count of 10000000 gives 1000000000 to 1009999999, so every number has ten
        // digits.
        store.AppendRange(1000000000, 1000000000 + count - 1);
        status.numberBase.numberCount = static_cast<int>(store.GetCount());
    }
};

std::int32_t poolSize() {
    const char* size = std::getenv("TAVO_BENCH_NUMBERS");
    return size ? std::atoi(size) : 10000000;
}

Pool& pool() {
    // Built on the first call, then kept until the program exits, when its temporary directory
    // goes too.
    static Pool instance(poolSize());
    return instance;
}

void BM_OpenNumbersPage(benchmark::State& state) {
    Pool& p = pool();
    for (auto _ : state) {
        // The page is destroyed at the end of each pass, so closing it counts in the time as well.
        tavo::CNumbersPage page(p.status, p.store, nullptr);
        page.resize(440, 470);
        page.show();
        QApplication::processEvents();  // exposes the window and paints it once
        benchmark::DoNotOptimize(page.list());
    }
    state.counters["numbers"] = p.store.GetCount();
}
BENCHMARK(BM_OpenNumbersPage)->Unit(benchmark::kMillisecond);

void BM_ScrollTopToBottom(benchmark::State& state) {
    Pool& p = pool();
    tavo::CNumbersPage page(p.status, p.store, nullptr);
    page.resize(440, 470);
    page.show();
    QApplication::processEvents();
    QScrollBar* bar = page.list()->verticalScrollBar();
    const int steps = static_cast<int>(state.range(0));
    double slowest = 0;
    double total = 0;
    long repaints = 0;
    for (auto _ : state) {
        // Both ends are included: 2000 steps give 2001 repaints.
        for (int i = 0; i <= steps; ++i) {
            // Widened because the product can pass 32 bits: a maximum of 10000000 times 2000 is
            // 20000000000. With that maximum, i = 1000 lands on 5000000.
            bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * i / steps));
            QElapsedTimer timer;
            timer.start();
            // repaint() paints before it returns, where update() would only queue the work; moving
            // the bar happens before the timer starts and is not counted.
            page.list()->viewport()->repaint();
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            slowest = std::max(slowest, ms);
            total += ms;
            ++repaints;
        }
    }
    state.counters["slowest_repaint_ms"] = slowest;
    state.counters["mean_repaint_ms"] = total / static_cast<double>(repaints);
}
BENCHMARK(BM_ScrollTopToBottom)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // A platform chosen in the environment wins; the default must be in place before QApplication
    // is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
