/*
 * Turns an imported file's bytes into UTF-8 one block at a time and stops at the first byte that
 * is not text. The opening bytes select an encoding, the caller skips the mark, and the decoder
 * then takes the remaining blocks in file order. What a block cuts off is carried in the decoder:
 * a partial character or an odd byte in pending_, an unpaired surrogate in highSurrogate_.
 * consumed_ counts the bytes of finished units, so error offsets are relative to the whole stream
 * and not to one block.
 */
#include "pool/ImportText.h"

#include <cstring>

namespace tavo {

namespace {

void appendUtf8(std::uint32_t code, std::string& out) {
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (code >> 18)));
        out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the UTF-8 sequence starting with lead, 0 when lead cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // C0 and C1 could only start overlong forms of ASCII, so leaving them out here spares
    // wellFormed a two-byte case.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// Whether s[0..n) is a well-formed sequence (no overlong form, no surrogate, <= U+10FFFF).
bool wellFormed(const unsigned char* s, std::size_t n) {
    for (std::size_t k = 1; k < n; ++k) {
        if (!isContinuation(s[k])) {
            return false;
        }
    }
    if (n == 3) {
        // The second byte alone decides: E0 9F BF would be 7FF, which fits in two bytes, and ED A0
        // 80 would be the surrogate D800.
        return !(s[0] == 0xE0 && s[1] < 0xA0) && !(s[0] == 0xED && s[1] >= 0xA0);
    }
    if (n == 4) {
        // F0 8F BF BF would be FFFF, which fits in three bytes; F4 90 80 80 would be 110000, past
        // the last code point.
        return !(s[0] == 0xF0 && s[1] < 0x90) && !(s[0] == 0xF4 && s[1] >= 0x90);
    }
    return true;
}

// Whether the 8 bytes at p are ASCII and none is zero: the common case, checked at once.
bool plainAscii(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    constexpr std::uint64_t kLow = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    // Subtracting 1 sets the top bit of a zero byte. A borrow can only disturb bytes above a real
    // zero, so the test is exact.
    return ((w | ((w - kLow) & ~w)) & kHigh) == 0;
}

}  // namespace

TextEncoding DetectEncoding(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) {
        return TextEncoding::Utf8Bom;
    }
    if (head.starts_with("\xFF\xFE")) {
        return TextEncoding::Utf16LE;
    }
    if (head.starts_with("\xFE\xFF")) {
        return TextEncoding::Utf16BE;
    }
    return TextEncoding::Utf8;
}

std::size_t MarkLength(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return 0;
        case TextEncoding::Utf8Bom:
            return 3;
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
            return 2;
    }
    return 0;
}

bool TextDecoder::fail(std::uint64_t at) {
    // The first failure fixes the offset.
    if (ok_) {
        badOffset_ = at;
    }
    ok_ = false;
    return false;
}

bool TextDecoder::decode(std::string_view bytes, std::string* out) {
    if (!ok_) {
        return false;
    }
    const bool utf16 = encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE;
    return utf16 ? decodeUtf16(bytes, out) : decodeUtf8(bytes, out);
}

bool TextDecoder::decodeUtf8(std::string_view bytes, std::string* out) {
    // A character cut by the last block is completed from the start of this one first.
    std::size_t i = 0;
    while (!pending_.empty() && i < bytes.size()) {
        pending_.push_back(bytes[i++]);
        const auto* s = reinterpret_cast<const unsigned char*>(pending_.data());
        const std::size_t need = sequenceLength(s[0]);
        // Earlier pending bytes were checked on arrival, so only the newest needs it. A failure
        // reports the character's start, which lies in an earlier block.
        if (!isContinuation(s[pending_.size() - 1])) {
            return fail(consumed_);
        }
        if (pending_.size() == need) {
            if (!wellFormed(s, need)) {
                return fail(consumed_);
            }
            if (out != nullptr) {
                *out += pending_;
            }
            consumed_ += need;
            pending_.clear();
        }
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t runStart = i;
    // May wrap below zero while a character is still incomplete; adding i back later cancels that.
    const std::uint64_t base = consumed_ - i;  // offset of bytes[0]
    while (i < n) {
        if (i + 8 <= n && plainAscii(p + i)) {
            i += 8;
            continue;
        }
        if (p[i] != 0 && p[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = sequenceLength(p[i]);
        // Zero counts as a one-byte sequence in sequenceLength, so it is refused explicitly.
        if (p[i] == 0 || length == 0) {
            return fail(base + i);
        }
        // Only continuation bytes can be checked yet; wellFormed runs once the next block
        // completes the character.
        if (i + length > n) {
            for (std::size_t k = i + 1; k < n; ++k) {
                if (!isContinuation(p[k])) {
                    return fail(base + i);
                }
            }
            break;
        }
        if (!wellFormed(p + i, length)) {
            return fail(base + i);
        }
        i += length;
    }
    if (out != nullptr) {
        out->append(bytes.substr(runStart, i - runStart));
    }
    consumed_ = base + i;
    if (pending_.empty()) {  // else this block ended before the last one's character did
        pending_.assign(bytes.substr(i));
    }
    return true;
}

bool TextDecoder::decodeUtf16(std::string_view bytes, std::string* out) {
    const bool little = encoding_ == TextEncoding::Utf16LE;
    std::string scratch;  // a check still converts, to find broken pairs the same way
    std::string& text = out != nullptr ? *out : scratch;
    // Joining the block to a leftover odd byte keeps the units aligned; consumed_ is the offset of
    // pending_[0].
    pending_.append(bytes);
    const auto* p = reinterpret_cast<const unsigned char*>(pending_.data());
    std::size_t i = 0;
    for (; i + 2 <= pending_.size(); i += 2) {
        const std::uint32_t unit = little ? p[i] | p[i + 1] << 8 : p[i] << 8 | p[i + 1];
        const std::uint64_t at = consumed_ + i;
        if (highSurrogate_ != 0) {
            if (unit < 0xDC00 || unit > 0xDFFF) {
                return fail(at);
            }
            // D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600.
            appendUtf8(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00), text);
            highSurrogate_ = 0;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
        } else if (unit == 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) {
            return fail(at);
        } else {
            appendUtf8(unit, text);
        }
    }
    consumed_ += i;
    pending_.erase(0, i);
    return true;
}

DecodedHead DecodeHead(std::string_view head) {
    const TextEncoding encoding = DetectEncoding(head);
    TextDecoder decoder(encoding);
    DecodedHead result;
    // finish() is not asked, so a head that ends inside a character still counts as ok, and its
    // text just lacks that character.
    result.ok = decoder.decode(head.substr(MarkLength(encoding)), &result.text);
    return result;
}

}  // namespace tavo
