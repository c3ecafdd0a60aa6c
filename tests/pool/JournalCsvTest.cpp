// The draw journal and the CSV text it is written in.

#include <gtest/gtest.h>

#include "pool/Csv.h"
#include "pool/DrawJournal.h"
#include "pool/PoolTestSupport.h"

namespace tavo {
namespace {

TEST(CsvTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Case {
        const char* text;
        const char* field;
    };
    // A comma, a quote or a line break puts the field in quotes, and each quote inside it is
    // doubled.
    const Case cases[] = {
        {"Ann", "Ann"},
        {"", ""},
        {"Smith, Ann", "\"Smith, Ann\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"\xE5\xBC\xA0\xE4\xB8\x89", "\xE5\xBC\xA0\xE4\xB8\x89"},  // CJK passes as UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CsvField(c.text), c.field) << c.text;
    }
    // An empty last field still has its comma before it, so the column count is kept, and the
    // record ends with CR LF.
    EXPECT_EQ(CsvRecord({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

TEST(DrawJournalTest, OneLinePerActionAfterOneHeader) {
    test::TempDir dir;
    // Entries without a level, number or information leave those columns empty, as in "clear,,,,3
    // cleared", so each line keeps six columns.
    const JournalEntry entries[] = {
        {JournalAction::Draw, "First prize", "0042", "Smith, Ann", "drawn"},
        {JournalAction::Void, "First prize", "0042", "Smith, Ann", "absent"},
        {JournalAction::Clear, {}, {}, {}, "3 cleared"},
        {JournalAction::LevelChange, "Second \"big\" prize", {}, {}, "next"},
        {JournalAction::Import, {}, {}, {}, "12 numbers"},
        {JournalAction::Reset, {}, {}, {}, "reset"},
    };
    for (const JournalEntry& e : entries) {
        // The time is passed in, which makes the whole file predictable. Each call appends to the
        // same file, and only the first may write the header.
        ASSERT_TRUE(AppendDrawJournal(dir.path(), e, "2026-12-18 20:00:00"));
    }
    EXPECT_EQ(test::readFile(dir.file(kDrawJournalName)),
              "time,action,level,number,information,details\r\n"
              "2026-12-18 20:00:00,draw,First prize,0042,\"Smith, Ann\",drawn\r\n"
              "2026-12-18 20:00:00,void,First prize,0042,\"Smith, Ann\",absent\r\n"
              "2026-12-18 20:00:00,clear,,,,3 cleared\r\n"
              "2026-12-18 20:00:00,level,\"Second \"\"big\"\" prize\",,,next\r\n"
              "2026-12-18 20:00:00,import,,,,12 numbers\r\n"
              "2026-12-18 20:00:00,reset,,,,reset\r\n");
    // The folder does not exist, and the call has to return false.
    EXPECT_FALSE(AppendDrawJournal(dir.file("missing"), entries[0]));
}

}  // namespace
}  // namespace tavo
