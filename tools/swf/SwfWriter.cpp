/*
 * Serialises SWF movies to memory and disk. BitWriter packs bit fields, and the write functions
 * build rectangles, matrices and colour transforms on top of it. Actions gathers bytecode,
 * Timeline turns placements, labels and actions into tags, and Movie adds numbered definitions,
 * the header and optional compression. Tags keep the order of the calls, so a character must be
 * defined before it is placed, and a frame's contents must come before its showFrame().
 */
#include "SwfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#ifdef TAVO_SWF_HAVE_ZLIB
#include <zlib.h>
#endif

namespace tavo::swf {

namespace {

enum TagCode : uint16_t {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kSetBackgroundColor = 9,
    kDoAction = 12,
    kDefineShape2 = 22,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kDefineShape3 = 32,
    kDefineSprite = 39,
    kFrameLabel = 43,
    kFileAttributes = 69,
    kDefineShape4 = 83,
};

// 16.16 fixed point: 1.0 becomes 65536 and 0.5 becomes 32768. The magnitude must stay below 32768
// to fit.
int32_t toFixed(double value) {
    return static_cast<int32_t>(std::lround(value * 65536.0));
}

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
void appendU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void appendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void appendString(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Colour transform terms are kept inside what a 15-bit signed field holds.
int16_t clampTerm(int16_t value) {
    return static_cast<int16_t>(std::clamp<int>(value, -16383, 16383));
}

}  // namespace

// Rounds to the nearest twentieth of a pixel, halves away from zero: 2.53 pixels are 50.6 twips
// and become 51.
int32_t toTwips(double pixels) {
    return static_cast<int32_t>(std::lround(pixels * kTwipsPerPixel));
}

// ---- records ------------------------------------------------------------------------------

Matrix Matrix::translate(double xPixels, double yPixels) {
    Matrix m;
    m.translateX = toTwips(xPixels);
    m.translateY = toTwips(yPixels);
    return m;
}

// The translation itself is not scaled; it is where the character's origin lands.
Matrix Matrix::scale(double sx, double sy, double xPixels, double yPixels) {
    Matrix m = translate(xPixels, yPixels);
    m.scaleX = sx;
    m.scaleY = sy;
    return m;
}

Matrix Matrix::rotate(double radians, double scale, double xPixels, double yPixels) {
    Matrix m = translate(xPixels, yPixels);
    m.scaleX = m.scaleY = scale * std::cos(radians);
    // With y pointing down, a positive angle turns clockwise: at 90 degrees the point (1, 0) goes
    // to (0, 1).
    m.rotateSkew0 = scale * std::sin(radians);
    m.rotateSkew1 = -m.rotateSkew0;
    return m;
}

CxForm CxForm::alpha(double factor) {
    CxForm cx;
    // A factor of 1.0 is stored as 256, so 0.5 becomes 128. Values outside 0 to 1 are clamped.
    cx.multA = static_cast<int16_t>(std::lround(std::clamp(factor, 0.0, 1.0) * 256));
    return cx;
}

// 256 leaves a channel unchanged. When that holds for the four of them, the writer omits the
// group.
bool CxForm::hasMult() const {
    return multR != 256 || multG != 256 || multB != 256 || multA != 256;
}

bool CxForm::hasAdd() const {
    return addR != 0 || addG != 0 || addB != 0 || addA != 0;
}

// ---- bits ---------------------------------------------------------------------------------

void BitWriter::writeUB(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
        current_ |= static_cast<uint8_t>(((value >> i) & 1u) << (7 - used_));
        if (++used_ == 8) {
            bytes_.push_back(current_);
            current_ = 0;
            used_ = 0;
        }
    }
}

void BitWriter::writeSB(int32_t value, int bits) {
    // Keeps the low bits of the two's complement form, so -3 in 4 bits is 1101. A shift by 32 is
    // undefined, hence the separate case.
    uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    writeUB(static_cast<uint32_t>(value) & mask, bits);
}

void BitWriter::writeFB(double value, int bits) {
    writeSB(toFixed(value), bits);
}

// Pads the started byte with zero bits and does nothing on a byte boundary. The whole-byte writers
// call it first, so they may follow bit fields directly.
void BitWriter::align() {
    if (used_ > 0) {
        bytes_.push_back(current_);
        current_ = 0;
        used_ = 0;
    }
}

void BitWriter::writeU8(uint8_t value) {
    align();
    bytes_.push_back(value);
}

void BitWriter::writeU16(uint16_t value) {
    align();
    appendU16(bytes_, value);
}

void BitWriter::writeU32(uint32_t value) {
    align();
    appendU32(bytes_, value);
}

void BitWriter::writeBytes(const std::vector<uint8_t>& bytes) {
    align();
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void BitWriter::writeString(const std::string& text) {
    align();
    appendString(bytes_, text);
}

// Moves the buffer out, so it is the last call on a writer.
std::vector<uint8_t> BitWriter::take() {
    align();
    return std::move(bytes_);
}

int BitWriter::unsignedBits(uint32_t value) {
    int bits = 0;
    while (value != 0) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// Counts the sign bit as well: 5 needs 4 bits, 8 needs 5, -8 needs 4 and -1 needs 1. Zero needs
// none, which lets empty fields vanish.
int BitWriter::signedBits(int32_t value) {
    if (value == 0) {
        return 0;
    }
    uint32_t magnitude = value < 0 ? ~static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    return unsignedBits(magnitude) + 1;
}

int BitWriter::fixedBits(double value) {
    return signedBits(toFixed(value));
}

void writeRect(BitWriter& out, const Rect& rect) {
    // The four values share one width, so the largest of them decides it.
    int bits = std::max({BitWriter::signedBits(rect.xMin), BitWriter::signedBits(rect.xMax),
                         BitWriter::signedBits(rect.yMin), BitWriter::signedBits(rect.yMax)});
    out.writeUB(bits, 5);
    out.writeSB(rect.xMin, bits);
    out.writeSB(rect.xMax, bits);
    out.writeSB(rect.yMin, bits);
    out.writeSB(rect.yMax, bits);
    out.align();
}

void writeMatrix(BitWriter& out, const Matrix& m) {
    // Compared in fixed point, so a scale that rounds to 1.0 is left out too. An identity matrix
    // shrinks to two clear flags and a width of 0, which is one zero byte.
    bool hasScale = toFixed(m.scaleX) != 65536 || toFixed(m.scaleY) != 65536;
    out.writeUB(hasScale, 1);
    if (hasScale) {
        int bits = std::max(BitWriter::fixedBits(m.scaleX), BitWriter::fixedBits(m.scaleY));
        out.writeUB(bits, 5);
        out.writeFB(m.scaleX, bits);
        out.writeFB(m.scaleY, bits);
    }
    bool hasRotate = toFixed(m.rotateSkew0) != 0 || toFixed(m.rotateSkew1) != 0;
    out.writeUB(hasRotate, 1);
    if (hasRotate) {
        int bits =
            std::max(BitWriter::fixedBits(m.rotateSkew0), BitWriter::fixedBits(m.rotateSkew1));
        out.writeUB(bits, 5);
        out.writeFB(m.rotateSkew0, bits);
        out.writeFB(m.rotateSkew1, bits);
    }
    // Unlike scale and rotation, the translation has no flag; its width is written even when it is
    // 0.
    int bits = std::max(BitWriter::signedBits(m.translateX), BitWriter::signedBits(m.translateY));
    out.writeUB(bits, 5);
    out.writeSB(m.translateX, bits);
    out.writeSB(m.translateY, bits);
    out.align();
}

// The flag for the add terms comes first, yet the multiply terms are stored first. Half alpha
// needs 10 bits a term because of the 256s: 2 + 4 + 40 bits, padded to 6 bytes.
void writeCxFormWithAlpha(BitWriter& out, const CxForm& cx) {
    const int16_t mult[4] = {clampTerm(cx.multR), clampTerm(cx.multG), clampTerm(cx.multB),
                             clampTerm(cx.multA)};
    const int16_t add[4] = {clampTerm(cx.addR), clampTerm(cx.addG), clampTerm(cx.addB),
                            clampTerm(cx.addA)};
    bool hasAdd = cx.hasAdd(), hasMult = cx.hasMult();
    int bits = 0;
    for (int i = 0; i < 4; ++i) {
        if (hasMult) {
            bits = std::max(bits, BitWriter::signedBits(mult[i]));
        }
        if (hasAdd) {
            bits = std::max(bits, BitWriter::signedBits(add[i]));
        }
    }
    out.writeUB(hasAdd, 1);
    out.writeUB(hasMult, 1);
    out.writeUB(bits, 4);
    for (int i = 0; hasMult && i < 4; ++i) {
        out.writeSB(mult[i], bits);
    }
    for (int i = 0; hasAdd && i < 4; ++i) {
        out.writeSB(add[i], bits);
    }
    out.align();
}

void writeRgb(BitWriter& out, Rgba colour) {
    out.writeU8(colour.r);
    out.writeU8(colour.g);
    out.writeU8(colour.b);
}

void writeRgba(BitWriter& out, Rgba colour) {
    writeRgb(out, colour);
    out.writeU8(colour.a);
}

// ---- actions ------------------------------------------------------------------------------

using movie::swf::ActionCode;

// Appends the code and, for codes that carry one, a 16-bit length and the payload. For other codes
// the payload is dropped. A payload must stay within 65535 bytes, as its size is cast to 16 bits.
Actions& Actions::record(ActionCode code, const std::vector<uint8_t>& payload) {
    bytes_.push_back(static_cast<uint8_t>(code));
    if (movie::swf::hasPayload(code)) {
        appendU16(bytes_, static_cast<uint16_t>(payload.size()));
        bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    }
    return *this;
}

Actions& Actions::raw(ActionCode code, const std::vector<uint8_t>& payload) {
    return record(code, payload);
}

Actions& Actions::raw(uint8_t code, const std::vector<uint8_t>& payload) {
    return record(static_cast<ActionCode>(code), payload);
}

// The position of a string in this list is the index that pushConstant() takes, so the pool must
// come earlier in the bytecode.
Actions& Actions::constantPool(const std::vector<std::string>& constants) {
    std::vector<uint8_t> payload;
    appendU16(payload, static_cast<uint16_t>(constants.size()));
    for (const std::string& c : constants) {
        appendString(payload, c);
    }
    return record(ActionCode::ConstantPool, payload);
}

// A push payload opens with a type byte, 0 for a string, followed by the value. The push functions
// write one value per record.
Actions& Actions::push(const std::string& text) {
    std::vector<uint8_t> payload{0};
    appendString(payload, text);
    return record(ActionCode::Push, payload);
}

Actions& Actions::push(int32_t value) {
    std::vector<uint8_t> payload{7};
    appendU32(payload, static_cast<uint32_t>(value));
    return record(ActionCode::Push, payload);
}

Actions& Actions::push(double value) {
    // Doubles are stored as two little-endian 32-bit words, the high word first.
    uint64_t bits;
    // 1.0 has the bits 3FF0000000000000, so its value bytes are 00 00 F0 3F 00 00 00 00.
    std::memcpy(&bits, &value, sizeof bits);
    std::vector<uint8_t> payload{6};
    appendU32(payload, static_cast<uint32_t>(bits >> 32));
    appendU32(payload, static_cast<uint32_t>(bits));
    return record(ActionCode::Push, payload);
}

Actions& Actions::push(bool value) {
    return record(ActionCode::Push, {5, static_cast<uint8_t>(value)});
}
Actions& Actions::pushNull() {
    return record(ActionCode::Push, {2});
}
Actions& Actions::pushUndefined() {
    return record(ActionCode::Push, {3});
}

// Indexes below 256 use type 8 with one byte, others type 9 with two: 300 is stored as 09 2C 01.
Actions& Actions::pushConstant(uint16_t index) {
    if (index < 256) {
        return record(ActionCode::Push, {8, static_cast<uint8_t>(index)});
    }
    std::vector<uint8_t> payload{9};
    appendU16(payload, index);
    return record(ActionCode::Push, payload);
}

Actions& Actions::setVariable() {
    return record(ActionCode::SetVariable, {});
}
Actions& Actions::getVariable() {
    return record(ActionCode::GetVariable, {});
}

// The name goes on the stack before the value, the order in which SetVariable expects them.
Actions& Actions::set(const std::string& name, const std::string& value) {
    return push(name).push(value).setVariable();
}

Actions& Actions::set(const std::string& name, int32_t value) {
    return push(name).push(value).setVariable();
}

Actions& Actions::stop() {
    return record(ActionCode::Stop, {});
}
Actions& Actions::play() {
    return record(ActionCode::Play, {});
}
Actions& Actions::trace() {
    return record(ActionCode::Trace, {});
}

Actions& Actions::defineFunction(const std::string& name, const std::vector<std::string>& params,
                                 const Actions& body) {
    std::vector<uint8_t> payload;
    appendString(payload, name);
    appendU16(payload, static_cast<uint16_t>(params.size()));
    for (const std::string& p : params) {
        appendString(payload, p);
    }
    // The body follows the record and is not part of its length, so its own size is stored here.
    // It too must stay within 65535 bytes.
    appendU16(payload, static_cast<uint16_t>(body.bytes_.size()));
    record(ActionCode::DefineFunction, payload);
    // Copies the bare bytes rather than encode(), whose closing zero would end the enclosing
    // action list as well.
    bytes_.insert(bytes_.end(), body.bytes_.begin(), body.bytes_.end());
    return *this;
}

Actions& Actions::gotoFrame(uint16_t frame) {
    std::vector<uint8_t> payload;
    appendU16(payload, frame);
    return record(ActionCode::GotoFrame, payload);
}

Actions& Actions::gotoLabel(const std::string& label) {
    std::vector<uint8_t> payload;
    appendString(payload, label);
    return record(ActionCode::GotoLabel, payload);
}

Actions& Actions::setTarget(const std::string& target) {
    std::vector<uint8_t> payload;
    appendString(payload, target);
    return record(ActionCode::SetTarget, payload);
}

// Works on a copy, so more actions can be added afterwards and the list encoded again.
std::vector<uint8_t> Actions::encode() const {
    std::vector<uint8_t> out = bytes_;
    out.push_back(0);
    return out;
}

// ---- timelines ----------------------------------------------------------------------------

void appendTag(std::vector<uint8_t>& out, uint16_t code, const std::vector<uint8_t>& body) {
    if (body.size() < 0x3F) {
        appendU16(out, static_cast<uint16_t>(code << 6 | body.size()));
    } else {
        appendU16(out, static_cast<uint16_t>(code << 6 | 0x3F));
        appendU32(out, static_cast<uint32_t>(body.size()));
    }
    out.insert(out.end(), body.begin(), body.end());
}

void Timeline::tag(uint16_t code, const std::vector<uint8_t>& body) {
    appendTag(tags_, code, body);
    // Frames are counted from the tags themselves; the file header and sprite definitions use this
    // number.
    if (code == kShowFrame) {
        ++frames_;
    }
}

// Sets a flag for each part present, then writes the parts in the format's fixed order. A new
// character with a matrix and a name gets 0x02 + 0x04 + 0x20 = 0x26.
void Timeline::placeObject2(uint8_t flags, uint16_t depth, uint16_t character, const Place& how) {
    if (how.matrix)
        flags |= 0x04;
    if (how.cxform)
        flags |= 0x08;
    if (how.ratio)
        flags |= 0x10;
    if (!how.name.empty())
        flags |= 0x20;
    if (how.clipDepth > 0)
        flags |= 0x40;
    BitWriter out;
    out.writeU8(flags);
    out.writeU16(depth);
    // move() passes 0 as the character, and without this flag it is not written.
    if (flags & 0x02)
        out.writeU16(character);
    if (how.matrix)
        writeMatrix(out, *how.matrix);
    if (how.cxform)
        writeCxFormWithAlpha(out, *how.cxform);
    if (how.ratio)
        out.writeU16(*how.ratio);
    if (!how.name.empty())
        out.writeString(how.name);
    // A clip depth above 0 makes the character a mask for the depths above its own, up to that
    // one.
    if (how.clipDepth > 0)
        out.writeU16(how.clipDepth);
    tag(kPlaceObject2, out.take());
}

void Timeline::place(uint16_t depth, uint16_t character, const Place& how) {
    placeObject2(0x02, depth, character, how);
}

// Changes what already stands at the depth; parts not given in how keep their present state.
void Timeline::move(uint16_t depth, const Place& how) {
    placeObject2(0x01, depth, 0, how);
}

void Timeline::replace(uint16_t depth, uint16_t character, const Place& how) {
    placeObject2(0x03, depth, character, how);
}

void Timeline::remove(uint16_t depth) {
    std::vector<uint8_t> body;
    appendU16(body, depth);
    tag(kRemoveObject2, body);
}

void Timeline::frameLabel(const std::string& label) {
    std::vector<uint8_t> body;
    appendString(body, label);
    tag(kFrameLabel, body);
}

// The actions belong to the frame that the next showFrame() ends.
void Timeline::doAction(const Actions& actions) {
    tag(kDoAction, actions.encode());
}

void Timeline::showFrame() {
    tag(kShowFrame, {});
}

// ---- movie --------------------------------------------------------------------------------

Movie::Movie(double widthPixels, double heightPixels, double frameRate, int version)
    : width_(widthPixels), height_(heightPixels), frameRate_(frameRate), version_(version) {}

void Movie::setBackgroundColor(Rgba colour) {
    BitWriter out;
    writeRgb(out, colour);
    tag(kSetBackgroundColor, out.take());
}

// The version is checked before an id is taken. If encoding throws after that, one number is
// skipped but no tag is added.
uint16_t Movie::defineShape(const Shape& shape, int version) {
    static const uint16_t codes[] = {kDefineShape, kDefineShape2, kDefineShape3, kDefineShape4};
    if (version < 1 || version > 4) {
        throw std::invalid_argument("DefineShape version must be 1 to 4");
    }
    uint16_t id = nextId_++;
    std::vector<uint8_t> body;
    appendU16(body, id);
    std::vector<uint8_t> shapeBytes = shape.encode(version);
    body.insert(body.end(), shapeBytes.begin(), shapeBytes.end());
    tag(codes[version - 1], body);
    return id;
}

// Copies the sprite's tags, so later changes to the Timeline have no effect on the definition.
// Frames not ended by showFrame() are not counted.
uint16_t Movie::defineSprite(const Timeline& sprite) {
    uint16_t id = nextId_++;
    std::vector<uint8_t> body;
    appendU16(body, id);
    appendU16(body, static_cast<uint16_t>(sprite.frameCount()));
    body.insert(body.end(), sprite.tags().begin(), sprite.tags().end());
    // A sprite has its own tag list and needs its own end tag, apart from the movie's.
    appendTag(body, kEnd, {});
    tag(kDefineSprite, body);
    return id;
}

// Puts the new id in front of the body, which must therefore not contain one.
uint16_t Movie::defineRaw(uint16_t code, const std::vector<uint8_t>& body) {
    uint16_t id = nextId_++;
    std::vector<uint8_t> full;
    appendU16(full, id);
    full.insert(full.end(), body.begin(), body.end());
    tag(code, full);
    return id;
}

// Builds the movie body first and puts the 8-byte file head before it. The object is not changed,
// so it can be encoded more than once.
std::vector<uint8_t> Movie::encode(bool compress) const {
    BitWriter header;
    writeRect(header, Rect{0, toTwips(width_), 0, toTwips(height_)});
    // 24 frames a second become 6144, stored as 00 18.
    header.writeU16(static_cast<uint16_t>(std::lround(frameRate_ * 256)));  // 8.8 fixed
    header.writeU16(static_cast<uint16_t>(frameCount()));
    std::vector<uint8_t> body = header.take();
    // From version 8 on this tag must be the first in the file, so it goes in before the collected
    // ones.
    if (version_ >= 8) {
        appendTag(body, kFileAttributes, {0, 0, 0, 0});
    }
    body.insert(body.end(), tags().begin(), tags().end());
    appendTag(body, kEnd, {});

    // The stored length is that of the uncompressed file with its 8-byte head, so it is taken
    // before body is replaced by the packed data.
    const uint32_t fileLength = static_cast<uint32_t>(body.size() + 8);
    bool zip = compress && compressionAvailable();
    std::vector<uint8_t> out{static_cast<uint8_t>(zip ? 'C' : 'F'), 'W', 'S',
                             static_cast<uint8_t>(version_)};
    appendU32(out, fileLength);
#ifdef TAVO_SWF_HAVE_ZLIB
    if (zip) {
        // compressBound() gives the worst case for the buffer; compress2() then sets size to the
        // bytes really used.
        uLongf size = compressBound(body.size());
        std::vector<uint8_t> packed(size);
        if (compress2(packed.data(), &size, body.data(), body.size(), Z_BEST_COMPRESSION) != Z_OK) {
            throw std::runtime_error("zlib compression failed");
        }
        packed.resize(size);
        body = std::move(packed);
    }
#endif
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Writes a temporary file beside the target and renames it, so a failed write leaves no half movie
// under the final name. Disk errors return false, while exceptions from encode() pass through.
bool Movie::save(const std::string& path, bool compress) const {
    const std::vector<uint8_t> bytes = encode(compress);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Flushed before the test so that errors in buffered data show up; a failed open is caught
        // by the same test.
        file.flush();
        if (!file) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The inner block has ended, so the file is closed before it is renamed.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Settled when the program is built; encode() falls back to the uncompressed form when this is
// false.
bool Movie::compressionAvailable() {
#ifdef TAVO_SWF_HAVE_ZLIB
    return true;
#else
    return false;
#endif
}

}  // namespace tavo::swf
