#pragma once
// Decoding of the SWF bitmap tags into premultiplied ARGB images.

#include <QImage>
#include <cstdint>
#include <vector>

namespace tavo::movie::swf {

// JPEG (or PNG/GIF in later versions) data; tables from JPEGTables are merged in when given.
QImage decodeJpeg(const uint8_t* data, size_t size, const std::vector<uint8_t>& tables,
                  size_t maxPixels);
// Applies a zlib-compressed alpha plane (DefineBitsJPEG3) to a decoded image.
void applyAlphaPlane(QImage& image, const uint8_t* zdata, size_t size);
// DefineBitsLossless (withAlpha false) and DefineBitsLossless2 (true); data starts at format.
QImage decodeLossless(const uint8_t* data, size_t size, bool withAlpha, size_t maxPixels);

// zlib inflate of at most maxOut bytes; empty on failure.
std::vector<uint8_t> inflateBytes(const uint8_t* data, size_t size, size_t maxOut);

}  // namespace tavo::movie::swf
