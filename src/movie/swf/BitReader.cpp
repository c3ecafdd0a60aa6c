/*
 * Walks a byte range with one position that is part byte offset, part bit offset. Whole-byte reads
 * first align, dropping the unused bits of a begun byte, while ub goes on from the current bit; sb
 * and fb build on it. The SWF structures below are chains of these reads, so the order of the
 * calls is the file layout. need runs before bytes are consumed, which keeps pos_ at or below
 * size_.
 */
#include "movie/swf/BitReader.h"

#include <cstring>

namespace tavo::movie::swf {

void BitReader::need(size_t n) const {
    // Comparing with what is left, rather than adding n to pos_, keeps a huge n from wrapping
    // round.
    if (n > size_ - pos_) {
        throw ParseError("unexpected end of data");
    }
}

uint8_t BitReader::u8() {
    align();
    need(1);
    return data_[pos_++];
}

uint16_t BitReader::u16() {
    align();
    need(2);
    uint16_t v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t BitReader::u32() {
    align();
    need(4);
    uint32_t v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 |
                 uint32_t(data_[pos_ + 2]) << 16 | uint32_t(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return v;
}

double BitReader::fixed8() {
    // The cast brings in the sign: 0xFF80 becomes -128 and so -0.5.
    return int16_t(u16()) / 256.0;
}
double BitReader::fixed16() {
    return int32_t(u32()) / 65536.0;
}

float BitReader::f32() {
    uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double BitReader::f64() {
    uint64_t hi = u32();
    uint64_t lo = u32();
    // Each word is little-endian by itself; only the order of the two words is reversed.
    uint64_t bits = hi << 32 | lo;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

std::string BitReader::cstring() {
    align();
    const void* end = std::memchr(data_ + pos_, 0, size_ - pos_);
    if (!end) {
        throw ParseError("unterminated string");
    }
    size_t len = size_t(static_cast<const uint8_t*>(end) - (data_ + pos_));
    std::string s(reinterpret_cast<const char*>(data_ + pos_), len);
    // Steps over the terminating zero too, so the next read starts after it.
    pos_ += len + 1;
    return s;
}

void BitReader::skip(size_t n) {
    align();
    need(n);
    pos_ += n;
}

BitReader BitReader::sub(size_t n) {
    align();
    need(n);
    BitReader r(data_ + pos_, n);
    pos_ += n;
    return r;
}

// Bits come highest first and may cross bytes: from 0xB0 (10110000), ub(3) gives 5 and ub(2) then
// gives 2. A width of 0 reads nothing and gives 0.
uint32_t BitReader::ub(int bits) {
    if (bits < 0 || bits > 32) {
        throw ParseError("bad bit field width");
    }
    uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
        need(1);
        int bit = (data_[pos_] >> (7 - bit_)) & 1;
        v = (v << 1) | uint32_t(bit);
        if (++bit_ == 8) {
            bit_ = 0;
            ++pos_;
        }
    }
    return v;
}

int32_t BitReader::sb(int bits) {
    if (bits == 0) {
        return 0;
    }
    uint32_t v = ub(bits);
    // The top bit of the field is its sign: five bits 11110 read as 30 and become -2. Width 32
    // needs no extension, and shifting by 32 would be undefined.
    if (bits < 32 && (v & (1u << (bits - 1)))) {
        v |= ~0u << bits;
    }
    return int32_t(v);
}

double BitReader::fb(int bits) {
    return sb(bits) / 65536.0;
}

Rect BitReader::rect() {
    align();
    int n = int(ub(5));
    Rect r;
    r.xMin = sb(n);
    r.xMax = sb(n);
    r.yMin = sb(n);
    r.yMax = sb(n);
    align();
    return r;
}

Matrix BitReader::matrix() {
    align();
    Matrix m;
    if (ub(1)) {
        int n = int(ub(5));
        m.a = fb(n);
        m.d = fb(n);
    }
    if (ub(1)) {
        int n = int(ub(5));
        m.b = fb(n);
        m.c = fb(n);
    }
    // Unlike the two optional pairs, this one has no flag and holds whole numbers, hence sb and
    // not fb.
    int n = int(ub(5));
    m.tx = sb(n);
    m.ty = sb(n);
    align();
    return m;
}

ColorTransform BitReader::colorTransform(bool withAlpha) {
    align();
    bool hasAdd = ub(1);
    bool hasMult = ub(1);
    int n = int(ub(4));
    ColorTransform cx;
    // The multipliers come first in the data although their flag comes second.
    if (hasMult) {
        cx.rm = sb(n) / 256.0;
        cx.gm = sb(n) / 256.0;
        cx.bm = sb(n) / 256.0;
        if (withAlpha) {
            cx.am = sb(n) / 256.0;
        }
    }
    if (hasAdd) {
        cx.ra = sb(n);
        cx.ga = sb(n);
        cx.ba = sb(n);
        if (withAlpha) {
            cx.aa = sb(n);
        }
    }
    align();
    return cx;
}

Rgba BitReader::rgb() {
    Rgba c;
    c.r = u8();
    c.g = u8();
    c.b = u8();
    return c;
}

Rgba BitReader::rgba() {
    Rgba c = rgb();
    c.a = u8();
    return c;
}

}  // namespace tavo::movie::swf
