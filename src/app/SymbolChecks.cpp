/*
 * Compares the character text of the levels' symbol movies with the characters the draw needs, and
 * builds warning texts for the caller. Reads go through readOrComplain, which shows a failure
 * itself, so the functions above it just return an empty result. CheckSymbolChars also rewrites
 * levels whose file is missing, and CheckStartChar profits from that when it runs afterwards.
 */
#include "app/SymbolChecks.h"

#include <algorithm>

#include "model/ModelBounds.h"
#include "model/Paths.h"
#include "model/TavoStatus.h"
#include "platform/MessageService.h"

namespace tavo {

namespace {

// Replaces the first occurrence only; a text without the token comes back unchanged.
std::string replaceToken(std::string text, const std::string& token, const std::string& with) {
    auto pos = text.find(token);
    if (pos != std::string::npos) {
        text.replace(pos, token.size(), with);
    }
    return text;
}

std::optional<std::string> readOrComplain(const SymbolBitsReader& read, const std::string& path) {
    std::optional<std::string> bits = read(path);
    if (!bits) {
        showMessage(kIncompatibleSymbolMessage);
    }
    return bits;
}

}  // namespace

int ShownDigits(std::uint32_t longest) {
    // The minimum is taken while still unsigned, so a huge stored length cannot turn negative in
    // the cast.
    return int(std::min<std::uint32_t>(longest, bounds::kMaxNumberLength));
}

std::string DefaultSymbolPath(const TavoStatus& status, const GradeInfo& level) {
    std::string path = ResolveFilePath(status.programDir, level.symbol.file);
    if (FileExists(path)) {
        return path;
    }
    return ResolveFilePath(status.programDir, kDefaultSymbolFile);
}

std::string ReadSymbolsBits(const TavoStatus& status, const SymbolBitsReader& read) {
    // Without a current level the result is empty as well, but no message appears.
    if (!status.hasCurrentLevel()) {
        return {};
    }
    return readOrComplain(read, DefaultSymbolPath(status, status.currentLevel())).value_or("");
}

std::string CheckSymbolChars(TavoStatus& status, const SymbolBitsReader& read) {
    const std::string& charSet = status.numberBase.charSet;
    std::string text = replaceToken(
        "The bits of all prize draw numbers are:\"xxx\", but the bits of the symbol in the "
        "prize:\n",
        "xxx", charSet);
    bool bad = false;
    for (auto& level : status.levels) {
        const std::string own = ResolveFilePath(status.programDir, level->symbol.file);
        // The new path stays in status, so later users of the level get the default file too.
        if (!FileExists(own)) {
            level->symbol.file = MakeFullPath(status.programDir, kDefaultSymbolFile);
        }
        std::optional<std::string> bits = readOrComplain(read, DefaultSymbolPath(status, *level));
        if (!bits) {
            return {};
        }
        for (char c : charSet) {
            // One missing character is enough: with numbers from "0123" and bits "012", the '3'
            // adds one line for this level and ends its scan.
            if (bits->find(c) == std::string::npos) {
                bad = true;
                text += "\"" + level->base.name + "\" are:\"" + *bits + "\"\n";
                break;
            }
        }
    }
    text += "If you ignore this, the unknown bit will be shown as mask bit.";
    return bad ? text : std::string();
}

std::string CheckStartChar(const TavoStatus& status, const SymbolBitsReader& read) {
    const char start = status.options.startChar;
    std::string names;
    for (const auto& level : status.levels) {
        // Takes the level's own path with no fallback to defsym.swf, so a missing file goes to the
        // reader unless CheckSymbolChars has replaced it before.
        std::optional<std::string> bits =
            readOrComplain(read, ResolveFilePath(status.programDir, level->symbol.file));
        if (!bits) {
            return {};
        }
        if (bits->find(start) == std::string::npos) {
            names += "\"" + level->base.name + "\",";
        }
    }
    if (names.empty()) {
        return {};
    }
    return "The symbol of those prizes: " + names +
           replaceToken(
               " can not recognise the bit(s) \"xxx\",  the symbol will stop to the mask "
               "bit when program start up in those prizes.",
               "xxx", std::string(1, start));
}

}  // namespace tavo
