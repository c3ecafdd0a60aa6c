// The number store at 10,000,000 numbers with information, each operation next to the
// baseline it is judged against, measured in the same run:
//   ImportTextFile        vs  cp of the imported file (x_cp), and cp plus flushing the
//                             copy to disk (x_cp_sync), as the import flushes its files
//   RebuildIndex          vs  one sequential read of data.dat, both from the page cache
//                             (cold:0) and from the disk (cold:1, needs root)
//   ScanNumbers           vs  the same reads
//   GetNumber             (two reads whatever the pool size)
//   DrawNumber            with 99.99% of the pool taken
// Every benchmark reports peak_growth_MiB, the growth of the resident set's peak during
// the operation. The fixtures are generated in a temporary directory (about 1 GB) and
// removed at the end. TAVO_BENCH_NUMBERS overrides the pool size.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "pool/NuFileDeal.h"

namespace {

std::uint32_t poolSize() {
    const char* env = std::getenv("TAVO_BENCH_NUMBERS");
    return env != nullptr ? static_cast<std::uint32_t>(std::strtoul(env, nullptr, 10)) : 10000000;
}

struct Fixture {
    std::string dir;
    std::string textFile;
    double cpSeconds = 0;
    double cpSyncSeconds = 0;
    double readSeconds = 0;
    double coldReadSeconds = 0;

    Fixture() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavo-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        textFile = dir + "/numbers.txt";
        // "00000001,Guest 00000001 of table 1": a number and information on every line.
        std::FILE* f = std::fopen(textFile.c_str(), "wb");
        std::vector<char> buffer(1 << 20);
        std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
        for (std::uint32_t k = 1; k <= poolSize(); ++k) {
            std::fprintf(f, "%08u,Guest %08u of table %u\n", k, k, k % 500);
        }
        std::fclose(f);
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Peak resident set since the last reset, in KiB; resetting makes the peak the current size.
long peakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}
long currentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}
void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

class PeakGrowth {
public:
    PeakGrowth() {
        resetPeak();
        start_ = currentKiB();
    }
    void report(benchmark::State& state) {
        state.counters["peak_growth_MiB"] = double(peakKiB() - start_) / 1024.0;
    }

private:
    long start_;
};

// Empties the page cache (needs root), so that a run reads from the disk; false when not
// allowed, and the cold benchmarks are then skipped.
bool dropCaches() {
    ::sync();
    std::ofstream drop("/proc/sys/vm/drop_caches");
    drop << "3";
    drop.flush();
    return drop.good();
}

double seconds(benchmark::State& state, const std::function<void()>& run, bool cold = false) {
    double total = 0;
    for (auto _ : state) {
        if (cold && !dropCaches()) {
            state.SkipWithError("cannot drop the page cache (not root)");
            break;
        }
        auto t0 = std::chrono::steady_clock::now();
        run();
        auto t1 = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    return state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
}

void BM_Baseline_CpTextFile(benchmark::State& state) {
    Fixture& f = fixture();
    std::string copy = f.dir + "/copy.txt";
    PeakGrowth peak;
    f.cpSeconds = seconds(state, [&] {
        std::string command = "cp '" + f.textFile + "' '" + copy + "'";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp failed");
        }
    });
    peak.report(state);
    std::filesystem::remove(copy);
}

// cp followed by flushing the copy to disk, as the import flushes data.dat and index.dat.
void BM_Baseline_CpTextFileAndSync(benchmark::State& state) {
    Fixture& f = fixture();
    std::string copy = f.dir + "/copy.txt";
    f.cpSyncSeconds = seconds(state, [&] {
        std::string command = "cp '" + f.textFile + "' '" + copy + "' && sync '" + copy + "'";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp failed");
        }
    });
    std::filesystem::remove(copy);
}

class StoreBench {
public:
    StoreBench() : store_(1) {
        store_.SetDirectory(fixture().dir);
        store_.Open();
    }
    tavo::NuFileDeal& store() { return store_; }

private:
    tavo::MessageRecorder silent_;
    tavo::NuFileDeal store_;
};

StoreBench& bench() {
    static StoreBench b;
    return b;
}

void BM_ImportTextFile(benchmark::State& state) {
    Fixture& f = fixture();
    tavo::NuFileDeal& store = bench().store();
    PeakGrowth peak;
    double s = seconds(state, [&] {
        store.Clear();
        tavo::ImportResult r = store.ImportTextFile(f.textFile, ",");
        if (r.imported != poolSize()) {
            state.SkipWithError("import incomplete");
        }
    });
    peak.report(state);
    state.counters["x_cp"] = s / f.cpSeconds;
    state.counters["x_cp_sync"] = s / f.cpSyncSeconds;
}

// state.range(0): 1 reads from the disk (page cache dropped first), 0 from the cache.
void BM_Baseline_SequentialReadOfData(benchmark::State& state) {
    Fixture& f = fixture();
    const bool cold = state.range(0) != 0;
    PeakGrowth peak;
    (cold ? f.coldReadSeconds : f.readSeconds) = seconds(
        state,
        [&] {
            int fd = ::open((f.dir + "/data.dat").c_str(), O_RDONLY);
            std::vector<char> block(2097152);
            std::uint64_t sum = 0;
            for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) {
                sum += static_cast<unsigned char>(block[static_cast<std::size_t>(n) - 1]);
            }
            ::close(fd);
            benchmark::DoNotOptimize(sum);
        },
        cold);
    peak.report(state);
}

double readBaseline(bool cold) {
    return cold ? fixture().coldReadSeconds : fixture().readSeconds;
}

void BM_RebuildIndex(benchmark::State& state) {
    tavo::NuFileDeal& store = bench().store();
    const bool cold = state.range(0) != 0;
    PeakGrowth peak;
    double s = seconds(
        state, [&] { store.RebuildIndex(); }, cold);
    peak.report(state);
    state.counters["x_read"] = s / readBaseline(cold);
}

void BM_ScanNumbers(benchmark::State& state) {
    tavo::NuFileDeal& store = bench().store();
    const bool cold = state.range(0) != 0;
    PeakGrowth peak;
    double s = seconds(
        state,
        [&] {
            std::uint32_t count = 0;
            std::string charSet;
            benchmark::DoNotOptimize(store.ScanNumbers(count, charSet));
        },
        cold);
    peak.report(state);
    state.counters["x_read"] = s / readBaseline(cold);
}

void BM_GetNumber(benchmark::State& state) {
    tavo::NuFileDeal& store = bench().store();
    std::uint32_t n = store.GetCount();
    std::uint64_t x = 88172645463325252ull;
    PeakGrowth peak;
    for (auto _ : state) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        benchmark::DoNotOptimize(store.GetNumber(static_cast<std::uint32_t>(x % n)));
    }
    peak.report(state);
}

// 99.99% of the pool taken, spread over two levels; the bitmap is built by the first draw
// (reported separately), then every draw finds one of the few untaken numbers.
void BM_DrawNumber_9999PercentTaken(benchmark::State& state) {
    tavo::NuFileDeal& store = bench().store();
    std::uint32_t n = store.GetCount();
    tavo::TavoStatus status;
    for (int i = 0; i < 3; ++i) {
        status.levels.push_back(std::make_unique<tavo::GradeInfo>());
    }
    status.lastLevelIndex = 2;
    std::uint32_t open = std::max<std::uint32_t>(n / 10000, 1);
    for (std::uint32_t k = 0; k < n; ++k) {
        if (k % (n / open) != 7) {
            status.levels[1 + k % 2]->taken.Add(k);
        }
    }
    store.SetStatus(&status);
    PeakGrowth peak;
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(store.DrawNumber());
    double firstDraw = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double worst = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        tavo::NuRecord r = store.DrawNumber();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
        worst = std::max(worst, s);
        if (r.index < 0) {
            state.SkipWithError("no number drawn");
        }
        benchmark::DoNotOptimize(r);
    }
    peak.report(state);
    state.counters["first_draw_ms"] = firstDraw * 1000;
    state.counters["worst_draw_ms"] = worst * 1000;
    state.counters["untaken"] = n - status.TotalTaken();
    store.SetStatus(nullptr);
}

}  // namespace

void timed(benchmark::internal::Benchmark* b) {
    b->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}
void timedWarmAndCold(benchmark::internal::Benchmark* b) {
    timed(b);
    b->ArgName("cold")->Arg(0)->Arg(1);
}

BENCHMARK(BM_Baseline_CpTextFile)->Apply(timed);
BENCHMARK(BM_Baseline_CpTextFileAndSync)->Apply(timed);
BENCHMARK(BM_ImportTextFile)->Apply(timed);
BENCHMARK(BM_Baseline_SequentialReadOfData)->Apply(timedWarmAndCold);
BENCHMARK(BM_RebuildIndex)->Apply(timedWarmAndCold);
BENCHMARK(BM_ScanNumbers)->Apply(timedWarmAndCold);
BENCHMARK(BM_GetNumber)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawNumber_9999PercentTaken)->Iterations(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
