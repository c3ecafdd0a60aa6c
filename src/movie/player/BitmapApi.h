#pragma once
// Installs flash.geom.Point and Rectangle, flash.display.BitmapData and
// MovieClip.attachBitmap.

namespace tavo::movie {

class Avm1;

void installBitmapApi(Avm1& vm);

}  // namespace tavo::movie
