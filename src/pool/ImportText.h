#pragma once
// The encodings a file to import may have, and a decoder that turns its bytes into UTF-8,
// block by block: UTF-8 with or without a byte order mark, UTF-16 little- or big-endian with
// one. Anything else that is not text (invalid UTF-8, a zero byte, a broken surrogate pair)
// stops the decoder, so such a file is refused instead of imported as garbage numbers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavo {

enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE };

// The encoding the first bytes of a file announce (plain UTF-8 without a mark).
TextEncoding DetectEncoding(std::string_view head);
// Bytes of the mark at the start of a file in this encoding.
std::size_t MarkLength(TextEncoding encoding);

class TextDecoder {
public:
    explicit TextDecoder(TextEncoding encoding) : encoding_(encoding) {}

    // Appends the UTF-8 text of the next bytes of the file (after the mark) to *out, or only
    // checks them when out is null; a character cut by the block's end waits for the next
    // block. false at the first byte that is not text, and from then on.
    bool decode(std::string_view bytes, std::string* out);
    // Whether the file's bytes are its UTF-8 text already.
    bool utf8() const {
        return encoding_ == TextEncoding::Utf8 || encoding_ == TextEncoding::Utf8Bom;
    }
    // false when the file ended inside a character.
    bool finish() const { return ok_ && pending_.empty() && highSurrogate_ == 0; }
    // 0-based offset, counted after the mark, of the first byte that is not text.
    std::uint64_t badOffset() const { return badOffset_; }

private:
    bool decodeUtf8(std::string_view bytes, std::string* out);
    bool decodeUtf16(std::string_view bytes, std::string* out);
    bool fail(std::uint64_t at);

    TextEncoding encoding_;
    std::string pending_;  // bytes of a character the last block cut
    std::uint32_t highSurrogate_ = 0;
    std::uint64_t consumed_ = 0;  // bytes decoded before the current block, pending included
    std::uint64_t badOffset_ = 0;
    bool ok_ = true;
};

// The first `limit` bytes of a file decoded for showing (a preview): the text, or an empty
// optional-like result with ok false when the bytes are not text.
struct DecodedHead {
    bool ok = false;
    std::string text;
};
DecodedHead DecodeHead(std::string_view head);

}  // namespace tavo
