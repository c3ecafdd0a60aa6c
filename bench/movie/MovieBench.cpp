// How many draw-screen frames per second the movie player sustains:
//  - 120 symbol windows of the default symbol movie at 150 x 200, rolling at staggered phases
//  - the default background movie at 1920 x 1080
// "Cached" goes through the shared frame cache as the widgets do; "Uncached" renders every
// instance itself. The fps counter is frames of the whole scene per second of CPU time.
//  - Effects1080: one full-HD frame of a busy stage drawn plain, under a mask, and with
//    blur and glow on the whole stage, each rendered afresh, to compare what masks and
//    filters cost.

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
#include "movie/swf/SwfParser.h"
#include "swf/SwfWriter.h"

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

// A full-HD stage: a gradient backdrop and forty stars, placed directly (plain), under a
// circular mask, or inside a sprite carrying a blur and a glow.
enum class Effect { Plain = 0, Masked = 1, Filtered = 2 };

std::vector<uint8_t> filteredPlacement(uint16_t depth, uint16_t sprite) {
    std::vector<uint8_t> b{
        0x02, 0x01, uint8_t(depth), uint8_t(depth >> 8), uint8_t(sprite), uint8_t(sprite >> 8), 2};
    auto fixed = [&](double v) {
        auto n = uint32_t(int32_t(v * 65536));
        for (int i = 0; i < 4; ++i) {
            b.push_back(uint8_t(n >> (8 * i)));
        }
    };
    b.push_back(1);  // blur 4 x 4, two passes
    fixed(4), fixed(4);
    b.push_back(2 << 3);
    b.insert(b.end(), {2, 255, 200, 0, 255});  // glow 8 x 8, strength 1, composited, one pass
    fixed(8), fixed(8);
    b.insert(b.end(), {0x00, 0x01, 0x20 | 1});
    return b;
}

std::shared_ptr<const swf::Movie> effectMovie(Effect effect) {
    namespace w = tavo::swf;
    w::Movie m(1920, 1080, 24);
    w::Shape back;
    back.add(w::Path().rect(0, 0, 1920, 1080),
             back.addFill(w::FillStyle::radial(960, 540, 1100, 1100,
                                               {{0, {30, 60, 160, 255}}, {255, {5, 5, 20, 255}}})));
    w::Shape stars;
    for (int i = 0; i < 40; ++i) {
        w::Rgba colour{uint8_t(60 + i * 5), uint8_t(255 - i * 4), uint8_t(120 + i * 3), 255};
        stars.add(w::Path().star(100 + (i % 10) * 190, 150 + (i / 10) * 250, 90, 40, 5),
                  stars.addFill(w::FillStyle::solid(colour)));
    }
    uint16_t backId = m.defineShape(back), starsId = m.defineShape(stars);
    w::Timeline scene;
    scene.place(1, backId);
    scene.place(2, starsId);
    if (effect == Effect::Filtered) {
        m.tag(70, filteredPlacement(1, m.defineSprite(scene)));
    } else {
        if (effect == Effect::Masked) {
            w::Shape circle;
            circle.add(w::Path().circle(960, 540, 500),
                       circle.addFill(w::FillStyle::solid({0, 0, 0, 255})));
            w::Place mask;
            mask.clipDepth = 3;
            m.place(1, m.defineShape(circle), mask);
        }
        m.place(2, backId);
        m.place(3, starsId);
    }
    m.showFrame();
    return swf::parseMovie(m.encode());
}

void Effects1080(benchmark::State& state) {
    auto movie = effectMovie(Effect(state.range(0)));
    MoviePlayer player(movie);
    RenderOptions options;
    options.size = QSize(1920, 1080);
    DisplayList list = player.displayList();
    for (auto _ : state) {
        onRenderThread([&] { benchmark::DoNotOptimize(renderDisplayList(list, options)); });
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(Effects1080)
    ->ArgName("plain0_masked1_filtered2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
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
