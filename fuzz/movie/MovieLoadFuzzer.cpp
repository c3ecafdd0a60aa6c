// Arbitrary bytes as a movie: parse, run a few frames and render them. Decompression,
// bitmaps and script steps are capped, so no input may crash, hang or exhaust memory.

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>

#include "movie/player/MoviePlayer.h"
#include "movie/render/Renderer.h"
#include "movie/swf/SwfParser.h"

// Font fallback for unusual characters fills fontconfig's caches, which it never frees;
// that is the library's lifetime cache, not a leak of the player.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Damaged pictures make the image decoders complain on every input.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    new QGuiApplication(*argc, *argv);  // fonts for edit texts; lives for the whole run
    // Font lookup allocates caches once; do it now so they are not taken for leaks.
    QImage warm(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&warm);
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
        for (int style = 0; style < 4; ++style) {
            QFont f(family);
            f.setBold(style & 1);
            f.setItalic(style & 2);
            for (int px : {1, 12, 240, 2000}) {
                f.setPixelSize(px);
                p.setFont(f);
                p.drawText(0, 8, "Ag");
            }
        }
    }
    QFontDatabase::families();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavo::movie;
    swf::ParseLimits limits;
    limits.maxDecompressed = size_t(4) << 20;
    limits.maxBitmapPixels = size_t(1) << 20;
    auto movie = swf::parseMovie(data, size, limits);
    if (!movie) {
        return 0;
    }
    MoviePlayer player(movie);
    for (int frame = 0; frame < 3; ++frame) {
        RenderOptions options;
        options.size = QSize(48, 36);
        renderDisplayList(player.displayList(), options);
        player.tick();
    }
    player.gotoFrame(0);
    player.getVariable("_root._level0.SymbolsBits");
    return 0;
}
