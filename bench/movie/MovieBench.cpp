// How many draw-screen frames per second the movie player sustains:
//  - 120 symbol windows of the default symbol movie at 150 x 200, rolling at staggered phases
//  - the default background movie at 1920 x 1080
// "Cached" goes through the shared frame cache as the widgets do; "Uncached" renders every
// instance itself. The fps counter is frames of the whole scene per second of CPU time.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <vector>

#include "movie/MovieCache.h"
#include "movie/player/MoviePlayer.h"
#include "movie/render/FrameCache.h"
#include "movie/render/Renderer.h"

using namespace tavo::movie;

namespace {

std::shared_ptr<const swf::Movie> defaultMovie(const char* name) {
    return loadMovieFile(QString(TAVO_BINARY_DIR "/defaults/") + name);
}

struct Scene {
    std::vector<std::unique_ptr<MoviePlayer>> players;
    QSize size;
};

Scene symbols(const std::shared_ptr<const swf::Movie>& movie) {
    Scene s{{}, QSize(150, 200)};
    for (int i = 0; i < 120; ++i) {
        auto p = std::make_unique<MoviePlayer>(movie);
        p->rewind();
        for (int k = 0; k < i % 7; ++k) {
            p->tick();  // windows start rolling at different moments
        }
        s.players.push_back(std::move(p));
    }
    return s;
}

// The widgets render on the global thread pool, where Qt's raster engine does not split a
// fill across further threads; the benchmark draws there too, so it measures what they cost.
template <class Fn>
void onRenderThread(Fn&& fn) {
    QThreadPool::globalInstance()->start(std::function<void()>(fn));
    QThreadPool::globalInstance()->waitForDone();
}

void runScene(benchmark::State& state, Scene& scene, bool cached) {
    FrameCache cache;
    RenderOptions options;
    options.size = scene.size;
    for (auto _ : state) {
        onRenderThread([&] {
            for (auto& p : scene.players) {
                p->tick();
                if (cached) {
                    benchmark::DoNotOptimize(cache.image(p->displayList(), options));
                } else {
                    benchmark::DoNotOptimize(renderDisplayList(p->displayList(), options));
                }
            }
        });
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["renders/frame"] =
        double(cache.renders()) / double(std::max<int64_t>(1, state.iterations()));
}

void SymbolsRolling(benchmark::State& state) {
    auto movie = defaultMovie("defsym.swf");
    if (!movie) {
        state.SkipWithError("defsym.swf not built");
        return;
    }
    Scene scene = symbols(movie);
    runScene(state, scene, state.range(0) != 0);
}

void Background1080(benchmark::State& state) {
    auto movie = defaultMovie("DefBg.swf");
    if (!movie) {
        state.SkipWithError("DefBg.swf not built");
        return;
    }
    Scene scene{{}, QSize(1920, 1080)};
    scene.players.push_back(std::make_unique<MoviePlayer>(movie));
    scene.players.back()->play();
    runScene(state, scene, state.range(0) != 0);
}

// One second of the draw screen at 60 Hz: 120 rolling symbols at the symbol movie's rate,
// the background at its own, every window repainted from the shared cache each refresh.
// core_share is the CPU time that second costs (1.0 = one whole core).
void DrawScreenSecond(benchmark::State& state) {
    auto sym = defaultMovie("defsym.swf");
    auto bg = defaultMovie("DefBg.swf");
    if (!sym || !bg) {
        state.SkipWithError("default movies not built");
        return;
    }
    Scene symbolScene = symbols(sym);
    MoviePlayer background(bg);
    background.play();
    FrameCache cache;
    RenderOptions symbolOptions, bgOptions;
    symbolOptions.size = symbolScene.size;
    bgOptions.size = QSize(1920, 1080);
    auto simulateSecond = [&] {
        double symbolDue = 0, bgDue = 0;
        for (int refresh = 0; refresh < 60; ++refresh) {
            double now = refresh / 60.0;
            bool symbolTick = now >= symbolDue, bgTick = now >= bgDue;
            if (symbolTick) {
                symbolDue += 1.0 / sym->frameRate;
            }
            if (bgTick) {
                bgDue += 1.0 / bg->frameRate;
                background.tick();
            }
            benchmark::DoNotOptimize(cache.image(background.displayList(), bgOptions));
            for (auto& p : symbolScene.players) {
                if (symbolTick) {
                    p->tick();
                }
                benchmark::DoNotOptimize(cache.image(p->displayList(), symbolOptions));
            }
        }
    };
    for (auto _ : state) {
        onRenderThread(simulateSecond);
    }
    state.counters["core_share"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(DrawScreenSecond)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SymbolsRolling)
    ->ArgName("cached")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(Background1080)
    ->ArgName("cached")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
