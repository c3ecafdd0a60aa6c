/*
 * Checks how stored file names become full paths and back, and how a name is matched to a file on
 * disk. The conversions are tried on text alone, so their folders need not exist; the lookup runs
 * against real files in a temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ModelTempDir.h"
#include "model/Paths.h"

namespace tavo {
namespace {

TEST(Paths, FullAndRelative) {
    struct Case {
        const char* name;
        const char* full;
    };
    // A backslash is kept as it is and not turned into a slash, but a drive letter makes a name
    // absolute just as a leading slash does. An empty name gives the folder with its slash.
    const Case full[] = {
        {"a.swf", "/opt/tavo/a.swf"},           {"sub/a.swf", "/opt/tavo/sub/a.swf"},
        {"sub\\a.swf", "/opt/tavo/sub\\a.swf"}, {"/srv/a.swf", "/srv/a.swf"},
        {"C:\\Tavo\\a.swf", "C:\\Tavo\\a.swf"}, {"", "/opt/tavo/"},
    };
    for (const Case& c : full) {
        EXPECT_EQ(MakeFullPath("/opt/tavo", c.name), c.full) << c.name;
        // The result is itself absolute, so converting it once more must not put the folder in
        // front again.
        EXPECT_EQ(MakeFullPath("/opt/tavo", c.full), c.full) << "idempotent: " << c.full;
    }

    // In this table name is the path as held and full is the form expected for storing. A folder
    // matches as a whole component followed by a slash, so "/opt/tavo2" is not taken to lie inside
    // "/opt/tavo".
    const Case relative[] = {
        {"/opt/tavo/a.swf", "a.swf"},
        {"/opt/tavo/sub/a.swf", "sub/a.swf"},
        {"/opt/tavo2/a.swf", "/opt/tavo2/a.swf"},
        {"/srv/opt/tavo/a.swf", "/srv/opt/tavo/a.swf"},
        {"/opt/tavo", "/opt/tavo"},
        {"/opt/tavo//srv/a.swf", "/opt/tavo//srv/a.swf"},  // "/srv/a.swf" would leave the folder
        {"/opt/tavo/x/C:\\a.swf", "/opt/tavo/x/C:\\a.swf"},
        {"/opt/tavo\\a.swf", "/opt/tavo\\a.swf"},
        {"a.swf", "a.swf"},
    };
    for (const Case& c : relative) {
        EXPECT_EQ(MakeRelativePath("/opt/tavo", c.name), c.full) << c.name;
        // The round trip holds for absolute paths alone: "a.swf" is stored unchanged but would
        // come back as "/opt/tavo/a.swf".
        if (IsAbsolutePath(c.name)) {  // what a load makes of the stored form is the held path
            EXPECT_EQ(MakeFullPath("/opt/tavo", MakeRelativePath("/opt/tavo", c.name)), c.name);
        }
    }
}

TEST(Paths, ResolveFindsFilesWrittenOnWindows) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("Media/Sounds"));
    dir.write("Media/Sounds/Bell.WAV", {1});
    dir.write("DefSym.swf", {1});

    struct Case {
        const char* stored;
        const char* resolved;
    };
    // A match takes the spelling found on disk, for folders as well as for the file. When the file
    // is missing, the stored name stays untouched: "media" is not corrected to "Media" even though
    // that folder exists.
    const Case cases[] = {
        {"DefSym.swf", "DefSym.swf"},
        {"defsym.swf", "DefSym.swf"},
        {"Media\\Sounds\\Bell.WAV", "Media/Sounds/Bell.WAV"},
        {"media\\sounds\\bell.wav", "Media/Sounds/Bell.WAV"},
        {"media/missing.wav", "media/missing.wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveFilePath(dir.path(), c.stored), dir.file(c.resolved)) << c.stored;
    }
    EXPECT_TRUE(FileExists(ResolveFilePath(dir.path(), "DEFSYM.SWF")));
    EXPECT_FALSE(FileExists(ResolveFilePath(dir.path(), "Media")));  // a directory is no file
}

}  // namespace
}  // namespace tavo
