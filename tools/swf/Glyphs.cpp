/*
 * Turns characters into filled SWF outlines without a font. A character is looked up in a table of
 * centre-line strokes, Qt widens and unites those strokes into one outline in design units, and
 * the result is scaled, shifted and copied into a Path. Text is set left to right by adding up
 * cell widths, and measuring it uses the same sums. The outline cache is filled without a lock, so
 * calls belong on one thread at a time.
 */
#include "swf/Glyphs.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPointF>
#include <QTransform>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace tavo::swf {

namespace {

// Glyphs are designed in a cell 140 units tall; strokes are 22 units wide with round ends.
constexpr double kCellHeight = 140;
// Centre lines run from y = 12 to y = 128, so half a stroke (11 units) on either side keeps the
// ink between 1 and 139 of the 140-unit cell.
constexpr double kStroke = 22;
constexpr double kTracking = 16;  // space between cells

using Stroke = std::vector<QPointF>;

struct Glyph {
    double width = 100;
    std::vector<Stroke> strokes;
};

// Builds one stroke from lines and elliptic arcs (degrees, 0 = right, clockwise on screen).
class Pen {
public:
    Pen& to(double x, double y) {
        points_.emplace_back(x, y);
        return *this;
    }
    // Adds points about 4 degrees apart; a full circle gets 90 steps. A straight line joins the
    // arc to the point before it. An end angle below the start runs anticlockwise, as in 'C', and
    // angles may pass 360, so 170 to 385 ends at 25 degrees.
    Pen& arc(double cx, double cy, double rx, double ry, double fromDeg, double toDeg) {
        const int steps = std::max(4, static_cast<int>(std::abs(toDeg - fromDeg) / 4));
        for (int i = 0; i <= steps; ++i) {
            double a = (fromDeg + (toDeg - fromDeg) * i / steps) * std::numbers::pi / 180;
            points_.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
        }
        return *this;
    }
    operator Stroke() const { return points_; }

private:
    Stroke points_;
};

Pen pen() {
    return Pen();
}

// Built on the first call and never changed, so pointers into it stay valid. The space has a width
// but no strokes.
const std::map<char, Glyph>& designs() {
    static const std::map<char, Glyph> glyphs = {
        {'0', {100, {pen().arc(50, 70, 37, 58, 0, 360)}}},
        {'1', {100, {pen().to(26, 36).to(54, 12).to(54, 128), pen().to(28, 128).to(80, 128)}}},
        {'2', {100, {pen().arc(50, 46, 36, 34, 170, 385).to(14, 128).to(88, 128)}}},
        {'3',
         {100,
          {pen().arc(50, 41, 34, 29, 195, 450).to(40, 70),
           pen().to(50, 70).arc(50, 99, 38, 29, 270, 525)}}},
        {'4', {100, {pen().to(70, 128).to(70, 12).to(12, 94).to(92, 94)}}},
        {'5', {100, {pen().to(84, 12).to(26, 12).to(22, 64).arc(51, 91, 38, 37, 225, 505)}}},
        {'6', {100, {pen().arc(50, 92, 37, 36, 0, 360), pen().arc(62, 92, 49, 80, 180, 292)}}},
        {'7', {100, {pen().to(12, 12).to(88, 12).to(40, 128)}}},
        {'8', {100, {pen().arc(50, 40, 31, 28, 0, 360), pen().arc(50, 98, 38, 30, 0, 360)}}},
        {'9', {100, {pen().arc(50, 48, 37, 36, 0, 360), pen().arc(38, 48, 49, 80, 0, 112)}}},
        {'A', {100, {pen().to(10, 128).to(50, 12).to(90, 128), pen().to(26, 88).to(74, 88)}}},
        {'C', {100, {pen().arc(56, 70, 44, 58, 318, 42)}}},
        {'D',
         {100, {pen().to(16, 12).to(40, 12).arc(40, 70, 46, 58, 270, 450).to(16, 128).to(16, 12)}}},
        {'K',
         {95,
          {pen().to(16, 12).to(16, 128), pen().to(84, 12).to(16, 82),
           pen().to(40, 60).to(86, 128)}}},
        {'L', {88, {pen().to(16, 12).to(16, 128).to(80, 128)}}},
        {'R',
         {96,
          {pen().to(16, 128).to(16, 12).to(52, 12).arc(52, 41, 31, 29, 270, 450).to(16, 70),
           pen().to(48, 70).to(86, 128)}}},
        {'U', {100, {pen().to(16, 12).to(16, 84).arc(50, 84, 34, 44, 180, 0).to(84, 12)}}},
        {'W', {120, {pen().to(10, 12).to(33, 128).to(60, 46).to(87, 128).to(110, 12)}}},
        {'Y', {100, {pen().to(12, 12).to(50, 70).to(88, 12), pen().to(50, 70).to(50, 128)}}},
        {' ', {50, {}}},
    };
    return glyphs;
}

const Glyph* find(char c) {
    auto it = designs().find(c);
    return it == designs().end() ? nullptr : &it->second;
}

// Stroke outlines united into non-overlapping contours, so that the even-odd fill of a shape
// shows every crossing stroke solid.
QPainterPath outline(const Glyph& glyph) {
    QPainterPathStroker stroker;
    stroker.setWidth(kStroke);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath all;
    // simplified() follows the fill rule. With the default odd-even rule, the places where two
    // strokes overlap would be cut out as holes instead of merged.
    all.setFillRule(Qt::WindingFill);
    for (const Stroke& stroke : glyph.strokes) {
        QPainterPath line;
        line.moveTo(stroke.front());
        for (size_t i = 1; i < stroke.size(); ++i) {
            line.lineTo(stroke[i]);
        }
        all.addPath(stroker.createStroke(line));
    }
    return all.simplified();
}

// Maps design units to pixels: at height 70 the scale is 0.5, so the point (54, 12) drawn at (10,
// 20) lands on (37, 26).
void appendOutline(Path& out, const QPainterPath& path, double scale, double dx, double dy) {
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        QPointF p(dx + e.x * scale, dy + e.y * scale);
        if (e.isMoveTo()) {
            out.close();
            out.moveTo(p.x(), p.y());
        } else if (e.isLineTo()) {
            // Points closer than a tenth of a pixel add bytes and nothing visible.
            if (std::hypot(p.x() - last.x(), p.y() - last.y()) < 0.1) {
                // last is left alone here, so a run of tiny steps adds up and a point is written
                // once it is 0.1 pixel from the last one kept.
                continue;
            }
            out.lineTo(p.x(), p.y());
        } else if (e.isCurveTo()) {
            // A cubic becomes one quadratic through the midpoint of its control points.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            QPointF q(dx + (e.x + c2.x) / 2 * scale, dy + (e.y + c2.y) / 2 * scale);
            p = QPointF(dx + end.x * scale, dy + end.y * scale);
            out.curveTo(q.x(), q.y(), p.x(), p.y());
            // Qt stores a cubic as three elements, and the two after this one have just been used.
            i += 2;
        }
        last = p;
    }
    out.close();
}

// Outlines are kept in design units, so one entry per character serves text of different heights.
// Map entries do not move, so the returned reference survives later insertions.
const QPainterPath& cachedOutline(char c, const Glyph& glyph) {
    static std::map<char, QPainterPath> cache;
    auto it = cache.find(c);
    if (it == cache.end()) {
        it = cache.emplace(c, outline(glyph)).first;
    }
    return it->second;
}

}  // namespace

bool hasGlyph(char c) {
    return find(c) != nullptr;
}

Path glyphOutline(char c, double x, double y, double height) {
    Path out;
    if (const Glyph* glyph = find(c); glyph && !glyph->strokes.empty()) {
        appendOutline(out, cachedOutline(c, *glyph), height / kCellHeight, x, y);
    }
    return out;
}

// The gap after the last cell is taken off: "10" at height 70 gives (116 + 116 - 16) * 70 / 140 =
// 108 pixels.
double textWidth(const std::string& text, double height) {
    double units = 0;
    for (char c : text) {
        if (const Glyph* glyph = find(c)) {
            units += glyph->width + kTracking;
        }
    }
    return text.empty() ? 0 : (units - kTracking) * height / kCellHeight;
}

Path textOutline(const std::string& text, double x, double y, double height) {
    Path out;
    const double scale = height / kCellHeight;
    for (char c : text) {
        // A space still advances x, while a character without a design takes no room, just as in
        // textWidth().
        if (const Glyph* glyph = find(c)) {
            out.append(glyphOutline(c, x, y, height));
            x += (glyph->width + kTracking) * scale;
        }
    }
    return out;
}

}  // namespace tavo::swf
