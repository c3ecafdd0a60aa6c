#pragma once
// Parsed movies shared per file: a file is parsed once for as long as its modification
// time and size stay the same, however many players show it, on whichever thread.

#include <QString>
#include <memory>

#include "movie/swf/SwfTypes.h"

namespace tavo::movie {

// nullptr when the file is missing, unreadable or not an SWF movie.
std::shared_ptr<const swf::Movie> loadMovieFile(const QString& path);

}  // namespace tavo::movie
