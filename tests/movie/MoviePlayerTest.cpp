// The semantics the draw screen relies on, on small movies made with the SWF writer.

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "MovieFixtures.h"

namespace tavo::movie::test {
namespace {

// Frame 0 sets the symbol variables and stops; frames 1 and 2 set "shown".
w::Movie symbolLikeMovie() {
    // The stop in frame 0 holds the root there, so the later frames run when a test moves to them.
    // Without it, ticks alone would change "shown".
    w::Movie m(100, 50, 24, 6);
    m.doAction(w::Actions().set("SymbolsBits", "0123456789").set("cx", 100).set("cy", 50).stop());
    m.showFrame();
    m.doAction(w::Actions().set("shown", 1));
    m.showFrame();
    m.doAction(w::Actions().set("shown", 2));
    m.showFrame();
    return m;
}

TEST(MoviePlayer, FrameZeroActionsAnswerGetVariableAtOnce) {
    auto p = play(symbolLikeMovie());
    ASSERT_TRUE(p);
    struct Case {
        const char* path;
        const char* value;
    } cases[] = {
        {"_root._level0.SymbolsBits", "0123456789"},
        {"_level0.SymbolsBits", "0123456789"},
        {"/:SymbolsBits", "0123456789"},
        {"_root._level0.cx", "100"},
        {"_root._level0.cy", "50"},
        {"_root.SYMBOLSBITS", "0123456789"},  // version 6: names ignore case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto v = p->getVariable(c.path);
        ASSERT_TRUE(v);
        EXPECT_EQ(*v, c.value);
    }
    EXPECT_FALSE(p->getVariable("_root._level0.missing"));
    EXPECT_FALSE(p->getVariable("_root._level0.shown"));  // frame 1 has not run
}

TEST(MoviePlayer, GotoFrameShowsThatFrameRunsItsActionsAndStays) {
    auto p = play(symbolLikeMovie());
    p->play();
    // The jump follows play() on purpose of the check below: gotoFrame must leave the root
    // stopped, so five ticks do not move it from frame 2. The value "2" shows that the target
    // frame's own actions ran.
    p->gotoFrame(2);
    EXPECT_EQ(p->currentFrame(), 2);
    EXPECT_EQ(p->getVariable("shown").value_or(""), "2");
    for (int i = 0; i < 5; ++i) {
        p->tick();
    }
    EXPECT_EQ(p->currentFrame(), 2);
    EXPECT_FALSE(p->isPlaying());
    p->gotoFrame(99);  // past the end: ignored
    EXPECT_EQ(p->currentFrame(), 2);
}

TEST(MoviePlayer, PlayAndStopDriveTheRootTimeline) {
    w::Movie m(10, 10, 12);
    for (int f = 0; f < 3; ++f) {
        m.doAction(w::Actions().push("frame").push(f).raw(0x47).trace());  // trace("frame" + f)
        m.showFrame();
    }
    std::string trace;
    auto p = play(m, &trace);
    // Frame 0 runs while the player is being constructed, so its trace is there before the first
    // tick. Three ticks then give frames 1, 2 and 0 again.
    EXPECT_EQ(trace, "frame0\n");
    p->tick();
    p->tick();
    p->tick();  // loops back to frame 0
    EXPECT_EQ(trace, "frame0\nframe1\nframe2\nframe0\n");
    p->stop();
    p->tick();
    EXPECT_EQ(p->currentFrame(), 0);
    // With the root stopped and no clips on the stage, nothing is left that could change from
    // frame to frame.
    EXPECT_FALSE(p->isAnimating());
    p->play();
    p->tick();
    EXPECT_EQ(p->currentFrame(), 1);
}

// Frame 0: a rolling clip (three frames moving a bar); frame 1: a still digit.
w::Movie rollingMovie() {
    w::Movie m(100, 100, 24);
    uint16_t bar = rectShape(m, 0, 0, 100, 20, {200, 0, 0});
    uint16_t digit = rectShape(m, 0, 0, 100, 100, {0, 0, 200});
    w::Timeline reel;
    // The bar is 20 px high and stands at y = 0, 40 and 80 in turn, so its three places never
    // overlap and a pixel row tells which frame the reel is in.
    reel.place(1, bar, w::Place::at(w::Matrix::translate(0, 0)));
    reel.showFrame();
    reel.move(1, w::Place::at(w::Matrix::translate(0, 40)));
    reel.showFrame();
    reel.move(1, w::Place::at(w::Matrix::translate(0, 80)));
    reel.showFrame();
    uint16_t sprite = m.defineSprite(reel);
    w::Place named;
    named.name = "reel";
    m.place(1, sprite, named);
    m.doAction(w::Actions().stop());
    m.showFrame();
    // The reel is taken from depth 1 before the digit goes to depth 2. Going back to frame 0
    // therefore has to undo both a removal and a placement.
    m.remove(1);
    m.place(2, digit);
    m.showFrame();
    return m;
}

TEST(MoviePlayer, RewindStopsTheRootButClipsKeepAnimating) {
    auto p = play(rollingMovie());
    ASSERT_TRUE(p);
    p->gotoFrame(1);
    EXPECT_FALSE(p->getVariable("_root.reel"));  // the digit frame has no reel
    EXPECT_FALSE(p->isAnimating());
    p->rewind();
    EXPECT_EQ(p->currentFrame(), 0);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->isAnimating());
    std::vector<std::string> frames;
    for (int i = 0; i < 4; ++i) {
        // _currentframe counts from 1 and is read before the tick. The rewound reel starts at "1",
        // and the fourth reading shows it has wrapped round after its three frames.
        frames.push_back(p->getVariable("_root.reel._currentframe").value_or("?"));
        p->tick();
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"1", "2", "3", "1"}));
    EXPECT_EQ(p->currentFrame(), 0);
}

TEST(MoviePlayer, BackwardGotoRebuildsTheDisplayList) {
    auto p = play(rollingMovie());
    p->gotoFrame(1);
    // The 100 px stage is drawn into 10 pixels, so each image pixel covers 10 stage pixels each
    // way.
    QImage digit = render(*p, {10, 10});
    EXPECT_EQ(digit.pixelColor(5, 5), QColor(0, 0, 200));
    p->gotoFrame(0);
    QImage reel = render(*p, {10, 10});
    // The bar at y 0..20 fills image rows 0 and 1, so row 1 is red. Row 8 is white because the
    // digit is gone and the reel is not in its third frame, where the bar would cover stage rows
    // 80..100.
    EXPECT_EQ(reel.pixelColor(5, 1), QColor(200, 0, 0));
    EXPECT_EQ(reel.pixelColor(5, 8), QColor(255, 255, 255));
}

TEST(MoviePlayer, ExactFitStretchesTheStageToTheImage) {
    w::Movie m(100, 50, 12);
    m.setBackgroundColor({0, 255, 0});
    m.place(1, rectShape(m, 0, 0, 50, 50, {255, 0, 0}));  // the left half of the stage
    m.showFrame();
    auto p = play(m);
    // The axes scale separately: 40/100 = 0.4 across and 80/50 = 1.6 down. The red half ends at 50
    // * 0.4 = 20, so x = 18 is red and x = 22 shows the background, at the top and at the bottom
    // alike.
    QImage img = render(*p, {40, 80});
    EXPECT_EQ(img.size(), QSize(40, 80));
    EXPECT_EQ(img.pixelColor(2, 2), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(18, 78), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(22, 2), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(38, 78), QColor(0, 255, 0));
}

// The jump takes 5 bytes: code, 2-byte length and 2-byte offset. The offset FB FF is read low byte
// first as -5 and counts from the end of the action, so it lands on the jump's own first byte.
TEST(MoviePlayer, ScriptLoopsAreCutOffAndTheMovieGoesOn) {
    w::Movie m(10, 10, 12);
    // label: Jump back to itself forever
    m.doAction(w::Actions().raw(0x99, {0xFB, 0xFF}));
    // This is an action block of its own, so "after" gets set only if cutting off the looping
    // block leaves the next one to run.
    m.doAction(w::Actions().set("after", 1));
    m.showFrame();
    auto p = play(m);
    EXPECT_EQ(p->getVariable("after").value_or(""), "1");
}

TEST(MoviePlayer, ScriptConversionsFollowFlash) {
    w::Movie m(10, 10, 12);
    // Code 0x43 builds an object from the count on the stack, here 0 for an empty one; 0x49
    // compares and 0x47 adds. The last sum must trace as 0.3, though the double nearest to 0.1 +
    // 0.2 prints as 0.30000000000000004 at full precision.
    m.doAction(w::Actions()
                   .push(1)
                   .push(0)
                   .raw(0x43)
                   .raw(0x49)
                   .trace()  // 1 == {}
                   .push("")
                   .push(0)
                   .raw(0x43)
                   .raw(0x47)
                   .trace()  // "" + {}
                   .push("_root")
                   .getVariable()
                   .push(1)
                   .raw(0x47)
                   .trace()  // _root + 1
                   .push(0.1)
                   .push(0.2)
                   .raw(0x47)
                   .trace());  // 0.1 + 0.2
    m.showFrame();
    std::string trace;
    // The player is a temporary that is gone after this statement. That is enough, since frame 0
    // runs in its constructor and the text stays in the caller's string.
    play(m, &trace);
    EXPECT_EQ(trace, "false\n[object Object]\nNaN\n0.3\n");
}

TEST(MoviePlayer, ClipEventHandlersRunOnLoadAndEveryFrame) {
    w::Movie m(10, 10, 12, 6);
    w::Timeline still;
    still.showFrame();
    uint16_t sprite = m.defineSprite(still);
    // PlaceObject2 with onClipEvent(load) and onClipEvent(enterFrame) handlers
    auto handler = [](uint32_t events, const char* text) {
        std::vector<uint8_t> code = w::Actions().push(text).trace().encode();
        // A handler record is its event flags, the byte length of its code, then the code. The
        // flags take 32 bits from version 6 on, which is why the movie is made with version 6;
        // version 5 has 16.
        w::BitWriter b;
        b.writeU32(events);
        b.writeU32(uint32_t(code.size()));
        b.writeBytes(code);
        return b.take();
    };
    w::BitWriter tag;
    tag.writeU8(0x80 | 0x02);  // clip actions, character
    tag.writeU16(1);
    tag.writeU16(sprite);
    // A reserved word comes first, then the union of the events handled, 0x01 | 0x02 = 0x03. The
    // records follow, and a zero flags field ends their list.
    tag.writeU16(0);
    tag.writeU32(0x03);
    tag.writeBytes(handler(0x01, "load"));
    tag.writeBytes(handler(0x02, "enterFrame"));
    tag.writeU32(0);
    m.tag(26, tag.take());
    m.doAction(w::Actions().stop());
    m.showFrame();
    std::string trace;
    auto p = play(m, &trace);
    // The load handler runs as frame 0 is set up, while enterFrame waits for the first tick; two
    // ticks then add two lines.
    EXPECT_EQ(trace, "load\n");
    EXPECT_TRUE(p->isAnimating());  // its handler runs every frame though nothing moves
    p->tick();
    p->tick();
    EXPECT_EQ(trace, "load\nenterFrame\nenterFrame\n");
}

TEST(MoviePlayer, ShapesDrawSolidGradientAndEvenOddHoles) {
    w::Movie m(100, 100, 12);
    w::Shape ring;
    int fill = ring.addFill(w::FillStyle::solid({0, 0, 0}));
    // Both rectangles belong to one path with one fill, so the area inside the inner one, 25..75
    // px, is crossed twice and counts as outside.
    ring.add(w::Path().rect(0, 0, 100, 100).rect(25, 25, 50, 50), fill);
    m.place(1, m.defineShape(ring));
    w::Shape ramp;
    // The ramp lies at 40..60 px, inside the hole, so the ring below it does not affect the
    // samples.
    ramp.add(
        w::Path().rect(40, 40, 20, 20),
        ramp.addFill(w::FillStyle::linear(40, 0, 60, 0, {{0, {255, 0, 0}}, {255, {0, 0, 255}}})));
    m.place(2, m.defineShape(ramp));
    m.showFrame();
    auto p = play(m);
    QImage img = render(*p, {100, 100});
    EXPECT_EQ(img.pixelColor(10, 10), QColor(0, 0, 0));
    EXPECT_EQ(img.pixelColor(30, 30), QColor(255, 255, 255));  // the hole
    // The pixel centres are 41.5 and 58.5 on a ramp from 40 to 60, that is 7.5 % and 92.5 % along.
    // Red on the left and blue on the right come to about 236, well over the limit of 200.
    QColor left = img.pixelColor(41, 50), right = img.pixelColor(58, 50);
    EXPECT_GT(left.red(), 200);
    EXPECT_GT(right.blue(), 200);
}

}  // namespace
}  // namespace tavo::movie::test

namespace tavo::movie::test {
namespace {

TEST(MovieRenderer, RendersOnAnyThreadAlike) {
    auto p = play(rollingMovie());
    DisplayList list = p->displayList();
    RenderOptions options;
    options.size = QSize(60, 60);
    QImage here = renderDisplayList(list, options);
    // The images exist before the threads start and the vector is not resized afterwards, so each
    // thread keeps a valid reference to an image of its own. The list and options are shared and
    // only read.
    std::vector<QImage> there(4);
    std::vector<std::thread> threads;
    for (auto& img : there) {
        threads.emplace_back([&] { img = renderDisplayList(list, options); });
    }
    // The images may be compared only after the joins, since until then the threads are still
    // writing them.
    for (auto& t : threads) {
        t.join();
    }
    for (const QImage& img : there) {
        EXPECT_EQ(img, here);
    }
}

TEST(MovieRenderer, FillsSharingAnEdgeLeaveNoSeam) {
    // Two red fills of one shape meet at x = 50.5 px, on one edge with fill0 and fill1 set.
    w::BitWriter b;
    // Coordinates are in twips, 20 to the pixel: 2000 is the 100 px side and 1010 is 50.5 px.
    w::writeRect(b, {0, 2000, 0, 2000});
    b.writeU8(2);
    for (int i = 0; i < 2; ++i) {
        b.writeU8(0x00);
        w::writeRgb(b, {255, 0, 0});
    }
    b.writeU8(0);  // no line styles
    // Fill indices take 2 bits, enough for 0 to 2, and line indices take none, so the records
    // below carry no line style.
    b.writeUB(2, 4);
    b.writeUB(0, 4);
    auto change = [&](std::optional<std::pair<int, int>> move, std::optional<int> f0,
                      std::optional<int> f1) {
        // A style change starts with a 0 bit and five flags, of which 4 announces fill1, 2 fill0
        // and 1 a move. The values must follow in the order move, fill0, fill1, at the bit widths
        // set above.
        b.writeUB(0, 1);
        b.writeUB((f1 ? 4 : 0) | (f0 ? 2 : 0) | (move ? 1 : 0), 5);
        if (move) {
            b.writeUB(13, 5);
            b.writeSB(move->first, 13);
            b.writeSB(move->second, 13);
        }
        if (f0)
            b.writeUB(uint32_t(*f0), 2);
        if (f1)
            b.writeUB(uint32_t(*f1), 2);
    };
    auto line = [&](int dx, int dy) {
        // An edge record is a 1 bit, a 1 for straight, the bit width less 2, a 1 for a line with
        // both deltas, then the deltas. 13 signed bits hold -4096 to 4095, so 2000 fits.
        b.writeUB(1, 1);
        b.writeUB(1, 1);
        b.writeUB(13 - 2, 4);
        b.writeUB(1, 1);
        b.writeSB(dx, 13);
        b.writeSB(dy, 13);
    };
    // The first contour runs clockwise with fill 1 on its right. On the shared edge fill 2 is set
    // on the left as well, and it is cleared again before the contour closes.
    change(std::pair{0, 0}, std::nullopt, 1);
    line(1010, 0);
    change(std::nullopt, 2, std::nullopt);
    line(0, 2000);  // the shared edge
    change(std::nullopt, 0, std::nullopt);
    line(-1010, 0);
    line(0, -2000);
    // The second contour draws only three sides of the right-hand area. Its left side is the
    // shared edge above, so the renderer has to join edges from both contours to close fill 2.
    change(std::pair{1010, 0}, 0, 2);
    line(990, 0);
    line(0, 2000);
    line(-990, 0);
    // Six zero bits, a style change with no flags, end the shape.
    b.writeUB(0, 6);
    w::Movie m(100, 100, 12);
    m.place(1, m.defineRaw(2, b.take()));
    m.showFrame();
    auto p = play(m);
    QColor seam = render(*p, {100, 100}).pixelColor(50, 50);
    // Pixel 50 is covered half by each fill. Blending the halves one after the other over white
    // would leave a quarter of the white, a green of about 64, which the limit of 20 catches.
    EXPECT_EQ(seam.red(), 255);
    EXPECT_LT(seam.green(), 20) << "background shows through the shared edge";
}

TEST(MovieRenderer, AliasedHairlinesLightEachCornerOnceAndLeaveTheFirstDark) {
    // A one-twip line round the square 10..30 px: its borders fall on pixel borders, so each
    // side lights the pixels just before them; only the top-left corner starts both its sides.
    w::Movie m(100, 100, 12);
    w::Shape s;
    int line = s.addLine({0.05, {0, 0, 0}});
    s.add(w::Path().rect(10, 10, 20, 20), 0, line);
    m.place(1, m.defineShape(s));
    m.showFrame();
    auto p = play(m);
    RenderOptions options;
    options.size = QSize(100, 100);
    options.antialias = false;
    QImage img = renderDisplayList(p->displayList(), options);
    auto lit = [&](int x, int y) { return img.pixelColor(x, y) == QColor(0, 0, 0); };
    EXPECT_FALSE(lit(9, 9));
    // The top side at y = 10 lights row 9 and the left side at x = 10 lights column 9, while the
    // right and bottom sides at 30 light column 29 and row 29.
    EXPECT_TRUE(lit(10, 9) && lit(29, 9) && lit(9, 10) && lit(9, 29) && lit(29, 29));
    EXPECT_FALSE(lit(10, 10) || lit(30, 10) || lit(10, 30) || lit(8, 20) || lit(20, 8));
    int row = 0;
    for (int x = 0; x < 100; ++x) {
        row += lit(x, 9);
    }
    // The top side lights x = 10 to 29, which is 20 pixels. A count of 21 would mean that one end
    // was lit as well.
    EXPECT_EQ(row, 20);
}

TEST(MovieRenderer, MorphShapesFollowTheirRatio) {
    // DefineMorphShape: a square whose colour goes from red to blue, placed at three ratios.
    w::BitWriter b;
    w::writeRect(b, {0, 400, 0, 400});
    w::writeRect(b, {0, 400, 0, 400});
    w::BitWriter edges;
    auto square = [](w::BitWriter& e, bool withStyle) {
        e.writeUB(1, 4);  // fill bits
        e.writeUB(0, 4);  // line bits
        e.writeUB(0, 1);  // style change: move + fill0
        // The start outline sets the move and fill0 flags and names fill 1. The end outline has
        // just the move, because a morph takes its styles from the start outline.
        e.writeUB(withStyle ? 0b00011 : 0b00001, 5);
        e.writeUB(10, 5);
        e.writeSB(0, 10);
        e.writeSB(0, 10);
        if (withStyle) {
            e.writeUB(1, 1);
        }
        for (auto [dx, dy] : {std::pair{400, 0}, {0, 400}, {-400, 0}, {0, -400}}) {
            e.writeUB(1, 1);  // edge
            e.writeUB(1, 1);  // straight
            // 10 signed bits hold -512 to 511, enough for the 400 twips of a 20 px side.
            e.writeUB(10 - 2, 4);
            e.writeUB(1, 1);  // general line
            e.writeSB(dx, 10);
            e.writeSB(dy, 10);
        }
        e.writeUB(0, 6);  // end
        // Padding to a whole byte lets the end outline begin on a byte boundary, where the offset
        // written below can point.
        e.align();
    };
    w::BitWriter start;
    square(start, true);
    std::vector<uint8_t> startBytes = start.take();
    std::vector<uint8_t> fills = {1, 0x00, 255, 0, 0, 255, 0, 0, 255, 255, 0};  // solid red -> blue
    // The offset counts from just after itself to the end outline, so it spans the fill and line
    // styles (11 bytes here) and the start outline.
    b.writeU32(uint32_t(fills.size() + startBytes.size()));
    b.writeBytes(fills);
    b.writeBytes(startBytes);
    w::BitWriter end;
    square(end, false);
    b.writeBytes(end.take());
    w::Movie m(20, 20, 12);
    uint16_t id = m.defineRaw(46, b.take());
    w::Place half;
    // The ratio runs from 0 to 65535, so this is the midpoint: red falls from 255 to about 128
    // while blue rises from 0 to about 128.
    half.ratio = 32768;
    m.place(1, id, half);
    m.showFrame();
    auto p = play(m);
    ASSERT_TRUE(p);
    QColor mid = render(*p, {20, 20}).pixelColor(10, 10);
    EXPECT_NEAR(mid.red(), 128, 3);
    EXPECT_NEAR(mid.blue(), 128, 3);
}

}  // namespace
}  // namespace tavo::movie::test
