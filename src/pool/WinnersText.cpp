/*
 * Walks the levels in one shared order and renders their winners as rows for the list, as text
 * made from those rows, or straight into the winners file. BuildWinnerRows and WinnersFileText
 * read each number and information from the store by index at the time of the call, while
 * FormatWinnersText needs only the rows. Voided winners are kept and struck through when text is
 * made; the rows themselves carry the plain text and a flag.
 */
#include "pool/WinnersText.h"

#include "model/Paths.h"
#include "model/TavoStatus.h"
#include "pool/NuFileDeal.h"
#include "pool/TextFile.h"

namespace tavo {

namespace {

constexpr const char* kCrLf = "\r\n";

// printf's "%<width>s": padded with blanks on the left, never cut.
void appendRight(std::string& out, const std::string& text, std::size_t width) {
    // Width counts bytes: a struck-through "123" holds 9 bytes, so a width of 40 adds 31 blanks.
    if (text.size() < width) {
        out.append(width - text.size(), ' ');
    }
    out += text;
}

void appendWinner(std::string& out, const NuRecord& record, bool voided, std::size_t numberWidth) {
    appendRight(out, voided ? StruckThrough(record.number) : record.number, numberWidth);
    appendRight(out, voided ? StruckThrough(record.info) : record.info, 40);
    out += kCrLf;
}

// Ordinary levels 1..lastLevelIndex, then the default level 0.
template <class Fn>
void forEachLevelInListOrder(const TavoStatus& status, Fn&& fn) {
    const int count = static_cast<int>(status.levels.size());
    // Held to the vector's end in case lastLevelIndex points past it. With 0 only the default
    // level is visited, with a negative value none.
    const int last = std::min(status.lastLevelIndex, count - 1);
    for (int i = 1; i <= last; ++i) {
        fn(*status.levels[i], false);
    }
    if (count > 0 && last >= 0) {
        fn(*status.levels[0], true);
    }
}

}  // namespace

std::string StruckThrough(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // after the last byte of each UTF-8 character
        const bool lastByte = i + 1 == text.size() || (std::uint8_t(text[i + 1]) & 0xC0) != 0x80;
        // The stroke follows the whole character, as a combining mark must: for the two bytes C3
        // A9 both are copied first, then CC B6 is added once.
        if (lastByte && std::uint8_t(text[i]) >= 0x20) {  // line breaks stay as they are
            out += "\xCC\xB6";
        }
    }
    return out;
}

std::vector<WinnerRow> BuildWinnerRows(const TavoStatus& status, NuFileDeal& store) {
    std::vector<WinnerRow> rows;
    forEachLevelInListOrder(status, [&](const GradeInfo& level, bool isDefault) {
        bool first = true;
        for (const SUINT& winner : level.taken.items) {
            NuRecord record = store.GetNumber(winner.value);
            WinnerRow row;
            row.level = status.IndexOf(&level);
            row.index = winner.value;
            row.voided = TakedNu::IsVoided(winner);
            // A level without winners does not get here, so it yields neither row nor label.
            if (first) {
                row.levelLabel = isDefault ? "Other winning numbers" : level.base.name;
                first = false;
            }
            row.number = std::move(record.number);
            row.info = std::move(record.info);
            rows.push_back(std::move(row));
        }
    });
    return rows;
}

std::string FormatWinnersText(const std::vector<WinnerRow>& rows) {
    std::string text;
    for (const WinnerRow& row : rows) {
        // A filled label is the only sign of a new group, so the rows must keep the order
        // BuildWinnerRows gave them.
        if (!row.levelLabel.empty()) {
            text.append(92, '=');
            text += kCrLf;
            text += row.levelLabel + ":" + kCrLf;
        }
        appendRight(text, row.voided ? StruckThrough(row.number) : row.number, 30);
        appendRight(text, row.voided ? StruckThrough(row.info) : row.info, 40);
        text += kCrLf;
    }
    return text;
}

std::string WinnersFileText(const TavoStatus& status, NuFileDeal& store) {
    std::string text;
    forEachLevelInListOrder(status, [&](const GradeInfo& level, bool isDefault) {
        // Returns before the rule line is written, so an empty level prints no heading.
        if (level.taken.items.empty()) {
            return;
        }
        text.append(87, '=');
        text += kCrLf;
        text += isDefault ? std::string("excess winning numbers") : level.base.name + ":";
        text += kCrLf;
        for (const SUINT& winner : level.taken.items) {
            appendWinner(text, store.GetNumber(winner.value), TakedNu::IsVoided(winner), 40);
        }
    });
    return text;
}

TextFileResult WriteWinnersFile(const TavoStatus& status, NuFileDeal& store) {
    std::string path = ResolveFilePath(status.programDir, status.options.autoOutputFile);
    return SaveTextFile(path, WinnersFileText(status, store));
}

}  // namespace tavo
