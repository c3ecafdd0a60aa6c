// The draw controller's rules against a real store and status in a temporary directory.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "platform/MessageService.h"

namespace tavo::test {
namespace {

// The winners a program started afresh in the rig's directory would find.
int winnersOnDisk(const DrawRig& r) {
    // Loads a second status from the same directory, so only what has been written to disk counts,
    // not what the rig holds in memory.
    TavoStatus fresh;
    fresh.programDir = r.status.programDir;
    fresh.LoadStatus({});
    return fresh.TotalTaken();
}

// Both ends are included: range(10, 13) gives four numbers.
std::vector<std::string> range(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
        out.push_back(std::to_string(i));
    }
    return out;
}

TEST(ControllerTest, ShortNumberIsRightAlignedOnTheFirstSymbolCharacter) {
    DrawRig r({"12"}, 0);
    // Widens the scanned length of 2 to 4, so two places have no digit of their own.
    r.status.numberBase.digitCount = 4;
    r.Start();
    r.controller.Stop();
    using S = RecordingHost::Stop;
    // Bits count from the right: bit 0 is "2" on frame 4, bit 1 is "1" on frame 3, and bits 2 and
    // 3 are padded with "0" on frame 2.
    EXPECT_EQ(r.host.stops(), (std::vector<S>{{0, 0, 4}, {0, 1, 3}, {0, 2, 2}, {0, 3, 2}}));
    EXPECT_TRUE(r.controller.state().stopped);
    EXPECT_EQ(r.level(0).taken.count, 1);
}

TEST(ControllerTest, MaskAndUnknownCharactersStopOnTheMaskFrame) {
    DrawRig r({"1-3"}, 0);
    r.Start();
    // Mask bits are added from the left, so these three calls mask bit 2 and leave bits 1 and 0
    // open.
    r.level(0).mask.AddMaskBit(1);  // leftmost digit masked
    r.level(0).mask.AddMaskBit(0);
    r.level(0).mask.AddMaskBit(0);
    r.controller.Stop();
    using S = RecordingHost::Stop;
    // bit 0 is "3", bit 1 the unknown "-", bit 2 the masked "1".
    EXPECT_EQ(r.host.stops(), (std::vector<S>{{0, 0, 5}, {0, 1, 1}, {0, 2, 1}}));
}

TEST(ControllerTest, StopOneNumberAtATimeFillsRowsThenStops) {
    // Six places shown three at a time: the three stops below fill one screen, and three places
    // stay open for the restart at the end.
    DrawRig r(range(100, 199), 1);
    r.level(1).base.quantity = 6;
    r.level(1).base.onScreen = 3;
    r.Start();
    for (int row = 0; row < 3; ++row) {
        // Forgets the earlier rows, so the three stops counted below are the three digits of this
        // row.
        r.host.clear();
        // A restart is refused while any row still rolls, also before the first stop.
        EXPECT_FALSE(r.controller.Restart()) << "restart accepted before row " << row;
        r.controller.Stop();
        ASSERT_EQ(r.host.stops().size(), 3u);
        for (const auto& s : r.host.stops()) {
            EXPECT_EQ(s.row, row);
        }
        EXPECT_EQ(r.controller.state().stopped, row == 2);
        EXPECT_EQ(winnersOnDisk(r), row + 1) << "each winner is on disk at once";
    }
    EXPECT_TRUE(r.controller.Restart());
    EXPECT_FALSE(r.controller.state().stopped);
}

TEST(ControllerTest, StopOneDigitAtATimeRightToLeftShowsBoardAfterLastDigit) {
    // With two numbers the pool is not empty after the one winner drawn here.
    DrawRig r({"12345", "54321"}, 1);
    r.level(1).takeStyle.stopStyle = kStopDigit;
    r.level(1).notify.enabled = 1;
    r.level(1).notify.showMode = 0;
    r.Start();
    for (int bit = 0; bit < 5; ++bit) {
        r.host.clear();
        // Each call stops one digit, starting with bit 0 on the right.
        r.controller.Stop();
        ASSERT_EQ(r.host.stops().size(), 1u);
        EXPECT_EQ(r.host.stops()[0].bit, bit);
        // Only the first cue is compared, so this does not rule out a further one when the board
        // appears.
        EXPECT_EQ(r.host.cues.front(), 1) << "winner sound after digit " << bit;
        EXPECT_EQ(r.host.boardShows, bit == 4 ? 1 : 0);
    }
    EXPECT_TRUE(r.controller.state().stopped);
    // Five stops made one winner, not five.
    EXPECT_EQ(r.level(1).taken.count, 1);
}

TEST(ControllerTest, StopAllAtOnceFillsThreeThreeOneWithCentredLastRow) {
    DrawRig r(range(10, 99), 1);
    // Seven winners on a screen of three rows need batches of 3, 3 and 1. With two-digit numbers
    // that is 6, 6 and 2 stopped symbols.
    r.level(1).base.quantity = 7;
    r.level(1).base.onScreen = 3;
    r.level(1).takeStyle.stopStyle = kStopAll;
    r.Start();
    const std::vector<int> batch = {3, 3, 1};
    for (size_t i = 0; i < batch.size(); ++i) {
        r.host.clear();
        if (i > 0) {
            ASSERT_TRUE(r.controller.Restart());
        }
        if (i == 2) {
            // The restart already lays out the last batch: one winner on three rows takes the
            // middle one, so rows 0 and 2 are hidden before anything is drawn.
            EXPECT_EQ(r.host.hiddenRows(), (std::vector<int>{0, 2}));
        }
        // Drops what the restart posted, so that what follows comes from this stop alone.
        r.host.posted.clear();
        r.controller.Stop();
        EXPECT_EQ(r.host.stops().size(), batch[i] * 2u) << "batch " << i;
        if (i == 2) {
            EXPECT_EQ(r.host.stops()[0].row, 1);
        }
    }
    EXPECT_EQ(r.level(1).taken.count, 7);
}

TEST(ControllerTest, FullLevelMovesOnOrPauses) {
    DrawRig r(range(10, 99), 2);
    // One winner fills each ordinary level, so a single stop is enough to reach its end.
    r.level(1).base.quantity = 1;
    r.level(2).base.quantity = 1;
    r.Start();
    r.controller.Stop();
    // The level change happens in Restart(), not in the stop that filled the level, so the last
    // winner stays on screen until then.
    ASSERT_TRUE(r.controller.Restart());
    ASSERT_EQ(r.host.applied.size(), 1u);
    EXPECT_EQ(r.host.applied[0], &r.level(2));
    EXPECT_EQ(r.status.currentLevelIndex, 2);

    // the second level pauses at its end: no restart until the program starts again
    r.level(2).base.pauseAtEnd = 1;
    r.controller.Stop();
    EXPECT_FALSE(r.controller.Restart());
    EXPECT_TRUE(r.controller.state().stopped);

    // without the pause, all ordinary levels full: the default prize level follows
    r.level(2).base.pauseAtEnd = 0;
    // Nothing but the pause flag has changed since the refusal, so the flag alone held the restart
    // back.
    ASSERT_TRUE(r.controller.Restart());
    EXPECT_EQ(r.host.applied.back(), &r.level(0));
    EXPECT_EQ(r.status.currentLevelIndex, 0);
}

TEST(ControllerTest, ExhaustedPoolRefusesWithMessage) {
    DrawRig r({"1", "2"}, 0);
    r.level(0).takeStyle.stopStyle = kStopAll;
    // Three rows and three places but only two numbers, so the pool runs out in the middle of one
    // stop.
    r.level(0).base.onScreen = 3;
    r.level(0).base.quantity = 3;
    r.Start();
    MessageRecorder messages;
    r.controller.Stop();
    // two winners stopped, the pool ran out before the third row: that row is hidden, the
    // screen is stopped so that Restart is accepted
    EXPECT_EQ(r.level(0).taken.count, 2);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kPoolExhaustedMessage});
    EXPECT_TRUE(r.controller.state().stopped);
    EXPECT_EQ(r.host.hiddenRows(), std::vector<int>{2});
    EXPECT_EQ(winnersOnDisk(r), 2) << "the winners drawn before the pool ran out are saved";

    messages.clear();
    // The restart is accepted although no number is left; it is the next draw that refuses, with
    // the message and without stopping a symbol.
    ASSERT_TRUE(r.controller.Restart());
    r.host.clear();
    r.controller.Stop();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kPoolExhaustedMessage});
    EXPECT_TRUE(r.host.stops().empty());
}

TEST(ControllerTest, RefusedWhenNotReadyOrInDesignMode) {
    DrawRig r(range(1, 9), 0);
    r.Start();
    // One condition is broken at a time: first the symbols are not ready, then they are and design
    // mode is on. Neither stop may take a winner.
    r.controller.state().symbolsReady = false;
    r.controller.Stop();
    r.controller.state().symbolsReady = true;
    r.controller.state().designMode = true;
    r.controller.Stop();
    EXPECT_EQ(r.level(0).taken.count, 0);
    EXPECT_FALSE(r.controller.state().noDrawYet);
}

TEST(ControllerTest, AutomaticDrawCyclesUntilTheLevelIsFull) {
    DrawRig r(range(10, 99), 1);
    r.level(1).base.quantity = 3;
    r.level(1).base.autoDraw = 1;
    r.Start();
    r.controller.DrawCommand();
    // The command leaves just the show timer running; the cycle goes on from OnTimer().
    EXPECT_EQ(r.host.timers, (std::map<DrawTimer, int>{{kShowTimer, 500}}));
    int guard = 0;
    // The host only notes timers, so the test fires them by hand, lowest id first. The cycle ends
    // when the controller has killed its timers; the guard stops the loop after 20 rounds if it
    // never does.
    while (!r.host.timers.empty() && ++guard < 20) {
        DrawTimer next = r.host.timers.begin()->first;
        r.controller.OnTimer(next);
        if (next == kShowTimer) {
            // The show timer hands over to the interval timer, which sets the pause before the
            // next step.
            EXPECT_EQ(r.host.timers.count(kIntervalTimer), 1u);
            EXPECT_EQ(r.host.timers[kIntervalTimer], 800);
        }
    }
    EXPECT_LT(guard, 20) << "the cycle never ended";
    EXPECT_EQ(r.level(1).taken.count, 3);
    EXPECT_TRUE(r.controller.state().stopped) << "the last winners stay shown";
}

TEST(ControllerTest, HideSurplusRowsCentresTheRemainingRows) {
    DrawRig r(range(10, 99), 1);
    // Five rows for two winners leave three over. One goes above, so rows 1 and 2 stay and rows 0,
    // 3 and 4 are hidden.
    r.level(1).base.onScreen = 5;
    r.level(1).base.quantity = 2;
    r.Start();
    r.controller.HideSurplusRows();
    EXPECT_EQ(r.status.firstSlot, 1);
    EXPECT_EQ(r.host.hiddenRows(), (std::vector<int>{0, 3, 4}));

    // the default prize level never hides rows
    r.host.clear();
    r.status.SelectFirstOpenLevel();
    // Set directly, because the ordinary level is still open and would be the one selected.
    r.status.currentLevelIndex = 0;
    r.controller.HideSurplusRows();
    EXPECT_TRUE(r.host.hiddenRows().empty());
}

// One stop per case. A quantity of 1 makes it complete the level, a quantity of 2 leaves a place
// open, and this is what separates show mode 1 from show mode 0.
TEST(ControllerTest, BoardShowModesAfterStop) {
    struct Case {
        const char* name;
        int enabled, showMode, quantity;
        // Cue 2 takes the place of cue 1 when the stop brings up the board. In mode 2 the stop
        // does not show it again, so cue 1 stays and only the scrolling restarts.
        std::vector<int> cues;
        int shows, scrolls;
    };
    const Case cases[] = {
        {"board off", 0, 0, 2, {1}, 0, 0},
        {"shown when stopped", 1, 0, 2, {2}, 1, 1},
        {"level complete, not yet", 1, 1, 2, {1}, 0, 0},
        {"level complete", 1, 1, 1, {2}, 1, 1},
        {"always", 1, 2, 2, {1}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so counts and winners start at zero.
        DrawRig r(range(10, 20), 1);
        r.level(1).base.quantity = c.quantity;
        r.level(1).notify.enabled = c.enabled;
        r.level(1).notify.showMode = c.showMode;
        r.Start();
        r.controller.Stop();
        EXPECT_EQ(r.host.cues, c.cues);
        EXPECT_EQ(r.host.boardShows, c.shows);
        EXPECT_EQ(r.host.scrollRestarts, c.scrolls);
    }
}

TEST(ControllerTest, LastNumberStopsDigitByDigitWhenItEmptiesThePool) {
    DrawRig r({"123"}, 0);
    r.level(0).takeStyle.stopStyle = kStopDigit;
    r.Start();
    MessageRecorder messages;
    // The first stop uses up the only number. The next two must finish its digits instead of
    // looking for another number and reporting an empty pool.
    for (int bit = 0; bit < 3; ++bit) {
        r.host.clear();
        r.controller.Stop();
        ASSERT_EQ(r.host.stops().size(), 1u) << "digit " << bit;
    }
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_TRUE(r.controller.state().stopped);
    EXPECT_TRUE(r.controller.Restart());
    // The message belongs to the next draw, after the last winner has been shown in full.
    r.controller.Stop();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kPoolExhaustedMessage});
}

TEST(ControllerTest, NothingDrawsOrRollsWhileTheScreenHasNoAttention) {
    DrawRig r(range(10, 99), 1);
    r.level(1).base.quantity = 5;
    r.level(1).base.autoDraw = 1;
    r.Start();
    // Tries the three ways to a draw: the stop, the draw command and the timer. None may take a
    // winner while the host does not allow it.
    r.host.allowDraw = false;
    r.controller.Stop();
    r.controller.DrawCommand();
    r.controller.OnTimer(kIntervalTimer);
    EXPECT_EQ(r.status.TotalTaken(), 0);
    r.host.allowDraw = true;
    r.controller.Stop();
    // The one winner drawn in between fills the screen, so the refused restart is due to the host
    // and not to a row still rolling.
    r.host.allowDraw = false;
    EXPECT_FALSE(r.controller.Restart());
    EXPECT_EQ(r.status.TotalTaken(), 1);
}

// An absent winner is voided: the level has a place again, the next draw fills it on the
// row left free, and the voided number never comes back.
TEST(ControllerTest, VoidedWinnerIsDrawnAgainOnTheFreeRow) {
    // Four numbers for two places leave two in the pool, enough to fill the voided place.
    DrawRig r(range(10, 13), 1);
    r.level(1).base.quantity = 2;
    r.level(1).base.onScreen = 2;
    r.Start();
    r.controller.Stop();
    r.controller.Stop();
    ASSERT_TRUE(r.level(1).finished());
    const std::uint32_t voided = r.level(1).taken.items[0].value;
    ASSERT_TRUE(r.status.VoidWinner(1, voided));
    EXPECT_FALSE(r.level(1).finished());
    // The total on disk counts voided winners too, so voiding frees a place without lowering it.
    EXPECT_EQ(winnersOnDisk(r), 2) << "the voided winner stays recorded";

    r.host.clear();
    ASSERT_TRUE(r.controller.Restart());
    EXPECT_TRUE(r.host.applied.empty()) << "the level is not full: no level change";
    // One open place on two rows: the spare row goes to the bottom, so row 0 rolls and row 1 is
    // hidden.
    EXPECT_EQ(r.host.hiddenRows(), std::vector<int>{1});
    r.host.clear();
    r.controller.Stop();
    ASSERT_FALSE(r.host.stops().empty());
    EXPECT_EQ(r.host.stops()[0].row, 0);
    EXPECT_TRUE(r.controller.state().stopped);
    EXPECT_TRUE(r.level(1).finished());
    // Three entries for a quantity of 2: the voided one still counts here but not towards
    // finished(). The new winner is appended, so it is item 2.
    EXPECT_EQ(r.level(1).taken.count, 3);
    EXPECT_NE(r.level(1).taken.items[2].value, voided);
}

}  // namespace
}  // namespace tavo::test
