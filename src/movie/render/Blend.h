#pragma once
// Compositing a separately drawn layer onto what lies below it, with Flash's blend modes.

#include <QImage>
#include <QPainter>

#include "movie/swf/SwfTypes.h"

namespace tavo::movie {

// Draws a device-sized premultiplied layer onto the painter's image (device coordinates),
// within the painter's clip.
void blendLayer(QPainter& onto, const QImage& layer, swf::BlendMode mode);

}  // namespace tavo::movie
