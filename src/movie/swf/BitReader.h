#pragma once
// Bounds-checked reading of SWF bytes and bit fields. Reading past the end throws
// ParseError, so a damaged tag can be skipped as a whole.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "movie/swf/SwfTypes.h"

namespace tavo::movie::swf {

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t pos() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }
    const uint8_t* here() const { return data_ + pos_; }

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int16_t s16() { return int16_t(u16()); }
    int32_t s32() { return int32_t(u32()); }
    double fixed8();   // 8.8
    double fixed16();  // 16.16
    float f32();
    double f64();  // AVM1 order: high word first
    std::string cstring();
    void skip(size_t n);
    BitReader sub(size_t n);  // a reader over the next n bytes; this one moves past them

    uint32_t ub(int bits);
    int32_t sb(int bits);
    double fb(int bits);  // 16.16 signed bit field
    void align() {
        if (bit_ != 0) {
            bit_ = 0;
            ++pos_;
        }
    }

    Rect rect();
    Matrix matrix();
    ColorTransform colorTransform(bool withAlpha);
    Rgba rgb();
    Rgba rgba();

private:
    void need(size_t n) const;
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    int bit_ = 0;  // bits already used of data_[pos_]; 0 = byte aligned
};

}  // namespace tavo::movie::swf
