#pragma once
// Installs the Color class: a clip's colour transform read and set by scripts.

namespace tavo::movie {

class Avm1;

void installColorApi(Avm1& vm);

}  // namespace tavo::movie
