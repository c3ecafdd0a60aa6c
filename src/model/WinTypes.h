#pragma once
// The small Windows-shaped value types the saved files are made of. They keep the Windows
// layout so that records read and write the same bytes as the files in the field.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace tavo {

// Byte 0 red, byte 1 green, byte 2 blue, byte 3 zero.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr std::uint8_t GetRValue(COLORREF c) {
    return std::uint8_t(c);
}
constexpr std::uint8_t GetGValue(COLORREF c) {
    return std::uint8_t(c >> 8);
}
constexpr std::uint8_t GetBValue(COLORREF c) {
    return std::uint8_t(c >> 16);
}

// Right and bottom are exclusive.
struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    friend bool operator==(const RECT&, const RECT&) = default;
};
static_assert(sizeof(RECT) == 16);

struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};
static_assert(sizeof(POINT) == 8);

constexpr int LF_FACESIZE = 32;

// Font description as Windows stores it (ANSI form). lfHeight > 0 is the cell height in
// pixels, < 0 the character height.
struct LOGFONT {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};  // zero-terminated, at most 31 characters

    std::string faceName() const {
        return std::string(lfFaceName, strnlen(lfFaceName, LF_FACESIZE));
    }
    // Keeps the first 31 bytes of the name.
    void setFaceName(const std::string& name) {
        std::memset(lfFaceName, 0, sizeof lfFaceName);
        std::memcpy(lfFaceName, name.data(), std::min<std::size_t>(name.size(), LF_FACESIZE - 1));
    }
    friend bool operator==(const LOGFONT& a, const LOGFONT& b) {
        return std::memcmp(&a, &b, sizeof(LOGFONT)) == 0;
    }
};
static_assert(sizeof(LOGFONT) == 60);

// Accelerator table entry. fVirt flags:
constexpr std::uint8_t FVIRTKEY = 0x01;
constexpr std::uint8_t FSHIFT = 0x04;
constexpr std::uint8_t FCONTROL = 0x08;
constexpr std::uint8_t FALT = 0x10;

struct ACCEL {
    std::uint8_t fVirt = 0;
    std::uint16_t key = 0;  // Windows virtual-key code
    std::uint16_t cmd = 0;  // draw screen command
    friend bool operator==(const ACCEL&, const ACCEL&) = default;
};

}  // namespace tavo
