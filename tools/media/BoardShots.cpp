// Renders the bulletin board with the default pictures over a stand-in draw screen and saves
// PNG screenshots into OUTDIR: always shown, scrolling, and with information columns and
// masks. A developer's tool for looking at the board; not part of the build's outputs.
//
// usage: tavo-board-shots DEFAULTSDIR OUTDIR   (run with a display or QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>

#include "model/GradeInfo.h"
#include "model/TavoStatus.h"
#include "pool/NuFileDeal.h"
#include "present/BulletinBoard.h"

namespace {

// A dark stage behind the board, as the draw screen's background would be.
class Stage : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(10, 20, 60));
        g.setColorAt(1, QColor(40, 10, 50));
        p.fillRect(rect(), g);
    }
};

void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavo-board-shots DEFAULTSDIR OUTDIR\n");
        return 1;
    }
    QApplication app(argc, argv);
    const std::string defaults = argv[1];
    const QString out = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir dir;
    tavo::NuFileDeal store(7u);
    store.SetDirectory(dir.path().toStdString());
    store.Open();
    store.Clear();
    const char* names[] = {"Alice Martin", "Bo Chen",    "Carla Diaz", "Dmitri Ivanov",
                           "Eva Novak",    "Farid Khan", "Grace Lee",  "Hugo Silva"};
    for (int i = 0; i < 60; ++i) {
        store.AddNumber(std::to_string(1000 + i * 137 % 9000), names[i % 8]);
    }
    tavo::TavoStatus status;
    status.numberBase.digitCount = 5;

    Stage stage;
    stage.setGeometry(QApplication::primaryScreen()->geometry());
    stage.show();

    tavo::GradeInfo level;
    level.base.onScreen = 4;
    level.base.quantity = 60;
    tavo::LotteryNotify& n = level.notify;
    n.shapeFile = defaults + "/DefBBSkin.bmp";
    n.bgFile = defaults + "/DefBBBg.jpg";
    n.enabled = 1;
    n.showMode = 2;
    n.showAll = 1;
    n.title = "First Prize";  // in the default colours, as a fresh level shows it
    n.perLine = 2;
    for (int i = 0; i < 8; ++i) {
        level.taken.Add(static_cast<std::uint32_t>(i));
    }

    tavo::BulletinBoard board(&stage, store);
    board.SetStatus(&status);
    board.SetNoDrawYet(false);
    board.SetLevel(&level);
    board.show();
    board.RestartScroll();
    Spin(400);
    bool ok = stage.grab().save(out + "/board-always.png");

    // Scrolling: forty winners in three columns, caught after the first second's pause.
    for (int i = 8; i < 40; ++i) {
        level.taken.Add(static_cast<std::uint32_t>(i));
    }
    n.perLine = 3;
    n.titleScroll = 1;
    n.scrollSpeed = 6;
    board.RestartScroll();
    Spin(2500);
    ok = stage.grab().save(out + "/board-scrolling.png") && ok;

    // Information columns and masks: zero fill, the 2nd and 4th digits masked with "**".
    n.perLine = 2;
    n.titleScroll = 0;
    n.showInfo = 1;
    n.infoWidth = 55;
    n.numberAlign = tavo::kAlignCenter;
    n.infoAlign = tavo::kAlignCenter;
    n.numberFont.lfHeight = 34;
    level.mask.RemoveAll();
    for (int v : {0, 1, 0, 1, 0}) {
        level.mask.AddMaskBit(static_cast<std::uint32_t>(v));
    }
    level.mask.maskText = "**";
    level.taken.Clear();
    for (int i = 0; i < 14; ++i) {
        level.taken.Add(static_cast<std::uint32_t>(i));
    }
    board.Rebuild();
    board.RestartScroll();
    Spin(400);
    ok = stage.grab().save(out + "/board-info-masks.png") && ok;
    return ok ? 0 : 2;
}
