/*
 * Draws three vector movies in memory and returns them: a slot symbol whose root frames are its
 * states, an animated background and a banner. Each builder first defines its shapes in the Movie,
 * which hands back ids, then combines ids into sprites, and last places both on the root by depth.
 * The roots stop on their frames, so continuous motion lives in sprites, which run on timelines of
 * their own. An animated sprite places its objects on frame 0 and afterwards moves the same
 * depths, so the depth order must not change between frames. Shapes are reused by id, with
 * matrices and alpha giving the variation.
 */
#include "swf/DefaultMovies.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "swf/Glyphs.h"

namespace tavo::swf {

namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr double kFrameRate = 24;

// hex is 0xRRGGBB, and the narrowing casts keep the low byte of each shift: 0x8a6212 becomes 138,
// 98, 18. A plain 0 is black, as in rgb(0, 80) for shadows.
Rgba rgb(uint32_t hex, uint8_t alpha = 255) {
    return Rgba{static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8),
                static_cast<uint8_t>(hex), alpha};
}

uint16_t solidShape(Movie& movie, const Path& path, Rgba colour) {
    Shape shape;
    shape.add(path, shape.addFill(FillStyle::solid(colour)));
    return movie.defineShape(shape);
}

// lineStyle is a switch and not an index: any nonzero value adds the given line, and the index
// used is the one addLine returns.
uint16_t filledShape(Movie& movie, const Path& path, const FillStyle& fill, int lineStyle = 0,
                     const LineStyle& line = {}) {
    Shape shape;
    int f = shape.addFill(fill);
    shape.add(path, f, lineStyle ? shape.addLine(line) : 0);
    return movie.defineShape(shape);
}

// Gold as on a polished frame: light and dark bands along the diagonal.
FillStyle goldFrame(double w, double h) {
    return FillStyle::linear(0, 0, w, h,
                             {{0, rgb(0x8a6212)},
                              {70, rgb(0xf8e08e)},
                              {128, rgb(0xb8861c)},
                              {190, rgb(0xfff1b8)},
                              {255, rgb(0x7a5208)}});
}

// A small four-pointed twinkle centred on the origin.
Path twinkle(double r) {
    Path p;
    // The control points lie close to the centre, so the sides bend inward and leave four thin
    // points. For r = 22 the waist is 3.96.
    const double waist = r * 0.18;
    p.moveTo(0, -r)
        .curveTo(waist, -waist, r, 0)
        .curveTo(waist, waist, 0, r)
        .curveTo(-waist, waist, -r, 0)
        .curveTo(-waist, -waist, 0, -r)
        .close();
    return p;
}

uint16_t twinkleShape(Movie& movie, double r, Rgba colour) {
    return filledShape(
        movie, twinkle(r),
        FillStyle::radial(0, 0, r, r, {{0, rgb(0xffffff)}, {90, colour}, {255, colour}}));
}

// Deterministic scatter, so every build writes the same files.
class Scatter {
public:
    // Returns 0 to 1, both ends included, from 16 bits of the state. Each call advances the state,
    // so one more or one less call shifts every value drawn after it.
    double next() {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<double>((state_ >> 8) & 0xFFFF) / 65535.0;
    }
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    // The fixed start value decides the layout of the background lights; another one rearranges
    // them.
    uint32_t state_ = 20261218u;
};

// ---- symbol ------------------------------------------------------------------------------

constexpr double kFaceInset = 10;
constexpr double kFaceRadius = 13;
constexpr double kGlyphHeight = 128;
// Must exceed kGlyphHeight to keep the digits apart; here the gap is 37.
constexpr double kReelPitch = 165;  // distance between digits on the reel
// Each frame moves the reel by 10 * 165 / 20 = 82.5, half a pitch. At 24 frames per second a turn
// takes about 0.83 s.
constexpr int kReelFrames = 20;     // frames per turn of the reel (ten digits)
constexpr double kShadowX = 2.5, kShadowY = 3.5;

Path facePath() {
    return Path().roundRect(kFaceInset, kFaceInset, kSymbolWidth - 2 * kFaceInset,
                            kSymbolHeight - 2 * kFaceInset, kFaceRadius);
}

// A digit centred on the face.
Path digitPath(char digit, double dx = 0, double dy = 0) {
    // Digits differ in width, so each is centred by its own. dx and dy shift the outline for the
    // shadow.
    double w = textWidth(std::string(1, digit), kGlyphHeight);
    return glyphOutline(digit, (kSymbolWidth - w) / 2 + dx, (kSymbolHeight - kGlyphHeight) / 2 + dy,
                        kGlyphHeight);
}

// Ids of shapes already defined in the movie. They mean nothing in another Movie, so the art has
// to be defined anew for each one.
struct SymbolArt {
    uint16_t bezel, face, glass, highlight;
    uint16_t digit[10], digitShadow[10];
    uint16_t star, starShadow;
};

SymbolArt defineSymbolArt(Movie& movie) {
    SymbolArt art{};
    const double w = kSymbolWidth, h = kSymbolHeight;
    Shape bezel;
    // The rim lies 6 in from the edge and the face 10, which leaves a dark band of 4 between the
    // gold and the face. The larger radius keeps the two corners roughly parallel.
    Path rim = Path().roundRect(6, 6, w - 12, h - 12, kFaceRadius + 3);
    // Outer and inner outline share one path, so the gold fills the ring between them and not the
    // whole rectangle.
    bezel.add(Path().rect(0, 0, w, h).append(rim), bezel.addFill(goldFrame(w, h)));
    bezel.add(Path(rim).append(facePath()), bezel.addFill(FillStyle::solid(rgb(0x2a1a02))));
    art.bezel = movie.defineShape(bezel);

    // The face curves away at top and bottom like a drum.
    art.face = filledShape(movie, facePath(),
                           FillStyle::linear(0, kFaceInset, 0, h - kFaceInset,
                                             {{0, rgb(0x9a9284)},
                                              {45, rgb(0xede6d6)},
                                              {128, rgb(0xfffdf6)},
                                              {210, rgb(0xede6d6)},
                                              {255, rgb(0x9a9284)}}));
    // Clear in the middle and dark towards the top and bottom. It is placed above the digits, so
    // they fade into the curve of the drum together with the face, which the face's own gradient
    // could not do.
    art.glass = filledShape(movie, facePath(),
                            FillStyle::linear(0, kFaceInset, 0, h - kFaceInset,
                                              {{0, rgb(0x000000, 120)},
                                               {55, rgb(0x000000, 0)},
                                               {200, rgb(0x000000, 0)},
                                               {255, rgb(0x000000, 120)}}));
    art.highlight = filledShape(
        movie, Path().roundRect(16, 15, w - 32, 34, 10),
        FillStyle::linear(0, 15, 0, 49, {{0, rgb(0xffffff, 110)}, {255, rgb(0xffffff, 0)}}));

    // The gradient spans just the height of a glyph, so each digit runs through the full range
    // from light to dark red.
    const double top = (h - kGlyphHeight) / 2;
    const FillStyle ink =
        FillStyle::linear(0, top, 0, top + kGlyphHeight,
                          {{0, rgb(0xe0263f)}, {120, rgb(0xb00020)}, {255, rgb(0x5a000e)}});
    // Digit and shadow are separate shapes with the face position built in, so a still digit needs
    // no matrix and the reel adds only a vertical shift.
    for (int d = 0; d < 10; ++d) {
        char c = static_cast<char>('0' + d);
        art.digit[d] = filledShape(movie, digitPath(c), ink);
        art.digitShadow[d] = solidShape(movie, digitPath(c, kShadowX, kShadowY), rgb(0, 80));
    }

    const double cx = w / 2, cy = h / 2 + 2;
    art.star = filledShape(
        movie, Path().star(cx, cy, 58, 25, 5),
        FillStyle::radial(cx, cy, 60, 60,
                          {{0, rgb(0xfff8c8)}, {110, rgb(0xffd040)}, {255, rgb(0xc27000)}}),
        1, LineStyle{2, rgb(0x7a3a00)});
    art.starShadow =
        solidShape(movie, Path().star(cx + kShadowX, cy + kShadowY, 58, 25, 5), rgb(0, 80));
    return art;
}

// The reel: a strip of digits, 0 at the face and each next digit one pitch higher, with one
// spare digit at each end so the face is always covered while the strip moves.
uint16_t defineReelStrip(Movie& movie, const SymbolArt& art) {
    Timeline strip;
    uint16_t depth = 1;
    // Thirteen digits: k = 10 repeats the 0 so that the turn can close, and -1 and 11 are its
    // neighbours beyond the ends.
    for (int k = -1; k <= 11; ++k) {
        // C++ gives -1 % 10 as -1, so 10 is added before the second remainder: k = -1 becomes 9, k
        // = 11 becomes 1.
        int d = ((k % 10) + 10) % 10;
        Place at = Place::at(Matrix::translate(0, -k * kReelPitch));
        // The shadow takes the lower depth of each pair and so stays behind its digit.
        strip.place(depth++, art.digitShadow[d], at);
        strip.place(depth++, art.digit[d], at);
    }
    strip.showFrame();
    return movie.defineSprite(strip);
}

// The rolling animation: the strip slides down behind the face's mask and loops on its own
// timeline, so it keeps rolling while the root stands on frame 0.
uint16_t defineRolling(Movie& movie, const SymbolArt& art) {
    uint16_t strip = defineReelStrip(movie, art);
    Timeline reel;
    Place mask;
    // The mask at depth 1 clips depths 2 to 4, exactly the three copies of the strip. A further
    // copy needs a higher clipDepth, or it would show outside the face.
    mask.clipDepth = 4;
    reel.place(1, art.face, mask);
    // Two fainter copies trailing above the strip blur the motion like a spinning drum.
    const double trail[] = {-kReelPitch / 5, -kReelPitch / 10, 0};
    const double opacity[] = {0.2, 0.4, 1.0};
    // The shift runs from 0 to 19 * 82.5 = 1567.5. The next step would be 1650, ten pitches, which
    // looks just like frame 0, so the loop closes without a jump.
    for (int f = 0; f < kReelFrames; ++f) {
        for (int copy = 0; copy < 3; ++copy) {
            uint16_t depth = static_cast<uint16_t>(2 + copy);
            Place at =
                Place::at(Matrix::translate(0, f * 10 * kReelPitch / kReelFrames + trail[copy]));
            at.cxform = CxForm::alpha(opacity[copy]);
            if (f == 0) {
                reel.place(depth, strip, at);
            } else {
                reel.move(depth, at);
            }
        }
        reel.showFrame();
    }
    return movie.defineSprite(reel);
}

// ---- background --------------------------------------------------------------------------

// The lights move slowly, so half the symbol's frame rate looks as smooth and costs half as
// much to draw at full screen.
constexpr double kLightRate = 12;
constexpr int kLightFrames = 96;  // eight seconds per cycle

// Alpha reaches 0 at the rim, so the disc has no visible edge. The radius is 100, so a scale of
// 0.45 to 1.5 gives lights of radius 45 to 150.
uint16_t bokehShape(Movie& movie, uint32_t colour) {
    return filledShape(movie, Path().circle(0, 0, 100),
                       FillStyle::radial(0, 0, 100, 100,
                                         {{0, rgb(colour, 150)},
                                          {140, rgb(colour, 70)},
                                          {215, rgb(colour, 20)},
                                          {255, rgb(colour, 0)}}));
}

// Slow spotlights swinging from the top, soft coloured lights drifting and breathing, and a
// few twinkles. Every motion completes whole cycles per loop, so the loop has no seam.
uint16_t defineLights(Movie& movie) {
    const double W = kBackgroundWidth, H = kBackgroundHeight;
    // Beams hang from y = -40, so this length carries an upright one 60 past the bottom edge.
    const double reach = H + 100;
    // One fill per beam: large translucent areas are what costs most to draw.
    const uint16_t beam = filledShape(
        movie, Path().polygon({-12, 0, 12, 0, 160, reach, -160, reach}),
        FillStyle::linear(
            0, 0, 0, reach,
            {{0, rgb(0xfff0c8, 64)}, {140, rgb(0xffe0a0, 24)}, {255, rgb(0xffe0a0, 0)}}));
    const uint16_t bokeh[] = {bokehShape(movie, 0xffc65a), bokehShape(movie, 0xff6fb4),
                              bokehShape(movie, 0x64c8ff), bokehShape(movie, 0xb48cff)};
    const uint16_t sparkle = twinkleShape(movie, 22, rgb(0xffe9a0));

    Scatter scatter;
    struct Beam {
        double x, angle, swing, phase;
    };
    // Angles and swings are in radians, phases in fractions of a loop. Different phases keep the
    // beams from swinging in step.
    const Beam beams[] = {{260, -0.30, 0.10, 0.0},
                          {760, -0.08, 0.12, 0.35},
                          {1160, 0.10, 0.12, 0.6},
                          {1660, 0.32, 0.10, 0.85}};
    struct Light {
        uint16_t shape;
        double x, y, scale, driftX, driftY, phase;
    };
    std::vector<Light> lights;
    // Braced lists are evaluated from left to right, so the random values go to the fields in a
    // fixed order. Reordering the fields or changing the count also moves the sparks, which draw
    // from the same sequence.
    for (int i = 0; i < 18; ++i) {
        lights.push_back({bokeh[i % 4], scatter.between(80, W - 80), scatter.between(120, H - 80),
                          scatter.between(0.45, 1.5), scatter.between(20, 60),
                          scatter.between(15, 45), scatter.next()});
    }
    struct Spark {
        double x, y, phase;
    };
    std::vector<Spark> sparks;
    for (int i = 0; i < 16; ++i) {
        sparks.push_back(
            {scatter.between(40, W - 40), scatter.between(40, H * 0.7), scatter.next()});
    }

    Timeline sprite;
    for (int f = 0; f < kLightFrames; ++f) {
        // t runs from 0 to 95/96 and stops short of 1, because t = 1 would show frame 0 twice.
        const double t = static_cast<double>(f) / kLightFrames;
        // Frame 0 puts the shape on its depth; later frames send only the new matrix and alpha for
        // it.
        auto put = [&](uint16_t depth, uint16_t shape, const Place& how) {
            if (f == 0) {
                sprite.place(depth, shape, how);
            } else {
                sprite.move(depth, how);
            }
        };
        // Restarts on each frame, so an object gets the same depth again: beams 1 to 4, lights 5
        // to 22, sparks 23 to 38.
        uint16_t depth = 1;
        for (const Beam& b : beams) {
            double angle = b.angle + b.swing * std::sin(kTau * (t + b.phase));
            // The beam's narrow end is its origin, so it turns about a point 40 above the picture
            // and its source stays out of sight.
            put(depth++, beam, Place::at(Matrix::rotate(angle, 1, b.x, -40)));
        }
        for (const Light& l : lights) {
            double a = kTau * (t + l.phase);
            Place how = Place::at(Matrix::scale(l.scale, l.scale, l.x + l.driftX * std::sin(a),
                                                l.y + l.driftY * std::cos(a)));
            // Alpha swings between 0.25 and 0.95. The doubled angle makes a light breathe twice
            // while it drifts once round its ellipse.
            how.cxform = CxForm::alpha(0.6 + 0.35 * std::sin(2 * a));
            put(depth++, l.shape, how);
        }
        for (const Spark& s : sparks) {
            // The square keeps the glow between 0 and 1 and gives two flashes per loop.
            double glow = std::pow(std::sin(kTau * (t + s.phase)), 2);
            double size = 0.25 + 0.9 * glow;
            // A quarter turn per loop is enough: the twinkle has four equal points, so 90 degrees
            // looks the same as 0 and the loop has no seam.
            Place how = Place::at(Matrix::rotate(kTau * t / 4, size, s.x, s.y));
            how.cxform = CxForm::alpha(0.15 + 0.85 * glow);
            put(depth++, sparkle, how);
        }
        sprite.showFrame();
    }
    return movie.defineSprite(sprite);
}

// ---- banner ------------------------------------------------------------------------------

constexpr double kLetterHeight = 56;
// With letters 56 high the lines cover 16 to 72 and 88 to 144, which leaves 16 between them.
constexpr double kLineTop[2] = {16, 88};
constexpr const char* kBannerLines[2] = {"LUCKY", "DRAW"};
constexpr int kShineFrames = 48;  // the shine crosses in 30 frames, then rests

// Each line is centred by its own width. Shadow, letters and mask all take their outlines from
// here, so they stay aligned when the text or its size changes.
Path bannerLine(int line, double dx = 0, double dy = 0) {
    double x = (kBannerWidth - textWidth(kBannerLines[line], kLetterHeight)) / 2;
    return textOutline(kBannerLines[line], x + dx, kLineTop[line] + dy, kLetterHeight);
}

// Starts at the line's own top, so both lines show the whole gradient instead of sharing one.
FillStyle goldLetters(double top) {
    return FillStyle::linear(
        0, top, 0, top + kLetterHeight,
        {{0, rgb(0xfffbe0)}, {100, rgb(0xffd84e)}, {170, rgb(0xe3a21c)}, {255, rgb(0xa46600)}});
}

uint16_t defineShine(Movie& movie) {
    const double h = kBannerHeight;
    // A slanted band reaching from -40 to 40 around its origin. Its alpha fades to 0 at both
    // sides, so the shine has soft edges.
    const uint16_t band = filledShape(
        movie, Path().polygon({-20, 0, 40, 0, 20, h, -40, h}),
        FillStyle::linear(
            -30, 0, 30, 0,
            {{0, rgb(0xffffff, 0)}, {128, rgb(0xffffff, 220)}, {255, rgb(0xffffff, 0)}}));
    Timeline sprite;
    for (int f = 0; f < kShineFrames; ++f) {
        // x goes from -60 to kBannerWidth + 60 and stays there from frame 30 to 47. As the band
        // reaches 40 to each side, it is outside the banner at both ends, so the jump back to the
        // start cannot be seen.
        double x = -60 + (kBannerWidth + 120) * std::min(1.0, f / 30.0);
        Place at = Place::at(Matrix::translate(x, 0));
        if (f == 0) {
            sprite.place(1, band, at);
        } else {
            sprite.move(1, at);
        }
        sprite.showFrame();
    }
    return movie.defineSprite(sprite);
}

uint16_t defineBannerSparkles(Movie& movie) {
    const uint16_t sparkle = twinkleShape(movie, 12, rgb(0xfff0b0));
    struct Spark {
        double x, y, phase;
    };
    const Spark sparks[] = {{26, 30, 0.0},   {334, 34, 0.45}, {40, 128, 0.7},
                            {322, 124, 0.2}, {64, 80, 0.85},  {298, 78, 0.6}};
    Timeline sprite;
    // Same length as the shine, so the two sprites keep step: 48 frames are 2 s at 24 per second,
    // with two flashes of each spark.
    for (int f = 0; f < kShineFrames; ++f) {
        uint16_t depth = 1;
        for (const Spark& s : sparks) {
            double glow =
                std::pow(std::sin(kTau * (static_cast<double>(f) / kShineFrames + s.phase)), 2);
            Place how = Place::at(Matrix::rotate(0, 0.3 + 0.8 * glow, s.x, s.y));
            how.cxform = CxForm::alpha(0.2 + 0.8 * glow);
            if (f == 0) {
                sprite.place(depth++, sparkle, how);
            } else {
                sprite.move(depth++, how);
            }
        }
        sprite.showFrame();
    }
    return movie.defineSprite(sprite);
}

}  // namespace

// The root has twelve frames: 0 rolls, 1 shows the star, and digit d stands on frame d + 2, so 7
// is on frame 9. Whoever selects a state depends on this order. Each frame stops, so the symbol
// stays on the frame it is sent to.
Movie symbolMovie() {
    Movie movie(kSymbolWidth, kSymbolHeight, kFrameRate);
    movie.setBackgroundColor(rgb(0x2a1a02));
    const SymbolArt art = defineSymbolArt(movie);
    const uint16_t rolling = defineRolling(movie, art);

    movie.place(1, art.bezel);
    movie.place(2, art.face);
    movie.place(3, rolling);
    // Depth 4 is left free for the star and the digits, which need a place above their shadow at 3
    // and below the glass. Bezel, face, glass and highlight are placed once and remain through the
    // later frames.
    movie.place(5, art.glass);
    movie.place(6, art.highlight);
    // The actions belong to the frame that the next showFrame closes, so they have to come before
    // it.
    movie.doAction(Actions()
                       .set("SymbolsBits", kSymbolsBits)
                       .set("cx", kSymbolWidth)
                       .set("cy", kSymbolHeight)
                       .stop());
    movie.showFrame();

    // Taking out the rolling sprite frees its depth, since a depth holds one object at a time.
    // Depth 4 is still empty here and needs no removal.
    movie.remove(3);
    movie.place(3, art.starShadow);
    movie.place(4, art.star);
    movie.doAction(Actions().stop());
    movie.showFrame();

    for (int d = 0; d < 10; ++d) {
        // On the first pass these two take away the star and its shadow, later the digit before.
        movie.remove(3);
        movie.remove(4);
        movie.place(3, art.digitShadow[d]);
        movie.place(4, art.digit[d]);
        movie.doAction(Actions().stop());
        movie.showFrame();
    }
    return movie;
}

Movie backgroundMovie() {
    const double W = kBackgroundWidth, H = kBackgroundHeight;
    Movie movie(W, H, kLightRate);
    movie.setBackgroundColor(rgb(0x080118));
    // The outermost colour equals the movie's background colour, so the sky runs into it without
    // an edge.
    const uint16_t sky = filledShape(movie, Path().rect(0, 0, W, H),
                                     FillStyle::radial(W / 2, H * 0.3, W * 0.8, H * 1.05,
                                                       {{0, rgb(0x4e1c80)},
                                                        {110, rgb(0x2a0c58)},
                                                        {200, rgb(0x120430)},
                                                        {255, rgb(0x080118)}}));
    // The ellipse is centred 80 below the picture with a vertical radius of 300, so just its top
    // shows: a glow rising 220 from the bottom edge and fading to nothing.
    const uint16_t floor = filledShape(
        movie, Path().ellipse(W / 2, H + 80, W * 0.5, 300),
        FillStyle::radial(
            W / 2, H + 80, W * 0.5, 300,
            {{0, rgb(0xff9a3c, 110)}, {160, rgb(0xff6a3c, 40)}, {255, rgb(0xff6a3c, 0)}}));
    const uint16_t lights = defineLights(movie);
    movie.place(1, sky);
    movie.place(2, floor);
    movie.place(3, lights);
    // Stops the root's single frame; the lights sprite goes on looping by itself.
    movie.doAction(Actions().stop());
    movie.showFrame();
    return movie;
}

Movie bannerMovie() {
    const double w = kBannerWidth, h = kBannerHeight;
    Movie movie(w, h, kFrameRate);
    movie.setBackgroundColor(rgb(0x5e0412));

    Shape plaque;
    // Used twice: as the hole in the gold, which leaves a frame 7 wide, and as the outline of the
    // red field that fills it.
    Path inner = Path().roundRect(7, 7, w - 14, h - 14, 20);
    plaque.add(Path().rect(0, 0, w, h).append(inner), plaque.addFill(goldFrame(w, h)));
    plaque.add(inner, plaque.addFill(FillStyle::radial(
                          w / 2, h * 0.4, w * 0.6, h * 0.75,
                          {{0, rgb(0xe01c36)}, {150, rgb(0xa00c20)}, {255, rgb(0x5e0412)}})));
    const uint16_t plaqueId = movie.defineShape(plaque);

    Shape shadow;
    int dark = shadow.addFill(FillStyle::solid(rgb(0x200000, 140)));
    // Both lines form one path with one fill, shifted by 2 and 3 to lie behind the letters.
    shadow.add(Path(bannerLine(0, 2, 3)).append(bannerLine(1, 2, 3)), dark);
    const uint16_t shadowId = movie.defineShape(shadow);

    Shape letters;
    int edge = letters.addLine(LineStyle{1.5, rgb(0x5a2a00)});
    // A fill per line, because each gradient begins at that line's top; the edge style is shared.
    for (int line = 0; line < 2; ++line) {
        letters.add(bannerLine(line), letters.addFill(goldLetters(kLineTop[line])), edge);
    }
    const uint16_t lettersId = movie.defineShape(letters);

    Shape mask;
    // A mask works by its outline, so the colour does not matter. It repeats the letters without a
    // shift to keep the shine on them.
    mask.add(Path(bannerLine(0)).append(bannerLine(1)), mask.addFill(FillStyle::solid(rgb(0))));
    const uint16_t maskId = movie.defineShape(mask);

    const uint16_t shine = defineShine(movie);
    const uint16_t sparkles = defineBannerSparkles(movie);

    movie.place(1, plaqueId);
    movie.place(2, shadowId);
    movie.place(3, lettersId);
    Place clip;
    // Clips depth 5 alone. The shine shows just inside the letters, while the sparkles at depth 6
    // lie beyond the mask and may appear anywhere on the plaque.
    clip.clipDepth = 5;
    movie.place(4, maskId, clip);
    movie.place(5, shine);
    movie.place(6, sparkles);
    movie.doAction(Actions().stop());
    movie.showFrame();
    return movie;
}

}  // namespace tavo::swf
