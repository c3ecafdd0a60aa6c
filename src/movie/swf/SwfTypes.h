#pragma once
// Plain structures for the parts of an SWF file the player understands. They hold what the
// file says, in the file's units (twips, 8.8 and 16.16 fixed point already turned into
// doubles); nothing here knows about timelines or pixels.

#include <QImage>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavo::movie::swf {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

struct Rect {
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int32_t width() const { return xMax - xMin; }
    int32_t height() const { return yMax - yMin; }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty; translation in twips.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Matrix operator*(const Matrix& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    bool operator==(const Matrix&) const = default;
};

// Multipliers (1.0 = unchanged) and additions (0..255 scale) per channel.
struct ColorTransform {
    double rm = 1, gm = 1, bm = 1, am = 1;
    double ra = 0, ga = 0, ba = 0, aa = 0;
    ColorTransform operator*(const ColorTransform& inner) const {
        return {rm * inner.rm,      gm * inner.gm,      bm * inner.bm,      am * inner.am,
                rm * inner.ra + ra, gm * inner.ga + ga, bm * inner.ba + ba, am * inner.aa + aa};
    }
    bool isIdentity() const {
        return rm == 1 && gm == 1 && bm == 1 && am == 1 && ra == 0 && ga == 0 && ba == 0 && aa == 0;
    }
    bool operator==(const ColorTransform&) const = default;
};

struct GradientRecord {
    uint8_t ratio = 0;
    Rgba color;
    bool operator==(const GradientRecord&) const = default;
};

struct Gradient {
    uint8_t spread = 0;         // 0 pad, 1 reflect, 2 repeat
    uint8_t interpolation = 0;  // 0 normal RGB, 1 linear RGB
    double focal = 0;           // -1..1, focal gradients only
    std::vector<GradientRecord> records;
};

enum class FillKind : uint8_t {
    Solid = 0x00,
    Linear = 0x10,
    Radial = 0x12,
    Focal = 0x13,
    RepeatingBitmap = 0x40,
    ClippedBitmap = 0x41,
    RepeatingBitmapHard = 0x42,
    ClippedBitmapHard = 0x43,
};

struct FillStyle {
    FillKind kind = FillKind::Solid;
    Rgba color;
    Matrix matrix;
    Gradient gradient;
    uint16_t bitmapId = 0;
    bool isBitmap() const { return uint8_t(kind) >= 0x40; }
    bool isGradient() const {
        return kind == FillKind::Linear || kind == FillKind::Radial || kind == FillKind::Focal;
    }
};

struct LineStyle {
    uint16_t width = 0;  // twips
    Rgba color;
    uint8_t startCap = 0, endCap = 0;  // 0 round, 1 none, 2 square
    uint8_t join = 0;                  // 0 round, 1 bevel, 2 miter
    double miterLimit = 3;
    bool noHScale = false, noVScale = false;
    std::optional<FillStyle> fill;
};

// One shape record. Edges are relative moves from the current pen position.
struct ShapeRecord {
    enum class Kind : uint8_t { StyleChange, Straight, Curve } kind = Kind::StyleChange;
    // style change
    bool hasMove = false;
    int32_t moveX = 0, moveY = 0;
    std::optional<uint32_t> fill0, fill1, line;
    bool hasNewStyles = false;
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    // edges: Straight uses dx/dy; Curve uses control delta (cx,cy) then anchor delta (dx,dy)
    int32_t cx = 0, cy = 0, dx = 0, dy = 0;
};

struct Shape {
    Rect bounds;
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<ShapeRecord> records;
    bool nonZeroFill = false;
};

// Start and end shapes share record structure; styles are start/end pairs.
struct MorphShape {
    Rect startBounds, endBounds;
    std::vector<FillStyle> startFills, endFills;
    std::vector<LineStyle> startLines, endLines;
    std::vector<ShapeRecord> startRecords, endRecords;
};

struct Bitmap {
    QImage image;  // premultiplied ARGB32; null when it could not be decoded
};

struct Glyph {
    std::vector<ShapeRecord> records;
};

struct Font {
    std::string name;
    bool bold = false, italic = false;
    double emSquare = 1024;  // units per em of the glyph outlines
    std::vector<Glyph> glyphs;
    std::vector<uint16_t> codes;  // character code per glyph
    std::vector<int16_t> advances;
    int16_t ascent = 0, descent = 0, leading = 0;
    bool hasLayout = false;
};

struct GlyphEntry {
    uint32_t index = 0;
    int32_t advance = 0;
};

struct TextRecord {
    std::optional<uint16_t> fontId;
    std::optional<Rgba> color;
    std::optional<int16_t> xOffset, yOffset;
    uint16_t height = 0;
    std::vector<GlyphEntry> glyphs;
};

struct Text {
    Rect bounds;
    Matrix matrix;
    std::vector<TextRecord> records;
};

struct EditText {
    Rect bounds;
    bool wordWrap = false, multiline = false, password = false, readOnly = false;
    bool border = false, html = false, useOutlines = false, noSelect = false, autoSize = false;
    std::optional<uint16_t> fontId;
    uint16_t fontHeight = 240;
    std::optional<Rgba> color;
    uint8_t align = 0;  // 0 left, 1 right, 2 center, 3 justify
    uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
    int16_t leading = 0;
    std::string variableName;
    std::string initialText;
};

// Bytes of one action block, shared by every player of the movie.
struct DoAction {
    std::shared_ptr<const std::vector<uint8_t>> code;
};

// An onClipEvent handler of a placed sprite.
struct ClipAction {
    enum Event : uint32_t { Load = 0x01, EnterFrame = 0x02 };
    uint32_t events = 0;
    DoAction code;
};

// One entry of a display object's filter list (PlaceObject3 or a script's filters array).
// Blur sizes and distances are in stage pixels.
struct Filter {
    enum class Kind : uint8_t {
        DropShadow = 0,
        Blur = 1,
        Glow = 2,
        Bevel = 3,
        GradientGlow = 4,
        Convolution = 5,
        ColorMatrix = 6,
        GradientBevel = 7,
    };
    Kind kind = Kind::Blur;
    Rgba color{0, 0, 0, 255};              // shadow, glow; bevel: shadow colour
    Rgba highlight{255, 255, 255, 255};    // bevel
    std::vector<GradientRecord> gradient;  // gradient glow and bevel
    double blurX = 4, blurY = 4;
    double angle = 0, distance = 0;  // radians, pixels
    double strength = 1;
    bool inner = false, knockout = false, compositeSource = true, onTop = false;
    int passes = 1;
    std::vector<float> matrix;  // colour matrix (20) or convolution (columns * rows)
    int columns = 0, rows = 0;
    float divisor = 1, bias = 0;
    bool clamp = true, preserveAlpha = true;
    Rgba defaultColor{0, 0, 0, 0};  // convolution outside the picture
    bool operator==(const Filter&) const = default;
};

// How a display object is composited onto what lies below it.
enum class BlendMode : uint8_t {
    Normal = 1,
    Layer = 2,
    Multiply = 3,
    Screen = 4,
    Lighten = 5,
    Darken = 6,
    Difference = 7,
    Add = 8,
    Subtract = 9,
    Invert = 10,
    Alpha = 11,
    Erase = 12,
    Overlay = 13,
    HardLight = 14,
};

struct PlaceObject {
    uint16_t depth = 0;
    bool move = false;  // modify the object at depth (PlaceObject2/3 "move" flag)
    std::optional<uint16_t> characterId;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<uint16_t> clipDepth;
    std::optional<bool> visible;
    std::optional<std::vector<Filter>> filters;
    std::optional<BlendMode> blendMode;
    std::optional<bool> cacheAsBitmap;
    std::optional<Rgba> opaqueBackground;
    std::vector<ClipAction> clipActions;
};

struct RemoveObject {
    uint16_t depth = 0;
};

// DoInitAction: set-up actions of a sprite (its class), run once when a timeline reaches them.
struct InitAction {
    uint16_t sprite = 0;
    DoAction action;
};

// How samples are stored: DefineSound, SoundStreamHead.
struct SoundFormat {
    enum Codec : uint8_t {
        RawNative = 0,
        Adpcm = 1,
        Mp3 = 2,
        RawLittle = 3,
        Nellymoser16 = 4,
        Nellymoser8 = 5,
        Nellymoser = 6,
        Speex = 11
    };
    uint8_t codec = RawLittle;
    uint32_t rate = 44100;  // samples per second
    bool sixteenBit = true, stereo = false;
};

// An event sound: the whole sound in one tag.
struct Sound {
    SoundFormat format;
    uint32_t samples = 0;  // per channel
    std::shared_ptr<const std::vector<uint8_t>> data;
};

// StartSound: an event sound started (or stopped) when its frame is reached.
struct StartSound {
    uint16_t soundId = 0;
    bool stop = false, noMultiple = false;
    uint16_t loops = 1;
};

using ControlTag = std::variant<PlaceObject, RemoveObject, DoAction, InitAction, StartSound>;

struct Frame {
    std::vector<ControlTag> tags;  // in file order
    // SoundStreamBlock: this frame's share of the timeline's stream sound
    std::shared_ptr<const std::vector<uint8_t>> streamBlock;
    std::string label;
};

struct Timeline {
    std::vector<Frame> frames;
    std::optional<SoundFormat> stream;  // SoundStreamHead: how the stream blocks are stored
    int frameOfLabel(const std::string& label) const;  // -1 when absent
};

struct Sprite {
    Timeline timeline;
};

struct ButtonRecord {
    uint8_t states = 0;  // bit 0 up, 1 over, 2 down, 3 hit test
    uint16_t characterId = 0;
    uint16_t depth = 0;
    Matrix matrix;
    ColorTransform colorTransform;
};

struct Button {
    std::vector<ButtonRecord> records;
};

// A video stream: the player shows no video, but scripts see the placed object.
struct Video {};

using Character =
    std::variant<Shape, MorphShape, Bitmap, Font, Text, EditText, Sprite, Button, Video, Sound>;

struct Movie {
    uint8_t version = 0;
    Rect stage;
    double frameRate = 12;
    Rgba background{255, 255, 255, 255};
    Timeline root;
    std::map<uint16_t, std::shared_ptr<const Character>> characters;
    std::map<std::string, uint16_t> exports;  // linkage names scripts attach symbols by

    const Character* character(uint16_t id) const {
        auto it = characters.find(id);
        return it == characters.end() ? nullptr : it->second.get();
    }
    int frameCount() const { return int(root.frames.size()); }
};

}  // namespace tavo::movie::swf
