/*
 * Builds expected bytes from hex text, characters and numbers, and sends records through an
 * Archive to get their bytes or to read them back.
 */
#pragma once
// Byte helpers shared by the model tests.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "model/Archive.h"

namespace tavo::test {

using Bytes = std::vector<std::uint8_t>;

// "FF 7F 01" -> bytes.
inline Bytes hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) {
        // Bytes must be separated by spaces: "FF7F" would be a single number and be cut down to
        // 7F.
        out.push_back(std::uint8_t(std::stoul(byte, nullptr, 16)));
    }
    return out;
}

inline Bytes ascii(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

inline Bytes le32(std::int32_t v) {
    // Shifting the unsigned value keeps negative numbers simple: -1 becomes FF FF FF FF.
    const auto u = std::uint32_t(v);
    return {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
}

// The record is not const because the same serialize method also does the reading.
template <class T>
Bytes store(T& record, const std::string& dir = "/opt/tavo") {
    Archive ar(dir);
    record.serialize(ar);
    return ar.takeBytes();
}

template <class T>
T load(const Bytes& bytes, const std::string& dir = "/opt/tavo") {
    T record;
    Archive ar(bytes, dir);
    // Bytes left over after the record are not reported, so a test that cares has to check
    // remaining() on its own Archive.
    record.serialize(ar);
    return record;
}

}  // namespace tavo::test
