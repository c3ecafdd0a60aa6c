// The whole program driven through random operator sequences: the draw keys and the mouse, the
// context menu, the settings window with every way of closing it, number and level edits,
// schemes, the winners list, both routes into and out of design mode, and kills. After every
// step the winners must be unique, unchanged, shown and on disk (OperatorHarness).
//
// Modes: the fixed seeds below run in every test run; TAVO_FUZZ_SECONDS=N runs random seeds
// for N seconds (CI: 60 under the sanitizers); TAVO_FUZZ_SEED=S replays one seed;
// TAVO_FUZZ_KEEP_GOING=1 reports every fault of a long run instead of stopping at the first;
// TAVO_FUZZ_STEPS replays a printed sequence; TAVO_FUZZ_TRACE=1 prints every step;
// TAVO_FUZZ_SKIP="[disk]" ignores a rule and TAVO_FUZZ_WITHOUT="LoadScheme" an action.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "OperatorHarness.h"

namespace tavo::test {
namespace {

constexpr int kStepsPerSeed = 60;
constexpr int kStepsPerRandomSeed = 120;

std::string report(std::uint32_t seed, int steps, const Outcome& outcome) {
    const std::vector<Step> shortest = shrink(randomSteps(seed, steps), outcome);
    return "seed " + std::to_string(seed) + " (" + std::to_string(steps) +
           " steps) failed at step " + std::to_string(outcome.failedAt) + ": " + outcome.failure +
           " shortest sequence: " + toText(shortest) +
           "\n replay: TAVO_FUZZ_SEED=" + std::to_string(seed) + " or parseSteps(\"" +
           toText(shortest) + "\")";
}

std::uint32_t envNumber(const char* name, std::uint32_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::uint32_t(std::strtoul(value, nullptr, 10)) : fallback;
}

TEST(OperatorFuzz, FixedSeeds) {
    if (std::getenv("TAVO_FUZZ_SECONDS")) {
        GTEST_SKIP() << "the time-boxed run covers these";
    }
    std::vector<std::uint32_t> seeds = {11u, 22u, 33u, 45u, 54u, 66u};
    if (const std::uint32_t only = envNumber("TAVO_FUZZ_SEED", 0)) {
        seeds = {only};
    }
    // A replayed seed runs as long as a random one; the steps of a seed are the same whatever
    // the length.
    const int length = seeds.size() == 1 ? kStepsPerRandomSeed : kStepsPerSeed;
    for (std::uint32_t seed : seeds) {
        const Outcome outcome = runSteps(randomSteps(seed, length));
        EXPECT_EQ(outcome.failedAt, -1) << report(seed, length, outcome);
    }
}

// Every fault the fuzzer found, as the shortest sequence it shrank to. The first ones were
// found on the draw screen before it had one owner of the draw state and a durable save; the
// last three on the rebuilt one (Load Scheme's winners saved late, journaled against the wrong
// scheme, or naming numbers the store no longer holds).
struct KnownFault {
    const char* name;
    const char* steps;
};
constexpr KnownFault kKnownFaults[] = {
    {"a draw is on disk when the symbols stop", "Space:325438704"},
    {"a draw through the mouse is on disk at once", "Click:3135529953"},
    {"no draw behind a settings window opened while the symbols were placed",
     "SettingsClose:2700106745 CtrlS:3630971395 Space:2568520142"},
    {"the next level after closing the settings window fills from its first row",
     "Space:2624708010 SettingsClose:1243834698 Click:2468257275"},
    {"the next level after a deleted level fills from its first row",
     "Click:635708699 LevelDelete:392637212 SettingsClose:2135696318 Click:2636542199"},
    {"the first level after a reset fills from its first row",
     "Space:325827761 SettingsReset:442728953 Space:800473655"},
    {"leaving design mode, a deleted level and a reset keep the rows right",
     "LevelDelete:954492756 SettingsClose:3933830787 LeaveDesign:1373670965 Space:4202328729 "
     "Space:387791926 SettingsReset:1836813907 Click:560693064 Space:3858007433"},
    {"Load Scheme's winners are on disk before the window closes",
     "Space:0 CtrlS:0 BackupScheme:0 NumbersEdit:2 LoadScheme:0"},
    {"a draw after Load Scheme and a kill is on disk",
     "LoadScheme:45212583 Kill:3987104175 Space:2348027440"},
    {"Load Scheme brings back no winner the store does not hold",
     "Space:3030668759 BackupScheme:3677597155 NumbersImport:855178132 LoadScheme:3377360504"},
};

TEST(OperatorFuzz, KnownFaults) {
    for (const KnownFault& fault : kKnownFaults) {
        const Outcome outcome = runSteps(parseSteps(fault.steps));
        EXPECT_EQ(outcome.failedAt, -1)
            << fault.name << ": step " << outcome.failedAt << ": " << outcome.failure;
    }
}

// TAVO_FUZZ_STEPS="Space:0 CtrlS:5 ..." replays a printed sequence.
TEST(OperatorFuzz, Replay) {
    const char* steps = std::getenv("TAVO_FUZZ_STEPS");
    if (!steps) {
        GTEST_SKIP() << "set TAVO_FUZZ_STEPS to replay a sequence";
    }
    const Outcome outcome = runSteps(parseSteps(steps));
    EXPECT_EQ(outcome.failedAt, -1) << "step " << outcome.failedAt << ": " << outcome.failure;
}

TEST(OperatorFuzz, TimeBoxed) {
    const std::uint32_t seconds = envNumber("TAVO_FUZZ_SECONDS", 0);
    if (seconds == 0) {
        GTEST_SKIP() << "set TAVO_FUZZ_SECONDS to run random seeds for that long";
    }
    const bool keepGoing = std::getenv("TAVO_FUZZ_KEEP_GOING") != nullptr;
    std::random_device entropy;
    QElapsedTimer clock;
    clock.start();
    int runs = 0, steps = 0, faults = 0;
    while (clock.elapsed() < qint64(seconds) * 1000) {
        const std::uint32_t seed = entropy();
        std::cerr << "operator fuzz: seed " << seed << "\n";  // named before a crash can hide it
        const Outcome outcome = runSteps(randomSteps(seed, kStepsPerRandomSeed));
        ++runs;
        steps += outcome.failedAt < 0 ? kStepsPerRandomSeed : outcome.failedAt + 1;
        if (outcome.failedAt >= 0) {
            ++faults;
            ADD_FAILURE() << report(seed, kStepsPerRandomSeed, outcome);
            if (!keepGoing) {
                break;
            }
        }
    }
    std::cout << "operator fuzz: " << runs << " sequences, " << steps << " steps, " << faults
              << " faults in " << clock.elapsed() / 1000 << " s\n";
}

}  // namespace
}  // namespace tavo::test
