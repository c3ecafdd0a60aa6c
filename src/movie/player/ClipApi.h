#pragma once
// Installs the MovieClip display-object methods (attachMovie, duplicateMovieClip,
// swapDepths, depths, getBounds, localToGlobal, hitTest …) on the clip prototype.

namespace tavo::movie {

class Avm1;

void installClipApi(Avm1& vm);

}  // namespace tavo::movie
