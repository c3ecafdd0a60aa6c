#pragma once
// Compiled shapes shared by every renderer thread, per movie. An entry of a movie that has
// been freed is dropped, so a new movie at the same address never sees stale paths.

#include <memory>

#include "movie/render/ShapeCompiler.h"

namespace tavo::movie {

// The compiled form of a shape, morph (at ratio) or glyph-less character of movie.
std::shared_ptr<const CompiledShape> compiledShape(const std::shared_ptr<const swf::Movie>& movie,
                                                   const swf::Character& character, uint16_t ratio);

}  // namespace tavo::movie
