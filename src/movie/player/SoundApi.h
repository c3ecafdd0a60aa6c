#pragma once
// Installs the Sound class: attachSound, start, stop, setVolume and getVolume.

namespace tavo::movie {

class Avm1;

void installSoundApi(Avm1& vm);

}  // namespace tavo::movie
