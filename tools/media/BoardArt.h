#pragma once
// The default bulletin board pictures: the shape (a plaque with an arched crest on black,
// so the traced outline is not a rectangle) and its background, drawn to the same geometry
// so the background's frame follows the board's edge when both are stretched to the board.

#include <QImage>
#include <QPainterPath>

namespace tavo::media {

inline constexpr int kBoardWidth = 800;
inline constexpr int kBoardHeight = 600;

QPainterPath BoardOutline();
QImage BoardSkin();
QImage BoardBackground();

}  // namespace tavo::media
