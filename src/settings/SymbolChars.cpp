/*
 * Loads the movie into a zero-size control that is never shown and returns one variable in the
 * local 8-bit encoding.
 */
#include "settings/SymbolChars.h"

#include "movie/CShockwaveFlash.h"

namespace tavo {

std::optional<std::string> readSymbolChars(const std::string& moviePath) {
    movie::CShockwaveFlash flash;
    flash.resize(0, 0);
    flash.setMovie(QString::fromLocal8Bit(moviePath.c_str()));
    const std::optional<QString> bits = flash.GetVariable("_root._level0.SymbolsBits");
    if (!bits) {
        return std::nullopt;
    }
    return bits->toLocal8Bit().toStdString();
}

}  // namespace tavo
