// The bulletin board's costs with the default pictures on a 1920 x 1080 screen (offscreen):
// a repaint while scrolling (every 100 ms), a rebuild (shape traced, background rendered),
// the outline trace alone, and a full-screen stretched background.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>

#include "model/GradeInfo.h"
#include "model/TavoStatus.h"
#include "pool/NuFileDeal.h"
#include "present/BulletinBoard.h"
#include "present/PictureFile.h"
#include "present/ShapeOutline.h"

namespace {

// Prepares everything a measurement needs before its timed loop starts, so setup stays out of the
// figures. The board benchmarks each build a fresh BoardFixture and drive the widget, while the
// other two work on PictureFile and an image directly, without a board. main has to describe the
// screen and create the QApplication before running them, because widgets cannot exist without it.
const std::string kDefaults = TAVO_DEFAULTS_DIR;

// Members are destroyed in reverse order, so the board goes first, while the screen, store, status
// and level it was handed still exist.
struct BoardFixture {
    QTemporaryDir dir;
    tavo::NuFileDeal store{3u};
    tavo::TavoStatus status;
    tavo::GradeInfo level;
    QWidget screen;
    std::unique_ptr<tavo::BulletinBoard> board;

    BoardFixture() {
        store.SetDirectory(dir.path().toStdString());
        store.Open();
        status.numberBase.digitCount = 3;
        screen.setGeometry(0, 0, 1920, 1080);
        level.notify.shapeFile = kDefaults + "/DefBBSkin.bmp";
        level.notify.bgFile = kDefaults + "/DefBBBg.jpg";
        level.notify.showMode = 1;
        level.notify.perLine = 3;
        level.notify.showInfo = 1;
        for (std::uint32_t i = 0; i < 60; ++i) {
            level.taken.Add(i);
        }
        board = std::make_unique<tavo::BulletinBoard>(&screen, store);
        board->SetStatus(&status);
        board->SetAnimated(false);
        board->SetLevel(&level);
        board->show();
        board->RestartScroll();
    }
};

void BoardRepaint(benchmark::State& state) {
    BoardFixture f;
    // Allocated once at the board's own size, so the timing covers painting and not image
    // creation.
    QImage target(f.board->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        f.board->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BoardRepaint)->Unit(benchmark::kMillisecond);

void BoardRebuild(benchmark::State& state) {
    BoardFixture f;
    for (auto _ : state) {
        f.board->Rebuild();
    }
}
BENCHMARK(BoardRebuild)->Unit(benchmark::kMillisecond);

void TraceDefaultShape(benchmark::State& state) {
    tavo::PictureFile skin;
    skin.Load(kDefaults + "/DefBBSkin.bmp");
    QImage scratch(1080, 810, QImage::Format_RGB32);
    QPainter p(&scratch);
    skin.Draw(p, 0, 0, 1080, 810, tavo::kStretch, Qt::black);
    // Ending the painter finishes the drawing before the pixels are read directly below.
    p.end();
    // The stride is counted in pixels: RGB32 takes 4 bytes each, so a 1080-pixel row of 4320 bytes
    // gives 1080. The view only points into scratch, which must outlive it.
    const tavo::PixelView view{reinterpret_cast<const std::uint32_t*>(scratch.constBits()),
                               scratch.width(), scratch.height(),
                               static_cast<int>(scratch.bytesPerLine() / 4)};
    std::vector<tavo::OutlinePoint> points;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tavo::TraceShapeOutline(view, points));
    }
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(TraceDefaultShape)->Unit(benchmark::kMillisecond);

void StretchFullScreen(benchmark::State& state) {
    tavo::PictureFile bg;
    bg.Load(kDefaults + "/DefBBBg.jpg");
    QImage target(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        // A painter made per pass ends with the loop body, so its setup and completion are timed
        // too.
        QPainter p(&target);
        bg.Draw(p, 0, 0, 1920, 1080, tavo::kStretch, Qt::gray);
    }
}
BENCHMARK(StretchFullScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // An offscreen screen of 1920 x 1080, the size the board is laid out for.
    QTemporaryDir configDir;
    const QString config = configDir.path() + "/screen.json";
    QFile file(config);
    file.open(QIODevice::WriteOnly);
    file.write(
        R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080}]})");
    file.close();
    // The platform is picked in the QApplication constructor, so the file must be closed and this
    // set before it; a value already in the environment is replaced.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    // A mismatch is only noted, since BoardFixture sizes its screen widget to 1920 x 1080 itself.
    if (QGuiApplication::primaryScreen()->geometry().width() != 1920) {
        std::fprintf(stderr, "note: the offscreen screen is not 1920 x 1080\n");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
