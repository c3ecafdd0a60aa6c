// Faults hostile or unlucky movies once caused in the interpreter, each on the smallest movie
// that showed it. Run under AddressSanitizer and UndefinedBehaviorSanitizer, they would fail
// on the old code.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "MovieFixtures.h"
#include "movie/player/Value.h"

namespace tavo::movie::test {
namespace {

using Code = swf::ActionCode;

// What the movie traces in its first frames: frame 1 on load and one tick per further frame.
std::string traceOf(const w::Movie& m, int frames) {
    std::string trace;
    auto p = play(m, &trace);
    EXPECT_TRUE(p);
    for (int i = 1; p && i < frames; ++i) {
        p->tick();
    }
    return trace;
}

// A sprite stores a function on _root; the root removes the sprite and calls the function.
// The function's own timeline actions then have no clip to drive and must do nothing.
TEST(Avm1Faults, FunctionOfARemovedClipRunsWithoutItsClip) {
    w::Movie m(10, 10, 12);
    w::Timeline sprite;
    w::Actions body;
    body.push("called").trace().raw(Code::NextFrame).raw(Code::Stop).push("done").trace();
    sprite.doAction(w::Actions()
                        .push("_root")
                        .getVariable()
                        .push("f")
                        .defineFunction("", {}, body)
                        .raw(Code::SetMember));
    sprite.showFrame();
    sprite.showFrame();
    uint16_t id = m.defineSprite(sprite);
    w::Place named;
    named.name = "s";
    m.place(1, id, named);
    m.showFrame();
    m.remove(1);
    m.doAction(w::Actions().push(0).push("f").raw(Code::CallFunction).raw(Code::Pop).stop());
    m.showFrame();
    EXPECT_EQ(traceOf(m, 2), "called\ndone\n");
}

TEST(Avm1Faults, NumberToIntegerConversionsAreDefinedForEveryDouble) {
    struct Case {
        double n;
        int32_t int32;
        int frameIndex;
    } cases[] = {
        {0, 0, -1},
        {1, 1, 0},
        {2.9, 2, 1},
        {-1.5, -1, -1},
        {double(INT_MIN), INT_MIN, -1},
        {double(INT_MAX), INT_MAX, -1},  // no file holds that many frames
        {4294967296.0 + 5, 5, -1},
        {2147483648.0, INT_MIN, -1},
        {1e300, 0, -1},
        {NAN, 0, -1},
        {INFINITY, 0, -1},
        {-INFINITY, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(doubleToInt32(c.n), c.int32);
        EXPECT_EQ(frameIndexOf(c.n), c.frameIndex);
    }
    EXPECT_EQ(clampToInt(NAN, -3, 3), -3);
    EXPECT_EQ(clampToInt(1e300, -3, 3), 3);
    EXPECT_EQ(clampToInt(-1e300, -3, 3), -3);
    EXPECT_EQ(clampToInt(-2.7, -3, 3), -2);
}

// gotoAndStop(INT_MIN) and friends used to compute INT_MIN - 1.
TEST(Avm1Faults, GotoToExtremeFrameNumbersIsIgnored) {
    w::Movie m(10, 10, 12);
    w::Actions a;
    for (double n : {double(INT_MIN), 1e300, -1e300, double(INT_MAX)}) {
        a.push(n).raw(Code::GotoFrame2, {0});
        a.push("x").push(n).raw(Code::Call);
    }
    a.push("stayed").trace().stop();
    m.doAction(a);
    m.showFrame();
    m.showFrame();
    std::string trace;
    auto p = play(m, &trace);
    ASSERT_TRUE(p);
    EXPECT_EQ(trace, "stayed\n");
    EXPECT_EQ(p->currentFrame(), 0);
}

// A count beyond the values on the stack used to print 65535 "undefined"s.
TEST(Avm1Faults, DamagedArrayAndObjectCountsTakeOnlyTheStack) {
    w::Movie m(10, 10, 12);
    m.doAction(w::Actions()
                   .push("a")
                   .push(65535)
                   .raw(Code::InitArray)
                   .trace()
                   .push(1e9)
                   .raw(Code::InitObject)
                   .push("k")
                   .raw(Code::GetMember)
                   .trace());
    m.showFrame();
    EXPECT_EQ(traceOf(m, 1), "a\nundefined\n");
}

// A getter that throws, read from outside any script (the draw screen's getvar), used to
// end the program; the throw is logged as an uncaught exception instead.
TEST(Avm1Faults, ThrowingGetterReadFromOutsideIsLogged) {
    w::Movie m(10, 10, 12);
    m.doAction(w::Actions()
                   .pushNull()
                   .defineFunction("", {}, w::Actions().push("boom").raw(Code::Throw))
                   .push("x")
                   .push(3)
                   .push("_root")
                   .getVariable()
                   .push("addProperty")
                   .raw(Code::CallMethod)
                   .raw(Code::Pop));
    m.showFrame();
    std::string trace;
    auto p = play(m, &trace);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->getVariable("x"));
    EXPECT_EQ(trace, "Warning: Uncaught exception, boom\n");
}

// o.__proto__ = o would make every lookup on o endless; Flash ends the script there.
TEST(Avm1Faults, CircularPrototypeEndsTheScript) {
    w::Movie m(10, 10, 12);
    m.doAction(w::Actions()
                   .push("o")
                   .push(0)
                   .raw(Code::InitObject)
                   .setVariable()
                   .push("o")
                   .getVariable()
                   .push("__proto__")
                   .push("o")
                   .getVariable()
                   .raw(Code::SetMember)
                   .push("not shown")
                   .trace());
    m.showFrame();
    m.doAction(w::Actions().push("o").getVariable().push("y").raw(Code::GetMember).trace());
    m.showFrame();
    EXPECT_EQ(traceOf(m, 2), "undefined\n");
}

// A stopped one-frame movie animated only by an onEnterFrame handler must keep being ticked
// on the draw screen, and the handler runs every frame.
TEST(Avm1Faults, OnEnterFrameHandlerKeepsTheMovieAnimating) {
    w::Movie m(10, 10, 12);
    m.doAction(w::Actions()
                   .push("_root")
                   .getVariable()
                   .push("onEnterFrame")
                   .defineFunction("", {}, w::Actions().push("tick").trace())
                   .raw(Code::SetMember)
                   .stop());
    m.showFrame();
    std::string trace;
    auto p = play(m, &trace);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isAnimating());
    p->tick();
    p->tick();
    EXPECT_EQ(trace, "tick\ntick\n");
}

// Copies of one long string pushed in an endless loop used to fill the memory (64 Ki stack
// entries of 1 MB each); the stack is capped in bytes too and the movie goes on.
TEST(Avm1Faults, EndlessPushesOfALongStringStayBounded) {
    w::Movie m(10, 10, 12);
    w::Actions a;
    a.push("x");
    for (int i = 0; i < 20; ++i) {
        a.raw(Code::PushDuplicate).raw(Code::Add2);  // doubles it: 1 MB after 20 rounds
    }
    a.raw(Code::PushDuplicate).raw(Code::Jump, {0xFA, 0xFF});  // back to the Dup, forever
    m.doAction(a);
    m.showFrame();
    m.doAction(w::Actions().push("goes on").trace().stop());
    m.showFrame();
    EXPECT_EQ(traceOf(m, 2), "goes on\n");
}

// Flash plays a file whose header gives its length as 0, compressed or not.
TEST(Avm1Faults, HeaderLengthZeroStillPlays) {
    w::Movie m(10, 10, 12);
    m.doAction(w::Actions().push("played").trace());
    m.showFrame();
    for (bool compress : {false, true}) {
        if (compress && !w::Movie::compressionAvailable()) {
            continue;
        }
        SCOPED_TRACE(compress);
        std::vector<uint8_t> bytes = m.encode(compress);
        std::fill(bytes.begin() + 4, bytes.begin() + 8, 0);
        auto parsed = swf::parseMovie(bytes);
        ASSERT_TRUE(parsed);
        std::string trace;
        MoviePlayer p(parsed, [&](const std::string& line) { trace += line + "\n"; });
        EXPECT_EQ(trace, "played\n");
    }
}

}  // namespace
}  // namespace tavo::movie::test
