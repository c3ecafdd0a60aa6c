// Movies from the writer, read back by the player's parser and run by its interpreter: what
// the writer means must be what a reader finds.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "movie/player/MoviePlayer.h"
#include "movie/swf/SwfParser.h"
#include "swf/SwfWriter.h"

namespace tavo::swf {
namespace {

namespace parsed = tavo::movie::swf;

// Builds movies with the writer, encodes them to bytes and checks what the parser makes of them.
// Most tests go through readBack, which reports a parse error but still returns the null result,
// so callers assert on it before going on. Shapes and sprites are then fetched by the id the
// writer returned, and walk turns a shape's relative edges back into absolute positions. The last
// test hands the parsed movie to MoviePlayer, so the actions are executed and not just decoded.
std::shared_ptr<const parsed::Movie> readBack(const Movie& movie, bool compress = false) {
    std::string error;
    auto result = parsed::parseMovie(movie.encode(compress), {}, &error);
    EXPECT_TRUE(result) << error;
    return result;
}

// Returns null both for an unknown id and for a character of another type, so one assertion covers
// both. The pointer leads into the movie, which must outlive it.
template <typename T>
const T* characterOf(const parsed::Movie& movie, uint16_t id) {
    const parsed::Character* c = movie.character(id);
    return c ? std::get_if<T>(c) : nullptr;
}

// The pen positions at the end of every contour, in twips.
struct Walk {
    std::vector<std::pair<int32_t, int32_t>> contourEnds;
    // Largest absolute value of any single delta component, in twips; control and anchor deltas
    // are counted separately.
    int32_t largestDelta = 0;
    // Straight and curved edges, after any splitting by the writer; style changes are not counted.
    int edges = 0;
};

// Adds up the edge deltas from a pen at 0,0. A style change ends the contour before it, so a shape
// with two contours gives two entries in contourEnds.
Walk walk(const parsed::Shape& shape) {
    Walk w;
    int32_t x = 0, y = 0;
    bool open = false;
    for (const parsed::ShapeRecord& r : shape.records) {
        if (r.kind == parsed::ShapeRecord::Kind::StyleChange) {
            // The end is recorded before the move below overwrites the pen. The first style change
            // has no contour before it and records nothing.
            if (open)
                w.contourEnds.emplace_back(x, y);
            // A move is absolute, measured from the shape's origin, so it replaces the pen
            // position where edges add to it.
            if (r.hasMove)
                x = r.moveX, y = r.moveY;
            open = true;
            continue;
        }
        ++w.edges;
        for (int32_t d : {r.cx, r.cy, r.dx, r.dy})
            w.largestDelta = std::max(w.largestDelta, std::abs(d));
        // A curve's anchor is stored relative to its control point, so both deltas count towards
        // the new position.
        x += r.cx + r.dx;
        y += r.cy + r.dy;
    }
    // No style change follows the last contour, so its end is recorded here.
    if (open)
        w.contourEnds.emplace_back(x, y);
    return w;
}

TEST(RoundTrip, ShapeVersionsKeepStylesAndClosedContours) {
    for (int version = 1; version <= 4; ++version) {
        SCOPED_TRACE("DefineShape" + std::to_string(version));
        Movie movie(100, 100, 12);
        Shape shape;
        int red = shape.addFill(FillStyle::solid({255, 0, 0, 128}));
        int ramp = shape.addFill(
            FillStyle::linear(0, 0, 100, 0, {{0, {0, 0, 0}}, {255, {255, 255, 255}}}));
        int edge = shape.addLine(LineStyle{2, {0, 0, 255}});
        shape.add(Path().roundRect(10, 10, 50, 40, 8), red, edge);
        shape.add(Path().circle(70, 70, 20), ramp);
        shape.nonZeroWinding = true;
        uint16_t id = movie.defineShape(shape, version);
        auto back = readBack(movie);
        ASSERT_TRUE(back);
        const parsed::Shape* shapeRead = characterOf<parsed::Shape>(*back, id);
        ASSERT_TRUE(shapeRead);
        const parsed::Shape& s = *shapeRead;
        ASSERT_EQ(s.fills.size(), 2u);
        // Versions 1 and 2 store plain RGB, so the alpha of 128 is lost and reads as opaque;
        // versions 3 and 4 keep it.
        EXPECT_EQ(s.fills[0].color.a, version >= 3 ? 128 : 255);
        EXPECT_EQ(s.fills[1].kind, parsed::FillKind::Linear);
        // The format's gradient square is 32768 twips wide. The ramp is 100 pixels or 2000 twips
        // long, which gives a scale of about 0.061, exact to one step of 16.16 fixed point.
        EXPECT_NEAR(s.fills[1].matrix.a, 100.0 * 20 / 32768, 1.0 / 65536);
        // The square is centred on its origin, so the matrix moves it to the middle of the ramp:
        // 50 pixels, or 1000 twips.
        EXPECT_DOUBLE_EQ(s.fills[1].matrix.tx, 1000);
        ASSERT_EQ(s.lines.size(), 1u);
        EXPECT_EQ(s.lines[0].width, 40);
        // The shape asks for nonzero winding in each round, but only version 4 can carry it.
        EXPECT_EQ(s.nonZeroFill, version == 4);
        // Rounded rectangle and circle both end where they began.
        Walk w = walk(s);
        ASSERT_EQ(w.contourEnds.size(), 2u);
        // The rounded rectangle starts after its top left corner, at x = 10 + 8; the circle starts
        // at its rightmost point, x = 70 + 20.
        EXPECT_EQ(w.contourEnds[0], std::make_pair(toTwips(18), toTwips(10)));
        EXPECT_EQ(w.contourEnds[1], std::make_pair(toTwips(90), toTwips(70)));
        // Bounds include half the line width.
        EXPECT_EQ(s.bounds.xMin, toTwips(9));
        // The lowest point belongs to the circle, 70 + 20 = 90, which has no line to widen it.
        EXPECT_EQ(s.bounds.yMax, toTwips(90));
    }
}

TEST(RoundTrip, GradientSpreadAndFocalPoint) {
    Movie movie(100, 100, 12);
    Shape shape;
    FillStyle repeat = FillStyle::linear(0, 0, 10, 0, {{0, {255, 0, 0}}, {255, {0, 0, 255}}});
    repeat.spread = FillStyle::Spread::Repeat;
    shape.add(Path().rect(0, 0, 50, 50), shape.addFill(repeat));
    shape.add(Path().circle(75, 75, 20),
              shape.addFill(FillStyle::focal(75, 75, 20, 20, -0.5,
                                             {{0, {255, 255, 255}}, {255, {0, 0, 0}}})));
    uint16_t id = movie.defineShape(shape, 4);
    auto back = readBack(movie);
    ASSERT_TRUE(back);
    const parsed::Shape* s = characterOf<parsed::Shape>(*back, id);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->fills.size(), 2u);
    EXPECT_EQ(s->fills[0].gradient.spread, 2);
    EXPECT_EQ(s->fills[1].kind, parsed::FillKind::Focal);
    // -0.5 is a whole number of 1/256 steps, so it survives 8.8 fixed point exactly.
    EXPECT_DOUBLE_EQ(s->fills[1].gradient.focal, -0.5);
    // The radius of 20 pixels is 400 twips, set against half the gradient square, 16384.
    EXPECT_NEAR(s->fills[1].matrix.a, 20.0 * 20 / 16384, 1.0 / 65536);

    Movie old(100, 100, 12);
    // Focal gradients came with DefineShape4, so the shape accepted above must be refused here,
    // not written without its focal point.
    EXPECT_THROW(old.defineShape(shape, 3), std::invalid_argument);
}

TEST(RoundTrip, LongEdgesAreSplitToFitTheirFields) {
    Movie movie(8000, 8000, 12);
    Shape shape;
    // 7000 pixels is 140000 twips, more than a 17-bit delta holds.
    shape.add(Path().moveTo(0, 0).lineTo(7000, 0).curveTo(7000, 7000, 0, 7000).close(),
              shape.addFill(FillStyle::solid({})));
    uint16_t id = movie.defineShape(shape);
    auto back = readBack(movie);
    ASSERT_TRUE(back);
    const parsed::Shape* s = characterOf<parsed::Shape>(*back, id);
    ASSERT_TRUE(s);
    Walk w = walk(*s);
    // A signed 17-bit field reaches 65535 at most, so the 140000-twip edge needs at least three
    // pieces.
    EXPECT_LT(w.largestDelta, 65536);
    // Unsplit, the path has three edges: the line, the curve and the closing line.
    EXPECT_GT(w.edges, 3);
    ASSERT_EQ(w.contourEnds.size(), 1u);
    // Any twip lost in splitting would add up and leave the pen beside its starting point.
    EXPECT_EQ(w.contourEnds[0], std::make_pair(0, 0));
}

TEST(RoundTrip, DisplayListTagsAndSpriteTimelines) {
    Movie movie(200, 100, 30);
    movie.setBackgroundColor({10, 20, 30});
    Shape box;
    box.add(Path().rect(0, 0, 10, 10), box.addFill(FillStyle::solid({1, 2, 3})));
    uint16_t boxId = movie.defineShape(box);
    Timeline sprite;
    for (int f = 0; f < 3; ++f) {
        // The first frame puts the box on depth 1; later frames only move what is already there,
        // by 5 pixels each.
        if (f == 0)
            sprite.place(1, boxId);
        else
            sprite.move(1, Place::at(Matrix::translate(f * 5, 0)));
        sprite.showFrame();
    }
    uint16_t spriteId = movie.defineSprite(sprite);
    // acos(0) is a quarter turn, so with scale 2 the cosine terms a and d vanish and the sine
    // terms become b = 2 and c = -2.
    Place how = Place::at(Matrix::rotate(std::acos(0.0), 2, 50, -25));
    how.cxform = CxForm::alpha(0.5);
    how.name = "reel";
    how.ratio = 7;
    how.clipDepth = 9;
    movie.frameLabel("start");
    movie.place(3, spriteId, how);
    movie.showFrame();
    movie.replace(3, boxId);
    movie.remove(3);
    movie.showFrame();

    // The same movie is encoded twice, so encoding must leave it unchanged.
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "CWS" : "FWS");
        auto back = readBack(movie, compress);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->frameRate, 30);
        EXPECT_EQ(back->stage.xMax, 4000);
        EXPECT_EQ(back->background, (parsed::Rgba{10, 20, 30, 255}));
        ASSERT_EQ(back->frameCount(), 2);
        EXPECT_EQ(back->root.frames[0].label, "start");
        const parsed::Sprite* s = characterOf<parsed::Sprite>(*back, spriteId);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->timeline.frames.size(), 3u);

        // The label was written before the placement, yet the placement is tag 0: the parser keeps
        // labels in the frame's own field. std::get throws if the tag is of another type.
        const auto& place = std::get<parsed::PlaceObject>(back->root.frames[0].tags.at(0));
        EXPECT_FALSE(place.move);
        EXPECT_EQ(place.characterId, spriteId);
        EXPECT_EQ(place.depth, 3);
        EXPECT_EQ(place.name, "reel");
        EXPECT_EQ(place.ratio, 7);
        EXPECT_EQ(place.clipDepth, 9);
        ASSERT_TRUE(place.matrix && place.colorTransform);
        EXPECT_NEAR(place.matrix->a, 0, 1e-4);
        EXPECT_NEAR(place.matrix->b, 2, 1e-4);  // rotate clockwise a quarter turn
        EXPECT_NEAR(place.matrix->c, -2, 1e-4);
        EXPECT_EQ(place.matrix->tx, 1000);
        EXPECT_EQ(place.matrix->ty, -500);
        EXPECT_DOUBLE_EQ(place.colorTransform->am, 0.5);

        const auto& tags = back->root.frames[1].tags;
        ASSERT_EQ(tags.size(), 2u);
        const auto& replace = std::get<parsed::PlaceObject>(tags[0]);
        // A replacement sets the move flag and also names a character; the first placement above
        // has the flag clear.
        EXPECT_TRUE(replace.move);
        EXPECT_EQ(replace.characterId, boxId);
        EXPECT_EQ(std::get<parsed::RemoveObject>(tags[1]).depth, 3);
    }
}

TEST(RoundTrip, ActionsRunAsWritten) {
    Movie movie(10, 10, 12);
    // The name goes on the stack before the value for setVariable. Constants 0 and 1 set greeting
    // to hello, which trace then prints. Frames count from 0, so gotoFrame(2) jumps to the third
    // frame.
    movie.doAction(Actions()
                       .constantPool({"greeting", "hello"})
                       .pushConstant(0)
                       .pushConstant(1)
                       .setVariable()
                       .set("count", 150)
                       .push("half")
                       .push(0.5)
                       .setVariable()
                       .push("flag")
                       .push(true)
                       .setVariable()
                       .push("greeting")
                       .getVariable()
                       .trace()
                       .gotoFrame(2));
    movie.showFrame();
    movie.doAction(Actions().push("wrong frame").trace());
    movie.showFrame();
    movie.doAction(Actions().push("third").trace().stop());
    movie.showFrame();

    auto back = readBack(movie);
    ASSERT_TRUE(back);
    // Declared before the player because the callback holds a reference to it and is already
    // called while the player is being constructed.
    std::vector<std::string> traces;
    tavo::movie::MoviePlayer player(back, [&](const std::string& line) { traces.push_back(line); });
    // The reads use different path spellings for variables of the same root timeline, and numbers
    // and booleans come back as text.
    EXPECT_EQ(player.getVariable("_root._level0.greeting"), "hello");
    EXPECT_EQ(player.getVariable("/:count"), "150");
    EXPECT_EQ(player.getVariable("_level0.half"), "0.5");
    EXPECT_EQ(player.getVariable("_level0.flag"), "true");
    EXPECT_EQ(player.currentFrame(), 2);
    // Without a tick, the jump has been made and the third frame's actions have run, while the
    // second frame's trace was skipped.
    EXPECT_EQ(traces, (std::vector<std::string>{"hello", "third"}));
}

}  // namespace
}  // namespace tavo::swf
