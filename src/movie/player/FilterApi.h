#pragma once
// Installs flash.filters (BlurFilter, GlowFilter, DropShadowFilter, BevelFilter,
// ColorMatrixFilter) and the clip properties filters, blendMode, opaqueBackground and
// cacheAsBitmap.

namespace tavo::movie {

class Avm1;

void installFilterApi(Avm1& vm);

}  // namespace tavo::movie
