/*
 * Composites a finished layer onto the painter's picture, through a Qt composition mode where one
 * fits and by per-pixel arithmetic for the two modes without one. Both paths draw at the device
 * origin and end in drawImage, so the painter's clip applies either way. The painter's transform
 * and composition mode are changed on the way and put back at the end.
 */
#include "movie/render/Blend.h"

#include <algorithm>
#include <optional>

namespace tavo::movie {

namespace {

// An empty result sends the mode to blendByHand; a mode without a case of its own is drawn source
// over.
std::optional<QPainter::CompositionMode> qtMode(swf::BlendMode mode) {
    using M = QPainter::CompositionMode;
    switch (mode) {
        case swf::BlendMode::Multiply:
            return M::CompositionMode_Multiply;
        case swf::BlendMode::Screen:
            return M::CompositionMode_Screen;
        case swf::BlendMode::Lighten:
            return M::CompositionMode_Lighten;
        case swf::BlendMode::Darken:
            return M::CompositionMode_Darken;
        case swf::BlendMode::Difference:
            return M::CompositionMode_Difference;
        case swf::BlendMode::Add:
            return M::CompositionMode_Plus;
        case swf::BlendMode::Alpha:
            return M::CompositionMode_DestinationIn;
        case swf::BlendMode::Erase:
            return M::CompositionMode_DestinationOut;
        case swf::BlendMode::Overlay:
            return M::CompositionMode_Overlay;
        case swf::BlendMode::HardLight:
            return M::CompositionMode_HardLight;
        case swf::BlendMode::Subtract:
        case swf::BlendMode::Invert:
            return std::nullopt;
        default:
            return M::CompositionMode_SourceOver;
    }
}

// One premultiplied channel of subtract and invert. Subtract takes the source as drawn from
// the backdrop; invert turns the backdrop over where the source covers it.
int mixChannel(int cb, int cs, int as, swf::BlendMode mode) {
    if (mode == swf::BlendMode::Subtract) {
        return std::max(0, cb - cs);
    }
    // An opaque source turns a backdrop of 200 into 55, and a source alpha of 0 leaves it at 200.
    // The source's colour plays no part, only its alpha.
    return (cb * (255 - as) + (255 - cb) * as) / 255;
}

// Subtract and invert, which Qt has no mode for: the composited picture is worked out here
// and replaces the backdrop within the clip.
void blendByHand(QPainter& onto, const QImage& layer, swf::BlendMode mode) {
    auto* device = dynamic_cast<QImage*>(onto.device());
    // The backdrop has to be read back, which works here only when the painter draws on a QImage;
    // on another device nothing is drawn.
    if (!device) {
        return;
    }
    QImage result = device->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage src = layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int w = std::min(result.width(), src.width()), h = std::min(result.height(), src.height());
    for (int y = 0; y < h; ++y) {
        auto* d = reinterpret_cast<QRgb*>(result.scanLine(y));
        auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            int as = qAlpha(s[x]);
            if (as == 0) {
                continue;
            }
            int ab = qAlpha(d[x]);
            // The alpha of source over backdrop: two alphas of 128 give 256 - 64 = 192.
            int a = std::min(255, as + ab - as * ab / 255);
            // A premultiplied channel may not exceed its alpha, hence the cap at a.
            d[x] = qRgba(std::min(a, mixChannel(qRed(d[x]), qRed(s[x]), as, mode)),
                         std::min(a, mixChannel(qGreen(d[x]), qGreen(s[x]), as, mode)),
                         std::min(a, mixChannel(qBlue(d[x]), qBlue(s[x]), as, mode)), a);
        }
    }
    // The result already contains the backdrop, so it replaces the pixels; drawing it source over
    // would count translucent backdrop twice.
    onto.setCompositionMode(QPainter::CompositionMode_Source);
    onto.drawImage(0, 0, result);
}

}  // namespace

void blendLayer(QPainter& onto, const QImage& layer, swf::BlendMode mode) {
    onto.save();
    // The layer is already in device pixels, so the painter's own transform must not move or scale
    // it again.
    onto.setTransform(QTransform());
    if (auto qt = qtMode(mode)) {
        onto.setCompositionMode(*qt);
        onto.drawImage(0, 0, layer);
    } else {
        blendByHand(onto, layer, mode);
    }
    onto.restore();
}

}  // namespace tavo::movie
