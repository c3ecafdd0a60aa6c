/*
 * Unpacks the picture data of bitmap tags and gives back premultiplied 32-bit images, or a null
 * image when the data cannot be used. JPEG data is first joined into one stream that Qt can read,
 * and a separate alpha plane can then be laid over the result. Lossless data goes through
 * inflateBytes and is turned into pixels by hand, row by row. Both decoders check the picture size
 * against maxPixels before they allocate or decode the pixels.
 */
#include "movie/swf/BitmapDecode.h"

#include <zlib.h>

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace tavo::movie::swf {

std::vector<uint8_t> inflateBytes(const uint8_t* data, size_t size, size_t maxOut) {
    std::vector<uint8_t> out;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        return out;
    }
    zs.next_in = const_cast<Bytef*>(data);
    // zlib counts input in 32 bits, so a larger size is cut to what fits.
    zs.avail_in = uInt(std::min<size_t>(size, UINT32_MAX));
    uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK && out.size() < maxOut) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Chunks finished before an error are still returned; the output of the failing call is
        // dropped.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            break;
        }
        size_t got = sizeof chunk - zs.avail_out;
        // The last chunk may hold more than was asked for, so only the part up to maxOut is kept.
        out.insert(out.end(), chunk, chunk + std::min(got, maxOut - out.size()));
        if (got == 0 && rc == Z_OK) {
            break;  // no progress: truncated input
        }
    }
    inflateEnd(&zs);
    return out;
}

namespace {

// Flash writers sometimes put an EOI+SOI pair in front of the data; the decoder wants one SOI.
std::vector<uint8_t> cleanJpeg(const uint8_t* data, size_t size) {
    std::vector<uint8_t> v(data, data + size);
    if (v.size() >= 4 && v[0] == 0xFF && v[1] == 0xD9 && v[2] == 0xFF && v[3] == 0xD8) {
        // Removes only the EOI, so FF D9 FF D8 becomes FF D8 and the stream opens with its SOI.
        v.erase(v.begin(), v.begin() + 2);
    }
    // An EOI immediately followed by SOI inside the stream splits tables from image data.
    for (size_t i = 2; i + 3 < v.size(); ++i) {
        if (v[i] == 0xFF && v[i + 1] == 0xD9 && v[i + 2] == 0xFF && v[i + 3] == 0xD8) {
            // Both markers go, because either one in mid-stream would end or restart the picture
            // there. Only the first pair is cut out.
            v.erase(v.begin() + long(i), v.begin() + long(i) + 4);
            break;
        }
    }
    return v;
}

// An invalid size, which Qt reports when it cannot tell the dimensions, counts as not fitting.
bool fits(QSize s, size_t maxPixels) {
    return s.isValid() && size_t(s.width()) * size_t(s.height()) <= maxPixels;
}

}  // namespace

QImage decodeJpeg(const uint8_t* data, size_t size, const std::vector<uint8_t>& tables,
                  size_t maxPixels) {
    std::vector<uint8_t> bytes;
    if (!tables.empty() && size >= 2) {
        // tables: SOI ... EOI, image: SOI ... EOI; join as SOI tables image-without-SOI.
        std::vector<uint8_t> t = cleanJpeg(tables.data(), tables.size());
        if (t.size() >= 2 && t[t.size() - 2] == 0xFF && t.back() == 0xD9) {
            // With its EOI left on, the decoder would stop after the tables and never reach the
            // image.
            t.resize(t.size() - 2);
        }
        std::vector<uint8_t> img = cleanJpeg(data, size);
        size_t skip = (img.size() >= 2 && img[0] == 0xFF && img[1] == 0xD8) ? 2 : 0;
        bytes = std::move(t);
        bytes.insert(bytes.end(), img.begin() + long(skip), img.end());
    } else {
        bytes = cleanJpeg(data, size);
    }
    QByteArray ba(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&ba);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the picture's header, so an oversized picture is turned away before its
    // pixels are decoded.
    if (!fits(reader.size(), maxPixels)) {
        return {};
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void applyAlphaPlane(QImage& image, const uint8_t* zdata, size_t size) {
    if (image.isNull()) {
        return;
    }
    // The plane has one byte per pixel, row after row without padding: 10 by 4 pixels need 40
    // bytes.
    size_t n = size_t(image.width()) * size_t(image.height());
    std::vector<uint8_t> alpha = inflateBytes(zdata, size, n);
    if (alpha.size() < n) {
        return;  // no (or a short) alpha plane: keep the picture opaque
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = row[x];
            // Flash stores JPEG colours premultiplied by the alpha plane already.
            int a = alpha[size_t(y) * size_t(image.width()) + size_t(x)];
            // A premultiplied colour may not exceed its alpha, but JPEG loss can push it above, so
            // each channel is capped: 130 with alpha 120 becomes 120.
            int r = std::min(qRed(p), a), g = std::min(qGreen(p), a), b = std::min(qBlue(p), a);
            row[x] = qRgba(r, g, b, a);
        }
    }
    // Only the label changes, not the bits. convertToFormat would multiply the colours by alpha a
    // second time.
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage decodeLossless(const uint8_t* data, size_t size, bool withAlpha, size_t maxPixels) {
    if (size < 5) {
        return {};
    }
    uint8_t format = data[0];
    int width = data[1] | data[2] << 8;
    int height = data[3] | data[4] << 8;
    if (width == 0 || height == 0 || size_t(width) * size_t(height) > maxPixels) {
        return {};
    }
    size_t pos = 5;
    int paletteSize = 0;
    if (format == 3) {
        if (size < 6) {
            return {};
        }
        // The byte holds the count less one, so 0 means one colour and 255 means 256.
        paletteSize = data[5] + 1;
        pos = 6;
    } else if (format != 4 && format != 5) {
        return {};
    }
    int paletteEntry = withAlpha ? 4 : 3;
    size_t rowBytes = 0;
    if (format == 3) {
        // Rows are padded to a multiple of four bytes: a width of 5 takes 8 bytes here, and a
        // width of 3 takes 8 with two bytes per pixel.
        rowBytes = (size_t(width) + 3) & ~size_t(3);
    } else if (format == 4) {
        rowBytes = (size_t(width) * 2 + 3) & ~size_t(3);
    } else {
        rowBytes = size_t(width) * 4;
    }
    // The palette and the rows sit in one zlib stream, palette first, so they are inflated
    // together and this is the exact size needed.
    size_t want = size_t(paletteSize) * size_t(paletteEntry) + rowBytes * size_t(height);
    std::vector<uint8_t> px = inflateBytes(data + pos, size - pos, want);
    if (px.size() < want) {
        px.resize(want, 0);  // a short stream leaves the rest transparent black
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const uint8_t* pixels = px.data() + size_t(paletteSize) * size_t(paletteEntry);
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uint8_t* in = pixels + rowBytes * size_t(y);
        for (int x = 0; x < width; ++x) {
            int r = 0, g = 0, b = 0, a = 255;
            if (format == 3) {
                int i = in[x];
                if (i < paletteSize) {
                    const uint8_t* e = px.data() + size_t(i) * size_t(paletteEntry);
                    r = e[0], g = e[1], b = e[2];
                    a = withAlpha ? e[3] : 255;
                } else {
                    // An index past the palette gives a transparent pixel instead of reading into
                    // the row data behind it.
                    a = 0;
                }
            } else if (format == 4) {
                // These pixels are stored high byte first, unlike the header fields. Five bits per
                // channel are stretched to eight: 31 gives 255 and 16 gives 131.
                int v = in[x * 2] << 8 | in[x * 2 + 1];
                r = ((v >> 10) & 31) * 255 / 31;
                g = ((v >> 5) & 31) * 255 / 31;
                b = (v & 31) * 255 / 31;
            } else {
                const uint8_t* p = in + x * 4;
                // The first byte is there in both variants, but without alpha it means nothing and
                // is passed over.
                a = withAlpha ? p[0] : 255;
                r = p[1], g = p[2], b = p[3];
            }
            if (withAlpha) {
                // stored premultiplied; clamp colours a damaged file puts above alpha
                r = std::min(r, a), g = std::min(g, a), b = std::min(b, a);
            }
            out[x] = qRgba(r, g, b, a);
        }
    }
    return image;
}

}  // namespace tavo::movie::swf
