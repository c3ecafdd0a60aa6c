// Saving and loading a scheme of 20 levels holding 1,000,000 winners, next to one plain
// write and one plain read of the same number of bytes. The save writes through a
// temporary file with fsync, so the plain write syncs too: the ratio shows the archive's cost.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/FileIO.h"
#include "model/TavoStatus.h"

namespace tavo {
namespace {

// Both divisions by this must come out even: 1'000'000 / 20 gives 50,000 winners per level. With 3
// levels the fixture would hold 999,999, and the total checked in BM_LoadScheme would no longer
// equal kWinners.
constexpr int kLevels = 20;
constexpr int kWinners = 1'000'000;

// Built once and shared by the four benchmarks, so that the scheme and the plain file are measured
// on the same data. It owns the temporary directory and removes it when the program ends.
struct Fixture {
    std::string dir;
    std::string scheme;
    std::string plain;
    TavoStatus status;
    std::vector<std::uint8_t> bytes;

    Fixture() {
        // mkdtemp overwrites the six X's in place, so the template must be a writable string.
        std::string templ = (std::filesystem::temp_directory_path() / "tavo-bench-XXXXXX").string();
        dir = ::mkdtemp(templ.data());
        scheme = dir + "/default.TavoScheme";
        plain = dir + "/plain.bin";
        status.programDir = dir;
        std::uint32_t next = 0;
        for (int i = 0; i < kLevels; ++i) {
            auto level = std::make_unique<GradeInfo>();
            level->base.name = "Prize " + std::to_string(i);
            level->base.quantity = kWinners / kLevels;
            level->symbol.Init(4, 8);
            for (int w = 0; w < kWinners / kLevels; ++w) {
                // The counter runs on across levels, so no winner is repeated: level 0 holds 0 to
                // 49,999, level 1 holds 50,000 to 99,999, and the last ends at 999,999.
                level->taken.Add(next++);
            }
            status.levels.push_back(std::move(level));
        }
        status.lastLevelIndex = kLevels - 1;
        // Taken only after every level is filled; its size sets the length of the plain file and
        // the byte counts of all four benchmarks.
        bytes = status.schemeBytes();
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

// Constructed on the first call, so its cost must fall outside the timed loops; each benchmark
// therefore fetches it before its loop.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// One write has to take the whole buffer; a short write counts as a failure and aborts, since a
// partial file would falsify the baseline.
void plainWrite(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) ||
        ::fsync(fd) != 0) {
        std::abort();
    }
    ::close(fd);
}

void BM_SaveScheme(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        if (!f.status.SaveScheme(f.scheme)) {
            state.SkipWithError("save failed");
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * f.bytes.size()));
}

void BM_PlainWrite(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        plainWrite(f.plain, f.bytes);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * f.bytes.size()));
}

void BM_LoadScheme(benchmark::State& state) {
    Fixture& f = fixture();
    // Saved here, untimed, so that loading also works when a filter leaves BM_SaveScheme out.
    f.status.SaveScheme(f.scheme);
    for (auto _ : state) {
        // A fresh object for each pass; its construction and destruction are part of the measured
        // time.
        TavoStatus loaded;
        loaded.programDir = f.dir;
        if (!loaded.LoadScheme(f.scheme) || loaded.TotalTaken() != kWinners) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(loaded.levels.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * f.bytes.size()));
}

void BM_PlainRead(benchmark::State& state) {
    Fixture& f = fixture();
    plainWrite(f.plain, f.bytes);
    for (auto _ : state) {
        // Allocating and zeroing the buffer is timed too, as the load also has to build its
        // storage anew.
        std::vector<std::uint8_t> buffer(f.bytes.size());
        const int fd = ::open(f.plain.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::read(fd, buffer.data(), buffer.size()) != ssize_t(buffer.size())) {
            std::abort();
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * f.bytes.size()));
}

// The fastest of several repetitions: a busy machine only ever adds time.
double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// Only aggregates are reported, and the name "min" must match the one RatioReporter::ReportRuns
// looks for, or no ratio is printed.
#define TAVO_SCHEME_BENCH(fn)           \
    BENCHMARK(fn)                       \
        ->Unit(benchmark::kMillisecond) \
        ->Repetitions(5)                \
        ->ReportAggregatesOnly(true)    \
        ->ComputeStatistics("min", fastest)
TAVO_SCHEME_BENCH(BM_SaveScheme);
TAVO_SCHEME_BENCH(BM_PlainWrite);
TAVO_SCHEME_BENCH(BM_LoadScheme);
TAVO_SCHEME_BENCH(BM_PlainRead);

// Prints the console report, then the two ratios the goal is stated in.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
                // The function name carries no repetition suffix, so it equals the plain keys used
                // in printRatios. The time is in the benchmark's own unit, which the macro sets to
                // milliseconds.
                ms_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    void printRatios() const {
        std::printf("\nscheme of %zu bytes (%d levels, %d winners)\n", fixture().bytes.size(),
                    kLevels, kWinners);
        ratio("save", "BM_SaveScheme", "plain write", "BM_PlainWrite");
        ratio("load", "BM_LoadScheme", "plain read", "BM_PlainRead");
    }

private:
    void ratio(const char* a, const char* aKey, const char* b, const char* bKey) const {
        const auto x = ms_.find(aKey);
        const auto y = ms_.find(bKey);
        // A filtered-out benchmark leaves no entry, and its ratio is then skipped. For example, a
        // 6 ms save against a 3 ms plain write prints 2.00.
        if (x != ms_.end() && y != ms_.end() && y->second > 0) {
            std::printf("%s %.2f ms, %s %.2f ms, ratio %.2f (goal: at most 3)\n", a, x->second, b,
                        y->second, x->second / y->second);
        }
    }
    std::map<std::string, double> ms_;
};

}  // namespace
}  // namespace tavo

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavo::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Has to follow the run, which fills the reporter's map.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
