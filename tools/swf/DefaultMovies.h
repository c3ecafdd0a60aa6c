#pragma once
// The program's default movies, built with the SWF writer.

#include "swf/SwfWriter.h"

namespace tavo::swf {

// The symbol movie: frame 0 a rolling reel, frame 1 the mask star, frames 2-11 the digits
// "0"-"9"; every frame stops. Frame 0 sets SymbolsBits, cx and cy.
constexpr int kSymbolWidth = 150;
constexpr int kSymbolHeight = 200;
constexpr const char* kSymbolsBits = "0123456789";
Movie symbolMovie();

// A full-screen background of soft moving lights.
constexpr int kBackgroundWidth = 1920;
constexpr int kBackgroundHeight = 1080;
Movie backgroundMovie();

// The "LUCKY DRAW" banner with a shine passing over its lettering; the size matches the
// default banner window (180 x 80) at twice the resolution.
constexpr int kBannerWidth = 360;
constexpr int kBannerHeight = 160;
Movie bannerMovie();

}  // namespace tavo::swf
