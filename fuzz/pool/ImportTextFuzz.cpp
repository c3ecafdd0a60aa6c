// Arbitrary bytes through the import's text decoder. Beyond not crashing: decoding in two
// blocks, split anywhere, gives what one block gives; the check without output agrees; and
// text that passes is UTF-8 without zero bytes, which the plain decoder then takes as is.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pool/ImportText.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

struct Decoded {
    bool ok;
    std::string text;
};

Decoded decode(std::string_view bytes, std::size_t split) {
    const tavo::TextEncoding encoding = tavo::DetectEncoding(bytes);
    bytes.remove_prefix(std::min(bytes.size(), tavo::MarkLength(encoding)));
    split = std::min(split, bytes.size());
    tavo::TextDecoder decoder(encoding);
    Decoded d{true, {}};
    d.ok = decoder.decode(bytes.substr(0, split), &d.text) &&
           decoder.decode(bytes.substr(split), &d.text) && decoder.finish();
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const Decoded whole = decode(bytes, bytes.size());
    const Decoded parts = decode(bytes, data[0] * bytes.size() / 255);
    check(whole.ok == parts.ok, "a block boundary changes whether it is text");
    if (!whole.ok) {
        return 0;
    }
    check(whole.text == parts.text, "a block boundary changes the text");
    check(whole.text.find('\0') == std::string::npos, "zero byte in text");

    const tavo::TextEncoding encoding = tavo::DetectEncoding(bytes);
    tavo::TextDecoder checker(encoding);
    check(
        checker.decode(bytes.substr(std::min(bytes.size(), tavo::MarkLength(encoding))), nullptr) &&
            checker.finish(),
        "the check disagrees with the decoding");
    tavo::TextDecoder again(tavo::TextEncoding::Utf8);
    std::string same;
    check(again.decode(whole.text, &same) && again.finish() && same == whole.text,
          "decoded text is not UTF-8");
    return 0;
}
