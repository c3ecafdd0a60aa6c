// The draw screen on the offscreen platform in a program directory that becomes read-only
// after the first draw, under the running program or before the next start, with or without
// its saved files: no failed save goes unreported, Quit still ends the program, and a
// restart loses nothing that reached the disk. Permissions do not stop root, so a test run
// as root runs as the user "nobody" (this binary alone: it drops its rights in main).

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <cstring>
#include <filesystem>

#include "AppTestSupport.h"
#include "app/CDrawScreenDlg.h"
#include "model/TavoStatus.h"
#include "model/WinnerJournal.h"
#include "platform/MessageService.h"
#include "support/WaitFor.h"

namespace tavo::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

void copyDefaults(const std::string& to) {
    const fs::path defaults = fs::path(TAVO_BINARY_DIR) / "defaults";
    for (const auto& entry : fs::directory_iterator(defaults)) {
        fs::copy_file(entry.path(), fs::path(to) / entry.path().filename());
    }
}

// One ordinary level of ten winners, the automatic winners file on.
void writeScheme(const std::string& dir) {
    TavoStatus status;
    status.programDir = dir;
    status.levels.push_back(std::make_unique<GradeInfo>());
    auto level = std::make_unique<GradeInfo>();
    level->base.name = "Prize";
    level->base.quantity = 10;
    status.levels.push_back(std::move(level));
    status.lastLevelIndex = 1;
    status.options.autoOutput = 1;
    ASSERT_TRUE(status.SaveScheme(kWorkingSchemeName));
}

// No file can be created in a read-only directory: no temporary file of a save, no new
// journal. The files already there stay writable, as on a directory whose rights changed,
// unless `savedFilesToo` takes the right from the status, the scheme and the journal too.
void setWritable(const std::string& dir, bool writable, bool savedFilesToo) {
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto how = writable ? fs::perm_options::add : fs::perm_options::remove;
    fs::permissions(dir, write, how);
    if (savedFilesToo) {
        for (const char* name : {kStatusFileName, kWorkingSchemeName, kJournalFileName}) {
            std::error_code absent;
            fs::permissions(fs::path(dir) / name, write, how, absent);
        }
    }
}

std::vector<std::uint32_t> winners(const TavoStatus& status) {
    std::vector<std::uint32_t> indices;
    status.forEachTaken([&](int, std::uint32_t index) { indices.push_back(index); });
    return indices;
}

bool contains(const std::vector<std::uint32_t>& list, std::uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

class ReadOnlyDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        copyDefaults(dir.path());
        writeScheme(dir.path());
    }
    void TearDown() override { setWritable(dir.path(), true, true); }

    void start() {
        screen = std::make_unique<CDrawScreenDlg>(dir.path());
        screen->setScreenSize(QSize(800, 600));
        screen->Initialize();
        ASSERT_TRUE(waitFor([&] { return screen->isVisible(); }, 10000));
        ASSERT_TRUE(waitFor([&] { return screen->drawState().symbolsReady; }, 10000));
    }
    // Space on rolling symbols; the store index drawn.
    std::uint32_t draw() {
        QTest::keyClick(screen.get(), Qt::Key_Space);
        waitFor([] { return false; }, 50);
        return std::uint32_t(screen->drawState().currentWinner.index);
    }
    void rollAgain() {
        QTest::keyClick(screen.get(), Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return screen->drawState().symbolsReady; }, 5000));
    }
    std::vector<std::uint32_t> onDisk() {
        TavoStatus reread;
        reread.programDir = dir.path();
        reread.LoadStatus({});
        return winners(reread);
    }

    TempDir dir;
    MessageRecorder messages;
    std::unique_ptr<CDrawScreenDlg> screen;
};

// Every message names its cause; a failed save of the status says "Write Error!".
void expectCauses(const std::vector<std::string>& texts, const std::string& when) {
    const std::string cause = std::strerror(EACCES);
    for (const std::string& text : texts) {
        EXPECT_NE(text.find(cause), std::string::npos) << when << ": no cause in " << text;
    }
}

bool saysWriteError(const std::vector<std::string>& texts) {
    return std::any_of(texts.begin(), texts.end(),
                       [](const std::string& t) { return t.starts_with(kWriteErrorMessage); });
}

struct ReadOnlyCase {
    const char* name;
    // Read-only from the start of a program, or made so under a running program after its
    // first draw.
    bool beforeStart;
    // The saved files read-only too: no draw can be saved at all.
    bool savedFilesToo;
};

class ReadOnlyDirCases : public ReadOnlyDirTest,
                         public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyDirCases, EveryFailedSaveIsReportedAndNothingSavedIsLost) {
    const bool beforeStart = GetParam().beforeStart;
    const bool savedFilesToo = GetParam().savedFilesToo;
    start();
    const std::uint32_t first = draw();
    ASSERT_TRUE(messages.texts().empty()) << messages.texts().front();
    ASSERT_TRUE(contains(onDisk(), first));
    if (beforeStart) {
        screen->Quit();
        screen.reset();
        setWritable(dir.path(), false, savedFilesToo);
        start();
    } else {
        setWritable(dir.path(), false, savedFilesToo);
    }

    struct Draw {
        std::uint32_t index;
        std::vector<std::string> messages;
    };
    std::vector<Draw> draws;
    for (int i = 0; i < 3; ++i) {
        if (screen->drawState().stopped) {
            rollAgain();
        }
        messages.clear();
        const std::uint32_t index = draw();
        draws.push_back({index, messages.texts()});
        const std::string when = "draw " + std::to_string(i + 2);
        // the automatic winners file cannot be written at least
        EXPECT_FALSE(draws.back().messages.empty()) << when << " failed silently";
        expectCauses(draws.back().messages, when);
        if (savedFilesToo) {
            EXPECT_TRUE(saysWriteError(draws.back().messages)) << when << " was not saved";
        }
    }
    messages.clear();
    screen->Quit();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_TRUE(saysWriteError(messages.texts())) << "the save at Quit failed silently";
    expectCauses(messages.texts(), "Quit");
    screen.reset();
    const std::vector<std::uint32_t> before = onDisk();

    setWritable(dir.path(), true, savedFilesToo);
    messages.clear();
    start();
    const std::vector<std::uint32_t> restarted = winners(screen->status());
    EXPECT_TRUE(contains(restarted, first));
    for (std::uint32_t index : before) {
        EXPECT_TRUE(contains(restarted, index)) << index << " was on disk, lost at the restart";
    }
    for (std::size_t i = 0; i < draws.size(); ++i) {
        EXPECT_TRUE(contains(restarted, draws[i].index) || saysWriteError(draws[i].messages))
            << "draw " << i + 2 << " was neither kept nor reported as unsaved";
    }
    screen->Quit();
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyDirCases,
                         ::testing::Values(ReadOnlyCase{"UnderARunningProgram", false, false},
                                           ReadOnlyCase{"BeforeTheStart", true, false},
                                           ReadOnlyCase{"SavedFilesTooBeforeTheStart", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavo::test

// Root passes every permission check: run as an ordinary user.
int main(int argc, char** argv) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(tavo::test::kNobody) != 0 ||
                             ::setuid(tavo::test::kNobody) != 0)) {
        std::perror("cannot leave root");
        return 1;
    }
    unsetenv("XDG_RUNTIME_DIR");  // the one of the user who started the test
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
