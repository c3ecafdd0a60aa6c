// Pure rules of the draw screen: frames, automatic layout, mouse, keys, symbol checks.

#include <gtest/gtest.h>

#include <map>

#include "AppTestSupport.h"
#include "app/AccelTable.h"
#include "app/AutoLayout.h"
#include "app/LevelChange.h"
#include "app/MouseControl.h"
#include "app/SymbolChecks.h"
#include "app/SymbolFrames.h"
#include "platform/MessageService.h"

namespace tavo::test {
namespace {

// The expected frames follow one rule: a character's index in the set plus 2, with frame 1 for the
// mask. "12" over four places is padded on the left with the set's first character and gives 2, 2,
// 3, 4; "98765" over three places keeps 7, 6, 5 and gives 9, 8, 7.
TEST(SymbolFramesTest, FramesOfNumbers) {
    const std::string digits = "0123456789";
    struct Case {
        const char* name;
        std::string number;
        int d;
        // Counted from the left, like `frames`. Entries past `d` are ignored: with d = 2 the third
        // flag of {false, true, true} masks nothing.
        std::vector<bool> masked;
        std::vector<int> frames;  // leftmost first
    };
    const Case cases[] = {
        {"short number right-aligned", "12", 4, {}, {2, 2, 3, 4}},
        {"unknown character", "1A", 2, {}, {3, 1}},
        {"leftmost masked", "123", 3, {true, false, false}, {1, 4, 5}},
        {"mask longer than D", "12", 2, {false, true, true}, {3, 1}},
        {"number longer than D keeps its end", "98765", 3, {}, {9, 8, 7}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FramesOfNumber(c.number, c.d, digits, c.masked), c.frames) << c.name;
    }
    EXPECT_EQ(FrameOf(digits, '0'), 2);
    EXPECT_EQ(FrameOf(digits, '9'), 11);
    EXPECT_EQ(FrameOf(digits, 'A'), kMaskFrame);
    // With an empty set no character is known, so even '0' falls to the mask.
    EXPECT_EQ(FrameOf("", '0'), kMaskFrame);
}

// Boxes are 192 pixels with 64 between them. Three across take 704 of 1024 and two down take 448
// of 768, which leaves a margin of 160 on all four sides.
TEST(AutoLayoutTest, TwoRowsOfThreeOn1024x768) {
    auto boxes = AutoLayout(1024, 768, 2, 3, 100, 100);
    ASSERT_EQ(boxes.size(), 6u);
    // index row * D + bit; bit 2 is the leftmost column
    EXPECT_EQ(boxes[0 * 3 + 2], (SymbolBox{160, 160, 352, 352}));
    EXPECT_EQ(boxes[0 * 3 + 1], (SymbolBox{416, 160, 608, 352}));
    EXPECT_EQ(boxes[0 * 3 + 0], (SymbolBox{672, 160, 864, 352}));
    EXPECT_EQ(boxes[1 * 3 + 2], (SymbolBox{160, 416, 352, 608}));
}

// The cell stays 192 pixels square as in the test above; the movie's longer side fills it and the
// other follows the aspect. Only the sizes are checked, not where the shorter side sits in the
// cell.
TEST(AutoLayoutTest, AspectDecidesWhichSideIsFull) {
    // wide movie: full width 192, height 192 / 2
    auto wide = AutoLayout(1024, 768, 2, 3, 200, 100);
    EXPECT_EQ(wide[2].right - wide[2].left, 192);
    EXPECT_EQ(wide[2].bottom - wide[2].top, 96);
    // tall movie: full height 192, width 192 / 2
    auto tall = AutoLayout(1024, 768, 2, 3, 100, 200);
    EXPECT_EQ(tall[2].right - tall[2].left, 96);
    EXPECT_EQ(tall[2].bottom - tall[2].top, 192);
}

// One side that is zero or negative is enough to drop the given size; the box is then the same as
// for a 100 by 100 movie.
TEST(AutoLayoutTest, MissingDesignSizeUsesASquare) {
    for (auto [cx, cy] : {std::pair{0, 0}, {0, 50}, {50, 0}, {-3, 7}}) {
        auto boxes = AutoLayout(1024, 768, 2, 3, cx, cy);
        ASSERT_EQ(boxes.size(), 6u);
        EXPECT_EQ(boxes[2], (SymbolBox{160, 160, 352, 352})) << cx << "x" << cy;
    }
    // No rows gives an empty layout, not a failure.
    EXPECT_TRUE(AutoLayout(1024, 768, 0, 3, 100, 100).empty());
}

// Mode 0 lets a click draw, mode 1 lets a double-click restart and mode 2 allows both. Turning
// mouse control off silences the left button but keeps the context menu; an open dialog silences
// the right button too.
TEST(MouseControlTest, ClicksByModeAndPlace) {
    using E = MouseControl::Event;
    using A = MouseControl::Action;
    struct Case {
        const char* name;
        bool control;
        int mode;
        bool dialog;
        std::vector<std::pair<E, int>> events;  // event and y (x is 100, or 1900 in the strip)
        std::vector<A> actions;
    };
    const int mid = 500;
    // No real click in these cases has a negative y, so the loop can swap this mark for the point
    // (1900, 1070), near the bottom right corner of the 1920 by 1080 screen.
    const int strip = -1;  // marks a click in the button strip
    const Case cases[] = {
        {"mouse control off",
         false,
         2,
         false,
         {{E::LeftRelease, mid}, {E::LeftDoubleClick, mid}, {E::RightPress, mid}},
         {A::None, A::None, A::ContextMenu}},
        {"button strip", true, 2, false, {{E::LeftRelease, strip}}, {A::None}},
        {"restart only",
         true,
         1,
         false,
         {{E::LeftRelease, mid}, {E::LeftDoubleClick, mid}},
         {A::None, A::Restart}},
        {"draw only",
         true,
         0,
         false,
         {{E::LeftRelease, mid}, {E::LeftDoubleClick, mid}},
         {A::Draw, A::None}},
        {"dialog open",
         true,
         2,
         true,
         {{E::LeftRelease, mid}, {E::RightPress, mid}},
         {A::None, A::None}},
    };
    for (const Case& c : cases) {
        // A new control for each case, so a restart remembered from one case cannot swallow a
        // release in the next. Events within a case share it.
        MouseControl m;
        m.setScreenSize(1920, 1080);
        std::vector<A> got;
        for (auto [e, y] : c.events) {
            const bool inStrip = y == strip;
            got.push_back(m.decide(e, inStrip ? 1900 : 100, inStrip ? 1070 : y, {c.control, c.mode},
                                   c.dialog));
        }
        EXPECT_EQ(got, c.actions) << c.name;
    }
}

// decide() only names the action. The caller carries it out and must report through restarted()
// whether the restart took place, because that answer settles what the next release does.
TEST(MouseControlTest, DoubleClickRestartSwallowsItsRelease) {
    using E = MouseControl::Event;
    using A = MouseControl::Action;
    MouseControl m;
    m.setScreenSize(1920, 1080);
    const MouseControl::Settings both{true, 2};
    // press-release-doubleclick-release: the first release draws, the double-click restarts
    EXPECT_EQ(m.decide(E::LeftRelease, 10, 10, both, false), A::Draw);
    EXPECT_EQ(m.decide(E::LeftDoubleClick, 10, 10, both, false), A::Restart);
    // An accepted restart drops exactly one release, the one that ends the double-click; the
    // release after it draws again.
    m.restarted(true);
    EXPECT_EQ(m.decide(E::LeftRelease, 10, 10, both, false), A::None);
    EXPECT_EQ(m.decide(E::LeftRelease, 10, 10, both, false), A::Draw);
    // a refused restart leaves the next release drawing
    m.restarted(false);
    EXPECT_EQ(m.decide(E::LeftRelease, 10, 10, both, false), A::Draw);
}

// Builds the table from the default options, then looks keys up as Qt reports them. Modifiers must
// match exactly, so Ctrl+Alt+Q does not count as Ctrl+Q, but the keypad flag on Enter does not get
// in the way.
TEST(AccelTableTest, DefaultsAndExactModifiers) {
    OtherOption options;
    AccelTable table;
    // A copy of the defaults, so that one entry can be changed further down without touching the
    // options.
    std::vector<AccelKey> keys;
    for (const ACCEL& a : options.accel) {
        keys.push_back({a.fVirt, a.key, a.cmd});
    }
    table.build(keys);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        // 0 means that no entry matches.
        int command;
    };
    const Case cases[] = {
        {Qt::Key_Space, Qt::NoModifier, 104},
        {Qt::Key_Return, Qt::NoModifier, 106},
        {Qt::Key_Enter, Qt::KeypadModifier, 106},
        {Qt::Key_S, Qt::ControlModifier, 1003},
        {Qt::Key_V, Qt::ControlModifier, 102},
        {Qt::Key_Q, Qt::ControlModifier, 3},
        {Qt::Key_Q, Qt::NoModifier, 0},
        {Qt::Key_Space, Qt::ShiftModifier, 0},
        {Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, 0},
        {Qt::Key_Escape, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.commandFor(c.key, c.mods), c.command) << c.key;
    }
    // a key changed on the options page: Alt+D draws, Space no longer does
    keys[0] = {FVIRTKEY | FALT, 0x44, 104};
    // Building again replaces the whole table. Command 104 moved from Space to Alt+D, and a
    // leftover Space entry would make the last check fail.
    table.build(keys);
    EXPECT_EQ(table.commandFor(Qt::Key_D, Qt::AltModifier), 104);
    EXPECT_EQ(table.commandFor(Qt::Key_Space, Qt::NoModifier), 0);
}

// Covers the two separate answers of CompareLevels: whether the background must be redone and
// whether the symbol movies must be reloaded. Each case starts from two default levels and changes
// just what it is about.
TEST(LevelChangeTest, WhatASwitchRedoes) {
    struct Case {
        const char* name;
        // Gets both levels so that a case can also give them a shared setting, such as centring,
        // and then let one field differ.
        void (*change)(GradeInfo& next, GradeInfo& old);
        bool background, symbols;
    };
    const Case cases[] = {
        {"same look, no per-position files: symbols reload anyway", [](GradeInfo&, GradeInfo&) {},
         false, true},
        {"stretch, other colour", [](GradeInfo& n, GradeInfo& o) { n.background.color = 1; }, false,
         true},
        {"center, other colour",
         [](GradeInfo& n, GradeInfo& o) {
             // Both levels are centred, so the colour is the only difference. In the default
             // display mode the same colour change, in the case before, leaves the background
             // alone.
             n.background.displayMode = o.background.displayMode = kCenter;
             n.background.color = 1;
         },
         true, true},
        {"other background file", [](GradeInfo& n, GradeInfo&) { n.background.file = "b.jpg"; },
         true, true},
        {"equal per-position files",
         [](GradeInfo& n, GradeInfo& o) {
             // Movies are kept only when both lists have entries and these agree. Two empty lists
             // reload, as the first case shows.
             n.symbol.bitFiles = o.symbol.bitFiles = {"a", "b"};
         },
         false, false},
        {"only the longer list differs beyond the shorter",
         [](GradeInfo& n, GradeInfo& o) {
             // The third file has no partner in the old list, so positions 0 and 1 decide, and
             // they are equal.
             n.symbol.bitFiles = {"a", "b", "c"};
             o.symbol.bitFiles = {"a", "b"};
         },
         false, false},
        {"one per-position file differs",
         [](GradeInfo& n, GradeInfo& o) {
             // Position 1 exists in both lists and differs, which is enough to reload.
             n.symbol.bitFiles = {"a", "x"};
             o.symbol.bitFiles = {"a", "b"};
         },
         false, true},
        {"other default symbol",
         [](GradeInfo& n, GradeInfo& o) {
             // The per-position lists agree, so the default symbol file alone causes the reload.
             n.symbol.bitFiles = o.symbol.bitFiles = {"a"};
             n.symbol.file = "other.swf";
         },
         false, true},
    };
    for (const Case& c : cases) {
        GradeInfo next;
        GradeInfo old;
        c.change(next, old);
        const LevelChange change = CompareLevels(next, &old);
        EXPECT_EQ(change.background, c.background) << c.name;
        EXPECT_EQ(change.symbolMovies, c.symbols) << c.name;
    }
    GradeInfo first;
    // With no old level to compare with, both parts are done, even for a level that holds only
    // defaults.
    EXPECT_TRUE(CompareLevels(first, nullptr).background);
    EXPECT_TRUE(CompareLevels(first, nullptr).symbolMovies);
}

// A symbol movie stand-in: paths map to SymbolsBits texts; others cannot be read.
struct FakeMovies {
    // Keyed by the full path, as TempDir::file() builds it.
    std::map<std::string, std::string> bits;
    // The reader keeps a pointer to this object, so the object must outlive it. Changes to `bits`
    // made after the reader was handed out show in its next read.
    SymbolBitsReader reader() {
        return [this](const std::string& path) -> std::optional<std::string> {
            auto it = bits.find(path);
            if (it == bits.end()) {
                return std::nullopt;
            }
            return it->second;
        };
    }
};

// Three levels on symbol files that really exist but are empty; what they can show comes from
// `movies`. A test can thus make a file missing on disk or unreadable as a movie, independently of
// each other.
class SymbolChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        status.programDir = dir.path();
        touch("defsym.swf");
        touch("dash.swf");
        movies.bits[dir.file("defsym.swf")] = "0123456789";
        movies.bits[dir.file("dash.swf")] = "0123456789-";
        // All levels start on defsym.swf, which knows the ten digits. Index 0 is the default prize
        // level.
        for (const char* name : {"Default prize level", "First", "Second"}) {
            status.levels.push_back(std::make_unique<GradeInfo>());
            status.levels.back()->base.name = name;
            status.levels.back()->symbol.file = dir.file("defsym.swf");
        }
        // The index of the last level, not the number of levels: three levels give 2.
        status.lastLevelIndex = 2;
    }
    void touch(const std::string& name) { std::fclose(std::fopen(dir.file(name).c_str(), "w")); }

    TempDir dir;
    TavoStatus status;
    FakeMovies movies;
};

TEST_F(SymbolChecksTest, SymbolCharsNamesEachLevelLackingACharacterOnce) {
    status.numberBase.charSet = "0123-";
    // "First" now knows the "-", so only levels 0 and 2 are left to be named.
    status.levels[1]->symbol.file = dir.file("dash.swf");
    EXPECT_EQ(CheckSymbolChars(status, movies.reader()),
              "The bits of all prize draw numbers are:\"0123-\", but the bits of the symbol in "
              "the prize:\n"
              "\"Default prize level\" are:\"0123456789\"\n"
              "\"Second\" are:\"0123456789\"\n"
              "If you ignore this, the unknown bit will be shown as mask bit.");
    // Without the "-" both movies cover the set, and an empty text means there is nothing to
    // report.
    status.numberBase.charSet = "0123";
    EXPECT_EQ(CheckSymbolChars(status, movies.reader()), "");
}

TEST_F(SymbolChecksTest, MissingSymbolFileFallsBackToDefsym) {
    status.numberBase.charSet = "01";
    status.levels[2]->symbol.file = dir.file("gone.swf");
    EXPECT_EQ(CheckSymbolChars(status, movies.reader()), "");
    EXPECT_EQ(status.levels[2]->symbol.file, dir.file("defsym.swf"));
}

TEST_F(SymbolChecksTest, StartCharListsLevelsInQuotes) {
    status.options.startChar = 'A';
    status.levels[0]->symbol.file = dir.file("dash.swf");
    // Gives dash.swf an "A", which helps the default level alone. The other two levels stay on
    // defsym.swf and are listed in level order.
    movies.bits[dir.file("dash.swf")] = "0123456789A";
    EXPECT_EQ(CheckStartChar(status, movies.reader()),
              "The symbol of those prizes: \"First\",\"Second\", can not recognise the bit(s) "
              "\"A\",  the symbol will stop to the mask bit when program start up in those "
              "prizes.");
    // Every movie used here has a "0", so nothing is reported.
    status.options.startChar = '0';
    EXPECT_EQ(CheckStartChar(status, movies.reader()), "");
}

// Here the file exists but the reader returns nullopt, so the fallback for missing files does not
// help. Both checks then return an empty text, the same as when all is well; only the message
// tells the two apart.
TEST_F(SymbolChecksTest, UnreadableMovieEndsTheCheckWithOneMessage) {
    MessageRecorder messages;
    status.numberBase.charSet = "X";
    movies.bits.erase(dir.file("defsym.swf"));
    EXPECT_EQ(CheckSymbolChars(status, movies.reader()), "");
    EXPECT_EQ(CheckStartChar(status, movies.reader()), "");
    // Three levels share the unreadable movie, yet each check reports it once: two calls, two
    // messages.
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{kIncompatibleSymbolMessage, kIncompatibleSymbolMessage}));
    // Reading the current level's symbol gives an empty text as well. The recorded messages were
    // compared before this call, so this test does not say whether it adds one.
    status.SetCurrentLevel(0);
    EXPECT_EQ(ReadSymbolsBits(status, movies.reader()), "");
}

}  // namespace
}  // namespace tavo::test
