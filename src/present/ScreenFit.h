#pragma once
// Layout arithmetic for showing a level on a screen other than the one it was laid out on:
// one scale for both axes (so nothing is stretched) and the result centred. No widgets.

#include <optional>

#include "model/GradeInfo.h"
#include "model/WinTypes.h"

namespace tavo {

struct ScreenSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

class ScreenFit {
public:
    ScreenFit() = default;
    // A layout made for `from` shown on `to`.
    static ScreenFit Between(ScreenSize from, ScreenSize to);
    // A layout whose placed items cover `extent` shown on `to`: unchanged when it fits,
    // otherwise shrunk until it does.
    static ScreenFit Within(const RECT& extent, ScreenSize to);

    bool identity() const { return scale_ == 1.0 && dx_ == 0.0 && dy_ == 0.0; }
    double scale() const { return scale_; }
    // A rectangle in screen coordinates.
    RECT Map(const RECT& r) const;
    // A rectangle relative to a placed item (a board's numbers area): scaled only.
    RECT Scale(const RECT& r) const;
    // Every placed rectangle of the level: symbol windows, banner, board and its numbers
    // area and outline.
    void Apply(GradeInfo& level) const;

private:
    ScreenFit(double scale, double dx, double dy) : scale_(scale), dx_(dx), dy_(dy) {}
    int mapX(double x) const;
    int mapY(double y) const;

    double scale_ = 1.0;
    double dx_ = 0.0;
    double dy_ = 0.0;
};

// The union of the level's placed rectangles; nullopt when nothing is placed.
std::optional<RECT> PlacedExtent(const GradeInfo& level);

// `inner` (relative to a box of size from) after the box is resized to `to`, each axis on
// its own, so it keeps its place and share of the box.
RECT ScaleInside(const RECT& inner, ScreenSize from, ScreenSize to);

}  // namespace tavo
