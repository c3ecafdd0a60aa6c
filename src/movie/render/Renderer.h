#pragma once
// Draws a display list into an image with QPainter. Works on any thread.

#include <QColor>
#include <QImage>
#include <QSize>
#include <optional>

#include "movie/player/DisplayList.h"

namespace tavo::movie {

enum class ScaleMode { ShowAll = 0, NoBorder = 1, ExactFit = 2, NoScale = 3 };

struct RenderOptions {
    QSize size;
    ScaleMode scaleMode = ScaleMode::ExactFit;
    std::optional<QColor> background;  // empty: the movie's own colour
    bool antialias = true;
    bool operator==(const RenderOptions&) const = default;
};

// Stage twips to image pixels for the given options.
QTransform stageTransform(const swf::Rect& stage, const RenderOptions& options);

QImage renderDisplayList(const DisplayList& list, const RenderOptions& options);

}  // namespace tavo::movie
