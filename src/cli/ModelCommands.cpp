// tavo-tool scheme ... / status ...: check, copy and inspect the saved status and scheme files.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "model/FileIO.h"
#include "model/TavoStatus.h"
#include "platform/MessageService.h"

namespace tavo::cli {
namespace {

// Indented JSON, written field by field in record order.
class Json {
public:
    // Begin and end calls must pair up, as nothing checks the nesting. Members of an object need a
    // key; elements of an array pass none.
    void beginObject(const char* key = nullptr) { open(key, '{'); }
    void endObject() { close('}'); }
    void beginArray(const char* key = nullptr) { open(key, '['); }
    void endArray() { close(']'); }

    // Smaller integer types widen to long long here, so a bool would print as 0 or 1 and a 32-bit
    // unsigned value stays positive.
    void field(const char* key, long long v) {
        next(key);
        out_ += std::to_string(v);
    }
    void field(const char* key, const std::string& v) {
        next(key);
        quote(v);
    }
    void field(const char* key, const RECT& r) {
        beginObject(key);
        field("left", r.left);
        field("top", r.top);
        field("right", r.right);
        field("bottom", r.bottom);
        endObject();
    }
    void field(const char* key, const LOGFONT& f) {
        beginObject(key);
        field("lfHeight", f.lfHeight);
        field("lfWidth", f.lfWidth);
        field("lfEscapement", f.lfEscapement);
        field("lfOrientation", f.lfOrientation);
        field("lfWeight", f.lfWeight);
        field("lfItalic", f.lfItalic);
        field("lfUnderline", f.lfUnderline);
        field("lfStrikeOut", f.lfStrikeOut);
        field("lfCharSet", f.lfCharSet);
        field("lfOutPrecision", f.lfOutPrecision);
        field("lfClipPrecision", f.lfClipPrecision);
        field("lfQuality", f.lfQuality);
        field("lfPitchAndFamily", f.lfPitchAndFamily);
        field("lfFaceName", f.faceName());
        endObject();
    }

    std::string text() const { return out_ + "\n"; }

private:
    // The separator and key belong to the parent level, so next runs before the depth grows.
    // Setting first_ afterwards keeps a comma away from the first item inside the bracket.
    void open(const char* key, char bracket) {
        next(key);
        out_ += bracket;
        first_ = true;
        ++depth_;
    }
    // The depth drops first so that the closing bracket lines up with the line that opened it. If
    // nothing was written inside, first_ is still true and the result stays on one line, as in
    // "[]".
    void close(char bracket) {
        --depth_;
        if (!first_) {
            newline();
        }
        out_ += bracket;
        // The finished container counts as an item of its parent, so the next sibling gets a
        // comma, even after an empty container.
        first_ = false;
    }
    // Prepares the place for one item: comma if needed, new line, then the key. An object with
    // count 3 and flag 1 comes out as "{", then "count": 3 followed by a comma, then "flag": 1
    // without one, each member on its own line with two spaces of indent.
    void next(const char* key) {
        // The root item has no separator and no line break before it, so the text starts directly
        // with its bracket.
        if (depth_ > 0) {
            if (!first_) {
                out_ += ',';
            }
            newline();
        }
        first_ = false;
        if (key != nullptr) {
            quote(key);
            out_ += ": ";
        }
    }
    void newline() {
        out_ += '\n';
        out_.append(std::size_t(depth_) * 2, ' ');
    }
    // Texts are local 8-bit bytes: valid UTF-8 passes through, any other byte is shown as the
    // code point of the same value so that nothing is lost from sight.
    void quote(const std::string& s) {
        out_ += '"';
        for (std::size_t i = 0; i < s.size(); ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += char(c);
            } else if (c < 0x20) {
                escape(c);
            } else if (c < 0x80) {
                out_ += char(c);
            } else if (const std::size_t n = utf8Length(s, i)) {
                // Copies the whole sequence at once. The loop adds one more to i, hence n - 1: a
                // two-byte character at 4 moves i to 5 here and to 6 in the loop.
                out_.append(s, i, n);
                i += n - 1;
            } else {
                escape(c);
            }
        }
        out_ += '"';
    }
    // Callers pass a single byte value, so the text has six characters and fits the buffer with
    // its terminator.
    void escape(unsigned c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out_ += buf;
    }
    // Length of the valid UTF-8 sequence starting at i, 0 when there is none.
    static std::size_t utf8Length(const std::string& s, std::size_t i) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c >= 0xF0 && c < 0xF5   ? 4
                              : c >= 0xE0             ? 3
                              : c >= 0xC2 && c < 0xE0 ? 2
                                                      : 0;
        // A sequence cut off by the end of the string does not count; the check also keeps the
        // loop below from reading past the end.
        if (n == 0 || i + n > s.size()) {
            return 0;
        }
        for (std::size_t k = 1; k < n; ++k) {
            // Continuation bytes have the form 10xxxxxx; another byte here means the lead byte
            // stands alone and quote escapes it.
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return 0;
            }
        }
        return n;
    }

    std::string out_;
    // Number of brackets open now; it sets the indent and is back at 0 when the text is complete.
    int depth_ = 0;
    // True while the innermost open bracket has no item yet. It decides about the comma in next
    // and the line break in close.
    bool first_ = true;
};

// The count is printed from its own member and not from points.size(), so a file in which the two
// differ shows it. The symbol rows and the taken list are printed the same way.
void dump(Json& j, const char* key, const SerialPtArray& a) {
    j.beginObject(key);
    j.field("count", a.count);
    j.field("bounds", a.bounds);
    j.beginArray("points");
    for (const SerialPt& p : a.points) {
        j.beginObject();
        j.field("x", p.x);
        j.field("y", p.y);
        j.endObject();
    }
    j.endArray();
    j.endObject();
}

void dump(Json& j, const char* key, const std::vector<SUINT>& items) {
    j.beginArray(key);
    for (const SUINT& s : items) {
        j.beginObject();
        j.field("value", s.value);
        j.field("flag", s.flag);
        j.endObject();
    }
    j.endArray();
}

// Three levels deep: each row holds bits, and each bit is a point array. Elements of bits go
// through the SerialPtArray overload with a null key because they sit in an array.
void dump(Json& j, const LotterySym& sym) {
    j.beginObject("symbol");
    j.beginArray("bitFiles");
    for (const std::string& f : sym.bitFiles) {
        j.field(nullptr, f);
    }
    j.endArray();
    j.field("layoutValid", sym.layoutValid);
    j.beginArray("rows");
    for (const SymBitDataArray& row : sym.rows) {
        j.beginObject();
        j.field("count", row.count);
        j.beginArray("bits");
        for (const SerialPtArray& bit : row.bits) {
            dump(j, nullptr, bit);
        }
        j.endArray();
        j.endObject();
    }
    j.endArray();
    j.field("file", sym.file);
    j.endObject();
}

void dump(Json& j, const LotteryNotify& n) {
    j.beginObject("notify");
    j.field("fillZero", n.fillZero);
    j.field("infoWidth", n.infoWidth);
    j.field("enabled", n.enabled);
    j.field("showInfo", n.showInfo);
    j.field("showMode", n.showMode);
    j.field("showAll", n.showAll);
    j.field("numberFont", n.numberFont);
    dump(j, "shape", n.shape);
    j.field("title", n.title);
    j.field("numbersRect", n.numbersRect);
    j.field("perLine", n.perLine);
    j.field("numberColor", n.numberColor);
    j.field("boardRect", n.boardRect);
    j.field("shapeFile", n.shapeFile);
    j.field("bgFile", n.bgFile);
    j.field("displayMode", n.displayMode);
    j.field("color", n.color);
    j.field("transparency", n.transparency);
    j.field("reserved", n.reserved);
    j.field("showTitle", n.showTitle);
    j.field("titleScroll", n.titleScroll);
    j.field("lineSpace", n.lineSpace);
    j.field("scrollSpeed", n.scrollSpeed);
    j.field("numberAlign", n.numberAlign);
    j.field("infoAlign", n.infoAlign);
    j.field("titleColor", n.titleColor);
    j.field("titleFont", n.titleFont);
    j.endObject();
}

// Writes no key, so it fits as an array element; schemeJson calls it inside "levels". Each part of
// the level gets an object of its own, which keeps repeated names such as file and displayMode
// apart.
void dump(Json& j, const GradeInfo& level) {
    j.beginObject();
    j.beginObject("sound");
    j.field("rollSound", level.sound.rollSound);
    j.field("rollLoop", level.sound.rollLoop);
    j.field("stopLoop", level.sound.stopLoop);
    j.field("boardLoop", level.sound.boardLoop);
    j.field("stopSound", level.sound.stopSound);
    j.field("boardSound", level.sound.boardSound);
    j.endObject();
    j.beginObject("taken");
    j.field("count", level.taken.count);
    dump(j, "items", level.taken.items);
    j.endObject();
    j.beginObject("base");
    j.field("autoInterval", level.base.autoInterval);
    j.field("showTime", level.base.showTime);
    j.field("autoDraw", level.base.autoDraw);
    j.field("pauseAtEnd", level.base.pauseAtEnd);
    j.field("onScreen", level.base.onScreen);
    j.field("name", level.base.name);
    j.field("quantity", level.base.quantity);
    j.endObject();
    j.beginObject("background");
    j.field("file", level.background.file);
    j.field("displayMode", level.background.displayMode);
    j.field("color", level.background.color);
    j.endObject();
    j.beginObject("banner");
    j.field("file", level.banner.file);
    j.field("rect", level.banner.rect);
    j.field("show", level.banner.show);
    j.endObject();
    j.beginObject("takeStyle");
    j.field("stopStyle", level.takeStyle.stopStyle);
    j.field("digitOrder", level.takeStyle.digitOrder);
    j.endObject();
    dump(j, level.symbol);
    j.beginObject("mask");
    dump(j, "items", level.mask.items);
    j.field("maskText", level.mask.maskText);
    j.endObject();
    dump(j, level.notify);
    j.endObject();
}

void dump(Json& j, const OtherOption& o) {
    j.beginObject("options");
    j.field("startStop", o.startStop);
    j.beginArray("accel");
    for (const ACCEL& a : o.accel) {
        j.beginObject();
        j.field("fVirt", a.fVirt);
        j.field("key", a.key);
        j.field("cmd", a.cmd);
        j.endObject();
    }
    j.endArray();
    j.field("autoOutput", o.autoOutput);
    j.field("outputFile", o.outputFile);
    j.field("autoOutputFile", o.autoOutputFile);
    j.field("mouseControl", o.mouseControl);
    j.field("mouseMode", o.mouseMode);
    j.field("showButtons", o.showButtons);
    j.field("reserved1", o.reserved1);
    j.field("reserved2", o.reserved2);
    j.field("startChar", std::string(1, o.startChar));
    j.endObject();
}

// The level pointers are followed without a check, so each entry of levels must be set.
std::string schemeJson(const TavoStatus& s) {
    Json j;
    j.beginObject();
    j.beginArray("levels");
    for (const auto& level : s.levels) {
        dump(j, *level);
    }
    j.endArray();
    dump(j, s.options);
    j.endObject();
    return j.text();
}

// Covers the indexes and the number base; levels and options appear in the scheme form instead.
std::string statusJson(const TavoStatus& s) {
    Json j;
    j.beginObject();
    j.field("lastLevelIndex", s.lastLevelIndex);
    j.field("currentLevelIndex", s.currentLevelIndex);
    j.beginObject("numberBase");
    j.field("charSet", s.numberBase.charSet);
    j.field("reserved1", s.numberBase.reserved1);
    j.field("reserved2", s.numberBase.reserved2);
    j.field("numberCount", s.numberBase.numberCount);
    j.field("digitCount", s.numberBase.digitCount);
    j.endObject();
    j.endObject();
    return j.text();
}

// The two file kinds differ only in their body and its JSON form.
struct FileKind {
    const char* usage;
    // Expected to throw ArchiveError for bytes it cannot accept; load turns that into a message.
    void (TavoStatus::*read)(std::span<const std::uint8_t>);
    // Not a const member, which is why save needs a status it may change.
    std::vector<std::uint8_t> (TavoStatus::*store)();
    std::string (*json)(const TavoStatus&);
};

// There is one object per file kind, and run compares its address to tell the scheme from the
// status.
const FileKind kScheme{"scheme roundtrip IN OUT | scheme dump IN | scheme default OUT",
                       &TavoStatus::readSchemeBytes, &TavoStatus::schemeBytes, schemeJson};
const FileKind kStatus{"status roundtrip IN OUT | status dump IN", &TavoStatus::readStatusBytes,
                       &TavoStatus::statusBytes, statusJson};

// Cuts trailing slashes but keeps a lone "/": "event//" becomes "event", while "/" stays the root.
std::string programDirOf(const Args& args) {
    std::string dir = args.dir;
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir;
}

// Tells the user about each failure it handles, so callers only pass on the exit code. After false
// the contents of status must not be used.
bool load(const FileKind& kind, TavoStatus& status, const std::string& path) {
    const auto bytes = ReadWholeFile(path);
    if (bytes.result == ReadResult::TooLarge) {
        showMessage(kIncompatibleMessage);  // larger than any file the program writes
        return false;
    }
    if (!bytes) {
        std::fprintf(stderr, "tavo-tool: cannot read %s\n", path.c_str());
        return false;
    }
    // Wrong lengths in a damaged file can ask for more memory than there is, so bad_alloc is
    // answered like a format error. Both empty handlers fall through to the message below.
    try {
        (status.*kind.read)(*bytes);
        return true;
    } catch (const ArchiveError&) {
    } catch (const std::bad_alloc&) {
    }
    showMessage(kIncompatibleMessage);
    return false;
}

// Serialises the status to memory first and then writes it in one call, so building the bytes is
// finished before the output file is touched.
int save(const FileKind& kind, TavoStatus& status, const std::string& path) {
    if (WriteFileAtomically(path, (status.*kind.store)()) != WriteResult::Ok) {
        showMessage(kWriteErrorMessage);
        return kExitFailure;
    }
    return kExitOk;
}

// Picks the action by the first word together with the word count, so a known word with too few or
// too many arguments ends at the usage line.
int run(const FileKind& kind, const Args& args) {
    const std::vector<std::string>& w = args.words;
    TavoStatus status;
    status.programDir = programDirOf(args);
    // The commands that write a file do so only while no program works in the folder.
    ProgramLock lock;
    // The test for an empty list must come first, as w[0] is read next. The lock is taken before
    // the arguments are checked, so an unknown word needs it too; dump reads only and works beside
    // a running program.
    if (!w.empty() && w[0] != "dump" && !lockProgramDir(lock, status.programDir)) {
        return kExitFailure;
    }
    if (w.size() == 3 && w[0] == "roundtrip") {
        // Nothing is written unless the input was read in full, so a bad IN leaves OUT as it was.
        return load(kind, status, w[1]) ? save(kind, status, w[2]) : kExitFailure;
    }
    if (w.size() == 2 && w[0] == "dump") {
        if (!load(kind, status, w[1])) {
            return kExitFailure;
        }
        // fputs stops at a zero byte, but quote has escaped those, so the whole text is printed.
        std::fputs(kind.json(status).c_str(), stdout);
        return kExitOk;
    }
    // Belongs to the scheme alone; "status default OUT" falls through to the usage line.
    if (w.size() == 2 && w[0] == "default" && &kind == &kScheme) {
        // What a first start without files would save: one default level, default options.
        status.levels.push_back(std::make_unique<GradeInfo>());
        // Index 0 is the level just added, the only one there is.
        status.lastLevelIndex = 0;
        return save(kind, status, w[1]);
    }
    return usageError(kind.usage);
}

int runScheme(const Args& args) {
    return run(kScheme, args);
}
int runStatus(const Args& args) {
    return run(kStatus, args);
}

}  // namespace
}  // namespace tavo::cli

// Stands outside the namespaces, hence the full names. It must follow the definition of kScheme in
// this file, whose usage text the registration reads at start-up.
TAVO_COMMAND(scheme, tavo::cli::kScheme.usage, tavo::cli::runScheme);
TAVO_COMMAND(status, tavo::cli::kStatus.usage, tavo::cli::runStatus);
