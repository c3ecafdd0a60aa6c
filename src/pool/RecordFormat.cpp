/*
 * Turns number and information texts into the bytes of data.dat, and index entries into the bytes
 * of index.dat and back. recordProblem is the gate: a pair it accepts has lengths that fit the
 * entry's 16-bit fields and holds no end mark inside its own text. The writers check nothing
 * themselves, so callers ask it first.
 */
#include "pool/RecordFormat.h"

#include <cstring>

#include "model/ModelBounds.h"

namespace tavo::pool {

namespace {

// Jumps between occurrences of first and moves on by a single byte after a miss, so FD FD BA is
// still found at its second byte. A lone first byte at the very end is no pair.
bool containsPair(std::string_view text, unsigned char first, unsigned char second) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, first, static_cast<std::size_t>(end - p)));
        if (p == nullptr || p + 1 >= end) {
            return false;
        }
        if (static_cast<unsigned char>(p[1]) == second) {
            return true;
        }
        ++p;
    }
    return false;
}

}  // namespace

// Shifting fixes the byte order on any host: offset 0x01020304 is stored as 04 03 02 01, and a
// length of 300 as 2C 01. out needs kEntrySize bytes.
void encodeEntry(const IndexEntry& entry, unsigned char* out) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>(entry.offset >> (8 * i));
    }
    out[4] = static_cast<unsigned char>(entry.numberLength);
    out[5] = static_cast<unsigned char>(entry.numberLength >> 8);
    out[6] = static_cast<unsigned char>(entry.infoLength);
    out[7] = static_cast<unsigned char>(entry.infoLength >> 8);
}

IndexEntry decodeEntry(const unsigned char* in) {
    IndexEntry entry;
    // Each byte is widened to unsigned 32 bits first, so a top byte of 0x80 or more is not shifted
    // into the sign bit of an int.
    entry.offset = std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 |
                   std::uint32_t{in[3]} << 24;
    entry.numberLength = static_cast<std::uint16_t>(in[4] | in[5] << 8);
    entry.infoLength = static_cast<std::uint16_t>(in[6] | in[7] << 8);
    return entry;
}

std::string recordProblem(std::string_view number, std::string_view info) {
    if (number.size() > std::size_t(bounds::kMaxNumberLength)) {
        return "The number is too long: the draw screen shows numbers of at most " +
               std::to_string(bounds::kMaxNumberLength) + " characters.";
    }
    if (info.size() > kMaxTextLength) {
        return "The additional information is too long: the store holds at most 65535 bytes.";
    }
    // The marks are the only delimiters of data.dat: a text holding its own end mark would
    // make the index disagree with the data after the next re-index.
    if (containsPair(number, kNumberMark0, kNumberMark1)) {
        return "The number contains the bytes FD BA, which the store uses as its end mark.";
    }
    if (containsPair(info, kRecordMark0, kRecordMark1)) {
        return "The additional information contains the bytes FE DB, which the store uses as "
               "its end mark.";
    }
    return {};
}

// out must have room for both texts plus 4 bytes. "12" with "ab" becomes 31 32 FD BA 61 62 FE DB,
// and 8 is returned.
std::size_t writeRecord(unsigned char* out, std::string_view number, std::string_view info) {
    unsigned char* p = out;
    if (!number.empty()) {  // an empty view may hold no pointer at all
        std::memcpy(p, number.data(), number.size());
    }
    p += number.size();
    *p++ = kNumberMark0;
    *p++ = kNumberMark1;
    if (!info.empty()) {
        std::memcpy(p, info.data(), info.size());
    }
    p += info.size();
    *p++ = kRecordMark0;
    *p++ = kRecordMark1;
    return static_cast<std::size_t>(p - out);
}

void appendRecord(std::string& out, std::string_view number, std::string_view info) {
    const std::size_t at = out.size();
    // The resize may move the string's storage, so the write address is taken after it, and the
    // texts must not be views into out.
    out.resize(at + number.size() + info.size() + 4);
    writeRecord(reinterpret_cast<unsigned char*>(out.data() + at), number, info);
}

}  // namespace tavo::pool
