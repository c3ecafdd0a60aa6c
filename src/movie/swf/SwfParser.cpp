/*
 * Turns the bytes of an SWF into a Movie: decompressSwf unpacks the body, parseMovie reads the
 * header and a Parser walks the tags. readTimeline cuts out one tag at a time, and readTag puts it
 * into the frame being built or, through define, among the movie's characters. A sprite sends its
 * own tags back through readTimeline. The counts of elements and pixels run over the whole movie,
 * sprites included. A ParseError ends the list or tag at hand, and reading goes on with the next
 * tag. Tags build on earlier ones, so file order matters.
 */
#include "movie/swf/SwfParser.h"

#include <lzma.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "movie/swf/BitReader.h"
#include "movie/swf/BitmapDecode.h"

namespace tavo::movie::swf {

// The first matching frame wins, and -1 means there is none. Frames without a label are passed
// over, so searching for an empty label finds nothing.
int Timeline::frameOfLabel(const std::string& label) const {
    // Frame labels ignore case in every version.
    auto same = [&](const std::string& a) {
        if (a.size() != label.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            // tolower is undefined for negative values, which a plain char above 127 can be, so
            // the bytes go through uint8_t first.
            if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(label[i]))) {
                return false;
            }
        }
        return true;
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].label.empty() && same(frames[i].label)) {
            return int(i);
        }
    }
    return -1;
}

namespace {

// The values are the tag codes of the SWF format, as they stand in the record header. readTimeline
// handles kEnd and kShowFrame itself and readTag gets the others; a code it has no case for is
// skipped.
enum Tag : uint16_t {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kPlaceObject = 4,
    kRemoveObject = 5,
    kDefineBits = 6,
    kDefineButton = 7,
    kJpegTables = 8,
    kSetBackgroundColor = 9,
    kDefineFont = 10,
    kDefineText = 11,
    kDoAction = 12,
    kDefineFontInfo = 13,
    kDefineBitsLossless = 20,
    kDefineBitsJpeg2 = 21,
    kDefineShape2 = 22,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kDefineShape3 = 32,
    kDefineText2 = 33,
    kDefineButton2 = 34,
    kDefineBitsJpeg3 = 35,
    kDefineBitsLossless2 = 36,
    kDefineEditText = 37,
    kDefineSprite = 39,
    kFrameLabel = 43,
    kDefineMorphShape = 46,
    kDefineFont2 = 48,
    kExportAssets = 56,
    kDoInitAction = 59,
    kDefineSound = 14,
    kStartSound = 15,
    kSoundStreamHead = 18,
    kSoundStreamBlock = 19,
    kSoundStreamHead2 = 45,
    kDefineFontInfo2 = 62,
    kPlaceObject3 = 70,
    kDefineFont3 = 75,
    kDefineShape4 = 83,
    kDefineMorphShape2 = 84,
    kDefineVideoStream = 60,
};

// Holds what has to outlast a single tag: the shared JPEG tables and the two running counts. The
// movie and the limits are held by reference, so both must outlive the parser. One parser serves
// one movie, as the counts are never reset.
class Parser {
public:
    Parser(Movie& movie, const ParseLimits& limits) : movie_(movie), limits_(limits) {}

    void readTimeline(BitReader& r, Timeline& timeline, bool inSprite);

private:
    void readTag(uint16_t code, BitReader& r, Timeline& timeline, Frame& frame, bool inSprite);
    void define(uint16_t id, Character c) {
        // A later definition with the same id replaces the entry. The old object is not changed,
        // so whoever still shares it keeps the old content.
        movie_.characters[id] = std::make_shared<const Character>(std::move(c));
    }

    FillStyle fillStyle(BitReader& r, int shapeVersion);
    std::vector<FillStyle> fillStyles(BitReader& r, int shapeVersion);
    LineStyle lineStyle(BitReader& r, int shapeVersion);
    std::vector<LineStyle> lineStyles(BitReader& r, int shapeVersion);
    Gradient gradient(BitReader& r, int shapeVersion, bool focal);
    std::vector<ShapeRecord> shapeRecords(BitReader& r, int shapeVersion, bool withStyles);

    void defineShape(BitReader& r, int version);
    void defineMorphShape(BitReader& r, int version);
    void defineFont1(BitReader& r);
    void defineFontInfo(BitReader& r, bool v2);
    void defineFont23(BitReader& r, int version);
    void defineText(BitReader& r, int version);
    void defineEditText(BitReader& r);
    void defineButton(BitReader& r, int version);
    void defineBitsJpeg(BitReader& r, int version);
    void defineLossless(BitReader& r, bool withAlpha);
    PlaceObject placeObject(BitReader& r, int version);
    void readClipActions(BitReader& r, PlaceObject& p);
    // PlaceObject3's filters, blend mode and the rest, then clip event handlers.
    void readPlaceExtras(BitReader& r, uint8_t f1, uint8_t f2, PlaceObject& p);

    // False once the movie has used its allowance; the reader then adds nothing more.
    bool spend() { return ++elements_ <= limits_.maxElements; }
    size_t pixelAllowance() const {
        // The subtraction cannot wrap, because no picture is decoded beyond the allowance and
        // pixelsUsed_ therefore stays within the total. With a total of 100 and 70 used, the next
        // picture may have at most 30 pixels.
        return std::min(limits_.maxBitmapPixels, limits_.maxTotalPixels - pixelsUsed_);
    }
    void usePixels(const QImage& image) {
        // A failed decode leaves a null image of 0 by 0, which costs nothing.
        pixelsUsed_ += size_t(image.width()) * size_t(image.height());
    }

    Movie& movie_;
    const ParseLimits& limits_;
    std::vector<uint8_t> jpegTables_;
    size_t elements_ = 0;
    size_t pixelsUsed_ = 0;
};

// The version decides the layout, since colours carry alpha only from version 3 on. An unknown
// type has to throw: its length is not stored, so the styles after it could not be found.
FillStyle Parser::fillStyle(BitReader& r, int v) {
    FillStyle f;
    uint8_t type = r.u8();
    f.kind = FillKind(type);
    switch (type) {
        case 0x00:
            f.color = v >= 3 ? r.rgba() : r.rgb();
            break;
        case 0x10:
        case 0x12:
        case 0x13:
            f.matrix = r.matrix();
            f.gradient = gradient(r, v, type == 0x13);
            break;
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43:
            f.bitmapId = r.u16();
            f.matrix = r.matrix();
            break;
        default:
            throw ParseError("unknown fill style");
    }
    return f;
}

Gradient Parser::gradient(BitReader& r, int v, bool focal) {
    Gradient g;
    // The three fields together take exactly one byte, so the records that follow start on a byte
    // boundary. Four bits allow at most 15 records.
    g.spread = uint8_t(r.ub(2));
    g.interpolation = uint8_t(r.ub(2));
    int n = int(r.ub(4));
    for (int i = 0; i < n; ++i) {
        GradientRecord rec;
        rec.ratio = r.u8();
        rec.color = v >= 3 ? r.rgba() : r.rgb();
        g.records.push_back(rec);
    }
    // The focal point stands after the records, and only type 0x13 has it. Reading it for another
    // type would eat into the next style.
    if (focal) {
        g.focal = std::clamp(r.fixed8(), -1.0, 1.0);
    }
    return g;
}

std::vector<FillStyle> Parser::fillStyles(BitReader& r, int v) {
    size_t n = r.u8();
    // In version 1 a count of 255 is meant literally; from version 2 on it says that the real
    // count follows in 16 bits.
    if (n == 0xFF && v >= 2) {
        n = r.u16();
    }
    std::vector<FillStyle> out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(fillStyle(r, v));
    }
    return out;
}

LineStyle Parser::lineStyle(BitReader& r, int v) {
    LineStyle l;
    l.width = r.u16();
    // Before version 4 a line is just a width and a colour. From version 4 on, caps, joins and an
    // optional fill come between them.
    if (v < 4) {
        l.color = v >= 3 ? r.rgba() : r.rgb();
        return l;
    }
    // These fields fill exactly 16 bits. The ones that are not kept must still be read, or every
    // later field would be taken from the wrong bits.
    l.startCap = uint8_t(r.ub(2));
    l.join = uint8_t(r.ub(2));
    bool hasFill = r.ub(1);
    l.noHScale = r.ub(1);
    l.noVScale = r.ub(1);
    r.ub(1);  // pixel hinting
    r.ub(5);
    r.ub(1);  // no close
    l.endCap = uint8_t(r.ub(2));
    // A miter limit is stored only for join type 2.
    if (l.join == 2) {
        l.miterLimit = r.fixed8();
    }
    if (hasFill) {
        l.fill = fillStyle(r, v);
        // A solid fill is folded into the plain colour, so a fill that is still set afterwards is
        // a gradient or a bitmap.
        if (l.fill->kind == FillKind::Solid) {
            l.color = l.fill->color;
            l.fill.reset();
        }
    } else {
        l.color = r.rgba();
    }
    return l;
}

std::vector<LineStyle> Parser::lineStyles(BitReader& r, int v) {
    size_t n = r.u8();
    if (n == 0xFF) {
        n = r.u16();
    }
    std::vector<LineStyle> out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(lineStyle(r, v));
    }
    return out;
}

// Reads records until the end record; a truncated list keeps what was read.
std::vector<ShapeRecord> Parser::shapeRecords(BitReader& r, int v, bool withStyles) {
    std::vector<ShapeRecord> out;
    // The index widths are read outside the try, so a list that breaks off here fails the tag
    // instead of giving an empty shape.
    int fillBits = int(r.ub(4));
    int lineBits = int(r.ub(4));
    try {
        for (;;) {
            ShapeRecord rec;
            // The first bit tells the record types apart: 0 starts a style change with five flags,
            // and 1 starts an edge. A style change with no flag set is the end record.
            if (r.ub(1) == 0) {
                uint32_t flags = r.ub(5);
                if (flags == 0) {
                    break;
                }
                if (flags & 1) {
                    // The move carries its own field width. Width 0 is valid and gives 0 for both
                    // values.
                    int n = int(r.ub(5));
                    rec.hasMove = true;
                    rec.moveX = r.sb(n);
                    rec.moveY = r.sb(n);
                }
                if (flags & 2) {
                    // The index is as wide as the current style list needs. Width 0 reads no bits
                    // and gives index 0.
                    rec.fill0 = r.ub(fillBits);
                }
                if (flags & 4) {
                    rec.fill1 = r.ub(fillBits);
                }
                if (flags & 8) {
                    rec.line = r.ub(lineBits);
                }
                if ((flags & 16) && withStyles && v >= 2) {
                    rec.hasNewStyles = true;
                    // The style lists start on a byte boundary, which their first u8 takes care
                    // of. They bring new index widths, and the records after this one must be read
                    // with those.
                    rec.fills = fillStyles(r, v);
                    rec.lines = lineStyles(r, v);
                    fillBits = int(r.ub(4));
                    lineBits = int(r.ub(4));
                } else if (flags & 16) {
                    break;  // new styles are not allowed here: treat as the end
                }
            } else if (r.ub(1) == 1) {
                // Edge widths are stored less two, so a stored 0 means 2 bits and 15 means 17.
                int n = int(r.ub(4)) + 2;
                rec.kind = ShapeRecord::Kind::Straight;
                // One bit set means both values follow. Otherwise a second bit picks the single
                // one that is stored, and the other keeps its default.
                if (r.ub(1)) {
                    rec.dx = r.sb(n);
                    rec.dy = r.sb(n);
                } else if (r.ub(1)) {
                    rec.dy = r.sb(n);
                } else {
                    rec.dx = r.sb(n);
                }
            } else {
                int n = int(r.ub(4)) + 2;
                rec.kind = ShapeRecord::Kind::Curve;
                rec.cx = r.sb(n);
                rec.cy = r.sb(n);
                rec.dx = r.sb(n);
                rec.dy = r.sb(n);
            }
            // Once the allowance is gone the shape ends here, with the records gathered so far.
            if (!spend()) {
                break;
            }
            out.push_back(std::move(rec));
        }
    } catch (const ParseError&) {
        // keep the records read so far
    }
    // The end record can stop in mid-byte, while what follows a shape in the file starts on a
    // whole one.
    r.align();
    return out;
}

void Parser::defineShape(BitReader& r, int v) {
    uint16_t id = r.u16();
    Shape s;
    s.bounds = r.rect();
    // Version 4 adds a second rectangle and a flag byte. The rectangle is not kept, but it must be
    // read to reach the flags.
    if (v == 4) {
        r.rect();  // edge bounds
        uint8_t flags = r.u8();
        s.nonZeroFill = flags & 0x04;
    }
    s.fills = fillStyles(r, v);
    s.lines = lineStyles(r, v);
    s.records = shapeRecords(r, v, true);
    define(id, std::move(s));
}

// Start and end styles are stored side by side, while the outlines come as two separate lists.
// Every style is pushed to both sides together, so the start and end lists stay equally long and
// match by index.
void Parser::defineMorphShape(BitReader& r, int v) {
    uint16_t id = r.u16();
    MorphShape m;
    m.startBounds = r.rect();
    m.endBounds = r.rect();
    // Version 2 has two more rectangles and a flag byte here; they are passed over to reach the
    // offset.
    if (v == 2) {
        r.rect();
        r.rect();
        r.u8();
    }
    uint32_t offset = r.u32();
    // The offset counts from just behind its own field, so this position has to be taken before
    // anything else is read.
    size_t afterOffset = r.pos();
    size_t nFills = r.u8();
    if (nFills == 0xFF) {
        nFills = r.u16();
    }
    for (size_t i = 0; i < nFills; ++i) {
        FillStyle a, b;
        uint8_t type = r.u8();
        a.kind = b.kind = FillKind(type);
        if (type == 0x00) {
            a.color = r.rgba();
            b.color = r.rgba();
        } else if (type == 0x10 || type == 0x12 || type == 0x13) {
            a.matrix = r.matrix();
            b.matrix = r.matrix();
            // A packed byte: 0x42 gives spread 1 and two records. The two bits between them are
            // not kept.
            uint8_t head = r.u8();
            a.gradient.spread = b.gradient.spread = (head >> 6) & 3;
            int n = head & 0x0F;
            for (int k = 0; k < n; ++k) {
                GradientRecord ga, gb;
                // Each record holds the start pair and then the end pair, so the two gradients
                // always get the same number of records.
                ga.ratio = r.u8();
                ga.color = r.rgba();
                gb.ratio = r.u8();
                gb.color = r.rgba();
                a.gradient.records.push_back(ga);
                b.gradient.records.push_back(gb);
            }
            if (type == 0x13) {
                a.gradient.focal = std::clamp(r.fixed8(), -1.0, 1.0);
                b.gradient.focal = std::clamp(r.fixed8(), -1.0, 1.0);
            }
        } else if (type >= 0x40 && type <= 0x43) {
            a.bitmapId = b.bitmapId = r.u16();
            a.matrix = r.matrix();
            b.matrix = r.matrix();
        } else {
            throw ParseError("unknown morph fill");
        }
        m.startFills.push_back(a);
        m.endFills.push_back(b);
    }
    size_t nLines = r.u8();
    if (nLines == 0xFF) {
        nLines = r.u16();
    }
    for (size_t i = 0; i < nLines; ++i) {
        LineStyle a, b;
        a.width = r.u16();
        b.width = r.u16();
        if (v == 1) {
            a.color = r.rgba();
            b.color = r.rgba();
        } else {
            // The shape of the line is stored once for both ends; only width and colour differ
            // between start and end.
            a.startCap = b.startCap = uint8_t(r.ub(2));
            a.join = b.join = uint8_t(r.ub(2));
            bool hasFill = r.ub(1);
            a.noHScale = b.noHScale = r.ub(1);
            a.noVScale = b.noVScale = r.ub(1);
            r.ub(1);
            r.ub(5);
            r.ub(1);
            a.endCap = b.endCap = uint8_t(r.ub(2));
            if (a.join == 2) {
                a.miterLimit = b.miterLimit = r.fixed8();
            }
            if (hasFill) {
                // gradient strokes on morphs are rare; draw them with the first colour
                uint8_t type = r.u8();
                if (type != 0) {
                    throw ParseError("unsupported morph line fill");
                }
                a.color = r.rgba();
                b.color = r.rgba();
            } else {
                a.color = r.rgba();
                b.color = r.rgba();
            }
        }
        m.startLines.push_back(a);
        m.endLines.push_back(b);
    }
    // Morph outlines carry no style lists of their own, so a new-styles flag ends the list.
    m.startRecords = shapeRecords(r, 3, false);
    size_t endAt = afterOffset + offset;
    // The jump goes forward only, and only within the tag. With any other offset the end outline
    // is read from where the start outline stopped.
    if (endAt >= r.pos() && endAt <= r.pos() + r.remaining()) {
        r.skip(endAt - r.pos());
    }
    m.endRecords = shapeRecords(r, 3, false);
    define(id, std::move(m));
}

void Parser::defineFont1(BitReader& r) {
    uint16_t id = r.u16();
    // Glyph offsets count from the start of the offset table, so its address and length are noted
    // before the first entry is read.
    const uint8_t* table = r.here();
    size_t avail = r.remaining();
    Font f;
    uint16_t first = r.u16();
    // There is no glyph count in the data. The first glyph follows the table directly, so its
    // offset is the table's size in bytes: 20 means ten entries of two bytes.
    size_t n = first / 2;
    std::vector<uint32_t> offsets{first};
    for (size_t i = 1; i < n; ++i) {
        offsets.push_back(r.u16());
    }
    // A closing entry gives the last glyph an end, so each glyph reaches from offsets[i] to
    // offsets[i + 1].
    offsets.push_back(uint32_t(avail));
    for (size_t i = 0; i < n; ++i) {
        Glyph g;
        // A glyph whose offsets run backwards or leave the tag stays empty. It is still added,
        // because text refers to glyphs by position.
        if (offsets[i] < offsets[i + 1] && offsets[i + 1] <= avail) {
            BitReader gr(table + offsets[i], offsets[i + 1] - offsets[i]);
            g.records = shapeRecords(gr, 1, false);
        }
        f.glyphs.push_back(std::move(g));
    }
    define(id, std::move(f));
}

// Adds name, style and character codes to a font that an earlier tag defined. An id that is
// unknown or not a font is ignored.
void Parser::defineFontInfo(BitReader& r, bool v2) {
    uint16_t id = r.u16();
    auto it = movie_.characters.find(id);
    if (it == movie_.characters.end() || !std::holds_alternative<Font>(*it->second)) {
        return;
    }
    // Stored characters are const and may be shared, so a copy is changed and then stored under
    // the same id.
    Font f = std::get<Font>(*it->second);
    uint8_t len = r.u8();
    BitReader name = r.sub(len);
    f.name.assign(reinterpret_cast<const char*>(name.here()), len);
    uint8_t flags = r.u8();
    f.italic = flags & 0x04;
    f.bold = flags & 0x02;
    bool wide = flags & 0x01;
    if (v2) {
        r.u8();
    }
    f.codes.clear();
    // Codes run in glyph order. The list may end early, and the remaining glyphs then have no
    // code.
    for (size_t i = 0; i < f.glyphs.size() && !r.atEnd(); ++i) {
        f.codes.push_back(wide ? r.u16() : r.u8());
    }
    define(id, std::move(f));
}

// Reads fonts that bring their names, codes and metrics along. The glyph outlines are found
// through offsets and the codes through codeOffset, all counted from the start of the offset
// table.
void Parser::defineFont23(BitReader& r, int v) {
    uint16_t id = r.u16();
    uint8_t flags = r.u8();
    bool hasLayout = flags & 0x80;
    bool wideOffsets = flags & 0x08;
    bool wideCodes = flags & 0x04;
    Font f;
    f.italic = flags & 0x02;
    f.bold = flags & 0x01;
    // Version 3 outlines are drawn on a grid 20 times finer, so their em square is 20480 units and
    // not 1024.
    f.emSquare = v == 3 ? 1024.0 * 20 : 1024.0;
    r.u8();  // language
    uint8_t len = r.u8();
    BitReader name = r.sub(len);
    f.name.assign(reinterpret_cast<const char*>(name.here()), len);
    // Some names include a terminating zero in their length; it must not become part of the
    // string.
    while (!f.name.empty() && f.name.back() == '\0') {
        f.name.pop_back();
    }
    uint16_t n = r.u16();
    const uint8_t* tableStart = r.here();
    size_t tableAvail = r.remaining();
    std::vector<uint32_t> offsets;
    for (uint16_t i = 0; i < n; ++i) {
        offsets.push_back(wideOffsets ? r.u32() : r.u16());
    }
    uint32_t codeOffset = 0;
    // A font without glyphs may end right here. codeOffset then stays 0, and the part read through
    // rest is empty.
    if (n > 0 || !r.atEnd()) {
        codeOffset = wideOffsets ? r.u32() : r.u16();
    }
    for (uint16_t i = 0; i < n; ++i) {
        Glyph g;
        // The last glyph ends where the code table begins.
        uint32_t end = i + 1 < n ? offsets[i + 1] : codeOffset;
        if (offsets[i] < end && end <= tableAvail) {
            BitReader gr(tableStart + offsets[i], end - offsets[i]);
            g.records = shapeRecords(gr, 1, false);
        }
        f.glyphs.push_back(std::move(g));
    }
    // The codes cannot be reached, but the outlines were found, so the font is stored without
    // codes or layout.
    if (codeOffset > tableAvail) {
        define(id, std::move(f));
        return;
    }
    // Starts again at codeOffset, since the outlines were read through readers of their own and
    // left r standing at the front of the table.
    BitReader rest(tableStart + codeOffset, tableAvail - codeOffset);
    try {
        for (uint16_t i = 0; i < n; ++i) {
            f.codes.push_back(wideCodes ? rest.u16() : rest.u8());
        }
        if (hasLayout) {
            f.ascent = rest.s16();
            f.descent = rest.s16();
            f.leading = rest.s16();
            for (uint16_t i = 0; i < n; ++i) {
                f.advances.push_back(rest.s16());
            }
            // Set only after every advance was read. A table that breaks off leaves this false
            // even though some metrics are already filled in.
            f.hasLayout = true;
        }
    } catch (const ParseError&) {
        // a font without its layout still draws
    }
    define(id, std::move(f));
}

// Version 2 differs from version 1 only in its colours, which carry alpha. When the data breaks
// off, the finished records are kept and the one being read is dropped.
void Parser::defineText(BitReader& r, int v) {
    uint16_t id = r.u16();
    Text t;
    t.bounds = r.rect();
    t.matrix = r.matrix();
    // Both widths hold for every glyph in the tag. A width above 32 makes the first glyph read
    // throw, which leaves the text without that record.
    int glyphBits = r.u8();
    int advanceBits = r.u8();
    try {
        for (;;) {
            uint8_t flags = r.u8();
            if (flags == 0) {
                break;
            }
            TextRecord rec;
            if (flags & 0x08) {
                rec.fontId = r.u16();
            }
            if (flags & 0x04) {
                rec.color = v == 2 ? r.rgba() : r.rgb();
            }
            if (flags & 0x01) {
                rec.xOffset = r.s16();
            }
            if (flags & 0x02) {
                rec.yOffset = r.s16();
            }
            // The height shares its flag with the font id but is stored after the offsets, so the
            // two reads cannot be joined.
            if (flags & 0x08) {
                rec.height = r.u16();
            }
            int count = r.u8();
            for (int i = 0; i < count; ++i) {
                GlyphEntry e;
                e.index = r.ub(glyphBits);
                e.advance = r.sb(advanceBits);
                // The bits are read whether or not the glyph is kept, so the records after it stay
                // in step once the allowance is used up.
                if (spend()) {
                    rec.glyphs.push_back(e);
                }
            }
            // The glyph entries are packed bits, while the next record begins on a byte.
            r.align();
            t.records.push_back(std::move(rec));
        }
    } catch (const ParseError&) {
    }
    define(id, std::move(t));
}

// Two flag bytes say which of the optional fields follow. The fields have no lengths of their own,
// so each one present must be read in this order, even when its value is dropped.
void Parser::defineEditText(BitReader& r) {
    uint16_t id = r.u16();
    EditText e;
    e.bounds = r.rect();
    uint8_t f1 = r.u8();
    uint8_t f2 = r.u8();
    bool hasText = f1 & 0x80;
    e.wordWrap = f1 & 0x40;
    e.multiline = f1 & 0x20;
    e.password = f1 & 0x10;
    e.readOnly = f1 & 0x08;
    bool hasColor = f1 & 0x04;
    bool hasMaxLength = f1 & 0x02;
    bool hasFont = f1 & 0x01;
    bool hasFontClass = f2 & 0x80;
    e.autoSize = f2 & 0x40;
    bool hasLayout = f2 & 0x20;
    e.noSelect = f2 & 0x10;
    e.border = f2 & 0x08;
    e.html = f2 & 0x02;
    e.useOutlines = f2 & 0x01;
    if (hasFont) {
        e.fontId = r.u16();
    }
    if (hasFontClass) {
        r.cstring();
    }
    // The height is stored once, whether the font is named by id or by class.
    if (hasFont || hasFontClass) {
        e.fontHeight = r.u16();
    }
    if (hasColor) {
        e.color = r.rgba();
    }
    if (hasMaxLength) {
        r.u16();
    }
    if (hasLayout) {
        e.align = r.u8();
        e.leftMargin = r.u16();
        e.rightMargin = r.u16();
        e.indent = r.u16();
        e.leading = r.s16();
    }
    // The variable name is always there, possibly empty; only the initial text depends on a flag.
    e.variableName = r.cstring();
    if (hasText) {
        e.initialText = r.cstring();
    }
    define(id, std::move(e));
}

void Parser::defineButton(BitReader& r, int v) {
    uint16_t id = r.u16();
    Button b;
    // These bytes exist only in version 2. Their values are not used, but the records start behind
    // them.
    if (v == 2) {
        r.u8();   // flags
        r.u16();  // action offset
    }
    try {
        for (;;) {
            uint8_t flags = r.u8();
            if (flags == 0) {
                break;
            }
            ButtonRecord rec;
            // The low four bits hold the states the record belongs to, so one record can serve
            // several of them.
            rec.states = flags & 0x0F;
            rec.characterId = r.u16();
            rec.depth = r.u16();
            rec.matrix = r.matrix();
            if (v == 2) {
                rec.colorTransform = r.colorTransform(true);
                if (flags & 0x30) {
                    b.records.push_back(rec);
                    break;  // filters and blend modes: the rest is not needed to draw
                }
            }
            b.records.push_back(rec);
        }
    } catch (const ParseError&) {
    }
    define(id, std::move(b));
}

// Version 1 holds only image data and relies on a JPEG tables tag having been read before it.
// Versions 2 and 3 stand alone, and version 3 adds an alpha plane.
void Parser::defineBitsJpeg(BitReader& r, int v) {
    uint16_t id = r.u16();
    Bitmap b;
    if (v == 1) {
        b.image = decodeJpeg(r.here(), r.remaining(), jpegTables_, pixelAllowance());
    } else if (v == 2) {
        b.image = decodeJpeg(r.here(), r.remaining(), {}, pixelAllowance());
    } else {
        uint32_t jpegSize = r.u32();
        // Taking the JPEG part as a sub-reader moves r past it, so r then stands at the start of
        // the alpha plane. A length beyond the tag throws, and no bitmap is defined.
        BitReader jpeg = r.sub(jpegSize);
        b.image = decodeJpeg(jpeg.here(), jpegSize, {}, pixelAllowance());
        applyAlphaPlane(b.image, r.here(), r.remaining());
    }
    // Counted after decoding, so the next picture gets only what this one left over.
    usePixels(b.image);
    define(id, std::move(b));
}

void Parser::defineLossless(BitReader& r, bool withAlpha) {
    uint16_t id = r.u16();
    Bitmap b;
    b.image = decodeLossless(r.here(), r.remaining(), withAlpha, pixelAllowance());
    usePixels(b.image);
    define(id, std::move(b));
}

void Parser::readClipActions(BitReader& r, PlaceObject& p) {
    // Event flags take 32 bits from version 6 on and 16 before. The wrong width would shift
    // everything behind them.
    bool wide = movie_.version >= 6;
    r.u16();                   // reserved
    wide ? r.u32() : r.u16();  // every event used
    for (;;) {
        uint32_t events = wide ? r.u32() : r.u16();
        if (events == 0) {
            break;
        }
        uint32_t size = r.u32();
        // A handler that claims more than is left gets the remaining bytes instead of being thrown
        // away.
        BitReader body = r.sub(std::min<size_t>(size, r.remaining()));
        if (wide && (events & 0x00020000)) {
            // The key code counts towards the handler's size but is not action code. Reading it
            // from body leaves only the actions to copy.
            body.u8();  // key code of a key press handler
        }
        // The bytes are copied because body points into the unpacked file, which is gone once
        // parseMovie returns.
        p.clipActions.push_back({events, DoAction{std::make_shared<const std::vector<uint8_t>>(
                                             body.here(), body.here() + body.remaining())}});
    }
}

namespace {

// The blur, angle, distance and strength fields most filters share, in file order.
void readBlur(BitReader& r, Filter& f) {
    f.blurX = r.fixed16();
    f.blurY = r.fixed16();
}

void readShadowFields(BitReader& r, Filter& f, bool withOnTop) {
    readBlur(r, f);
    f.angle = r.fixed16();
    f.distance = r.fixed16();
    f.strength = r.fixed8();
    // The flags and the pass count share one byte: three flags and five bits, or four flags and
    // four bits with onTop.
    f.inner = r.ub(1);
    f.knockout = r.ub(1);
    f.compositeSource = r.ub(1);
    if (withOnTop) {
        f.onTop = r.ub(1);
        f.passes = int(r.ub(4));
    } else {
        f.passes = int(r.ub(5));
    }
    r.align();
}

// Filters follow each other without stored lengths, so every kind must read exactly its own
// fields. An unknown kind throws, because the start of the next filter could not be found.
Filter readFilter(BitReader& r) {
    Filter f;
    f.kind = Filter::Kind(r.u8());
    switch (f.kind) {
        case Filter::Kind::DropShadow:
            f.color = r.rgba();
            readShadowFields(r, f, false);
            break;
        case Filter::Kind::Blur:
            readBlur(r, f);
            f.passes = int(r.ub(5));
            r.align();
            break;
        case Filter::Kind::Glow:
            f.color = r.rgba();
            // A glow has no angle or distance, so it cannot use readShadowFields, though its flag
            // byte is laid out the same way.
            readBlur(r, f);
            f.strength = r.fixed8();
            f.inner = r.ub(1);
            f.knockout = r.ub(1);
            f.compositeSource = r.ub(1);
            f.passes = int(r.ub(5));
            r.align();
            break;
        case Filter::Kind::Bevel:
            f.color = r.rgba();
            f.highlight = r.rgba();
            readShadowFields(r, f, true);
            break;
        case Filter::Kind::GradientGlow:
        case Filter::Kind::GradientBevel: {
            uint8_t n = r.u8();
            f.gradient.resize(n);
            // All the colours come first and then all the ratios, so the list is walked twice.
            for (auto& g : f.gradient) {
                g.color = r.rgba();
            }
            for (auto& g : f.gradient) {
                g.ratio = r.u8();
            }
            readShadowFields(r, f, true);
            break;
        }
        case Filter::Kind::Convolution: {
            f.columns = r.u8();
            f.rows = r.u8();
            f.divisor = r.f32();
            f.bias = r.f32();
            // Both sides are single bytes, so there can be at most 65025 values. A false size runs
            // into the end of the tag and throws.
            for (int i = 0; i < f.columns * f.rows; ++i) {
                f.matrix.push_back(r.f32());
            }
            f.defaultColor = r.rgba();
            // Six unused bits and two flags make up one whole byte.
            r.ub(6);
            f.clamp = r.ub(1);
            f.preserveAlpha = r.ub(1);
            break;
        }
        case Filter::Kind::ColorMatrix:
            for (int i = 0; i < 20; ++i) {
                f.matrix.push_back(r.f32());
            }
            break;
        default:
            throw ParseError("unknown filter");
    }
    return f;
}

std::vector<Filter> filterList(BitReader& r) {
    std::vector<Filter> out;
    uint8_t n = r.u8();
    for (int i = 0; i < n; ++i) {
        out.push_back(readFilter(r));
    }
    return out;
}

}  // namespace

void Parser::readPlaceExtras(BitReader& r, uint8_t f1, uint8_t f2, PlaceObject& p) {
    // The fields are stored in the order of these tests, and none can be skipped without being
    // read. A version 2 tag comes with f2 as 0, so only its clip actions are looked at.
    if (f2 & 0x01) {
        p.filters = filterList(r);
    }
    if (f2 & 0x02) {
        uint8_t mode = r.u8();
        // Modes 0 and 1 and those above 14 all become Normal, so no value outside the enum is
        // stored.
        p.blendMode = mode >= 2 && mode <= 14 ? BlendMode(mode) : BlendMode::Normal;
    }
    if (f2 & 0x04) {
        p.cacheAsBitmap = r.u8() != 0;
    }
    if (f2 & 0x20) {
        p.visible = r.u8() != 0;
    }
    if (f2 & 0x40) {
        p.opaqueBackground = r.rgba();
    }
    if (f1 & 0x80) {
        readClipActions(r, p);
    }
}

// The format byte of DefineSound and SoundStreamHead: codec, rate, sample size, channels.
SoundFormat soundFormat(uint8_t bits) {
    static constexpr uint32_t kRates[] = {5512, 11025, 22050, 44100};
    SoundFormat f;
    f.codec = bits >> 4;
    // The bits are codec (4), rate (2), sample size (1) and channels (1): 0x2F gives codec 2,
    // 44100 Hz, 16 bits and stereo.
    f.rate = kRates[(bits >> 2) & 3];
    f.sixteenBit = bits & 2;
    f.stereo = bits & 1;
    return f;
}

StartSound startSound(BitReader& r) {
    StartSound s;
    s.soundId = r.u16();
    uint8_t flags = r.u8();
    s.stop = flags & 0x20;
    s.noMultiple = flags & 0x10;
    // The in and out points are not kept, but they stand before the loop count and must be passed
    // over.
    if (flags & 0x01) {
        r.u32();  // in point
    }
    if (flags & 0x02) {
        r.u32();  // out point
    }
    if (flags & 0x04) {
        // A stored count of 0 still means that the sound plays once.
        s.loops = std::max<uint16_t>(1, r.u16());
    }
    // envelopes are not applied
    return s;
}

// Version 1 has a fixed layout; versions 2 and 3 say in flags which fields follow. An error among
// the main fields throws and drops the tag, while one in the extras only cuts them short.
PlaceObject Parser::placeObject(BitReader& r, int v) {
    PlaceObject p;
    if (v == 1) {
        p.characterId = r.u16();
        p.depth = r.u16();
        p.matrix = r.matrix();
        // Version 1 has no flag for the colour transform, so any bytes left over tell that it is
        // there.
        if (!r.atEnd()) {
            p.colorTransform = r.colorTransform(false);
        }
        return p;
    }
    uint8_t f1 = r.u8();
    // The second flag byte exists only in version 3 and stands before the depth.
    uint8_t f2 = v == 3 ? r.u8() : 0;
    p.depth = r.u16();
    p.move = f1 & 0x01;
    if (v == 3 && ((f2 & 0x08) || ((f2 & 0x10) && (f1 & 0x02)))) {
        r.cstring();  // class name
    }
    if (f1 & 0x02) {
        p.characterId = r.u16();
    }
    if (f1 & 0x04) {
        p.matrix = r.matrix();
    }
    if (f1 & 0x08) {
        p.colorTransform = r.colorTransform(true);
    }
    if (f1 & 0x10) {
        p.ratio = r.u16();
    }
    if (f1 & 0x20) {
        p.name = r.cstring();
    }
    if (f1 & 0x40) {
        p.clipDepth = r.u16();
    }
    // A damaged tail keeps what was read before it.
    try {
        // p is filled in place, so extras completed before the error stay. A filter list is
        // assigned as a whole, so one bad filter loses the list, whereas clip handlers already
        // read are kept.
        readPlaceExtras(r, f1, f2, p);
    } catch (const ParseError&) {
    }
    return p;
}

// Handles one tag through a reader that covers only its body. The first switch serves the main
// timeline and sprites alike, adding to the frame or the timeline; the second makes definitions,
// for the main timeline only.
void Parser::readTag(uint16_t code, BitReader& r, Timeline& timeline, Frame& frame, bool inSprite) {
    if (!spend()) {
        return;  // the movie has used its allowance
    }
    switch (code) {
        case kSetBackgroundColor:
            if (!inSprite) {
                movie_.background = r.rgb();
            }
            break;
        case kFrameLabel:
            frame.label = r.cstring();
            break;
        case kPlaceObject:
            frame.tags.emplace_back(placeObject(r, 1));
            break;
        case kPlaceObject2:
            frame.tags.emplace_back(placeObject(r, 2));
            break;
        case kPlaceObject3:
            frame.tags.emplace_back(placeObject(r, 3));
            break;
        case kRemoveObject:
            // The older tag names the character before the depth. Only the depth is kept, as in
            // the newer tag.
            r.u16();
            frame.tags.emplace_back(RemoveObject{r.u16()});
            break;
        case kRemoveObject2:
            frame.tags.emplace_back(RemoveObject{r.u16()});
            break;
        case kDoAction:
            frame.tags.emplace_back(DoAction{
                std::make_shared<const std::vector<uint8_t>>(r.here(), r.here() + r.remaining())});
            break;
        case kStartSound:
            frame.tags.emplace_back(startSound(r));
            break;
        case kSoundStreamHead:
        case kSoundStreamHead2:
            r.u8();  // the format Flash would like to play at
            // Belongs to the timeline and not to a frame, so a sprite can have a stream format of
            // its own.
            timeline.stream = soundFormat(r.u8());
            break;
        case kSoundStreamBlock:
            frame.streamBlock =
                std::make_shared<const std::vector<uint8_t>>(r.here(), r.here() + r.remaining());
            break;
        case kDoInitAction: {
            // The sprite id comes before the action bytes and must not be copied along with them.
            uint16_t sprite = r.u16();
            frame.tags.emplace_back(InitAction{
                sprite, DoAction{std::make_shared<const std::vector<uint8_t>>(
                            r.here(), r.here() + r.remaining())}});
            break;
        }
        default:
            break;
    }
    // This also limits the recursion: a sprite tag inside a sprite never reaches readTimeline, so
    // nesting goes one level deep.
    if (inSprite) {
        return;  // definitions are not allowed inside sprites
    }
    switch (code) {
        case kDefineShape:
            defineShape(r, 1);
            break;
        case kDefineShape2:
            defineShape(r, 2);
            break;
        case kDefineShape3:
            defineShape(r, 3);
            break;
        case kDefineShape4:
            defineShape(r, 4);
            break;
        case kDefineMorphShape:
            defineMorphShape(r, 1);
            break;
        case kDefineMorphShape2:
            defineMorphShape(r, 2);
            break;
        case kDefineBits:
            defineBitsJpeg(r, 1);
            break;
        case kJpegTables:
            // Kept for the version 1 bitmaps that follow; a second tables tag would replace the
            // first for those after it.
            jpegTables_.assign(r.here(), r.here() + r.remaining());
            break;
        case kDefineBitsJpeg2:
            defineBitsJpeg(r, 2);
            break;
        case kDefineBitsJpeg3:
            defineBitsJpeg(r, 3);
            break;
        case kDefineBitsLossless:
            defineLossless(r, false);
            break;
        case kDefineBitsLossless2:
            defineLossless(r, true);
            break;
        case kDefineFont:
            defineFont1(r);
            break;
        case kDefineFontInfo:
            defineFontInfo(r, false);
            break;
        case kDefineFontInfo2:
            defineFontInfo(r, true);
            break;
        case kDefineFont2:
            defineFont23(r, 2);
            break;
        case kDefineFont3:
            defineFont23(r, 3);
            break;
        case kDefineText:
            defineText(r, 1);
            break;
        case kDefineText2:
            defineText(r, 2);
            break;
        case kDefineEditText:
            defineEditText(r);
            break;
        case kDefineButton:
            defineButton(r, 1);
            break;
        case kDefineButton2:
            defineButton(r, 2);
            break;
        case kDefineVideoStream:
            // The contents are not read. The entry only makes the id known as a video.
            define(r.u16(), Video{});
            break;
        case kDefineSound: {
            uint16_t id = r.u16();
            Sound s;
            s.format = soundFormat(r.u8());
            s.samples = r.u32();
            s.data =
                std::make_shared<const std::vector<uint8_t>>(r.here(), r.here() + r.remaining());
            define(id, std::move(s));
            break;
        }
        case kExportAssets:
            // The count may promise more than the tag holds, so the end of the data stops the loop
            // as well.
            for (uint16_t n = r.u16(); n > 0 && !r.atEnd(); --n) {
                // The id stands before the name and is read in its own statement to keep that
                // order. A name exported twice points to the later id.
                uint16_t id = r.u16();
                movie_.exports[r.cstring()] = id;
            }
            break;
        case kDefineSprite: {
            uint16_t id = r.u16();
            r.u16();  // frame count: the ShowFrame tags say it
            Sprite s;
            // r covers only this sprite's body, so a missing end tag cannot make the sprite
            // swallow the tags behind it.
            readTimeline(r, s.timeline, true);
            define(id, std::move(s));
            break;
        }
        default:
            break;
    }
}

// Gathers tags into one frame until a ShowFrame closes it, for the main timeline and for sprites.
// It stops at an end tag, at the end of the data or at a header that breaks off.
void Parser::readTimeline(BitReader& r, Timeline& timeline, bool inSprite) {
    Frame frame;
    while (!r.atEnd()) {
        uint16_t head;
        size_t length;
        try {
            head = r.u16();
            // The low six bits hold the length and the upper ten the code: 0x0243 is tag 9 with
            // three bytes. A length of 63 means that the real one follows in 32 bits.
            length = head & 0x3F;
            if (length == 0x3F) {
                length = r.u32();
            }
        } catch (const ParseError&) {
            break;
        }
        uint16_t code = head >> 6;
        if (code == kEnd) {
            break;
        }
        // This moves r past the whole tag before the tag is read, so the next header is found
        // however much of the body is used or damaged. A length beyond the data is cut to what is
        // left.
        BitReader body = r.sub(std::min(length, r.remaining()));
        if (code == kShowFrame) {
            if (timeline.frames.size() < limits_.maxFrames && spend()) {
                timeline.frames.push_back(std::move(frame));
                frame = Frame{};
            }
            continue;
        }
        // One catch per tag keeps the damage local. Frame tags are added only after they were read
        // without an error, so the frame gets no half-read ones.
        try {
            readTag(code, body, timeline, frame, inSprite);
        } catch (const ParseError&) {
            // a damaged tag is skipped; the rest of the movie still plays
        }
    }
    // Tags after the last ShowFrame make up a final frame, and a timeline without any ShowFrame
    // still gets one, so the frame list is never empty.
    if (!frame.tags.empty() || !frame.label.empty() || timeline.frames.empty()) {
        timeline.frames.push_back(std::move(frame));
    }
}

bool setError(std::string* error, const char* text) {
    if (error) {
        *error = text;
    }
    return false;
}

// Unpacks an LZMA body by feeding the decoder a rebuilt .lzma header and then the stream. want is
// both the size put into that header and the most that is returned.
std::vector<uint8_t> inflateLzma(const uint8_t* data, size_t size, size_t want) {
    // ZWS: u32 compressed length, 5 property bytes, then a raw LZMA stream.
    std::vector<uint8_t> out;
    // The length and the property bytes take nine bytes before the stream starts.
    if (size < 9) {
        return out;
    }
    lzma_stream strm = LZMA_STREAM_INIT;
    // The second argument caps the decoder's memory at 256 MiB; a stream that needs more makes it
    // fail.
    if (lzma_alone_decoder(&strm, uint64_t(256) << 20) != LZMA_OK) {
        return out;
    }
    // Rebuild the classic .lzma header: properties, then the uncompressed size. A dictionary
    // larger than the output is never used, so it is cut down to that (a hostile header
    // could ask for gigabytes).
    uint8_t header[13];
    // Skips the four length bytes. Of the five copied, the first holds the coding parameters and
    // the other four the dictionary size, low byte first.
    std::memcpy(header, data + 4, 5);
    uint32_t dict = uint32_t(header[1]) | uint32_t(header[2]) << 8 | uint32_t(header[3]) << 16 |
                    uint32_t(header[4]) << 24;
    // The floor of 4096 is the smallest dictionary the LZMA library accepts, so short outputs do
    // not go below it.
    uint32_t enough = uint32_t(std::max<size_t>(want, 4096));
    if (dict > enough) {
        for (int i = 0; i < 4; ++i) {
            header[1 + i] = uint8_t(enough >> (8 * i));
        }
    }
    uint64_t usize = want;
    for (int i = 0; i < 8; ++i) {
        header[5 + i] = uint8_t(usize >> (8 * i));
    }
    out.resize(want);
    strm.next_out = out.data();
    strm.avail_out = want;
    // The header lives in its own buffer, so it is fed as a first piece of input. No output comes
    // from it, and the stream follows in later calls.
    strm.next_in = header;
    strm.avail_in = sizeof header;
    lzma_ret rc = lzma_code(&strm, LZMA_RUN);
    if (rc == LZMA_OK) {
        strm.next_in = data + 9;
        strm.avail_in = size - 9;
        while (rc == LZMA_OK && strm.avail_out > 0) {
            size_t before = strm.avail_out + strm.avail_in;
            // LZMA_FINISH tells the decoder that no more input will come, so it may be used only
            // once everything was handed over.
            rc = lzma_code(&strm, strm.avail_in ? LZMA_RUN : LZMA_FINISH);
            // If neither input nor output moved, another call would not help either, so a stream
            // that breaks off ends the loop here.
            if (strm.avail_out + strm.avail_in == before) {
                break;
            }
        }
    }
    // What was decoded before an error or an early end is kept. If the header was refused, nothing
    // was written and the result is empty.
    out.resize(want - strm.avail_out);
    lzma_end(&strm);
    return out;
}

}  // namespace

// Gives back the same file in its plain form: the eight header bytes and then the unpacked body,
// which never exceeds maxDecompressed. An empty result means failure.
std::vector<uint8_t> decompressSwf(const uint8_t* data, size_t size, const ParseLimits& limits,
                                   std::string* error) {
    if (size < 8 || data[1] != 'W' || data[2] != 'S' ||
        (data[0] != 'F' && data[0] != 'C' && data[0] != 'Z')) {
        setError(error, "not an SWF file");
        return {};
    }
    // The declared length counts the unpacked file with its eight header bytes, so 108 stands for
    // a body of 100.
    uint32_t declared = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 |
                        uint32_t(data[7]) << 24;
    // Flash plays files whose length field is 0 (or too small to hold the header): the
    // length is then unknown and the whole body is read, up to the limit.
    size_t bodyWant = declared < 8 ? limits.maxDecompressed
                                   : std::min<size_t>(declared - 8, limits.maxDecompressed);
    std::vector<uint8_t> out(data, data + 8);
    // The signature now says uncompressed, to match the body that is added below.
    out[0] = 'F';
    if (data[0] == 'F') {
        // A plain body is cut at the declared length, so bytes appended behind the movie are left
        // out.
        out.insert(out.end(), data + 8, data + std::min(size, 8 + bodyWant));
    } else if (data[0] == 'C') {
        std::vector<uint8_t> body = inflateBytes(data + 8, size - 8, bodyWant);
        out.insert(out.end(), body.begin(), body.end());
    } else {
        std::vector<uint8_t> body = inflateLzma(data + 8, size - 8, bodyWant);
        out.insert(out.end(), body.begin(), body.end());
    }
    // Only the header is there, so there is nothing to parse. A body that was unpacked in part
    // goes through, and its tags are read as far as they reach.
    if (out.size() <= 8) {
        setError(error, "empty or unreadable compressed data");
        return {};
    }
    return out;
}

// Returns null only when the data cannot be unpacked or the header breaks off. Damage further in
// costs single tags, and error is left alone for it.
std::shared_ptr<const Movie> parseMovie(const uint8_t* data, size_t size, const ParseLimits& limits,
                                        std::string* error) {
    std::vector<uint8_t> file = decompressSwf(data, size, limits, error);
    if (file.empty()) {
        return nullptr;
    }
    auto movie = std::make_shared<Movie>();
    movie->version = file[3];
    // The reader points into file, so file must stay alive until parsing ends, and whatever the
    // movie keeps has to be a copy.
    BitReader r(file.data() + 8, file.size() - 8);
    try {
        movie->stage = r.rect();
        movie->frameRate = r.fixed8();
        r.u16();  // frame count: the ShowFrame tags say it
    } catch (const ParseError&) {
        setError(error, "truncated header");
        return nullptr;
    }
    // A rate of zero or below falls back to 12, and one above 120 is cut to 120: -1 gives 12 and
    // 125 gives 120.
    if (!(movie->frameRate > 0) || movie->frameRate > 120) {
        movie->frameRate = movie->frameRate > 120 ? 120 : 12;
    }
    Parser parser(*movie, limits);
    // The first tag follows the header directly, so the same reader goes on from where it stands.
    parser.readTimeline(r, movie->root, false);
    return movie;
}

std::shared_ptr<const Movie> parseMovie(const std::vector<uint8_t>& bytes,
                                        const ParseLimits& limits, std::string* error) {
    return parseMovie(bytes.data(), bytes.size(), limits, error);
}

}  // namespace tavo::movie::swf
