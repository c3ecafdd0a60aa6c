/*
 * Loads a movie into a temporary control and reads its variables by name. Both public functions go
 * through probe and differ only in whether a usable size is required.
 */
#include "present/design/SymbolMovieInfo.h"

#include <QFileInfo>

#include "movie/CShockwaveFlash.h"
#include "present/design/DesignScreen.h"

namespace tavo::design {
namespace {

SymbolRead probe(const QString& path, SymbolMovieInfo& info, bool needSize) {
    // Checked first so that a missing file is told apart from one that is no symbol movie.
    if (!QFileInfo(path).isFile()) {
        return SymbolRead::Missing;
    }
    movie::CShockwaveFlash hidden;
    hidden.setMovie(path);
    const auto bits = hidden.GetVariable("_root._level0.SymbolsBits");
    if (!bits) {
        return SymbolRead::Unreadable;
    }
    info.symbolsBits = toBytes(*bits);
    if (!needSize) {
        return SymbolRead::Ok;
    }
    const auto cx = hidden.GetVariable("_root._level0.cx");
    const auto cy = hidden.GetVariable("_root._level0.cy");
    bool okX = false, okY = false;
    // A missing variable leaves its ok flag false, so it is refused below just like text that is
    // not a number. symbolsBits is already filled by then.
    info.cx = cx ? cx->trimmed().toInt(&okX) : 0;
    info.cy = cy ? cy->trimmed().toInt(&okY) : 0;
    // A movie without a usable size cannot be fitted into a cell.
    if (!okX || !okY || info.cx <= 0 || info.cy <= 0) {
        return SymbolRead::Unreadable;
    }
    return SymbolRead::Ok;
}

}  // namespace

SymbolRead readSymbolMovie(const QString& path, SymbolMovieInfo& info) {
    return probe(path, info, true);
}

SymbolRead readSymbolsBits(const QString& path, std::string& bits) {
    SymbolMovieInfo info;
    const SymbolRead r = probe(path, info, false);
    // Assigned even on failure, when it clears the caller's string, so the result must be checked.
    bits = info.symbolsBits;
    return r;
}

}  // namespace tavo::design
