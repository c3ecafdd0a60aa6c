// The reader against damaged and hostile bytes, compression, and ActionScript number text.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "MovieFixtures.h"
#include "movie/player/Value.h"

namespace tavo::movie::test {
namespace {

// Movies are encoded to bytes, sometimes cut, altered or given a false length, and handed to the
// parser, which must return a usable movie or none. Whatever parses is also played for a tick in
// several tests, because damage can pass the reader and only matter later. Limits on inflated
// size, frames and elements are checked by counting what comes out. The last test stands apart and
// checks how numbers turn into text.
w::Movie sampleMovie() {
    w::Movie m(40, 30, 12);
    m.place(1, rectShape(m, 5, 5, 30, 20, {10, 20, 30}));
    m.doAction(w::Actions().set("v", "ok"));
    m.showFrame();
    return m;
}

TEST(SwfReader, CompressedAndPlainFilesReadTheSame) {
    w::Movie m = sampleMovie();
    auto plain = parse(m, false);
    auto packed = parse(m, true);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(packed);
    // Stage sizes are kept in twentieths of a pixel: 40 * 20 is 800 and 30 * 20 is 600.
    EXPECT_EQ(plain->stage.width(), 800);
    EXPECT_EQ(plain->stage.height(), 600);
    EXPECT_EQ(packed->characters.size(), plain->characters.size());
    EXPECT_EQ(packed->frameCount(), 1);
}

TEST(SwfReader, TruncatedAndCorruptedFilesNeverCrash) {
    std::vector<uint8_t> bytes = sampleMovie().encode(false);
    // Tries every proper prefix, from no bytes to all but the last. A null movie is a fine answer;
    // the test only asks that nothing crashes.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        auto movie = swf::parseMovie(part);
        if (movie) {
            MoviePlayer p(movie);
            p.tick();
            render(p, {8, 8});
        }
    }
    // The fixed seed makes all 300 rounds repeat exactly, so a crash can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> damaged = bytes;
        for (int k = 0; k < 4; ++k) {
            // The first 8 bytes hold the signature, version and length. Sparing them lets the
            // damage reach the tags instead of being refused at the header.
            damaged[8 + rng() % (damaged.size() - 8)] = uint8_t(rng());
        }
        if (auto movie = swf::parseMovie(damaged)) {
            MoviePlayer p(movie);
            p.tick();
            render(p, {8, 8});
        }
    }
}

TEST(SwfReader, RejectsWhatIsNotAMovie) {
    std::string error;
    // In turn: no data, a header cut short, a foreign signature, and a compressed movie whose body
    // is not a valid zlib stream.
    const std::vector<std::vector<uint8_t>> bad = {{},
                                                   {'F', 'W', 'S'},
                                                   {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0},
                                                   {'C', 'W', 'S', 6, 100, 0, 0, 0, 1, 2}};
    for (const auto& b : bad) {
        EXPECT_FALSE(swf::parseMovie(b, {}, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SwfReader, DecompressionStopsAtTheCap) {
    // A CWS header claiming 4 GB: only the cap is ever inflated.
    w::Movie m(10, 10, 12);
    // The scripts make the real body much larger than 4096 bytes, so the cap is what ends the
    // inflating.
    for (int i = 0; i < 2000; ++i) {
        m.doAction(w::Actions().set("x", i));
    }
    m.showFrame();
    std::vector<uint8_t> bytes = m.encode(true);
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0xFF;
    swf::ParseLimits limits;
    limits.maxDecompressed = 4096;
    std::string error;
    std::vector<uint8_t> out = swf::decompressSwf(bytes.data(), bytes.size(), limits, &error);
    // The 8 header bytes are not compressed and come on top of the cap.
    EXPECT_LE(out.size(), 8u + 4096u);
}

TEST(SwfReader, LargeMoviesStopGrowingAtTheirAllowance) {
    w::Movie m(10, 10, 12);
    uint16_t shape = rectShape(m, 0, 0, 5, 5, {1, 2, 3});
    for (int i = 0; i < 1000; ++i) {
        m.place(uint16_t(1 + i % 50), shape);
        m.showFrame();
    }
    std::vector<uint8_t> bytes = m.encode(false);
    swf::ParseLimits frames;
    frames.maxFrames = 100;
    // One frame beyond the limit is accepted.
    EXPECT_LE(swf::parseMovie(bytes, frames)->frameCount(), 101);
    swf::ParseLimits elements;
    elements.maxElements = 300;
    auto movie = swf::parseMovie(bytes, elements);
    size_t tags = 0;
    for (const auto& f : movie->root.frames) {
        tags += f.tags.size();
    }
    // Tags and frames draw on one allowance. The full movie has 1000 placements and 1000 frames,
    // so 300 is reached early.
    EXPECT_LE(tags + movie->root.frames.size(), 300u);
    MoviePlayer p(movie);  // what was read still plays
    p.tick();
}

TEST(ActionScriptNumbers, PrintLikeFlash) {
    // The sum 0.1 + 0.2 is slightly above 0.3 as a double, so its text must be rounded, while the
    // 15-digit integer must keep every digit. Negative zero loses its sign.
    struct Case {
        double n;
        const char* text;
    } cases[] = {
        {100, "100"},
        {-3, "-3"},
        {0.5, "0.5"},
        {0.1 + 0.2, "0.3"},
        {1e21, "1e+21"},
        {1.5e-7, "1.5e-7"},
        {123456789012345, "123456789012345"},
        {NAN, "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
        {-0.0, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberToString(c.n), c.text) << c.text;
    }
}

}  // namespace
}  // namespace tavo::movie::test
