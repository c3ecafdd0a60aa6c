/*
 * Checks how a TavoStatus is written to its directory and read back: the status file, the scheme
 * with levels and options, and the journal of draws made between saves. The fixture gives a test
 * its own directory and records the messages shown; a typical test saves with one object and loads
 * with a second, which stands for the restarted program. programDir has to be set first, since
 * file names and stored paths depend on it. The plain Status tests work in memory on level
 * selection, row slots and winner counts.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "ModelTempDir.h"
#include "ModelTestUtil.h"
#include "model/FileIO.h"
#include "model/Paths.h"
#include "model/TavoStatus.h"
#include "platform/MessageService.h"

namespace tavo {
namespace {

using test::Bytes;

// The winners get consecutive indexes from firstIndex on: 3 winners from 100 take 100, 101 and
// 102. A level is open while it has fewer winners than its quantity, so the two numbers decide
// whether SelectFirstOpenLevel can pick it.
std::unique_ptr<GradeInfo> makeLevel(const std::string& name, int quantity, int winners,
                                     std::uint32_t firstIndex) {
    auto level = std::make_unique<GradeInfo>();
    level->base.name = name;
    level->base.quantity = quantity;
    for (int i = 0; i < winners; ++i) {
        level->taken.Add(firstIndex + std::uint32_t(i));
    }
    return level;
}

// Several levels with winners, layouts, masks, a shaped board and non-default fonts.
void fillRich(TavoStatus& status) {
    // Refers into status, so programDir must be set before the call, or the media paths below
    // would not start with the test's directory.
    const std::string& dir = status.programDir;
    // Level 0 takes 100 to 102 and the loop 10 to 11, 20 to 23 and 30 to 35, so no index is won
    // twice and every level stays open.
    status.levels.push_back(makeLevel("Default prize level", 500, 3, 100));
    for (int n = 1; n <= 3; ++n) {
        auto level = makeLevel("Prize " + std::to_string(n), 10 * n, 2 * n, std::uint32_t(n * 10));
        level->base.onScreen = n;
        level->base.autoDraw = n % 2;
        level->takeStyle.stopStyle = n == 1 ? kStopDigit : kStopAll;
        level->background.file = dir + "/media/bg" + std::to_string(n) + ".jpg";
        level->background.displayMode = kCenter;
        level->banner.file = "D:\\Media\\banner.swf";
        level->banner.show = 1;
        level->symbol.Init(n, 6);
        level->symbol.layoutValid = 1;
        for (int r = 0; r < n; ++r) {
            for (int b = 0; b < 6; ++b) {
                // Cells of 70 by 110 on a grid of 80 by 120: row 2, column 5 of the third prize is
                // 400, 240, 470, 350.
                level->symbol.SetBitRect(r, b, RECT{b * 80, r * 120, b * 80 + 70, r * 120 + 110});
            }
        }
        level->symbol.bitFiles[2] = "digits\\seven.swf";
        for (int m = 0; m < 6; ++m) {
            level->mask.AddMaskBit(m == 1 ? 1 : 0);
        }
        level->mask.maskText = "*";
        level->notify.enabled = 1;
        level->notify.title = "Prize " + std::to_string(n);
        level->notify.boardRect = RECT{100, 100, 700, 500};
        level->notify.numbersRect = RECT{20, 60, 580, 380};
        level->notify.shape.bounds = RECT{0, 0, 600, 400};
        level->notify.shape.points = {{0, 0}, {600, 0}, {600, 400}, {300, 450}, {0, 400}};
        level->notify.shape.count = 5;
        level->notify.numberFont.lfHeight = -36;
        level->notify.numberFont.setFaceName("DejaVu Serif");
        level->notify.titleFont.lfItalic = 1;
        level->notify.titleColor = RGB(0, 128, 255);
        level->sound.rollSound = dir + "/sounds/roll" + std::to_string(n) + ".mp3";
        level->sound.stopLoop = 1;
        status.levels.push_back(std::move(level));
    }
    status.lastLevelIndex = int(status.levels.size()) - 1;
    status.currentLevelIndex = 2;
    status.numberBase = LotteryNuBase{"0123456789", 11, 22, 1000, 6};
    status.options.startStop = 1;
    status.options.startChar = '7';
    status.options.accel[0] = ACCEL{FVIRTKEY | FSHIFT, 0x44, kCmdDraw};
    status.options.autoOutputFile = dir + "/out/winners.txt";
}

class StatusFiles : public ::testing::Test {
protected:
    test::TempDir dir;
    MessageRecorder messages;

    void init(TavoStatus& status) const { status.programDir = dir.path(); }
    std::vector<std::string> shown() const { return messages.texts(); }
    // Compares just the start, since the file and the cause can follow the fixed message.
    static bool isWriteError(const std::string& text) {
        return text.rfind(kWriteErrorMessage, 0) == 0;
    }
};

// With nothing to read, the load makes one default level of quantity 1 and shows no message. There
// is no ordinary level, so the selection falls back to level 0.
TEST_F(StatusFiles, FirstStartWithoutFiles) {
    TavoStatus status;
    init(status);
    status.LoadStatus();
    ASSERT_EQ(status.levels.size(), 1u);
    EXPECT_EQ(status.levels[0]->base.name, "Default prize level");
    EXPECT_EQ(status.levels[0]->base.quantity, 1);
    EXPECT_EQ(status.lastLevelIndex, 0);
    EXPECT_EQ(status.SelectFirstOpenLevel(), status.levels[0].get());
    EXPECT_EQ(status.currentLevelIndex, 0);
    EXPECT_TRUE(shown().empty());
}

// Saves, loads into a second object and saves again: equal bytes in both files show that nothing
// stored is lost or altered, even in fields not compared one by one.
TEST_F(StatusFiles, RichSchemeSurvivesARestartByteForByte) {
    TavoStatus status;
    init(status);
    fillRich(status);
    ASSERT_TRUE(status.SaveStatus());
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"TavoStatus.dat", "TavoStatus.journal",
                                                     "default.TavoScheme"}));
    const Bytes schemeFile = dir.read("default.TavoScheme");
    const Bytes statusFile = dir.read("TavoStatus.dat");

    TavoStatus back;
    init(back);
    back.LoadStatus();
    EXPECT_TRUE(shown().empty());
    ASSERT_EQ(back.levels.size(), status.levels.size());
    EXPECT_EQ(back.lastLevelIndex, 3);
    EXPECT_EQ(back.currentLevelIndex, 2);
    EXPECT_EQ(back.numberBase, status.numberBase);
    EXPECT_EQ(back.options.accel, status.options.accel);
    EXPECT_EQ(back.options.startChar, '7');
    EXPECT_EQ(back.options.autoOutputFile, dir.path() + "/out/winners.txt");
    EXPECT_EQ(back.levels[1]->background.file, dir.path() + "/media/bg1.jpg");
    EXPECT_EQ(back.levels[1]->banner.file, "D:\\Media\\banner.swf");
    // Loaded records hold full paths, saved ones the relative form: compare what they store.
    for (std::size_t i = 0; i < back.levels.size(); ++i) {
        EXPECT_EQ(test::store(*back.levels[i], dir.path()),
                  test::store(*status.levels[i], dir.path()))
            << "level " << i;
        EXPECT_EQ(back.levels[i]->taken, status.levels[i]->taken);
        EXPECT_EQ(back.levels[i]->notify.shape, status.levels[i]->notify.shape);
    }

    ASSERT_TRUE(back.SaveStatus());
    EXPECT_EQ(dir.read("default.TavoScheme"), schemeFile);
    EXPECT_EQ(dir.read("TavoStatus.dat"), statusFile);
}

// Six little-endian 32-bit numbers and a length-prefixed string, 35 bytes here. The last and the
// current level index come first, then the number base from its last field back to its first: 3,
// 900, 6, 5, and the ten characters behind their length 0A.
TEST_F(StatusFiles, StatusFileLayout) {
    TavoStatus status;
    init(status);
    status.lastLevelIndex = 2;
    status.currentLevelIndex = 1;
    status.numberBase = LotteryNuBase{"0123456789", 5, 6, 900, 3};
    const Bytes expected =
        test::cat({test::le32(2), test::le32(1), test::le32(3), test::le32(900), test::le32(6),
                   test::le32(5), test::hex("0A"), test::ascii("0123456789")});
    EXPECT_EQ(status.statusBytes(), expected);
}

// The scheme has levels 0 to 2, but the status file says 7 and 5. The load cuts the last index to
// 2 and leaves the current one at 5, so SelectFirstOpenLevel has to run before the current level
// is relied on; it picks level 1.
TEST_F(StatusFiles, LevelIndexFromAnOlderSchemeIsRepaired) {
    TavoStatus status;
    init(status);
    for (int i = 0; i < 3; ++i) {
        status.levels.push_back(makeLevel("L" + std::to_string(i), 2, 0, 0));
    }
    status.lastLevelIndex = 7;
    status.currentLevelIndex = 5;
    ASSERT_TRUE(status.SaveStatus());

    TavoStatus back;
    init(back);
    back.LoadStatus();
    EXPECT_EQ(back.lastLevelIndex, 2);
    EXPECT_EQ(back.currentLevelIndex, 5);
    EXPECT_EQ(back.SelectFirstOpenLevel(), back.levels[1].get());
    EXPECT_EQ(back.currentLevelIndex, 1);
}

// Ordinary levels from 1 up are tried first. Level 0 is the fallback, even when it is finished
// itself, as the last case shows.
TEST(Status, SelectFirstOpenLevel) {
    struct Case {
        const char* what;
        std::vector<bool> finished;  // levels 0..N
        int expected;
    };
    const Case cases[] = {
        {"all open", {false, false, false}, 1},  {"ordinary levels done", {false, true, true}, 0},
        {"second open", {true, true, false}, 2}, {"only the default level", {false}, 0},
        {"everything done", {true, true}, 0},
    };
    for (const Case& c : cases) {
        TavoStatus status;
        for (bool done : c.finished) {
            status.levels.push_back(makeLevel("x", 2, done ? 2 : 1, 0));
        }
        status.lastLevelIndex = int(c.finished.size()) - 1;
        EXPECT_EQ(status.SelectFirstOpenLevel(), status.levels[c.expected].get()) << c.what;
        EXPECT_EQ(status.currentLevelIndex, c.expected) << c.what;
    }
}

// Winners beyond takenMark fill the rows from firstSlot and wrap round. In four rows the fourth
// winner sits in slot 3 and the fifth in slot 0; starting at slot 1, the second sits in slot 2.
// Three winners against a mark of 4 are one short, which steps back from slot 2 to slot 1. With
// one row or none the slot is 0, whatever firstSlot says.
TEST(Status, CurrentSlot) {
    struct Case {
        int onScreen, firstSlot, takenMark, winners, expected;
    };
    const Case cases[] = {
        {4, 0, 0, 5, 0}, {4, 0, 0, 4, 3}, {4, 1, 0, 2, 2},
        {4, 0, 0, 0, 0}, {3, 2, 4, 3, 1},  // d = -1: firstSlot + r
        {1, 5, 0, 9, 0}, {0, 5, 0, 9, 0},  // no division by a zero row count
    };
    for (const Case& c : cases) {
        TavoStatus status;
        status.levels.push_back(makeLevel("x", 100, c.winners, 0));
        status.levels[0]->base.onScreen = c.onScreen;
        status.lastLevelIndex = 0;
        status.firstSlot = c.firstSlot;
        status.takenMark = c.takenMark;
        EXPECT_EQ(status.CurrentSlot(), c.expected) << "onScreen " << c.onScreen << " firstSlot "
                                                    << c.firstSlot << " winners " << c.winners;
    }
}

// Levels count only up to lastLevelIndex. The third lies beyond it, so its 300 is not taken and
// the total is 2 + 3 = 5.
TEST(Status, WinnersAcrossLevels) {
    TavoStatus status;
    status.levels.push_back(makeLevel("0", 10, 2, 100));
    status.levels.push_back(makeLevel("1", 10, 3, 200));
    status.levels.push_back(makeLevel("beyond the last index", 10, 4, 300));
    status.lastLevelIndex = 1;
    EXPECT_TRUE(status.IsTaken(101));
    EXPECT_TRUE(status.IsTaken(202));
    EXPECT_FALSE(status.IsTaken(300));
    EXPECT_FALSE(status.IsTaken(0));
    EXPECT_EQ(status.TotalTaken(), 5);
    int seen = 0;
    status.forEachTaken([&](int, std::uint32_t) { ++seen; });
    EXPECT_EQ(seen, 5);

    status.takenMark = 3;
    // Clearing resets takenMark too, since slots are counted from it, and leaves alone the four
    // winners beyond the last index.
    status.ClearAllTaken();
    EXPECT_EQ(status.TotalTaken(), 0);
    EXPECT_EQ(status.takenMark, 0);
    EXPECT_EQ(status.levels[2]->taken.count, 4);

    status.RemoveAllLevels();
    EXPECT_TRUE(status.levels.empty());
    EXPECT_EQ(status.lastLevelIndex, -1);
    EXPECT_FALSE(status.IsTaken(101));
    EXPECT_EQ(status.TotalTaken(), 0);
}

// After DeleteSavedFiles the object refuses both a full save and a scheme under another name, so a
// later save cannot bring the deleted data back.
TEST_F(StatusFiles, NothingIsSavedAfterAReset) {
    TavoStatus status;
    init(status);
    status.LoadStatus();
    ASSERT_TRUE(status.SaveStatus());
    status.DeleteSavedFiles();
    EXPECT_TRUE(dir.names().empty());
    EXPECT_FALSE(status.SaveStatus());
    EXPECT_FALSE(status.SaveScheme("backup.TavoScheme"));
    EXPECT_TRUE(dir.names().empty());
}

// Ten bytes hold the two level indexes and half of the third number. The load keeps the indexes,
// moves the damaged file to the .bad name, shows one message and still reads the scheme.
TEST_F(StatusFiles, TruncatedStatusFileIsMovedAsideAndTheSchemeStillLoads) {
    TavoStatus status;
    init(status);
    fillRich(status);
    ASSERT_TRUE(status.SaveStatus());
    Bytes truncated = dir.read("TavoStatus.dat");
    truncated.resize(10);
    dir.write("TavoStatus.dat", truncated);
    dir.write("TavoStatus.dat.bad", {1, 2, 3});  // an older one is replaced

    TavoStatus back;
    init(back);
    back.LoadStatus();
    EXPECT_EQ(shown(), std::vector<std::string>{kIncompatibleMessage});
    EXPECT_FALSE(dir.exists("TavoStatus.dat"));
    EXPECT_EQ(dir.read("TavoStatus.dat.bad"), truncated);
    EXPECT_EQ(back.levels.size(), 4u);
    EXPECT_EQ(back.lastLevelIndex, 3);
    EXPECT_EQ(back.currentLevelIndex, 2);  // read before the file ended
}

// When a scheme fails partway, its levels give way to one default level, while options already
// read stay. The .bad name keeps the damaged file from being overwritten by the next save.
TEST_F(StatusFiles, UnreadableWorkingSchemeIsMovedAside) {
    TavoStatus status;
    init(status);
    fillRich(status);
    ASSERT_TRUE(status.SaveStatus());
    Bytes scheme = dir.read("default.TavoScheme");
    scheme.resize(scheme.size() - 3);  // ends inside the keys of the options
    dir.write("default.TavoScheme", scheme);

    TavoStatus back;
    init(back);
    back.LoadStatus();
    EXPECT_EQ(shown(), std::vector<std::string>{kIncompatibleMessage});
    EXPECT_FALSE(dir.exists("default.TavoScheme"));
    EXPECT_EQ(dir.read("default.TavoScheme.bad"), scheme);
    ASSERT_EQ(back.levels.size(), 1u);
    EXPECT_EQ(back.levels[0]->base.name, "Default prize level");
    EXPECT_EQ(back.lastLevelIndex, 0);
    EXPECT_EQ(back.options.startChar, '7');  // options read before the failure stay
}

// Unlike the working scheme, a file the caller names by path is reported but left where it is, and
// the status still gets one level.
TEST_F(StatusFiles, UnreadableChosenSchemeStaysInPlace) {
    dir.write("event.TavoScheme", test::hex("05 00 FF FF 02 00 09 00"));
    TavoStatus status;
    init(status);
    status.LoadStatus(dir.file("event.TavoScheme"));
    EXPECT_EQ(shown(), std::vector<std::string>{kIncompatibleMessage});
    EXPECT_TRUE(dir.exists("event.TavoScheme"));
    EXPECT_FALSE(dir.exists("event.TavoScheme.bad"));
    EXPECT_EQ(status.levels.size(), 1u);
}

// Such a scheme is readable, so LoadScheme returns false without a message, takes over the options
// and adds one level so that the list is not left empty.
TEST_F(StatusFiles, SchemeWithoutLevels) {
    TavoStatus empty;
    init(empty);
    empty.options.mouseMode = 0;
    ASSERT_TRUE(empty.SaveScheme("empty.TavoScheme"));

    TavoStatus status;
    init(status);
    EXPECT_FALSE(status.LoadScheme(dir.file("empty.TavoScheme")));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(status.levels.size(), 1u);
    EXPECT_EQ(status.lastLevelIndex, 0);
    EXPECT_EQ(status.options.mouseMode, 0);
}

// The old levels are removed before the load. That also ends the current selection, so a new one
// is needed afterwards; every prize has places left, so it picks level 1.
TEST_F(StatusFiles, LoadSchemeReplacesTheLevels) {
    TavoStatus other;
    init(other);
    fillRich(other);
    ASSERT_TRUE(other.SaveScheme("event.TavoScheme"));

    TavoStatus status;
    init(status);
    status.LoadStatus();
    status.SelectFirstOpenLevel();
    status.RemoveAllLevels();
    EXPECT_FALSE(status.hasCurrentLevel());
    status.LoadStatus(dir.file("event.TavoScheme"));
    EXPECT_EQ(status.levels.size(), 4u);
    EXPECT_EQ(status.lastLevelIndex, 3);
    EXPECT_EQ(status.SelectFirstOpenLevel(), status.levels[1].get());
}

TEST_F(StatusFiles, StatusFileThatCannotBeReplacedIsAWriteError) {
    // A file cannot be renamed over a directory, so replacing the status file fails although the
    // directory around it is writable.
    std::filesystem::create_directory(dir.file("TavoStatus.dat"));
    TavoStatus status;
    init(status);
    status.LoadStatus();
    messages.clear();
    // A full save writes the status file first and stops when that fails. The names below also
    // show that no temporary file is left over.
    EXPECT_FALSE(status.SaveStatus());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_TRUE(isWriteError(shown()[0]));
    EXPECT_FALSE(dir.exists("default.TavoScheme"));  // the scheme is not written then
    EXPECT_EQ(dir.names(), std::vector<std::string>{"TavoStatus.dat"});
}

// A save whose temporary file cannot be created (a read-only or vanished directory) is a
// failure the operator hears of, with the file and the cause, every time.
TEST_F(StatusFiles, FileThatCannotBeCreatedIsAWriteErrorWithItsCause) {
    TavoStatus status;
    init(status);
    status.LoadStatus();
    status.programDir = dir.file("missing");
    status.schemeName = dir.file("missing/default.TavoScheme");
    // The second round shows that a repeated failure is reported again. Each save gives one
    // message although two files are due, because it stops at the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        messages.clear();
        EXPECT_FALSE(status.SaveStatus());
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0], std::string(kWriteErrorMessage) + "\n" +
                                  dir.file("missing/TavoStatus.dat") +
                                  ": No such file or directory");
    }
}

// A disk that fills up in the middle of a save keeps the old file whole.
TEST_F(StatusFiles, FailedWriteKeepsTheOldFile) {
    TavoStatus status;
    init(status);
    status.LoadStatus();
    ASSERT_TRUE(status.SaveStatus());
    const Bytes before = dir.read("default.TavoScheme");
    for (int i = 0; i < 200; ++i) {
        status.levels.push_back(makeLevel("more", 10, 10, std::uint32_t(i * 10)));
    }

    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, which by default ends the process; with the signal
    // ignored, the write fails with an error the save can report.
    auto previous = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers just the soft limit, so the old value can be set again without privileges.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is checked only after limit and signal are restored, since the test's own output
    // could run into the limit as well.
    const bool saved = status.SaveScheme(status.schemeName);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_TRUE(isWriteError(shown()[0]));
    EXPECT_EQ(dir.read("default.TavoScheme"), before);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"TavoStatus.dat", "TavoStatus.journal",
                                                     "default.TavoScheme"}));
}

// A bare name lands in programDir and a full path is used as given, with the same bytes in both. A
// missing directory is not created but reported.
TEST_F(StatusFiles, BackupSchemeUnderAnotherName) {
    TavoStatus status;
    init(status);
    fillRich(status);
    ASSERT_TRUE(status.SaveScheme("backup.TavoScheme"));
    ASSERT_TRUE(status.SaveScheme(dir.file("copy.TavoScheme")));
    EXPECT_EQ(dir.read("backup.TavoScheme"), dir.read("copy.TavoScheme"));
    EXPECT_FALSE(status.SaveScheme(dir.file("no/such/dir/x.TavoScheme")));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_TRUE(isWriteError(shown()[0]));
}

// Draws between two full saves live in the journal: a program killed after any of them finds
// them all, whatever the journal's last bytes; a journal beside a scheme that someone else has
// rewritten since is ignored.
TEST_F(StatusFiles, JournaledDrawsSurviveAKill) {
    const auto restart = [this] {
        auto fresh = std::make_unique<TavoStatus>();
        init(*fresh);
        fresh->LoadStatus();
        return fresh;
    };
    {
        TavoStatus status;
        init(status);
        fillRich(status);
        status.levels.push_back(makeLevel("extra", 5, 2, 0));
        status.lastLevelIndex = int(status.levels.size()) - 1;
        // The full save comes first, since the journal adds to the scheme written here.
        ASSERT_TRUE(status.SaveStatus());
        const std::uint32_t first[] = {900, 901};
        const std::uint32_t second[] = {902};
        ASSERT_TRUE(status.RecordWinners(status.lastLevelIndex, first));
        ASSERT_TRUE(status.RecordWinners(status.lastLevelIndex, second));
        // killed here: no save, no destructor work matters
    }
    auto back = restart();
    const TakedNu& taken = back->levels.back()->taken;
    ASSERT_EQ(taken.count, 5);  // two from the scheme, three journaled
    EXPECT_EQ(taken.items[4].value, 902u);

    // a torn last record is left out, the whole ones before it stay
    const std::string journal = dir.file(kJournalFileName);
    // Cuts into the record of 902, the last one, which leaves two winners from the scheme and the
    // journaled 900 and 901.
    std::filesystem::resize_file(journal, std::filesystem::file_size(journal) - 5);
    EXPECT_EQ(restart()->levels.back()->taken.count, 4);

    // the working scheme written alone keeps the journaled draws
    {
        auto again = restart();
        ASSERT_TRUE(again->SaveScheme(kWorkingSchemeName));
    }
    // Still 4: the scheme now holds the journaled draws itself, and the load does not add them a
    // second time.
    EXPECT_EQ(restart()->levels.back()->taken.count, 4);

    // the program goes on appending behind the whole records, the torn one cut off
    {
        auto resumed = restart();
        resumed->ResumeJournal();
        const Bytes scheme = dir.read("default.TavoScheme");
        const std::uint32_t more[] = {903};
        ASSERT_TRUE(resumed->RecordWinners(resumed->lastLevelIndex, more));
        EXPECT_EQ(dir.read("default.TavoScheme"), scheme) << "a journaled draw, no full save";
    }
    EXPECT_EQ(restart()->levels.back()->taken.count, 5);
    EXPECT_EQ(restart()->levels.back()->taken.items[4].value, 903u);

    // a scheme written by another program since: the journal no longer applies
    TavoStatus other;
    init(other);
    other.LoadStatus();
    other.levels.back()->taken.Clear();
    ASSERT_TRUE(other.SaveScheme(other.schemeName));
    EXPECT_EQ(restart()->levels.back()->taken.count, 0);
}

// A level change puts firstSlot back to 0 and takenMark to the winners the level already has.
// Level 2 has four, so a fifth starts again at slot 0. An index past the end, 99 here, is cut to
// the last level, 3.
TEST_F(StatusFiles, LevelChangeStartsItsRowsAfresh) {
    TavoStatus status;
    init(status);
    fillRich(status);
    status.SetCurrentLevel(1);
    status.firstSlot = 1;  // a centred last row of the level before
    status.takenMark = 0;
    status.SetCurrentLevel(2);
    EXPECT_EQ(status.firstSlot, 0);
    EXPECT_EQ(status.takenMark, status.levels[2]->taken.count);
    EXPECT_EQ(status.SlotAfter(status.levels[2]->taken.count + 1), 0);
    status.SetCurrentLevel(99);
    EXPECT_EQ(status.currentLevelIndex, int(status.levels.size()) - 1);
}

}  // namespace
}  // namespace tavo
