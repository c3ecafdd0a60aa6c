/*
 * Turns records into a tagged byte stream and back, with storing_ choosing the direction, so the
 * order of the io calls is itself the file layout. Classes and objects draw their numbers from one
 * counter, mapCount_, and both directions must advance it at the same points or later references
 * would resolve to the wrong entry. Loading looks the numbers up in classes_ and objects_, which
 * stay sorted because new entries are appended with rising indexes. Damaged input throws
 * ArchiveError and leaves what was already read in place.
 */
#include "model/Archive.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "model/Paths.h"

namespace tavo {
namespace {

constexpr std::uint16_t kNullTag = 0x0000;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint32_t kBigClassFlag = 0x80000000u;
// takeIndexes keeps the counter below this limit, so an index never reaches the bit that
// kBigClassFlag uses.
constexpr std::uint32_t kMaxMapCount = 0x3FFFFFFE;
constexpr std::size_t kMaxClassName = 64;

// Indexed by ClassId, so the order must match the enum; the assertion below checks only the number
// of entries. These spellings are written to files and compared exactly on loading, so changing
// one makes files that contain it fail as "unknown class".
constexpr const char* kClassNames[] = {
    "",
    "TavoStatus",
    "GradeInfo",
    "GradeBase",
    "TakedNu",
    "SUINT",
    "LotteryTakeStyle",
    "LotteryNuBase",
    "LotteryBanner",
    "LotteryBg",
    "LottrySound",
    "LotteryMask",
    "LotterySym",
    "SymBitDataArray",
    "SerialPtArray",
    "SerialPt",
    "OtherOption",
    "LotteryNotify",
    "TavoSym",
};
static_assert(std::size(kClassNames) == std::size_t(ClassId::Count_));

[[noreturn]] void fail(const char* what) {
    throw ArchiveError(what);
}

}  // namespace

const char* className(ClassId id) {
    return kClassNames[std::size_t(id)];
}

ClassId classByName(const std::string& name) {
    for (std::size_t i = 1; i < std::size(kClassNames); ++i) {
        if (name == kClassNames[i]) {
            return ClassId(i);
        }
    }
    return ClassId::None;
}

Archive::Archive(std::string programDir) : storing_(true), programDir_(std::move(programDir)) {
    // The vector's size is capacity here; outSize_ counts the bytes really written.
    out_.resize(4096);
}

// Back references may copy at most four times the input size in total, so a 1000-byte file starts
// with a budget of 4000.
Archive::Archive(std::span<const std::uint8_t> bytes, std::string programDir)
    : storing_(false),
      programDir_(std::move(programDir)),
      in_(bytes),
      copyBudget_(4 * bytes.size()) {}

// The host is little-endian like the files, so items copy as they are.
static_assert(std::endian::native == std::endian::little);

// Lengths take the shortest of three forms: 5 is 05, 300 is FF 2C 01, and 70000 is FF FF FF 70 11
// 01 00.
std::uint32_t Archive::readLengthPrefix(bool& wide) {
    wide = false;
    std::uint8_t b = 0;
    io(b);
    if (b < 0xFF) {
        return b;
    }
    std::uint16_t w = 0;
    io(w);
    if (w == 0xFFFE) {
        wide = true;  // FF FE FF: a wide string, its length follows
        return 0;
    }
    if (w < 0xFFFF) {
        return w;
    }
    std::uint32_t d = 0;
    io(d);
    return d;
}

std::string Archive::readWide(std::size_t units) {
    // One check covers the whole loop, which then reads the bytes directly; pos_ moves only at the
    // end.
    need(units * 2);
    std::string utf8;
    utf8.reserve(units);
    const std::uint8_t* p = in_.data() + pos_;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t c = p[2 * i] | (std::uint32_t(p[2 * i + 1]) << 8);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            std::uint32_t lo = p[2 * i + 2] | (std::uint32_t(p[2 * i + 3]) << 8);
            if (lo >= 0xDC00 && lo < 0xE000) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
                // extra increment skips the low half, which is already used.
                c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            }
        }
        if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // lone surrogate
        }
        if (c < 0x80) {
            utf8 += char(c);
        } else if (c < 0x800) {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += char(0xE0 | (c >> 12));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        } else {
            utf8 += char(0xF0 | (c >> 18));
            utf8 += char(0x80 | ((c >> 12) & 0x3F));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    pos_ += units * 2;
    return utf8;
}

void Archive::io(std::string& v) {
    if (storing_) {
        const std::size_t n = v.size();
        if (n < 0xFF) {
            std::uint8_t b = std::uint8_t(n);
            io(b);
        } else {
            std::uint8_t b = 0xFF;
            io(b);
            // A length of exactly 0xFFFE needs the four-byte form, since that word marks a wide
            // string when read back.
            if (n < 0xFFFE) {
                std::uint16_t w = std::uint16_t(n);
                io(w);
            } else {
                if (n > 0xFFFFFFFFu) {
                    fail("string too long");
                }
                std::uint16_t w = 0xFFFF;
                std::uint32_t d = std::uint32_t(n);
                io(w);
                io(d);
            }
        }
        std::memcpy(grow(n), v.data(), n);
        return;
    }
    bool wide = false;
    const std::uint32_t n = readLengthPrefix(wide);
    if (wide) {
        // The unit count uses the same prefix forms, so five units are FF FE FF 05 and then ten
        // bytes. The call resets wide, so finding it true afterwards means a second marker.
        const std::uint32_t units = readLengthPrefix(wide);
        if (wide) {
            fail("bad wide string");
        }
        v = readWide(units);
        return;
    }
    // Checked before assign, so an oversized length fails without allocating for it.
    need(n);
    v.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
}

void Archive::ioPath(std::string& path) {
    if (storing_) {
        path = MakeRelativePath(programDir_, path);
        io(path);
    } else {
        io(path);
        path = MakeFullPath(programDir_, path);
    }
}

void Archive::ioFont(LOGFONT& f) {
    if (!storing_) {
        f = LOGFONT{};
    }
    io(f.lfCharSet);
    io(f.lfClipPrecision);
    io(f.lfEscapement);
    io(f.lfHeight);
    io(f.lfItalic);
    io(f.lfOrientation);
    io(f.lfOutPrecision);
    io(f.lfPitchAndFamily);
    io(f.lfQuality);
    io(f.lfStrikeOut);
    io(f.lfUnderline);
    io(f.lfWeight);
    io(f.lfWidth);
    // The face name travels as a length-prefixed string item, after the numeric fields.
    std::string face = storing_ ? f.faceName() : std::string();
    io(face);
    if (!storing_) {
        f.setFaceName(face);
    }
}

void Archive::ioCount(std::size_t& n, std::size_t minBytesEach) {
    if (storing_) {
        // 65535 itself takes the long form, because FFFF announces a 32-bit count.
        if (n < 0xFFFF) {
            std::uint16_t w = std::uint16_t(n);
            io(w);
        } else {
            if (n > 0xFFFFFFFFu) {
                fail("count too large");
            }
            std::uint16_t w = 0xFFFF;
            std::uint32_t d = std::uint32_t(n);
            io(w);
            io(d);
        }
        return;
    }
    std::uint16_t w = 0;
    io(w);
    n = w;
    if (w == 0xFFFF) {
        std::uint32_t d = 0;
        io(d);
        n = d;
    }
    // A file too short for its count is damaged; saying so now avoids a huge allocation.
    if (minBytesEach != 0 && n > remaining() / minBytesEach) {
        // Dividing the remainder avoids an overflowing product: with 11 bytes left and 2 per
        // element, 5 passes and 6 fails.
        fail("count exceeds the file");
    }
}

void Archive::ioStringList(std::vector<std::string>& items) {
    std::size_t n = items.size();
    // Even an empty string occupies its one length byte, hence the minimum of 1.
    ioCount(n, 1);
    if (!storing_) {
        items.assign(n, std::string());
    }
    for (std::string& s : items) {
        io(s);
    }
}

std::uint32_t Archive::nextIndex() {
    return takeIndexes(1);
}

std::uint32_t Archive::takeIndexes(std::size_t n) {
    // mapCount_ stays below the limit, so the subtraction cannot wrap. Storing and loading share
    // this check.
    if (n >= kMaxMapCount - mapCount_) {
        fail("too many objects");
    }
    const std::uint32_t first = mapCount_;
    mapCount_ += std::uint32_t(n);
    return first;
}

// In a fresh archive the first object writes FFFF, the schema, the name length and the name; its
// class becomes index 1 and the object 2. The next object of that class writes just 8001 and
// becomes 3.
void Archive::writeObjectTag(ClassId id) {
    std::uint32_t& classIndex = storedClassIndex_[std::size_t(id)];
    if (classIndex == 0) {
        classIndex = nextIndex();
        std::uint16_t tag = kNewClassTag;
        std::uint16_t schema = kSchema;
        const std::string name = className(id);
        std::uint16_t len = std::uint16_t(name.size());
        io(tag);
        io(schema);
        io(len);
        std::memcpy(grow(name.size()), name.data(), name.size());
    } else if (classIndex < kBigObjectTag) {
        std::uint16_t tag = std::uint16_t(kClassTag | classIndex);
        io(tag);
    } else {
        // Index 0x7FFF cannot use the short form: combined with kClassTag it would be FFFF, the
        // mark of a new class. From there on the index follows in 32 bits.
        std::uint16_t tag = kBigObjectTag;
        std::uint32_t big = classIndex | kBigClassFlag;
        io(tag);
        io(big);
    }
    // The number is not written; the reader takes the same one in registerObjects.
    nextIndex();  // the object itself
}

// Returns null when the index belongs to an object, as both kinds share one numbering.
const Archive::ClassEntry* Archive::findClass(std::uint32_t index) const {
    const auto it =
        std::lower_bound(classes_.begin(), classes_.end(), index,
                         [](const ClassEntry& e, std::uint32_t i) { return e.index < i; });
    return it != classes_.end() && it->index == index ? &*it : nullptr;
}

// Steps back from the first run that starts after the index. A run starting at 2 with count 3
// covers 2 to 4, so 5 fails unless another run holds it. The result points into the caller's own
// element, which must not have moved since it was registered.
const void* Archive::findObject(std::uint32_t index, ClassId expected) {
    auto it =
        std::upper_bound(objects_.begin(), objects_.end(), index,
                         [](std::uint32_t i, const ObjectRun& r) { return i < r.firstIndex; });
    if (it == objects_.begin() || index - (--it)->firstIndex >= it->count) {
        fail("reference of the wrong kind");  // assigned, but to a class
    }
    if (it->id != expected) {
        fail("object of an unexpected class");
    }
    // Charges the largest body in the run, and at least 1 so that references to empty bodies also
    // use up the budget.
    const std::size_t cost = std::max<std::size_t>(it->maxBodySize, 1);
    if (cost > copyBudget_) {
        fail("too many back references");
    }
    copyBudget_ -= cost;
    return it->base + (index - it->firstIndex) * it->stride;
}

const void* Archive::readObjectTag(ClassId expected) {
    std::uint16_t tag = 0;
    io(tag);
    std::uint32_t classIndex = 0;
    if (tag == kNullTag) {
        // The lists hold real records, so a null entry is refused.
        fail("null reference");
    } else if (tag == kNewClassTag) {
        std::uint16_t schema = 0;
        std::uint16_t len = 0;
        io(schema);
        io(len);
        if (len >= kMaxClassName) {
            fail("class name too long");
        }
        need(len);
        const std::string name(reinterpret_cast<const char*>(in_.data() + pos_), len);
        pos_ += len;
        const ClassId id = classByName(name);
        if (id == ClassId::None) {
            fail("unknown class");
        }
        if (schema != kSchema) {
            fail("unsupported schema");
        }
        classIndex = nextIndex();
        classes_.push_back({classIndex, id});
        // Keeps the latest description, whose short tag readFlatRun looks for. Earlier
        // descriptions of the same class remain valid through classes_.
        loadedClassIndex_[std::size_t(id)] = classIndex;
    } else {
        std::uint32_t index = tag;
        bool isClass = false;
        if (tag == kBigObjectTag) {
            io(index);
            isClass = (index & kBigClassFlag) != 0;
            index &= ~kBigClassFlag;
        } else if ((tag & kClassTag) != 0) {
            isClass = true;
            index = tag & ~kClassTag;
        }
        // Only numbers already handed out can be referred to, which rules out forward references.
        if (index == 0 || index >= mapCount_) {
            fail("reference to an unassigned index");
        }
        if (!isClass) {
            return findObject(index, expected);
        }
        if (findClass(index) == nullptr) {
            fail("reference of the wrong kind");  // assigned, but to an object
        }
        classIndex = index;
    }
    // The entry exists on both paths: it was either just added or found above.
    if (findClass(classIndex)->id != expected) {
        fail("object of an unexpected class");
    }
    return nullptr;
}

// Extends the last run when class, stride, index and address all continue it, so a long list needs
// one entry. Objects nested in a body take indexes in between and make the next element start a
// new run. The result is a position, not a pointer, because objects_ may reallocate while the body
// is read.
std::size_t Archive::registerObjects(const void* first, std::size_t count, std::size_t stride,
                                     std::size_t bodySize, ClassId id) {
    const std::uint32_t index = takeIndexes(count);
    const auto* base = static_cast<const unsigned char*>(first);
    if (!objects_.empty()) {
        ObjectRun& last = objects_.back();
        if (last.id == id && last.stride == stride && last.firstIndex + last.count == index &&
            last.base + last.count * stride == base) {
            last.count += std::uint32_t(count);
            last.maxBodySize = std::max(last.maxBodySize, bodySize);
            return objects_.size() - 1;
        }
    }
    objects_.push_back({index, std::uint32_t(count), base, stride, bodySize, id});
    return objects_.size() - 1;
}

void Archive::finishObject(std::size_t run, std::size_t bodyStart) {
    // The measured span includes nested records, so copying a large owner is charged for all it
    // contained.
    objects_[run].maxBodySize = std::max(objects_[run].maxBodySize, pos_ - bodyStart);
}

}  // namespace tavo
