// Arbitrary bytes as a small picture: two bytes of size, then one bit per pixel (opaque or
// black). The tracer must end, stay inside its buffer and return a closed polygon or nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "present/ShapeOutline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int width = 1 + data[0] % 64;
    const int height = 1 + data[1] % 64;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::size_t bit = i;
        std::size_t byte = 2 + bit / 8;
        if (byte < size && (data[byte] >> (bit % 8)) & 1) {
            pixels[i] = 0xFFFFFFFFu;
        }
    }
    tavo::PixelView view{pixels.data(), width, height, width};
    std::vector<tavo::OutlinePoint> points;
    int count = tavo::TraceShapeOutline(view, points);
    if (count < 0 || static_cast<std::size_t>(count) > points.size()) {
        __builtin_trap();
    }
    return 0;
}
