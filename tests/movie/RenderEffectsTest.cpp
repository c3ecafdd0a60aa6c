// Blend modes, filters and the drawing API, drawn through the whole player on small movies.

#include <gtest/gtest.h>

#include "MovieFixtures.h"

using namespace tavo::movie;
using namespace tavo::movie::test;

namespace {

// Small movies are built in memory, played and drawn at 100 by 100, one pixel per stage unit, and
// then single pixels are compared with colours worked out by hand. Effects reach the player in two
// ways: as tag bytes encoded by the helpers here, or through scripts that set properties and call
// drawing methods. A filter list from one helper is passed into the placement bytes of another.
// Content must be added before showFrame, which closes the frame that is then drawn. Where nothing
// is drawn, the tests expect a white stage.
constexpr uint8_t kPlaceObject3 = 70;

// PlaceObject3 of a character at a depth with a blend mode and an optional filter list
// (already encoded, count byte first).
std::vector<uint8_t> place3(uint16_t depth, uint16_t character, uint8_t blend,
                            const std::vector<uint8_t>& filters = {}) {
    // Bit 0x02 announces a blend byte and bit 0x01 a filter list, so the flags must agree with
    // what is appended below. Blend 8 without filters gives 0x02; blend 0 with a glow gives 0x01.
    // The 0x02 that opens the body says that a character id follows.
    uint8_t flags2 = uint8_t((blend ? 0x02 : 0) | (filters.empty() ? 0 : 0x01));
    std::vector<uint8_t> b{0x02,
                           flags2,
                           uint8_t(depth),
                           uint8_t(depth >> 8),
                           uint8_t(character),
                           uint8_t(character >> 8)};
    // The filter list comes before the blend byte in this tag. In the other order the reader would
    // take the blend mode for the filter count.
    b.insert(b.end(), filters.begin(), filters.end());
    if (blend) {
        b.push_back(blend);
    }
    return b;
}

// Appends a 16.16 fixed-point number, low byte first: 8 becomes 0x00080000, written as 00 00 08
// 00. The step through int32_t keeps negative values in two's complement. The value must lie
// within -32768 and just under 32768 to fit.
void fixed16(std::vector<uint8_t>& out, double v) {
    auto n = uint32_t(int32_t(v * 65536));
    for (int i = 0; i < 4; ++i) {
        out.push_back(uint8_t(n >> (8 * i)));
    }
}

// One glow filter: colour, blur, strength 1, one pass, outer, composited with the source.
std::vector<uint8_t> glow(w::Rgba colour, double blur) {
    // The list starts with its count, 1, followed by filter type 2, which is glow.
    std::vector<uint8_t> f{1, 2, colour.r, colour.g, colour.b, colour.a};
    fixed16(f, blur);
    fixed16(f, blur);
    f.insert(f.end(), {0x00, 0x01});  // strength 1.0 (8.8)
    f.push_back(0x20 | 1);            // composite source, one pass
    return f;
}

// Each call draws the whole picture again, so tests that read several pixels render once and keep
// the image. Both coordinates must be below 100.
QRgb pixelAt(MoviePlayer& p, int x, int y) {
    return render(p, QSize(100, 100)).pixel(x, y);
}

}  // namespace

TEST(RenderEffects, BlendModesMixTheClipWithWhatLiesBelow) {
    // Channels are worked out one by one. Add clamps: 200 + 100 gives 255. Multiply scales by 255:
    // 255 * 128 / 255 gives 128. Difference takes the absolute value: |50 - 100| gives 50... for
    // the green channel. Invert ignores the upper colour, so {1, 2, 3} only marks the area to be
    // inverted.
    struct Case {
        const char* name;
        uint8_t mode;
        w::Rgba below, above;
        QRgb expected;
    } cases[] = {
        {"add", 8, {200, 0, 0, 255}, {100, 255, 0, 255}, qRgb(255, 255, 0)},
        {"subtract", 9, {255, 255, 255, 255}, {255, 0, 0, 255}, qRgb(0, 255, 255)},
        {"multiply", 3, {255, 128, 0, 255}, {128, 255, 255, 255}, qRgb(128, 128, 0)},
        {"darken", 6, {200, 50, 100, 255}, {100, 100, 100, 255}, qRgb(100, 50, 100)},
        {"difference", 7, {200, 50, 100, 255}, {100, 100, 100, 255}, qRgb(100, 50, 0)},
        {"invert", 10, {255, 0, 255, 255}, {1, 2, 3, 255}, qRgb(0, 255, 0)},
        {"normal", 1, {255, 0, 0, 255}, {0, 0, 255, 255}, qRgb(0, 0, 255)},
    };
    for (const Case& c : cases) {
        w::Movie m(100, 100, 12);
        uint16_t below = rectShape(m, 0, 0, 100, 100, c.below);
        uint16_t above = rectShape(m, 0, 0, 100, 100, c.above);
        m.place(1, below);
        m.tag(kPlaceObject3, place3(2, above, c.mode));
        m.showFrame();
        auto p = play(m);
        ASSERT_TRUE(p);
        QRgb got = pixelAt(*p, 50, 50);
        // One step of difference per channel is allowed for rounding in the blend arithmetic.
        for (auto [g, e] : {std::pair{qRed(got), qRed(c.expected)},
                            {qGreen(got), qGreen(c.expected)},
                            {qBlue(got), qBlue(c.expected)}}) {
            EXPECT_NEAR(g, e, 1) << c.name;
        }
    }
}

TEST(RenderEffects, GlowSpreadsAroundTheClipAndFadesAway) {
    w::Movie m(100, 100, 12);
    uint16_t square = rectShape(m, 40, 40, 20, 20, {0, 0, 0, 255});
    m.tag(kPlaceObject3, place3(1, square, 0, glow({255, 0, 0, 255}, 8)));
    m.showFrame();
    auto p = play(m);
    ASSERT_TRUE(p);
    QImage img = render(*p, QSize(100, 100));
    EXPECT_EQ(img.pixel(50, 50), qRgb(0, 0, 0)) << "the source stays on top";
    // The square ends at x = 60, so 61 lies just outside it and 90 is thirty pixels away, far past
    // a blur of 8. Red over white leaves the red channel at 255, so the glow shows only as a drop
    // in green.
    QRgb near = img.pixel(61, 50), far = img.pixel(90, 50);
    EXPECT_EQ(qRed(near), 255);
    EXPECT_LT(qGreen(near), 200) << "reddened next to the edge";
    EXPECT_EQ(far, qRgb(255, 255, 255)) << "nothing beyond the blur";
}

TEST(RenderEffects, DrawingApiFillsAndStrokesInScriptOrder) {
    // beginFill(0x0000ff); moveTo(10,10); lineTo(90,10); lineTo(90,90); lineTo(10,90);
    // endFill() closes the square; then a red hairline across its middle
    auto call = [](w::Actions& a, const char* name, std::vector<double> args) {
        // Arguments are pushed last to first, so that the first one ends up on top. The count, the
        // object and the method name follow; 0x52 calls the method and 0x17 drops its result,
        // which keeps the stack level between calls.
        for (auto it = args.rbegin(); it != args.rend(); ++it) {
            a.push(*it);
        }
        a.push(int32_t(args.size())).push("this").getVariable().push(name).raw(0x52).raw(0x17);
    };
    w::Actions a;
    call(a, "beginFill", {0x0000ff});
    call(a, "moveTo", {10, 10});
    call(a, "lineTo", {90, 10});
    call(a, "lineTo", {90, 90});
    call(a, "lineTo", {10, 90});
    call(a, "endFill", {});
    call(a, "lineStyle", {0, 0xff0000});
    // Half a unit puts the line on the centre of pixel row 50. At y = 50 it would straddle rows 49
    // and 50 and neither would be fully red.
    call(a, "moveTo", {0, 50.5});
    call(a, "lineTo", {100, 50.5});
    w::Movie m(100, 100, 12);
    m.doAction(a.stop());
    m.showFrame();
    auto p = play(m);
    ASSERT_TRUE(p);
    QImage img = render(*p, QSize(100, 100));
    EXPECT_EQ(img.pixel(30, 30), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(qRed(img.pixel(30, 50)), 255) << "the line is drawn over the fill";
    // clear() takes everything away
    w::Actions clear;
    call(clear, "clear", {});
    w::Movie cleared(100, 100, 12);
    cleared.doAction(a);
    // Both scripts sit in the same frame and run in tag order, so clear() meets the finished
    // drawing.
    cleared.doAction(clear);
    cleared.showFrame();
    auto q = play(cleared);
    ASSERT_TRUE(q);
    EXPECT_EQ(pixelAt(*q, 30, 30), qRgb(255, 255, 255));
}

TEST(RenderEffects, MasksClipWithSoftEdgesWhenAntiAliased) {
    w::Movie m(100, 100, 12);
    // The left edge at 10.5 cuts pixel column 10 in half. Red at half cover over white leaves
    // green near 128, and the limits 64 and 192 below leave room for different ways of sampling
    // the edge.
    uint16_t maskShape = rectShape(m, 10.5, 10, 40, 40, {0, 0, 0, 255});
    uint16_t red = rectShape(m, 0, 0, 100, 100, {255, 0, 0, 255});
    w::Place mask;
    // The shape at depth 1 masks the depths above it up to and including 2, and is not drawn
    // itself.
    mask.clipDepth = 2;
    m.place(1, maskShape, mask);
    m.place(2, red);
    m.showFrame();
    auto p = play(m);
    ASSERT_TRUE(p);
    QImage img = render(*p, QSize(100, 100));
    EXPECT_EQ(img.pixel(30, 30), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(70, 70), qRgb(255, 255, 255)) << "outside the mask";
    QRgb edge = img.pixel(10, 30);
    EXPECT_GT(qGreen(edge), 64) << "a half-covered pixel is blended";
    EXPECT_LT(qGreen(edge), 192);
}

TEST(RenderEffects, ScriptsSetFiltersAndBlendModesOnClips) {
    // mc.filters = [new flash.filters.GlowFilter(0x0000ff, 1, 8, 8, 2, 1)];
    // mc.blendMode = "multiply";
    w::Movie m(100, 100, 12);
    uint16_t below = rectShape(m, 0, 0, 100, 100, {255, 255, 0, 255});
    uint16_t square = rectShape(m, 40, 40, 20, 20, {255, 0, 255, 255});
    w::Timeline inner;
    inner.place(1, square);
    inner.showFrame();
    uint16_t sprite = m.defineSprite(inner);
    m.place(1, below);
    w::Place named;
    named.name = "mc";
    m.place(2, sprite, named);
    w::Actions a;
    a.push("mc").getVariable().push("filters");
    // Constructor arguments in reverse: quality, strength, blurY, blurX, alpha, colour. The target
    // "mc" and the name "filters" pushed before them stay at the bottom of the stack until the
    // final 0x4F stores the array there.
    for (double v : {1.0, 2.0, 8.0, 8.0, 1.0, double(0x0000ff)}) {
        a.push(v);
    }
    a.push(6).push("flash").getVariable().push("filters").raw(0x4E);  // flash.filters
    a.push("GlowFilter").raw(0x53);                                   // new ...GlowFilter()
    a.push(1).raw(0x42).raw(0x4F);                                    // [glow] into mc.filters
    a.push("mc").getVariable().push("blendMode").push("multiply").raw(0x4F);
    m.doAction(a.stop());
    m.showFrame();
    auto p = play(m);
    ASSERT_TRUE(p);
    QImage img = render(*p, QSize(100, 100));
    // (255, 0, 255) times (255, 255, 0) leaves only red.
    EXPECT_EQ(img.pixel(50, 50), qRgb(255, 0, 0)) << "magenta multiplied onto yellow";
    // Two pixels outside the square there is only glow. Blue times yellow is black, so red falls
    // as the glow gets stronger.
    QRgb glow = img.pixel(62, 50);
    EXPECT_LT(qRed(glow), 200) << "the blue glow, multiplied, darkens the yellow around it";
    EXPECT_EQ(img.pixel(90, 90), qRgb(255, 255, 0));
}

TEST(RenderEffects, OpaqueBackgroundFillsTheClipsBoundsBehindIt) {
    // mc.opaqueBackground = 0x00ff00 on a clip of two small squares far apart
    w::Movie m(100, 100, 12);
    // The two squares together span 10 to 80 on both axes. The point (50, 50) is inside that box
    // but in neither square, so only the background can colour it.
    uint16_t a = rectShape(m, 10, 10, 10, 10, {0, 0, 255, 255});
    uint16_t b = rectShape(m, 70, 70, 10, 10, {0, 0, 255, 255});
    w::Timeline inner;
    inner.place(1, a);
    inner.place(2, b);
    inner.showFrame();
    w::Place named;
    named.name = "mc";
    m.place(1, m.defineSprite(inner), named);
    m.doAction(w::Actions()
                   .push("mc")
                   .getVariable()
                   .push("opaqueBackground")
                   .push(0x00ff00)
                   .raw(0x4F)
                   .stop());
    m.showFrame();
    auto p = play(m);
    ASSERT_TRUE(p);
    QImage img = render(*p, QSize(100, 100));
    EXPECT_EQ(img.pixel(50, 50), qRgb(0, 255, 0)) << "between the squares";
    EXPECT_EQ(img.pixel(15, 15), qRgb(0, 0, 255)) << "the content stays on top";
    EXPECT_EQ(img.pixel(5, 5), qRgb(255, 255, 255)) << "outside the bounds";
}
