// Reset copies the saved files into a dated folder first; copied back, they bring the levels,
// layouts and winners back. Answered No, nothing is copied or deleted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "settings/ResetBackup.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

// Each test works on real files in a temporary folder of its own: SetUp saves a working scheme and
// a status file, then adds a screen note and a data file. The reset functions run on that folder,
// and the tests look at what is left in it and what arrived in the "Backup-" folder. The answer to
// a question has to be queued in messages_ before the call that asks it.
class ResetBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tavo-reset-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that broke off before TearDown leaves its folder behind, and a "Backup-" folder in
        // it would be counted by backups().
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        status_.programDir = dir_.string();
        // The default level takes index 0, so the named prize gets index 1, which the restore test
        // reads back.
        status_.levels.push_back(std::make_unique<GradeInfo>());
        auto level = std::make_unique<GradeInfo>();
        level->base.name = "First prize";
        level->base.quantity = 3;
        level->notify.boardRect = {10, 20, 300, 400};
        // Two winners, as store indexes: the restore test expects a total of 2 and looks for 42 by
        // itself.
        level->taken.Add(7);
        level->taken.Add(42);
        status_.levels.push_back(std::move(level));
        status_.lastLevelIndex = 1;
        ASSERT_TRUE(status_.SaveScheme(kWorkingSchemeName));
        ASSERT_TRUE(status_.SaveStatus());
        std::ofstream(dir_ / "default.TavoScheme.screen") << "1920x1080\n";
        std::ofstream(dir_ / "data.dat") << "numbers";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<fs::path> backups() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir_)) {
            // rfind with start 0 can match only at the beginning of the name, so this is a prefix
            // test.
            if (e.is_directory() && e.path().filename().string().rfind("Backup-", 0) == 0) {
                found.push_back(e.path());
            }
        }
        return found;
    }

    fs::path dir_;
    TavoStatus status_;
    MessageRecorder messages_;
};

TEST_F(ResetBackupTest, AnsweredNoKeepsEverythingAndCopiesNothing) {
    messages_.answerNext(MsgAnswer::No);
    EXPECT_FALSE(ConfirmReset(status_));
    EXPECT_TRUE(fs::exists(dir_ / "TavoStatus.dat"));
    EXPECT_TRUE(fs::exists(dir_ / "default.TavoScheme"));
    EXPECT_TRUE(backups().empty());
}

TEST_F(ResetBackupTest, TheBackupCopiedBackRestoresLevelsAndWinners) {
    messages_.answerNext(MsgAnswer::Yes);
    ASSERT_TRUE(ConfirmReset(status_));
    ASSERT_EQ(messages_.shown().size(), 1u);
    const std::vector<fs::path> made = backups();
    ASSERT_EQ(made.size(), 1u);
    // The folder's path stands in the question, so it has to be settled before the answer is
    // known.
    const std::string question = messages_.shown()[0].text;
    EXPECT_NE(question.find(made[0].string()), std::string::npos) << "says where the copy is";
    EXPECT_NE(question.find("numbers are kept"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "TavoStatus.dat"));
    EXPECT_FALSE(fs::exists(dir_ / "default.TavoScheme"));
    EXPECT_FALSE(fs::exists(dir_ / "default.TavoScheme.screen"));
    EXPECT_TRUE(fs::exists(dir_ / "data.dat")) << "the numbers stay";

    // copy_file throws when the target exists, so this loop also shows that each file in the
    // backup was really removed by the reset.
    for (const auto& e : fs::directory_iterator(made[0])) {
        fs::copy_file(e.path(), dir_ / e.path().filename());
    }
    // A fresh status knows only the directory, so its levels and winners can come from nowhere but
    // the files copied back.
    TavoStatus restored;
    restored.programDir = dir_.string();
    restored.LoadStatus({});
    ASSERT_EQ(restored.levels.size(), 2u);
    EXPECT_EQ(restored.levels[1]->base.name, "First prize");
    EXPECT_EQ(restored.levels[1]->notify.boardRect, (RECT{10, 20, 300, 400}));
    EXPECT_EQ(restored.TotalTaken(), 2);
    EXPECT_TRUE(restored.IsTaken(42));
    EXPECT_TRUE(fs::exists(dir_ / "default.TavoScheme.screen"));
}

TEST_F(ResetBackupTest, FoldersOfTheSameSecondGetTheirOwnNames) {
    // One fixed time for both calls puts them in the same second without depending on the clock.
    const std::time_t now = 1766080000;
    const std::string first = ResetBackupFolder(status_, now);
    // The first name counts as used once its folder exists, so the backup has to be made before
    // the second name is asked for.
    ASSERT_TRUE(BackUpSavedFiles(status_, first));
    const std::string second = ResetBackupFolder(status_, now);
    EXPECT_NE(first, second);
    EXPECT_EQ(second, first + "-2");
}

TEST_F(ResetBackupTest, AFailedCopyResetsNothing) {
    fs::create_directories(dir_ / "blocked");
    std::ofstream(dir_ / "blocked" / "x") << "";
    // a file where the folder should go: the folder cannot be made
    const std::string folder = (dir_ / "blocked" / "x" / "Backup").string();
    EXPECT_FALSE(BackUpSavedFiles(status_, folder));
    EXPECT_TRUE(fs::exists(dir_ / "TavoStatus.dat"));
}

}  // namespace
}  // namespace tavo
