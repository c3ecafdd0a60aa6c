/*
 * Checks the random generator and the drawing of winners from a pool of numbers. ReferenceRand
 * repeats the generator's arithmetic on its own, so a test can predict each candidate
 * WinnerSelector should try, including those it must reject. Draw returns an index below n that no
 * level has taken, or -1 when none is left. It does not record the winner, so a test calls record
 * when later draws must avoid that index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "pool/CrtRand.h"
#include "pool/PoolTestSupport.h"
#include "pool/WinnerSelector.h"

namespace tavo {
namespace {

// The generator written out from its published formula, independent of CrtRand.
struct ReferenceRand {
    std::uint32_t s;
    int next() {
        // The product is formed in 64 bits and cut to 32. From s = 1 the new state is 2745024, and
        // shifting it by 16 gives 41, the first value CrtRandTest expects.
        s = static_cast<std::uint32_t>(std::uint64_t{s} * 214013u + 2531011u);
        return static_cast<int>((s >> 16) & 0x7FFF);
    }
    static ReferenceRand mixed(std::uint32_t t) {
        ReferenceRand r{t};
        std::uint64_t p = static_cast<std::uint64_t>(r.next());
        for (int k = 0; k < 4; ++k) {
            // Cutting p to 32 bits each round keeps the next product within 64 bits. Five draws
            // are multiplied in all, and the result becomes the state.
            p = (p * static_cast<std::uint64_t>(r.next())) & 0xFFFFFFFFu;
        }
        return ReferenceRand{static_cast<std::uint32_t>(p)};
    }
};

// Records a winner as the draw controller does.
void record(TavoStatus& status, int level, WinnerSelector& selector, std::int64_t index) {
    status.levels[level]->taken.Add(static_cast<std::uint32_t>(index));
    selector.MarkTaken(static_cast<std::uint32_t>(index));
}

TEST(CrtRandTest, FollowsThePublishedSequence) {
    CrtRand r(1);
    // The well-known first values of the C runtime's rand() after srand(1).
    for (int expected : {41, 18467, 6334, 26500, 19169}) {
        EXPECT_EQ(r.rand(), expected);
    }
    ReferenceRand ref{0xDEADBEEF};
    r.srand(0xDEADBEEF);
    for (int k = 0; k < 1000; ++k) {
        ASSERT_EQ(r.rand(), ref.next());
    }
    CrtRand mixed;
    mixed.seedMixed(1700000000u);
    EXPECT_EQ(mixed.state(), ReferenceRand::mixed(1700000000u).s);
}

TEST(WinnerSelectorTest, ExactArithmeticIsDoubleNotInteger) {
    struct Case {
        std::uint32_t n;
        int r;
    };
    for (const Case& c : {Case{93, 17969}, Case{151, 3255}}) {
        SCOPED_TRACE(c.n);
        // 93 * 17969 = 1671117 is exactly 51 * 32767, so integer division gives 51. The double
        // 1/32767 is rounded, so its product falls just short and is cut to 50.
        std::uint32_t integer = static_cast<std::uint32_t>(std::uint64_t{c.n} * c.r / 32767);
        std::uint32_t viaDouble = static_cast<std::uint32_t>(c.n * (c.r * (1.0 / 32767.0)));
        EXPECT_NE(integer, viaDouble);
        EXPECT_EQ(WinnerSelector::ExactIndex(c.n, c.r), viaDouble);
    }
    // The largest random value gives n itself, one past the last index, so a draw has to reject
    // it.
    EXPECT_EQ(WinnerSelector::ExactIndex(100, 32767), 100u);
    // 100 * 32440 / 32767 is about 99.002 and 100 * 32439 / 32767 about 98.999, so index 99 starts
    // at 32440.
    EXPECT_EQ(WinnerSelector::ExactIndex(100, 32440), 99u);
    EXPECT_EQ(WinnerSelector::ExactIndex(100, 32439), 98u);
}

TEST(WinnerSelectorTest, KnownSeedGivesTheHistoricalSequence) {
    TavoStatus status;
    test::addLevels(status, 2);
    status.levels[2]->taken.Add(7);
    const std::uint32_t n = 1000;
    WinnerSelector selector(424242);
    ReferenceRand ref = ReferenceRand::mixed(424242);
    std::set<std::uint32_t> taken{7};
    for (int k = 0; k < 200; ++k) {
        std::uint32_t expected;
        // Skips what Draw must skip: an index equal to n, and those taken at any level, including
        // 7 at level 2. Each skip uses one random value, which keeps both generators in step.
        do {
            expected = static_cast<std::uint32_t>(n * (ref.next() * (1.0 / 32767.0)));
        } while (expected >= n || taken.count(expected));
        taken.insert(expected);
        std::int64_t got = selector.Draw(n, &status);
        ASSERT_EQ(got, expected) << "draw " << k;
        record(status, 1, selector, got);
    }
}

TEST(WinnerSelectorTest, NearlyExhaustedSmallPoolWaitsForTheLastNumber) {
    TavoStatus status;
    test::addLevels(status, 1);
    for (std::uint32_t k = 0; k < 99; ++k) {
        status.levels[1]->taken.Add(k);
    }
    WinnerSelector selector(99);
    ReferenceRand ref = ReferenceRand::mixed(99);
    int r;
    // Only index 99 is free, and only the values 32440 to 32766 lead to it: 327 of 32768, about
    // one in a hundred.
    do {
        r = ref.next();
    } while (r < 32440 || r > 32766);
    EXPECT_EQ(selector.Draw(100, &status), 99);
    EXPECT_EQ(selector.generator().state(), ref.s);  // one rand() per candidate
    record(status, 1, selector, 99);
    EXPECT_EQ(selector.Draw(100, &status), -1);
}

TEST(WinnerSelectorTest, SingleNumberPoolAlwaysGivesIndexZero) {
    WinnerSelector selector(5);
    for (int k = 0; k < 100; ++k) {
        ASSERT_EQ(selector.Draw(1, nullptr), 0);
    }
    EXPECT_EQ(selector.Draw(0, nullptr), -1);
}

TEST(WinnerSelectorTest, WinnersOfEveryLevelAreRejectedUntilCleared) {
    TavoStatus status;
    test::addLevels(status, 5);
    status.levels[2]->taken.Add(0);
    status.levels[0]->taken.Add(1);
    WinnerSelector selector(77);
    for (int k = 0; k < 200; ++k) {
        // Index 0 is taken at level 2 and index 1 at level 0, so winners of both levels have to be
        // rejected.
        ASSERT_EQ(selector.Draw(3, &status), 2);  // drawn for level 5, never recorded
    }
    status.ClearAllTaken();
    std::set<std::int64_t> seen;
    for (int k = 0; k < 200; ++k) {
        seen.insert(selector.Draw(3, &status));
    }
    EXPECT_EQ(seen, (std::set<std::int64_t>{0, 1, 2}));
}

TEST(WinnerSelectorTest, ReplacedWinnersAreSeenAfterInvalidate) {
    TavoStatus status;
    test::addLevels(status, 1);
    status.levels[1]->taken.Add(0);
    WinnerSelector selector(3);
    EXPECT_EQ(selector.Draw(2, &status), 1);
    status.levels[1]->taken.items[0].value = 1;  // same total, other winner
    selector.Invalidate();
    EXPECT_EQ(selector.Draw(2, &status), 0);
}

TEST(WinnerSelectorTest, LargePoolIsUniformOverEveryIndex) {
    const std::uint32_t n = 100000;
    const int draws = 3000000;
    WinnerSelector selector(20261218);
    std::vector<std::uint32_t> hits(n);
    for (int k = 0; k < draws; ++k) {
        std::int64_t i = selector.Draw(n, nullptr);
        ASSERT_GE(i, 0);
        ASSERT_LT(i, n);
        ++hits[static_cast<std::size_t>(i)];
    }
    // Each index expects 3000000 / 100000 = 30 hits, so one without any would hardly be chance. A
    // single rand() has just 32768 values and could not reach all 100000 indexes.
    EXPECT_EQ(std::count(hits.begin(), hits.end(), 0u), 0) << "every index can win";
    // Chi-square over 1000 buckets of 100 indexes: 999 degrees of freedom, so the statistic
    // lies within 999 +- 5 standard deviations (sqrt(2 * 999) = 44.7) for a fair draw.
    const int buckets = 1000;
    const double expected = double(draws) / buckets;
    double chi2 = 0;
    for (int b = 0; b < buckets; ++b) {
        double observed = 0;
        for (std::uint32_t k = 0; k < n / buckets; ++k) {
            observed += hits[b * (n / buckets) + k];
        }
        chi2 += (observed - expected) * (observed - expected) / expected;
    }
    // The limits are 775.5 and 1222.5. The lower one matters too: hits spread more evenly than
    // chance allows are not random either.
    EXPECT_GT(chi2, 999 - 5 * 44.7);
    EXPECT_LT(chi2, 999 + 5 * 44.7);
}

TEST(WinnerSelectorTest, ExhaustedLargePoolFindsTheLastNumbersAndNeverHangs) {
    const std::uint32_t n = 200000;
    TavoStatus status;
    test::addLevels(status, 1);
    const std::set<std::uint32_t> open{3, 65535, 199999};
    for (std::uint32_t k = 0; k < n; ++k) {
        if (!open.count(k)) {
            status.levels[1]->taken.Add(k);
        }
    }
    WinnerSelector selector(11);
    std::set<std::uint32_t> drawn;
    // Each winner is recorded, so three draws must use up the three open indexes, and the fourth
    // gives -1.
    for (int k = 0; k < 3; ++k) {
        std::int64_t i = selector.Draw(n, &status);
        ASSERT_GE(i, 0);
        drawn.insert(static_cast<std::uint32_t>(i));
        record(status, 1, selector, i);
    }
    EXPECT_EQ(drawn, open);
    EXPECT_EQ(selector.Draw(n, &status), -1);
}

TEST(WinnerSelectorTest, DirectPickAfterTooManyRejectionsIsUniform) {
    // With 2 of 1,000,000 untaken, a draw rarely finds one before the rejection bound and
    // mostly picks among the untaken directly; either way both must come up evenly.
    TavoStatus status;
    test::addLevels(status, 1);
    const std::uint32_t n = 1000000;
    for (std::uint32_t k = 0; k < n; ++k) {
        if (k != 5 && k != 999999) {
            status.levels[1]->taken.Add(k);
        }
    }
    WinnerSelector selector(8);
    int low = 0;
    // Nothing is recorded, so both indexes stay open throughout. An even choice gives 50 on
    // average with a standard deviation of 5, and the limits 25 and 75 lie five of those away.
    for (int k = 0; k < 100; ++k) {
        std::int64_t i = selector.Draw(n, &status);
        ASSERT_TRUE(i == 5 || i == 999999) << i;
        low += i == 5;
    }
    EXPECT_GT(low, 25);
    EXPECT_LT(low, 75);
}

}  // namespace
}  // namespace tavo
