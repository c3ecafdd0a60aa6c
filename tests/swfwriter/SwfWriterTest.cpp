// Byte-level checks of the SWF writer's encodings. Expected bytes are laid out field by field
// from the file format's record definitions.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "swf/SwfWriter.h"

namespace tavo::swf {
namespace {

using Bytes = std::vector<uint8_t>;

// Compares the writer's output with byte sequences worked out by hand. Each table entry pairs a
// small encoding function with its expected bytes, and one parameterised test runs them all. The
// helpers keep entries short: bits collects what is written to a BitWriter, tinyShape encodes a
// path with one red fill, and concat joins records so that shared parts are spelled out once. The
// plain tests after the table cover bit widths, refused input and saving to disk.
struct EncodingCase {
    const char* name;
    std::function<Bytes()> encode;
    Bytes expected;
};

// take() fills the last byte with zero bits: 5 in three bits and 1 in one bit give 1011 0000, or
// 0xB0.
Bytes bits(const std::function<void(BitWriter&)>& write) {
    BitWriter out;
    write(out);
    return out.take();
}

// The version decides the colour record: three bytes of RGB in version 1, four with alpha in
// version 3.
Bytes tinyShape(const Path& path, int version) {
    Shape shape;
    shape.add(path, shape.addFill(FillStyle::solid({255, 0, 0})));
    return shape.encode(version);
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// 20 needs five bits and a sign bit. The width 6 in five bits and four 6-bit fields, in the order
// xMin, xMax, yMin, yMax, make 29 bits, padded to four bytes.
const Bytes kUnitRectBounds{0x30, 0x0A, 0x00, 0xA0};  // 0..20 twips both ways, 6-bit fields

// Must stay below kUnitRectBounds, which its initialiser reads: globals in one source file are
// initialised in order of definition.
const std::vector<EncodingCase> kCases = {
    {"bits_msb_first",
     [] { return bits([](BitWriter& o) { o.writeUB(5, 3), o.writeUB(1, 1); }); },
     {0xB0}},
    {"bits_negative_sb", [] { return bits([](BitWriter& o) { o.writeSB(-2, 4); }); }, {0xE0}},
    {"bits_byte_write_aligns",
     [] { return bits([](BitWriter& o) { o.writeUB(1, 1), o.writeU16(0x1234); }); },
     {0x80, 0x34, 0x12}},
    {"rect_550x400",
     [] { return bits([](BitWriter& o) {
              // In twips, 550 x 20 and 400 x 20. 11000 needs 14 bits and a sign bit, so each field
              // is 15 bits wide and the first byte starts with 01111.
              writeRect(o, Rect{0, 11000, 0, 8000});
          }); },
     {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00}},
    {"rect_empty", [] { return bits([](BitWriter& o) { writeRect(o, Rect{}); }); }, {0x00}},
    {"matrix_identity",
     [] { return bits([](BitWriter& o) { writeMatrix(o, Matrix{}); }); },
     {0x00}},
    {"matrix_translate_1px",
     [] { return bits([](BitWriter& o) { writeMatrix(o, Matrix::translate(1, 0)); }); },
     {0x0C, 0xA0, 0x00}},
    {"matrix_scale_and_negative_move",
     [] { return bits([](BitWriter& o) { writeMatrix(o, Matrix::scale(2, 2, 1, -1)); }); },
     {0xCD, 0x00, 0x00, 0x20, 0x00, 0x01, 0x94, 0xB0}},
    {"cxform_half_alpha",
     [] { return bits([](BitWriter& o) { writeCxFormWithAlpha(o, CxForm::alpha(0.5)); }); },
     {0x69, 0x00, 0x40, 0x10, 0x02, 0x00}},
    {"shape1_unit_square", [] { return tinyShape(Path().rect(0, 0, 1, 1), 1); },
     concat({kUnitRectBounds,
             {0x01, 0x00, 0xFF, 0x00, 0x00, 0x00},  // one solid RGB fill, no lines
             {0x10, 0x0C, 0x1D, 0x05, 0x34, 0x54, 0xD0, 0xB3, 0x46, 0xC0, 0x00}})},
    {"shape3_curve_rgba", [] { return tinyShape(Path().moveTo(0, 0).curveTo(1, 0, 1, 1), 3); },
     concat({kUnitRectBounds,
             {0x01, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00},
             {0x10, 0x0C, 0x19, 0x14, 0x00, 0x05, 0x00}})},
    {"actions_set_and_stop",
     [] { return Actions().set("cx", 150).stop().encode(); },
     {0x96, 0x04, 0x00, 0x00, 'c', 'x', 0x00,          // push "cx"
      0x96, 0x05, 0x00, 0x07, 0x96, 0x00, 0x00, 0x00,  // push int 150
      0x1D, 0x07, 0x00}},
    {"actions_push_double_high_word_first",
     [] { return Actions().push(1.0).encode(); },
     {0x96, 0x09, 0x00, 0x06, 0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"actions_goto_frame",
     [] { return Actions().gotoFrame(11).encode(); },
     {0x81, 0x02, 0x00, 0x0B, 0x00, 0x00}},
    {"tag_short_header",
     [] {
         Bytes out;
         // The header holds the code shifted left by 6 plus the length: 1 and 0 give 0x0040, low
         // byte first.
         appendTag(out, 1, {});
         return out;
     },
     {0x40, 0x00}},
    {"tag_long_header_from_63_bytes",
     [] {
         Bytes out;
         // A length field of 63 announces a 32-bit length, so a body of exactly 63 bytes already
         // needs the long form: 12 x 64 + 63 = 0x033F.
         appendTag(out, 12, Bytes(63, 0));
         // Cuts off the body and keeps the two header bytes and the four length bytes.
         out.resize(6);
         return out;
     },
     {0x3F, 0x03, 0x3F, 0x00, 0x00, 0x00}},
    {"movie_empty_v6",
     [] { return Movie(550, 400, 24, 6).encode(); },
     {'F',  'W',  'S',  6,    23,   0,    0,  0,    0x78, 0x00, 0x05, 0x5F,
      0x00, 0x00, 0x0F, 0xA0, 0x00, 0x00, 24, 0x00, 0x00, 0x00, 0x00}},
};

class Encoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(Encoding, MatchesFieldLayout) {
    EXPECT_EQ(GetParam().encode(), GetParam().expected);
}

// The case names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(SwfWriter, Encoding, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SwfWriter, SignedBitsCountTheSignBit) {
    // Zero needs no bits at all, which is how an empty rectangle fits into a single byte.
    EXPECT_EQ(BitWriter::signedBits(0), 0);
    EXPECT_EQ(BitWriter::signedBits(1), 2);
    EXPECT_EQ(BitWriter::signedBits(-1), 1);
    EXPECT_EQ(BitWriter::signedBits(-2), 2);
    EXPECT_EQ(BitWriter::signedBits(255), 9);
    // Two's complement reaches one further below zero: nine bits hold -256 to 255.
    EXPECT_EQ(BitWriter::signedBits(-256), 9);
}

TEST(SwfWriter, RejectsWhatTheFormatCannotHold) {
    Shape shape;
    EXPECT_THROW(shape.add(Path().rect(0, 0, 1, 1), 1), std::out_of_range);  // no such fill
    std::vector<GradientStop> nine(9, GradientStop{0, {}});
    // The same shape is used on after the refused add. Nine stops are accepted here, since the
    // limit depends on the version, which is only known when encoding.
    shape.add(Path().rect(0, 0, 1, 1), shape.addFill(FillStyle::linear(0, 0, 1, 0, nine)));
    EXPECT_THROW(shape.encode(3), std::length_error);
    EXPECT_NO_THROW(shape.encode(4));  // DefineShape4 allows 15 stops
    Movie movie(10, 10, 12);
    EXPECT_THROW(movie.defineShape(shape, 5), std::invalid_argument);
}

TEST(SwfWriter, FailedSaveLeavesNoFile) {
    const std::string missingDir = testing::TempDir() + "/no-such-dir/movie.swf";
    // A missing directory is reported by the return value, not by an exception.
    EXPECT_FALSE(Movie(10, 10, 12).save(missingDir));
    EXPECT_FALSE(std::filesystem::exists(missingDir + ".tmp"));

    const std::string path = testing::TempDir() + "/writer-save.swf";
    ASSERT_TRUE(Movie(10, 10, 12).save(path, true));
    // Holds only if compressing two equal movies gives the same number of bytes.
    EXPECT_EQ(std::filesystem::file_size(path), Movie(10, 10, 12).encode(true).size());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace tavo::swf
