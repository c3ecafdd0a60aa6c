#pragma once
// DrawJournal.csv in the program directory: every draw, void, clear, level change, import and
// reset with its time, in plain words, so that organisers can show after the event how each
// winner came about. Lines are only ever appended, each on disk before the call returns.

#include <span>
#include <string>
#include <vector>

namespace tavo {

inline constexpr const char* kDrawJournalName = "DrawJournal.csv";

enum class JournalAction { Draw, Void, Clear, LevelChange, Import, Reset };

struct JournalEntry {
    JournalAction action = JournalAction::Draw;
    std::string level;   // the prize level's name, where one is concerned
    std::string number;  // the winner, for a draw or a void
    std::string info;
    std::string detail;  // what happened, in plain words
};

// The action's word in the journal ("draw", "void", ...).
const char* JournalActionName(JournalAction action);

// Appends one line stamped with the local time (the header first when the file is new);
// false when it could not be written. `when` overrides the time (tests).
bool AppendDrawJournal(const std::string& programDir, const JournalEntry& entry,
                       const std::string& when = {});
// Several lines in one write, one sync (the rows of one draw).
bool AppendDrawJournal(const std::string& programDir, std::span<const JournalEntry> entries,
                       const std::string& when = {});

}  // namespace tavo
