// Recorded input as the reference suite writes it: events grouped per frame by "Wait".

#include <gtest/gtest.h>

#include "movie/player/InputEvent.h"

namespace tavo::movie {
namespace {

// Two Waits cut the list into three frames: two mouse events, then nothing because the second Wait
// directly follows the first, then four key events that need no closing Wait.
TEST(InputScript, WaitEndsOneFramesEvents) {
    auto frames = parseInputScript(R"([
        { "type": "MouseMove", "pos": [20, 30.5] },
        { "type": "MouseDown", "pos": [20, 30], "btn": "Left" },
        { "type": "Wait" },
        { "type": "Wait" },
        { "type": "KeyDown", "key": { "Char": "a" } }, { "type": "TextInput", "codepoint": "a" },
        { "type": "KeyUp", "key": "Tab" }, { "type": "KeyDown", "key": { "Numpad": "1" } }
    ])");
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 3u);
    ASSERT_EQ((*frames)[0].size(), 2u);
    EXPECT_EQ((*frames)[0][0].type, InputEvent::Type::MouseMove);
    EXPECT_EQ((*frames)[0][0].y, 30.5);
    EXPECT_EQ((*frames)[0][1].type, InputEvent::Type::MouseDown);
    EXPECT_TRUE((*frames)[1].empty());
    const auto& keys = (*frames)[2];
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].keyCode, 65);  // letters report their capital's code
    EXPECT_EQ(keys[1].text, "a");
    EXPECT_EQ(keys[2].keyCode, 9);
    // Numpad digits report 96 plus the digit, so 1 gives 97 rather than the 49 of the main row.
    EXPECT_EQ(keys[3].keyCode, 97);
}

// The inputs fail at different points: no text, an object instead of a list, items that are not
// objects, an unknown type, and JSON that breaks off.
TEST(InputScript, RefusesWhatIsNotAListOfKnownEvents) {
    for (const char* bad : {"", "{}", "[1, 2]", R"([{ "type": "Teleport" }])", "[{"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseInputScript(bad));
    }
}

}  // namespace
}  // namespace tavo::movie
