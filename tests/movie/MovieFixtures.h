/*
 * Turns a movie described with the writer into a running player: it is encoded to bytes, parsed
 * back and handed to a player, whose display list can then be drawn to an image. Tests that play a
 * movie this way therefore go through the parser too.
 */
#pragma once
// Small movies built with the project's SWF writer, and helpers to play them.

#include <QImage>
#include <memory>
#include <string>

#include "movie/player/MoviePlayer.h"
#include "movie/render/Renderer.h"
#include "movie/swf/SwfParser.h"
#include "swf/SwfWriter.h"

namespace tavo::movie::test {

namespace w = tavo::swf;

inline std::shared_ptr<const swf::Movie> parse(const w::Movie& movie, bool compress = false) {
    return swf::parseMovie(movie.encode(compress));
}

inline std::unique_ptr<MoviePlayer> play(const w::Movie& movie, std::string* trace = nullptr) {
    auto parsed = parse(movie);
    if (!parsed) {
        return nullptr;
    }
    // The sink keeps the caller's pointer, so the string must outlive the player.
    MoviePlayer::TraceSink sink;
    if (trace) {
        sink = [trace](const std::string& line) { *trace += line + "\n"; };
    }
    return std::make_unique<MoviePlayer>(parsed, sink);
}

inline uint16_t rectShape(w::Movie& movie, double x, double y, double width, double height,
                          w::Rgba colour) {
    w::Shape s;
    s.add(w::Path().rect(x, y, width, height), s.addFill(w::FillStyle::solid(colour)));
    return movie.defineShape(s);
}

inline QImage render(MoviePlayer& player, QSize size) {
    return renderDisplayList(player.displayList(), {size});
}

}  // namespace tavo::movie::test
