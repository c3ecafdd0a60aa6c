#pragma once
// Flash's bitmap filters (blur, glow, drop shadow, bevel, gradient glow and bevel, colour
// matrix, convolution) applied to a drawn layer. Plain pixel arithmetic, no painter.

#include <QImage>
#include <vector>

#include "movie/swf/SwfTypes.h"

namespace tavo::movie {

// Filters a premultiplied ARGB32 layer in place, in list order. scale is device pixels per
// stage pixel, so blurs and distances grow with the picture.
void applyFilters(QImage& layer, const std::vector<swf::Filter>& filters, double scaleX,
                  double scaleY);

}  // namespace tavo::movie
