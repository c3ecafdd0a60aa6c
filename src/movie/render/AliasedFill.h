#pragma once
// Which device pixels an aliased fill covers, decided exactly: a pixel is in when its centre
// is, by the path's fill rule. Qt's rasterizer rounds edges to 1/64 pixel first, which
// flips pixels whose centre lies a hair from an edge, where Flash's low quality does not.

#include <QPainterPath>
#include <QSize>
#include <QTransform>

namespace tavo::movie {

// The covered pixels within the device as whole-pixel rectangles, one per run of a row.
QPainterPath coveredPixels(const QPainterPath& path, const QTransform& toDevice, QSize device);

}  // namespace tavo::movie
