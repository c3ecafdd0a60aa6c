/*
 * Checks that MessageRecorder answers showMessage from its queue and then from its fallback, and
 * that entropySeed does not keep giving one value.
 */
#include <gtest/gtest.h>

#include "platform/Entropy.h"
#include "platform/MessageService.h"

namespace tavo {
namespace {

TEST(MessageRecorder, RecordsTextsAndAnswersInOrderThenFallback) {
    MessageRecorder recorder;
    recorder.answerNext(MsgAnswer::No);
    recorder.setFallback(MsgAnswer::Yes);
    EXPECT_EQ(showMessage("Reset?", MsgButtons::YesNo), MsgAnswer::No);
    EXPECT_EQ(showMessage("Again?", MsgButtons::YesNo), MsgAnswer::Yes);
    EXPECT_EQ(recorder.texts(), (std::vector<std::string>{"Reset?", "Again?"}));
    EXPECT_EQ(recorder.shown()[0].buttons, MsgButtons::YesNo);
}

TEST(MessageRecorder, RestoresThePreviousServiceWhenItEnds) {
    MessageRecorder outer;
    {
        // The inner recorder ends with this block, so the next message must reach the outer one.
        MessageRecorder inner;
        showMessage("inner");
        EXPECT_EQ(inner.texts().size(), 1u);
    }
    showMessage("outer");
    EXPECT_EQ(outer.texts(), std::vector<std::string>{"outer"});
}

TEST(Entropy, SeedsDiffer) {
    // Four equal 32-bit draws from the kernel would mean the source is broken.
    std::uint32_t a = entropySeed();
    bool differs = false;
    for (int i = 0; i < 3; ++i) {
        // Stays true after one different draw, so a single repeated value does not fail the test.
        differs = differs || entropySeed() != a;
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace tavo
