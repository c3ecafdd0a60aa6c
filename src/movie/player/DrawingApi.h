#pragma once
// Installs the MovieClip drawing methods on the clip prototype.

namespace tavo::movie {

class Avm1;

void installDrawingApi(Avm1& vm);

}  // namespace tavo::movie
