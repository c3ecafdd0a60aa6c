/*
 * Answers questions about a movie by loading it into a temporary hidden player and reading its
 * variables as text in the local 8-bit encoding. Each public query creates its own player, which
 * is gone when the query returns, so no state is shared between calls.
 */
#include "app/MovieQuery.h"

#include <memory>

#include "movie/CShockwaveFlash.h"

namespace tavo {

namespace {

// A hidden player loaded with the file, as every query needs one.
std::unique_ptr<movie::CShockwaveFlash> loadHidden(const std::string& path) {
    auto player = std::make_unique<movie::CShockwaveFlash>();
    player->setBGColor(QString());
    player->setMovie(QString::fromLocal8Bit(path));
    player->setScaleMode(2);
    return player;
}

std::optional<std::string> variableOf(const movie::CShockwaveFlash& player,
                                      const std::string& name) {
    std::optional<QString> value = player.GetVariable(QString::fromLocal8Bit(name));
    if (!value) {
        return std::nullopt;
    }
    return value->toLocal8Bit().toStdString();
}

// Surrounding blanks are accepted, so " 80 " gives 80, while empty text or "80px" gives nullopt
// rather than 0.
std::optional<int> integerOf(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    int value = QString::fromLocal8Bit(*text).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

std::optional<std::string> ReadMovieVariable(const std::string& path, const std::string& name) {
    // The temporary player lives until the end of this full expression, long enough for the
    // variable to be read.
    return variableOf(*loadHidden(path), name);
}

std::optional<MovieSize> ReadSymbolSize(const std::string& path) {
    auto player = loadHidden(path);
    auto cx = integerOf(variableOf(*player, "_root._level0.cx"));
    auto cy = integerOf(variableOf(*player, "_root._level0.cy"));
    // One missing or non-numeric dimension discards both, so the caller never gets a half-filled
    // size.
    if (!cx || !cy) {
        return std::nullopt;
    }
    return MovieSize{*cx, *cy};
}

SymbolBitsReader MovieSymbolBitsReader() {
    return [](const std::string& path) {
        return ReadMovieVariable(path, "_root._level0.SymbolsBits");
    };
}

}  // namespace tavo
