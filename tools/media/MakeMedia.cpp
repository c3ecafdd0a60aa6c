// Writes the default bulletin board pictures and the three default sounds into the
// directory given: DefBBSkin.bmp, DefBBBg.jpg, defBKSound.wav, defStopSound.wav,
// defBBSound.wav.

#include <QGuiApplication>
#include <cstdio>
#include <string>

#include "BoardArt.h"
#include "Synth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavo-make-media OUTDIR\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string dir = argv[1];
    using namespace tavo::media;
    bool ok = BoardSkin().save(QString::fromStdString(dir + "/DefBBSkin.bmp"), "BMP");
    ok = BoardBackground().save(QString::fromStdString(dir + "/DefBBBg.jpg"), "JPG", 90) && ok;
    ok = WriteWav(dir + "/defBKSound.wav", RollingSound()) && ok;
    ok = WriteWav(dir + "/defStopSound.wav", StopAccent()) && ok;
    ok = WriteWav(dir + "/defBBSound.wav", Fanfare()) && ok;
    if (!ok) {
        std::fprintf(stderr, "tavo-make-media: cannot write into %s\n", dir.c_str());
        return 2;
    }
    return 0;
}
