// Hostile and unlucky files against the real tavo-tool and the real program under Xvfb, each
// with an address space of 2 GB: every case ends in a message or a clean result within 10 s,
// the program stays up and its settings window can be opened, and no file is lost. Two
// programs on one folder: the second says so and writes nothing. The program cases need
// TAVO_DISPLAY (scripts/with-services.sh) and xdotool and are skipped without them.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "e2e/E2eSupport.h"
#include "model/TavoStatus.h"

namespace tavo::test {
namespace {

namespace fs = std::filesystem;

// Two ways of driving a separate process feed two tables of cases. tool() runs the command line
// tool to its end and hands back exit code, merged output and time, while Program keeps the draw
// screen running and steers it through xdotool by window title and size. A table row damages
// files, names the expected answer and may check the disk afterwards. Program cases each get a
// fresh directory and look at it only after the process is gone; tool cases share one directory,
// so their order is part of the test.
constexpr rlim_t kAddressSpace = rlim_t{2} << 30;
// The limit for each single wait, not for a whole case: reachDrawScreen() and openSettings() start
// their own clock and may each use it in full.
constexpr int kAnswerMs = 10000;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes have left the
    // stream before the caller resizes the file or starts a process on it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file of `size` bytes that takes no disk space.
void sparse(const std::string& path, std::uintmax_t size) {
    // resize_file needs an existing file. Emptying it first also means the whole new length is a
    // hole that reads as zeros, with nothing left from an earlier file.
    writeAll(path, "");
    fs::resize_file(path, size);
}

// Changes the saved status and scheme of dir as a damaged or wrongly edited file would.
void editSaved(const ProgramDir& dir, const std::function<void(TavoStatus&)>& change) {
    TavoStatus status;
    // The directory has to be set before the load. Everything that `change` leaves alone is
    // written back as it was loaded, so a case differs from a good status only in the fields it
    // names.
    status.programDir = dir.str();
    status.LoadStatus({});
    change(status);
    // A failed ASSERT leaves only this helper; the calling case goes on, with the failure
    // recorded.
    ASSERT_TRUE(status.SaveStatus());
}

// The program or the tool with the address space limit.
void limitMemory(QProcess& process) {
    // The modifier runs in the child between fork and exec, so the limit passes to the started
    // program and the test process keeps its own. It must be installed before start(). Soft and
    // hard limit are equal, so an ordinary process cannot raise it again.
    process.setChildProcessModifier([] {
        const rlimit limit{kAddressSpace, kAddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
    });
}

struct ToolResult {
    // Stays -1 for a run that timed out, crashed or never started, which no case expects, so such
    // a run cannot pass as a refusal with code 2.
    int exitCode = -1;
    std::string out;  // standard output, then standard error
    qint64 ms = 0;
};

ToolResult tool(const ProgramDir& dir, const QStringList& args) {
    QProcess p;
    limitMemory(p);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    p.start(QString(TAVO_BINARY_DIR) + "/src/cli/tavo-tool",
            args + QStringList{"--dir", QString::fromStdString(dir.str())});
    // On a time-out the process is still alive here; the destructor of `p` kills it when the
    // function returns, so it does not reach into the next case.
    const bool done = p.waitForFinished(kAnswerMs);
    ToolResult r;
    r.ms = clock.elapsed();
    r.exitCode = done && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAll().toStdString();
    return r;
}

// A key to one window of a program, which need not have the focus (without a window manager
// a second program's window gets none).
void press(const QString& window, const char* key) {
    xdotool({"windowfocus", window});
    xdotool({"key", "--window", window, key});
}

// The draw screen, started with the memory limit.
class Program {
public:
    explicit Program(const ProgramDir& dir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display());
        // An inherited platform choice such as offscreen would keep the windows off the X server,
        // where xdotool could not find them.
        env.remove("QT_QPA_PLATFORM");
        // glibc reserves 64 MB of address space per thread's malloc arena; with two arenas
        // the program's normal start takes about 1.7 GB of the 2 GB.
        env.insert("MALLOC_ARENA_MAX", "2");
        process_.setProcessEnvironment(env);
        limitMemory(process_);
        process_.setWorkingDirectory(QString::fromStdString(dir.str()));
        // Output goes straight to the test's own output, so no pipe has to be read while the
        // program runs.
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QString(TAVO_BINARY_DIR) + "/src/app/tavo", {});
        process_.waitForStarted(10000);
    }
    ~Program() {
        if (process_.state() != QProcess::NotRunning) {
            // A kill instead of Quit: the program gets no chance to save on the way out, so later
            // checks see what start-up and the settings window left. The wait makes sure the
            // process is gone before the directory is examined or destroyed.
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    bool running() const { return process_.state() == QProcess::Running; }
    QProcess& process() { return process_; }

    QStringList windows(const char* title) const {
        if (!running()) {
            return {};
        }
        // --all: the pid and the name, not either (another program's windows have the name).
        return xdotool({"search", "--all", "--onlyvisible", "--pid",
                        QString::number(process_.processId()), "--name", title})
            .split('\n', Qt::SkipEmptyParts);
    }

    // Answers message boxes with Return until the full-screen draw screen stands alone, and
    // counts them; false when it does not within the time.
    bool reachDrawScreen(int& messages) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kAnswerMs && running()) {
            QString screen;
            QStringList boxes;
            // Message boxes and the draw screen share this title, so the size tells them apart:
            // 1920x1080 is the draw screen, anything else counts as a box. The conditional yields
            // a reference to assign to, and emplaceBack() runs only when it is a box.
            for (const QString& id : windows("^Tavo$")) {
                const QString geometry = xdotool({"getwindowgeometry", id});
                (geometry.contains("1920x1080") ? screen : boxes.emplaceBack()) = id;
            }
            // Boxes come first, because a box may stand over a draw screen that is already mapped.
            // With one box, the first pass presses Return and counts 1; a later pass finds only
            // the large window and returns true.
            if (!boxes.isEmpty()) {
                press(boxes.first(), "Return");
                ++messages;
                // Time for the answered box to close; if it were still listed in the next pass, it
                // would be counted twice.
                QThread::msleep(300);
            } else if (!screen.isEmpty()) {
                // openSettings() sends its keys to this window, so it needs a successful
                // reachDrawScreen() before it.
                screen_ = screen;
                return true;
            } else {
                QThread::msleep(100);
            }
        }
        return false;
    }

    // Ctrl+S on the draw screen, and the settings window on screen.
    bool openSettings() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kAnswerMs && running()) {
            // Sent again after ten looks 100 ms apart, about once a second, so that a key lost
            // before the screen could take it does not fail the case.
            press(screen_, "ctrl+s");
            for (int k = 0; k < 10; ++k) {
                QThread::msleep(100);
                if (!windows("^Settings$").isEmpty()) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    QProcess process_;
    QString screen_;
};

struct ProgramCase {
    const char* name;
    std::function<void(const ProgramDir&)> prepare;
    // Checked both ways: a message in a case that should start cleanly fails as well as a missing
    // one. The number of messages does not matter.
    bool messageExpected;
    // What must still be on disk afterwards: the hostile file kept, moved aside or mended.
    std::function<void(const ProgramDir&)> kept;
};

std::string record(const std::string& number) {
    return number + "\xFD\xBA\xFE\xDB";
}

// The numbers 1 and 2, each followed by eight bytes where record() appends four, so the separator
// that record() writes does not occur here. The literal is split before the 2 because a hex escape
// would otherwise swallow that digit.
const std::string kReencoded =
    "1\xC3\xBD\xC2\xBA\xC3\xBE\xC3\x9B"
    "2\xC3\xBD\xC2\xBA\xC3\xBE\xC3\x9B";

TEST_F(EndToEndTest, HostileFilesGiveAMessageOrACleanStartAndTheSettingsStayReachable) {
    const std::string longNumber(3000, '7');
    const ProgramCase cases[] = {
        {"oversized status file",
         [](const ProgramDir& d) { sparse(d.file(kStatusFileName), std::uintmax_t{30} << 30); },
         true,
         [](const ProgramDir& d) {
             // Only the size is compared, since the file is far larger than memory should hold.
             // The cast comes before the shift because 30 << 30 is 32212254720, too much for a
             // 32-bit int. A missing file makes file_size throw, which fails the test too.
             EXPECT_EQ(fs::file_size(d.file("TavoStatus.dat.bad")), std::uintmax_t{30} << 30);
         }},
        {"oversized scheme",
         [](const ProgramDir& d) { sparse(d.file(kWorkingSchemeName), std::uintmax_t{30} << 30); },
         true,
         [](const ProgramDir& d) {
             EXPECT_EQ(fs::file_size(d.file("default.TavoScheme.bad")), std::uintmax_t{30} << 30);
         }},
        {"100000 rows on screen",
         [](const ProgramDir& d) {
             // Level 0 is the default level, so index 1 is "First prize" from writeScheme().
             editSaved(d, [](TavoStatus& s) { s.levels[1]->base.onScreen = 100000; });
         },
         false,
         {}},
        {"digit count 100000 with a matching number count",
         [](const ProgramDir& d) {
             editSaved(d, [](TavoStatus& s) { s.numberBase.digitCount = 100000; });
         },
         false,
         {}},
        {"board values of 2^31",
         [](const ProgramDir& d) {
             editSaved(d, [](TavoStatus& s) {
                 for (auto& level : s.levels) {
                     level->notify.enabled = 1;
                     level->notify.showMode = 2;
                     level->notify.lineSpace = INT_MAX;
                     level->notify.scrollSpeed = INT_MAX;
                     level->notify.perLine = INT_MAX;
                 }
             });
         },
         false,
         {}},
        {"rectangles of 2^31",
         [](const ProgramDir& d) {
             editSaved(d, [](TavoStatus& s) {
                 // Each edge fits an int but the width does not: 2147483647 - (-2147483648) =
                 // 4294967295. Code that subtracts the edges in int overflows.
                 const RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
                 for (auto& level : s.levels) {
                     level->banner.show = 1;
                     level->banner.rect = huge;
                     level->notify.enabled = 1;
                     level->notify.showMode = 2;
                     level->notify.boardRect = huge;
                     level->notify.numbersRect = huge;
                     level->symbol.Init(level->base.onScreen, s.numberBase.digitCount);
                     // Only row 0 gets the huge rectangles, one for each digit position.
                     for (int b = 0; b < s.numberBase.digitCount; ++b) {
                         level->symbol.SetBitRect(0, b, huge);
                     }
                     level->symbol.layoutValid = 1;
                 }
             });
         },
         false,
         {}},
        {"a 3000-byte number",
         [&](const ProgramDir& d) {
             std::string data;
             // 99 ordinary records and the long one make 100, the count that fillPool() recorded
             // in the status. The long number takes the place of 100.
             for (int k = 1; k < 100; ++k) {
                 data += record(std::to_string(k));
             }
             writeAll(d.file("data.dat"), data + record(longNumber));
             // An index made for the earlier numbers would not describe the data just written.
             fs::remove(d.file("index.dat"));
         },
         true,
         [&](const ProgramDir& d) {
             // The number must still be whole and in data.dat itself, neither cut short nor moved
             // to another file.
             EXPECT_NE(readAll(d.file("data.dat")).find(longNumber), std::string::npos);
         }},
        {"an empty stored symbol rectangle",
         [](const ProgramDir& d) {
             editSaved(d, [](TavoStatus& s) {
                 for (auto& level : s.levels) {
                     // No SetBitRect() follows, yet the layout is marked valid, so the saved
                     // status vouches for rectangles that were never given.
                     level->symbol.Init(level->base.onScreen, s.numberBase.digitCount);
                     level->symbol.layoutValid = 1;
                 }
             });
         },
         true,
         {}},
        {"a store re-saved in another encoding",
         [](const ProgramDir& d) {
             writeAll(d.file("data.dat"), kReencoded);
             fs::remove(d.file("index.dat"));
         },
         true, [](const ProgramDir& d) { EXPECT_EQ(readAll(d.file("data.dat.bad")), kReencoded); }},
        {"a 3 GB background picture",
         [](const ProgramDir& d) {
             // Larger than the 2 GB address space, so the program can neither read nor map the
             // picture as a whole.
             sparse(d.file("huge.jpg"), std::uintmax_t{3} << 30);
             editSaved(d, [&](TavoStatus& s) {
                 for (auto& level : s.levels) {
                     level->background.file = d.file("huge.jpg");
                 }
             });
         },
         true,
         {}},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDir dir;
        writeScheme(dir, {{"First prize", 3}});
        // The order matters: scheme, then numbers and their statistics, then the damage. prepare()
        // edits or replaces what the first two wrote.
        fillPool(dir, 100);
        c.prepare(dir);
        {
            Program tavo(dir);
            int messages = 0;
            // A failure here ends the whole test and the remaining cases do not run, while the
            // EXPECT lines below let the loop go on.
            ASSERT_TRUE(tavo.reachDrawScreen(messages)) << "no draw screen within 10 s";
            EXPECT_EQ(messages > 0, c.messageExpected) << messages << " messages";
            EXPECT_TRUE(tavo.openSettings()) << "the settings window did not open";
            EXPECT_TRUE(tavo.running());
        }
        if (c.kept) {
            c.kept(dir);
        }
        // The X server resets when its last client is gone and refuses connections meanwhile.
        QThread::msleep(500);
    }
}

TEST_F(EndToEndTest, SecondProgramOnAFolderSaysSoAndWritesNothing) {
    ProgramDir dir;
    writeScheme(dir, {{"First prize", 3}});
    fillPool(dir, 100);
    Program first(dir);
    int messages = 0;
    ASSERT_TRUE(first.reachDrawScreen(messages));
    // Read once the first program stands on its draw screen, so that what it writes while starting
    // is already in the copies and cannot be mistaken for a write by the second.
    const std::string scheme = readAll(dir.file(kWorkingSchemeName));
    const std::string status = readAll(dir.file(kStatusFileName));

    Program second(dir);
    QStringList box;
    QElapsedTimer clock;
    clock.start();
    while (box.isEmpty() && clock.elapsed() < kAnswerMs && second.running()) {
        box = second.windows("^Tavo$");
        QThread::msleep(100);
    }
    // Exactly one window: a second one would mean that a draw screen had opened beside the
    // message.
    ASSERT_EQ(box.size(), 1) << "the second program showed no message";
    press(box.first(), "Return");
    ASSERT_TRUE(second.process().waitForFinished(kAnswerMs));
    EXPECT_EQ(second.process().exitCode(), 1);
    EXPECT_TRUE(first.running());
    // Compared while the first program is still running, so the bytes are not changed by its end.
    EXPECT_EQ(readAll(dir.file(kWorkingSchemeName)), scheme);
    EXPECT_EQ(readAll(dir.file(kStatusFileName)), status);
}

struct ToolCase {
    const char* name;
    // May be empty, and then the case works on what the earlier ones left, as the scheme dump does
    // with big.dat.
    std::function<void(const ProgramDir&)> prepare;
    QStringList args;
    int exitCode;
    const char* says;  // in the output
    std::function<void(const ProgramDir&)> kept;
};

TEST(HostileFilesToolTest, EachCaseAnswersWithinTenSecondsAndLosesNothing) {
    ProgramDir dir;  // one folder, the cases in order
    const std::string winnersSaved = "Some winning numbers have been pulled out!";
    // The length is given because the text holds zero bytes: a plain C string would end after the
    // third of the 12 bytes. The pieces are separate so that a digit does not join the hex or
    // octal escape before it.
    const std::string utf16 = std::string(
        "\xFF\xFE"
        "5\0"
        "1\0"
        "\n\0"
        "5\0"
        "2\0",
        12);
    // The store carries over from case to case. The UTF-16 import replaces its content with 51 and
    // 52, the next import adds 61 and 62 (count 4), and the refused one adds nothing. The first
    // delete is refused because of a winner; the second removes positions 0 to 1, which leaves
    // count 2 with 61 in front, as the last check expects.
    const ToolCase cases[] = {
        {"oversized status file",
         [](const ProgramDir& d) { sparse(d.file("big.dat"), std::uintmax_t{30} << 30); },
         {"status", "dump", QString::fromStdString(dir.file("big.dat"))},
         2,
         kIncompatibleMessage,
         {}},
        {"oversized scheme",
         {},
         {"scheme", "dump", QString::fromStdString(dir.file("big.dat"))},
         2,
         kIncompatibleMessage,
         [](const ProgramDir& d) {
             // Checked after both dumps, so neither the status nor the scheme reader may have
             // moved or shortened the file.
             EXPECT_EQ(fs::file_size(d.file("big.dat")), std::uintmax_t{30} << 30);
         }},
        {"a store re-saved in another encoding",
         [](const ProgramDir& d) { writeAll(d.file("data.dat"), kReencoded); },
         {"store", "stats"},
         0,
         "data.dat.bad",
         [](const ProgramDir& d) { EXPECT_EQ(readAll(d.file("data.dat.bad")), kReencoded); }},
        {"the 3000-byte number", {}, {"store", "add", QString(3000, '7'), "x"}, 2, "too long", {}},
        {"a UTF-16 import",
         [&](const ProgramDir& d) { writeAll(d.file("in16.txt"), utf16); },
         {"store", "import", QString::fromStdString(dir.file("in16.txt")), "--replace"},
         0,
         "imported 2",
         {}},
        {"a UTF-8 import with a BOM",
         [](const ProgramDir& d) {
             writeAll(d.file("bom.txt"),
                      "\xEF\xBB\xBF"
                      "61\n62\n");
         },
         {"store", "import", QString::fromStdString(dir.file("bom.txt"))},
         0,
         "count 4",
         {}},
        {"an import that is not text",
         [](const ProgramDir& d) { writeAll(d.file("latin1.txt"), "7\n\xE9t\xE9\n"); },
         {"store", "import", QString::fromStdString(dir.file("latin1.txt"))},
         2,
         "is not text",
         {}},
        {"the winners guard",
         [](const ProgramDir& d) {
             // One winner in the default level is enough to make the next delete refuse. It must
             // survive that refusal, because the case after it shows --clear-winners taking the
             // total from 1 to 0.
             editSaved(d, [](TavoStatus& s) { s.levels[0]->taken.Add(1); });
         },
         {"store", "delete", "0", "1"},
         2,
         winnersSaved.c_str(),
         [](const ProgramDir& d) { EXPECT_EQ(Saved(d).status.TotalTaken(), 1); }},
        {"the winners guard lifted",
         {},
         {"store", "delete", "0", "1", "--clear-winners"},
         0,
         "count 2",
         [](const ProgramDir& d) { EXPECT_EQ(Saved(d).status.TotalTaken(), 0); }},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare) {
            c.prepare(dir);
        }
        const ToolResult r = tool(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        // A substring is enough, so a case fixes the message that matters and not the text around
        // it. The full output is shown on a failure.
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_LT(r.ms, kAnswerMs);
        if (c.kept) {
            c.kept(dir);
        }
    }
    // What the imports decoded.
    EXPECT_EQ(tool(dir, {"store", "get", "0"}).out, "61\t\n");
}

}  // namespace
}  // namespace tavo::test

int main(int argc, char** argv) {
    // Created before the tests so that Qt has its application object while they use QProcess. No
    // event loop is run; the tests wait with blocking calls and short sleeps.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
