#pragma once
// A small writer for SWF movies: enough to build the program's default movies and the
// fixtures the movie player's tests need. Geometry is given in pixels (doubles) and stored
// in twips; colours, matrices and colour transforms follow the file format's records.
//
//   using namespace tavo::swf;
//   Movie movie(150, 200, 24);                       // stage in pixels, frames per second
//   Shape tile;
//   tile.add(Path().roundRect(0, 0, 150, 200, 16), tile.addFill(FillStyle::solid({200, 0, 0})));
//   uint16_t id = movie.defineShape(tile);
//   movie.place(1, id);                              // depth 1
//   movie.doAction(Actions().set("cx", 150).stop());
//   movie.showFrame();
//   movie.save("out.swf");

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "movie/swf/ActionCodes.h"

namespace tavo::swf {

constexpr int kTwipsPerPixel = 20;
int32_t toTwips(double pixels);

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A rectangle in twips.
struct Rect {
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// x' = x * scaleX + y * rotateSkew1 + translateX;  y' = x * rotateSkew0 + y * scaleY + translateY
// (translation in twips).
struct Matrix {
    double scaleX = 1, scaleY = 1, rotateSkew0 = 0, rotateSkew1 = 0;
    int32_t translateX = 0, translateY = 0;

    static Matrix translate(double xPixels, double yPixels);
    // Scale about the origin, then move the origin to (xPixels, yPixels).
    static Matrix scale(double sx, double sy, double xPixels = 0, double yPixels = 0);
    // Rotate (clockwise on screen, radians) and scale uniformly, then move.
    static Matrix rotate(double radians, double scale = 1, double xPixels = 0, double yPixels = 0);
};

// Colour transform with alpha: channel' = channel * mult / 256 + add.
struct CxForm {
    int16_t multR = 256, multG = 256, multB = 256, multA = 256;
    int16_t addR = 0, addG = 0, addB = 0, addA = 0;

    static CxForm alpha(double factor);  // 0..1 opacity
    bool hasMult() const;
    bool hasAdd() const;
};

// Bits are written most significant first; byte writes align to the next byte.
class BitWriter {
public:
    void writeUB(uint32_t value, int bits);
    void writeSB(int32_t value, int bits);
    void writeFB(double value, int bits);  // 16.16 fixed point
    void align();

    void writeU8(uint8_t value);
    void writeU16(uint16_t value);
    void writeU32(uint32_t value);
    void writeBytes(const std::vector<uint8_t>& bytes);
    void writeString(const std::string& text);  // NUL-terminated

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take();

    // Bits needed for a field holding the value (0 for 0 unsigned, sign bit included).
    static int unsignedBits(uint32_t value);
    static int signedBits(int32_t value);
    static int fixedBits(double value);

private:
    std::vector<uint8_t> bytes_;
    uint8_t current_ = 0;
    int used_ = 0;  // bits used in current_
};

void writeRect(BitWriter& out, const Rect& rect);
void writeMatrix(BitWriter& out, const Matrix& matrix);
void writeCxFormWithAlpha(BitWriter& out, const CxForm& cx);
void writeRgb(BitWriter& out, Rgba colour);
void writeRgba(BitWriter& out, Rgba colour);

// ---- shapes ------------------------------------------------------------------------------

struct GradientStop {
    uint8_t ratio;  // 0..255 along the gradient
    Rgba colour;
};

struct FillStyle {
    enum class Kind : uint8_t { Solid = 0x00, Linear = 0x10, Radial = 0x12, Focal = 0x13 };
    enum class Spread : uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
    Kind kind = Kind::Solid;
    Rgba colour;
    Matrix matrix;  // maps the ±16384-twip gradient square
    std::vector<GradientStop> stops;
    Spread spread = Spread::Pad;
    double focalPoint = 0;  // -1..1 along the x axis; focal gradients (DefineShape4) only

    static FillStyle solid(Rgba colour);
    // Colour runs from (x0, y0) to (x1, y1), pixels.
    static FillStyle linear(double x0, double y0, double x1, double y1,
                            std::vector<GradientStop> stops);
    // An ellipse of radii rx, ry around (cx, cy), pixels.
    static FillStyle radial(double cx, double cy, double rx, double ry,
                            std::vector<GradientStop> stops);
    // A radial gradient whose centre colour sits at focalPoint (DefineShape4 only).
    static FillStyle focal(double cx, double cy, double rx, double ry, double focalPoint,
                           std::vector<GradientStop> stops);
};

struct LineStyle {
    enum class Cap : uint8_t { Round = 0, None = 1, Square = 2 };
    enum class Join : uint8_t { Round = 0, Bevel = 1, Miter = 2 };
    double width = 1;  // pixels
    Rgba colour;
    Cap cap = Cap::Round;     // written only by DefineShape4
    Join join = Join::Round;  // written only by DefineShape4
};

// A set of contours in pixels, built from moves, lines and quadratic curves.
class Path {
public:
    struct Segment {
        enum class Kind { Move, Line, Curve } kind;
        double cx = 0, cy = 0;  // control point (curves)
        double x = 0, y = 0;    // end point
    };

    Path& moveTo(double x, double y);
    Path& lineTo(double x, double y);
    Path& curveTo(double cx, double cy, double x, double y);
    Path& close();  // line back to the contour's start when not there already

    // Elliptic arc around (cx, cy) from angle start over sweep (radians, clockwise on screen
    // for positive sweep); continues the contour with a line to the arc's start, or starts a
    // contour there when none is open.
    Path& arc(double cx, double cy, double rx, double ry, double start, double sweep);

    Path& rect(double x, double y, double w, double h);
    Path& roundRect(double x, double y, double w, double h, double radius);
    Path& ellipse(double cx, double cy, double rx, double ry);
    Path& circle(double cx, double cy, double r) { return ellipse(cx, cy, r, r); }
    // A closed polygon through the points (x0, y0, x1, y1, ...).
    Path& polygon(const std::vector<double>& xy);
    // A star of n points between the outer and inner radius, first point straight up.
    Path& star(double cx, double cy, double outer, double inner, int points);
    // Adds every contour of other, moved by (dx, dy).
    Path& append(const Path& other, double dx = 0, double dy = 0);

    const std::vector<Segment>& segments() const { return segments_; }
    bool empty() const { return segments_.empty(); }

private:
    std::vector<Segment> segments_;
    double startX_ = 0, startY_ = 0;
    bool open_ = false;
};

// One shape character: fill and line styles plus the paths drawn with them, in order.
// Fills of one shape are filled per style with the even-odd rule (non-zero with
// DefineShape4 and nonZeroWinding), so overlapping contours of one fill cancel; overlapping
// artwork belongs in separate shapes at separate depths.
class Shape {
public:
    int addFill(const FillStyle& fill);  // 1-based style index
    int addLine(const LineStyle& line);  // 1-based style index
    // fill and line are 1-based indexes, 0 for none.
    Shape& add(const Path& path, int fill, int line = 0);

    bool nonZeroWinding = false;  // DefineShape4 only

    // The body of DefineShape<version> after the character id (version 1..4).
    std::vector<uint8_t> encode(int version) const;
    Rect bounds(bool withLines = true) const;

private:
    struct Entry {
        Path path;
        int fill;
        int line;
    };
    std::vector<FillStyle> fills_;
    std::vector<LineStyle> lines_;
    std::vector<Entry> entries_;
};

// ---- actions -----------------------------------------------------------------------------

// A list of AVM1 actions for DoAction. Each push() is one Push action.
class Actions {
public:
    Actions& constantPool(const std::vector<std::string>& constants);
    Actions& push(const std::string& text);
    Actions& push(const char* text) { return push(std::string(text)); }
    Actions& push(int32_t value);
    Actions& push(double value);
    Actions& push(bool value);
    Actions& pushNull();
    Actions& pushUndefined();
    Actions& pushConstant(uint16_t index);
    Actions& setVariable();
    Actions& getVariable();
    // Shorthand: push name, push value, SetVariable.
    Actions& set(const std::string& name, const std::string& value);
    Actions& set(const std::string& name, int32_t value);
    Actions& stop();
    Actions& play();
    Actions& gotoFrame(uint16_t frame);  // 0-based
    Actions& gotoLabel(const std::string& label);
    Actions& setTarget(const std::string& target);
    Actions& trace();
    // DefineFunction: an anonymous one is pushed, a named one is stored under its name.
    Actions& defineFunction(const std::string& name, const std::vector<std::string>& params,
                            const Actions& body);
    // Any other action: codes below 0x80 carry no payload.
    Actions& raw(movie::swf::ActionCode code, const std::vector<uint8_t>& payload = {});
    // A code the player may not know (damaged or future movies).
    Actions& raw(uint8_t code, const std::vector<uint8_t>& payload = {});

    // The action records followed by the end marker.
    std::vector<uint8_t> encode() const;

private:
    Actions& record(movie::swf::ActionCode code, const std::vector<uint8_t>& payload);
    std::vector<uint8_t> bytes_;
};

// ---- timelines and the movie -------------------------------------------------------------

struct Place {
    std::optional<Matrix> matrix;
    std::optional<CxForm> cxform;
    std::optional<uint16_t> ratio;
    std::string name;
    uint16_t clipDepth = 0;  // > 0: this object masks the depths above it up to clipDepth

    static Place at(const Matrix& matrix) {
        Place p;
        p.matrix = matrix;
        return p;
    }
};

// A timeline of control tags: the root of a Movie, or a sprite's own.
class Timeline {
public:
    void place(uint16_t depth, uint16_t character, const Place& how = {});
    void move(uint16_t depth, const Place& how);
    void replace(uint16_t depth, uint16_t character, const Place& how = {});
    void remove(uint16_t depth);
    void frameLabel(const std::string& label);
    void doAction(const Actions& actions);
    void showFrame();
    // Any other tag, written as given (for fixtures of tags this writer does not model).
    void tag(uint16_t code, const std::vector<uint8_t>& body);

    int frameCount() const { return frames_; }
    const std::vector<uint8_t>& tags() const { return tags_; }

private:
    void placeObject2(uint8_t flags, uint16_t depth, uint16_t character, const Place& how);
    std::vector<uint8_t> tags_;
    int frames_ = 0;
};

// Appends one tag (short or long header) to out.
void appendTag(std::vector<uint8_t>& out, uint16_t code, const std::vector<uint8_t>& body);

// The root timeline; definitions go into the same tag stream, before the frames that use them.
class Movie : public Timeline {
public:
    Movie(double widthPixels, double heightPixels, double frameRate, int version = 8);

    void setBackgroundColor(Rgba colour);
    uint16_t defineShape(const Shape& shape, int version = 3);
    uint16_t defineSprite(const Timeline& sprite);
    // A character tag this writer does not model: body is everything after the id.
    uint16_t defineRaw(uint16_t code, const std::vector<uint8_t>& body);

    // The whole file; compressed (CWS) when asked and zlib is available.
    std::vector<uint8_t> encode(bool compress = false) const;
    // Writes the file; false with no partial file left behind on failure.
    bool save(const std::string& path, bool compress = false) const;

    static bool compressionAvailable();

private:
    double width_, height_, frameRate_;
    int version_;
    uint16_t nextId_ = 1;
};

}  // namespace tavo::swf
