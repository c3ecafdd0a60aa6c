#pragma once
// The byte layout of data.dat records and index.dat entries.
//
// data.dat record: number text, FD BA, information text, FE DB.
// index.dat entry: u32 offset of the record, u16 number length, u16 information length,
// all little-endian.

#include <cstdint>
#include <string>
#include <string_view>

namespace tavo::pool {

constexpr unsigned char kNumberMark0 = 0xFD;
constexpr unsigned char kNumberMark1 = 0xBA;
constexpr unsigned char kRecordMark0 = 0xFE;
constexpr unsigned char kRecordMark1 = 0xDB;

constexpr std::size_t kMaxTextLength = 65535;
constexpr std::size_t kEntrySize = 8;
constexpr std::size_t kMaxRecordLength = 2 * kMaxTextLength + 4;
// data.dat offsets are 32-bit: a record may end at this bound, never past it.
constexpr std::uint64_t kDataLimit = std::uint64_t{1} << 32;

struct IndexEntry {
    std::uint32_t offset = 0;
    std::uint16_t numberLength = 0;
    std::uint16_t infoLength = 0;

    std::uint64_t recordLength() const { return std::uint64_t{numberLength} + infoLength + 4; }
    std::uint64_t end() const { return offset + recordLength(); }
};

void encodeEntry(const IndexEntry& entry, unsigned char* out);
IndexEntry decodeEntry(const unsigned char* in);

// Why the store cannot hold this number/information pair, or an empty text when it can.
// The texts are the operator messages shown when a record is refused.
std::string recordProblem(std::string_view number, std::string_view info);

// Writes number, FD BA, info, FE DB at out and returns the length. The texts must have
// passed recordProblem.
std::size_t writeRecord(unsigned char* out, std::string_view number, std::string_view info);
// The same, appended to out.
void appendRecord(std::string& out, std::string_view number, std::string_view info);

}  // namespace tavo::pool
