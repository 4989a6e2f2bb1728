/*
 * Turns a list of graphics into a byte string of tagged values and back, and puts stored graphics
 * into a view. Writing appends a count, the graphic records and, where needed, a section of later
 * fields; reading follows the same order, since the records carry no field names and a value is
 * known by its place alone. Counts are checked against the bytes left before memory is reserved,
 * and a Tbasketerror ends the reading, with the graphics read so far kept. For showing, objects
 * are appended to the view and settings copied, or merged across several graphics.
 */
#include "graph/basketfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QString>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/codepage.h"

// Numbers pass between memory and file byte for byte, with no swapping, so on a big-endian machine
// both directions would give wrong values; the build stops there instead.
static_assert(std::endian::native == std::endian::little, "the basket file is little-endian");

namespace {

// The fewest bytes a value can take in the file, for checking a count
// against what is left before anything is allocated: a Double may come as a
// one-byte Integer (2 bytes), a String as an empty form 6 (2 bytes), an
// embedded image as the size 0 (2 bytes), a Boolean as its tag alone.
constexpr std::int64_t minvalue = 2;
constexpr std::int64_t minboolean = 1;
// One object: 17 Doubles, 9 Integers, 2 Booleans telling the kind's extras,
// 2 further Booleans, a String and two point-list lengths.
constexpr std::int64_t minobject = 17 * minvalue + 9 * minvalue + 4 * minboolean + minvalue + 2 * minvalue;
// One graphic: name, thumbnail, object count, 14 Doubles, 6 Integers, a
// Single, 19 Booleans and 7 Strings.
constexpr std::int64_t mingraphic = 3 * minvalue + 14 * minvalue + 6 * minvalue + minvalue + 19 * minboolean +
                                    7 * minvalue;

// The two ways a file is refused: invalid() for a value of the wrong type or out of range,
// tooshort() for a file that ends before its counts are met. Being noreturn, they can close a
// switch branch without a return value.
[[noreturn]] void invalid() { throw Tbasketerror(invalidpropertyvalue); }
[[noreturn]] void tooshort() { throw Tbasketerror(streamreaderror); }

bool isascii(const std::string &s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

// ---- writing ----

void Tvaluewriter::writeinteger(std::int64_t v) {
    // Picks the narrowest of four widths, so the size in the file depends on the value: 100 takes
    // a tag and one byte, 200 no longer fits -128..127 and takes a tag and two, 40000 a tag and
    // four. readinteger() refuses the eight-byte form, so a field read by it must stay within 32
    // bits.
    if (v >= -128 && v <= 127) {
        out_.push_back(static_cast<char>(vaInt8));
        const auto b = static_cast<std::int8_t>(v);
        raw(&b, 1);
    } else if (v >= -32768 && v <= 32767) {
        out_.push_back(static_cast<char>(vaInt16));
        const auto w = static_cast<std::int16_t>(v);
        raw(&w, 2);
    } else if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
        out_.push_back(static_cast<char>(vaInt32));
        const auto d = static_cast<std::int32_t>(v);
        raw(&d, 4);
    } else {
        out_.push_back(static_cast<char>(vaInt64));
        raw(&v, 8);
    }
}

void Tvaluewriter::writedouble(double v) {
    out_.push_back(static_cast<char>(vaDouble));
    raw(&v, 8);
}

void Tvaluewriter::writesingle(float v) {
    out_.push_back(static_cast<char>(vaSingle));
    raw(&v, 4);
}

void Tvaluewriter::writeboolean(bool v) { out_.push_back(static_cast<char>(v ? vaTrue : vaFalse)); }

void Tvaluewriter::writestring(const std::string &utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QByteArray u8 = text.toUtf8();
    const auto units = static_cast<std::int64_t>(text.size());
    // Takes an eight-bit form where UTF-8 is shorter than two bytes per UTF-16 unit, else the wide
    // one. "abc" is 3 against 6 and becomes a short string; "née" is 4 against 6 and is tagged as
    // UTF-8; a lone "é" is 2 against 2 and goes wide, and so does an empty string, 0 against 0,
    // with a count of zero.
    if (u8.size() < 2 * units) {
        const auto n = static_cast<std::int32_t>(u8.size());
        if (!isascii(utf8)) {
            out_.push_back(static_cast<char>(vaUTF8String));
            raw(&n, 4);
        } else if (n < 256) {
            out_.push_back(static_cast<char>(vaString));
            out_.push_back(static_cast<char>(static_cast<std::uint8_t>(n)));
        } else {
            out_.push_back(static_cast<char>(vaLString));
            raw(&n, 4);
        }
        raw(u8.constData(), static_cast<std::size_t>(u8.size()));
        return;
    }
    out_.push_back(static_cast<char>(vaWString));
    const auto n = static_cast<std::int32_t>(units);
    raw(&n, 4);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        raw(&u, 2);
    }
}

// ---- reading ----

template <class T> T Tvaluereader::raw() {
    // Tests the room before the copy, so nothing is read past the end and pos_ stays put on
    // failure. memcpy is used because a value may lie at any offset, aligned or not.
    if (remaining() < sizeof(T))
        tooshort();
    T v;
    std::memcpy(&v, bytes_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return v;
}

std::uint8_t Tvaluereader::tag() { return raw<std::uint8_t>(); }

std::int64_t Tvaluereader::integerpayload(std::uint8_t t) {
    switch (t) {
    case vaInt8:
        return raw<std::int8_t>();
    case vaInt16:
        return raw<std::int16_t>();
    case vaInt32:
        return raw<std::int32_t>();
    case vaInt64:
        return raw<std::int64_t>();
    default:
        invalid();
    }
}

std::int32_t Tvaluereader::readinteger() {
    const std::uint8_t t = tag();
    // The tag is refused whatever value stands behind it, so the cast below drops no bits: what
    // integerpayload() can return here comes from at most 32.
    if (t == vaInt64)
        invalid();
    return static_cast<std::int32_t>(integerpayload(t));
}

double Tvaluereader::readdouble() {
    const std::uint8_t t = tag();
    if (t == vaDouble)
        return raw<double>();
    return static_cast<double>(integerpayload(t));
}

float Tvaluereader::readsingle() {
    const std::uint8_t t = tag();
    if (t == vaSingle)
        return raw<float>();
    return static_cast<float>(integerpayload(t));
}

bool Tvaluereader::readboolean() {
    const std::uint8_t t = tag();
    if (t != vaFalse && t != vaTrue)
        invalid();
    return t == vaTrue;
}

// Throws when count items of at least itemsize bytes cannot fit in what is left: with 100 bytes
// left and an item size of 62, a count of 1 passes and 2 fails, as 100 / 62 is 1. Zero and
// negative counts pass, so callers test the sign themselves; itemsize must be above zero.
void Tvaluereader::checkroom(std::int64_t count, std::int64_t itemsize) const {
    // Divided rather than multiplied, so no count can overflow the test.
    if (count > 0 && count > static_cast<std::int64_t>(remaining()) / itemsize)
        tooshort();
}

// Hands out a view into the reader's bytes and not a copy, so the result must not outlive them. A
// negative length is refused first, as checkroom() would let it through to the cast.
std::string_view Tvaluereader::readbytes(std::int64_t n) {
    if (n < 0)
        invalid();
    checkroom(n, 1);
    const std::string_view s = bytes_.substr(pos_, static_cast<std::size_t>(n));
    pos_ += static_cast<std::size_t>(n);
    return s;
}

std::string Tvaluereader::readstring() {
    const std::uint8_t t = tag();
    switch (t) {
    case vaString:
    case vaLString: {
        // The short form has an unsigned length byte, 0 to 255, the long one a signed four-byte
        // length whose negative values readbytes() refuses. ASCII bytes mean the same in UTF-8 and
        // are taken as they are; others are converted by decodefiletext().
        const std::int64_t n = t == vaString ? raw<std::uint8_t>() : raw<std::int32_t>();
        const std::string s(readbytes(n));
        return isascii(s) ? s : decodefiletext(s);
    }
    case vaUTF8String: {
        const std::string_view s = readbytes(raw<std::int32_t>());
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toStdString();
    }
    case vaWString: {
        const std::int32_t n = raw<std::int32_t>();
        if (n < 0)
            invalid();
        checkroom(n, 2);
        // The room for n units of two bytes has been checked by now, so a count of a billion in a
        // short file throws before this allocation.
        QString text(n, Qt::Uninitialized);
        for (std::int32_t i = 0; i < n; ++i)
            text[i] = QChar(raw<char16_t>());
        return text.toStdString();
    }
    default:
        invalid();
    }
}

// Uses integerpayload() directly, so an eight-byte size is accepted here where readinteger() would
// refuse it: the writer gives the size as a 64-bit number in whichever width fits.
std::int64_t Tvaluereader::readimagesize() {
    const std::int64_t n = integerpayload(tag());
    if (n < 0)
        invalid();
    return n;
}

void WriteBitmapToWriter(const QImage &bitmap, Tvaluewriter &writer) {
    QByteArray png;
    if (!bitmap.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        bitmap.save(&buffer, "PNG");
    }
    // A null image leaves png empty, so the file gets the size 0 and no image bytes, and reading
    // gives a null image back. The PNG bytes follow the size without a tag of their own.
    writer.writeinteger(png.size());
    writer.writebytes(std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}

void ReadBitmapFromReader(QImage &bitmap, Tvaluereader &reader) {
    const std::string_view bytes = reader.readbytes(reader.readimagesize());
    bitmap = QImage();
    if (bytes.empty())
        return;
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Qt's reader refuses images beyond its allocation limit, so a small PNG
    // claiming a huge size fails here instead of exhausting memory.
    QImageReader decoder(&buffer, "PNG");
    if (!decoder.read(&bitmap) || bitmap.isNull())
        invalid();
    // The decoded image must not keep pointing into the file's bytes.
    bitmap.detach();
}

namespace {

// A colour goes as two numbers, its lower 24 bits and its alpha. As one number, 0xFF0000FF would
// be 4278190335, beyond a signed 32-bit integer, and would be written in the eight-byte form
// readinteger() refuses. Split, it gives 255 and 255.
void writecolor(Tvaluewriter &w, TAlphaColor c) {
    w.writeinteger(c & 0xFFFFFFu);
    w.writeinteger(c / 0x1000000u);
}

TAlphaColor readcolor(Tvaluereader &r) {
    const std::int32_t rgb = r.readinteger();
    const std::int32_t alpha = r.readinteger();
    if (rgb < 0 || rgb > 0xFFFFFF || alpha < 0 || alpha > 255)
        invalid();
    return static_cast<TAlphaColor>(alpha) * 0x1000000u + static_cast<TAlphaColor>(rgb);
}

void writepoints(Tvaluewriter &w, const std::vector<double> &p) {
    w.writeinteger(static_cast<std::int64_t>(p.size()) - 1);
    for (double v : p)
        w.writedouble(v);
}

std::vector<double> readpoints(Tvaluereader &r) {
    // The highest index and not the count, so -1 stands for an empty list. Held in 64 bits, high +
    // 1 cannot overflow at the largest 32-bit index. A value takes at least two bytes, so 1000 of
    // them need 2000 bytes left before memory is reserved.
    const std::int64_t high = r.readinteger();
    if (high < -1)
        invalid();
    r.checkroom(high + 1, minvalue);
    std::vector<double> p;
    p.reserve(static_cast<std::size_t>(high + 1));
    for (std::int64_t i = 0; i <= high; ++i)
        p.push_back(r.readdouble());
    return p;
}

// No field is named in the file, so the order here is the format and readobject() has to follow it
// step by step. An image or a matrix is announced by a Boolean, true for the kind it belongs to;
// for other kinds the Boolean is false and nothing follows it.
void writeobject(Tvaluewriter &w, const grobject &o) {
    const grobjectmore &m = o.more();
    for (double v : {o.x1, o.y1, o.z1, o.x2, o.y2, o.z2, o.x1r, m.x2r, o.y1r, m.y2r, m.z1r, m.z2r, o.r, m.a1, m.a2,
                     m.fillValue})
        w.writedouble(v);
    writecolor(w, o.Color);
    writecolor(w, o.fillColor);
    w.writeinteger(static_cast<int>(o.style));
    w.writestring(o.text);
    w.writeinteger(o.tag);
    // The kind goes as two integers, its low 31 bits and then a 0 that readobject() reads and
    // drops; leaving out the second would shift all that follows.
    w.writeinteger(static_cast<int>(o.otyp) & 0x7FFFFFFF);
    w.writeinteger(0);
    w.writeboolean(o.otyp == otype::Bbitmap);
    if (o.otyp == otype::Bbitmap)
        WriteBitmapToWriter(m.bitmap, w);
    w.writeinteger(o.symbol);
    w.writeboolean(o.visible);
    w.writeboolean(o.colormapped);
    w.writedouble(o.width);
    writepoints(w, o.pointlistx);
    writepoints(w, o.pointlisty);
    w.writeboolean(o.otyp == otype::Matrix);
    if (o.otyp == otype::Matrix) {
        const int rows = m.matrix.length();
        const int cols = rows > 0 ? m.matrix.rowlength() : 0;
        w.writeinteger(rows - 1);
        w.writeinteger(cols - 1);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                w.writedouble(m.matrix[i][j]);
    }
}

grobject readobject(Tvaluereader &r) {
    grobject o;
    grobjectmore m;
    for (double *v : {&o.x1, &o.y1, &o.z1, &o.x2, &o.y2, &o.z2, &o.x1r, &m.x2r, &o.y1r, &m.y2r, &m.z1r, &m.z2r, &o.r,
                      &m.a1, &m.a2, &m.fillValue})
        *v = r.readdouble();
    o.Color = readcolor(r);
    o.fillColor = readcolor(r);
    const std::int32_t style = r.readinteger();
    if (style < 0 || style > static_cast<int>(TStrokeDash::Custom))
        invalid();
    o.style = static_cast<TStrokeDash>(style);
    o.text = r.readstring();
    o.tag = r.readinteger();
    const std::int32_t kind = r.readinteger();
    r.readinteger(); // the ordinal's bit 31, always 0
    if (kind < 0 || kind >= otypecount)
        invalid();
    o.otyp = static_cast<otype>(kind);
    // The Boolean decides here, not the kind just read: what the writer announced has to be
    // consumed, or the next value would be taken from the middle of an image.
    if (r.readboolean())
        ReadBitmapFromReader(m.bitmap, r);
    o.symbol = r.readinteger();
    o.visible = r.readboolean();
    o.colormapped = r.readboolean();
    o.width = r.readdouble();
    o.pointlistx = readpoints(r);
    o.pointlisty = readpoints(r);
    if (r.readboolean()) {
        const std::int64_t high = r.readinteger();
        const std::int64_t highcol = r.readinteger();
        if (high < -1 || highcol < -1)
            invalid();
        // A matrix without rows or without columns holds no value at all.
        const std::int64_t rows = high + 1;
        const std::int64_t cols = highcol + 1;
        if (rows > 0 && cols > 0) {
            // An item here is a whole row, at two bytes a value at least. Three rows of four
            // columns need 3 <= remaining / 8, so 24 bytes pass and 23 do not, before setlength()
            // allocates. The product fits 64 bits, as both counts are at most 2^31.
            r.checkroom(rows, cols * minvalue);
            m.matrix.setlength(static_cast<int>(rows), static_cast<int>(cols));
            for (int i = 0; i < rows; ++i)
                for (int j = 0; j < cols; ++j)
                    m.matrix[i][j] = r.readdouble();
        }
    }
    // Only an object that uses a rare field takes them along; a -0.0 counts
    // as used, so that writing the object again gives the same bytes.
    const auto used = [](double v) { return v != 0 || std::signbit(v); };
    if (used(m.x2r) || used(m.y2r) || used(m.z1r) || used(m.z2r) || used(m.a1) || used(m.a2) ||
        used(m.fillValue) || !m.bitmap.isNull() || m.matrix.length() > 0)
        o.setmore() = std::move(m);
    return o;
}

void writegraphic(Tvaluewriter &w, const grcontext &g) {
    w.writestring(g.name);
    WriteBitmapToWriter(g.thumbnail, w);
    w.writeinteger(static_cast<std::int64_t>(g.grobjects.size()));
    for (const grobject &o : g.grobjects)
        writeobject(w, o);
    // The fields stand grouped by type, and readgraphic() lists them in the same groups and order.
    // A new field put in here would make existing files unreadable; it belongs in the section of
    // the later fields.
    for (double v : {g.height, g.width, g.xscalestart, g.yscalestart, g.ellipselevel, g.symbolsize, g.xscaleend,
                     g.yscaleend, g.doublescalefact, g.colorscalemin, g.colorscalemax, g.scalex, g.scaley,
                     g.xlabeloffset})
        w.writedouble(v);
    for (int v : {g.M, g.vertfontrotation, g.mintick, g.mintick2, g.penwidth, g.colorscheme})
        w.writeinteger(v);
    w.writesingle(g.fontsize);
    for (bool v : {g.xlabels, g.grid, g.axes, g.centerAx, g.colors, g.polargrid, g.colorscale, g.ternary, g.legend,
                   g.absolutey, g.negativey, g.pointsymbols, g.filledpoly, g.frame, g.blue, g.nohorizaxis,
                   g.doublescale, g.flipaxes, g.svg})
        w.writeboolean(v);
    for (const std::string *s : {&g.xlabeltext, &g.ylabeltext, &g.title, &g.ternarylabel1, &g.ternarylabel2,
                                 &g.ternarylabel3, &g.font})
        w.writestring(*s);
}

grcontextP readgraphic(Tvaluereader &r) {
    auto g = std::make_unique<grcontext>();
    g->name = r.readstring();
    ReadBitmapFromReader(g->thumbnail, r);
    const std::int32_t count = r.readinteger();
    if (count < 0)
        invalid();
    // By the sum in minobject an object takes at least 62 bytes, so a count of 1,000,000 needs 62
    // million bytes left. Without this a short damaged file could ask for a huge reserve.
    r.checkroom(count, minobject);
    g->grobjects.reserve(static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k)
        g->grobjects.push_back(readobject(r));
    for (double *v : {&g->height, &g->width, &g->xscalestart, &g->yscalestart, &g->ellipselevel, &g->symbolsize,
                      &g->xscaleend, &g->yscaleend, &g->doublescalefact, &g->colorscalemin, &g->colorscalemax,
                      &g->scalex, &g->scaley, &g->xlabeloffset})
        *v = r.readdouble();
    for (int *v : {&g->M, &g->vertfontrotation, &g->mintick, &g->mintick2, &g->penwidth, &g->colorscheme})
        *v = r.readinteger();
    g->fontsize = r.readsingle();
    for (bool *v : {&g->xlabels, &g->grid, &g->axes, &g->centerAx, &g->colors, &g->polargrid, &g->colorscale,
                    &g->ternary, &g->legend, &g->absolutey, &g->negativey, &g->pointsymbols, &g->filledpoly,
                    &g->frame, &g->blue, &g->nohorizaxis, &g->doublescale, &g->flipaxes, &g->svg})
        *v = r.readboolean();
    for (std::string *s : {&g->xlabeltext, &g->ylabeltext, &g->title, &g->ternarylabel1, &g->ternarylabel2,
                           &g->ternarylabel3, &g->font})
        *s = r.readstring();
    // The file carries the export flag, but a loaded graphic must never
    // render into a file: no export is running for it.
    g->svg = false;
    return g;
}

// ---- the section of the later fields ----
//
// The graphic records hold the fields a graph had when their layout was
// fixed. The fields it gained since follow the last graphic in a section of
// their own, where a reader of the records alone stops: its files load here
// with those fields at their defaults, and files with the section still load
// there. The section is written only when some graphic has one of its fields
// off the default, so a basket of plain graphs is the file it always was.

constexpr std::string_view fieldsmark = "Zorv basket fields 1";
constexpr std::string_view fieldsmark2 = "Zorv basket fields 2";
// One object's entry: its index, pin and three Booleans.
constexpr std::int64_t minflagentry = 2 * minvalue + 3 * minboolean;

// Decides whether an object gets an entry in the section, so it has to test the same fields as
// Tobjectflags stores: one left out here would be lost for objects with no other flag set.
bool hasobjectflags(const grobject &o) {
    return o.more().pin != 0 || o.transparent || o.nostroke || o.force_nofill;
}

// The section's fields of one graphic, read whole before any is applied.
struct Tlaterfields {
    struct Tobjectflags {
        std::int32_t object, pin;
        bool transparent, nostroke, force_nofill;
    };
    int N = 0, discretecolorscheme = 0;
    bool ylabels = false, linearizey = false, logx = false, logy = false, fixedlabels = false;
    // A drawing of shapes: one scale on both axes (written from the
    // section's second form on).
    bool equalscales = false;
    TAlphaColor framecol = 0;
    // A list that is absent and one that is present but empty are different values, kept apart
    // here by the optional and in the file by the lengths -1 and 0.
    std::optional<std::vector<std::string>> xlabelstringlist, ylabelstringlist, legendstringlist;
    DynArray<TAlphaColor> legendcolors;
    std::vector<Tobjectflags> objects;

    static Tlaterfields of(const grcontext &g) {
        Tlaterfields f;
        f.N = g.N;
        f.discretecolorscheme = g.discretecolorscheme;
        f.ylabels = g.ylabels;
        f.linearizey = g.linearizey;
        f.logx = g.logx;
        f.logy = g.logy;
        f.fixedlabels = g.fixedlabels;
        f.equalscales = g.equalscales;
        f.framecol = g.framecol;
        f.xlabelstringlist = g.xlabelstringlist;
        f.ylabelstringlist = g.ylabelstringlist;
        f.legendstringlist = g.legendstringlist;
        f.legendcolors = g.legendcolors;
        // Walking upwards gives the entries in rising order, which readlaterfields() demands. Of
        // five objects with flags on the first and fourth, entries 0 and 3 result.
        for (std::size_t k = 0; k < g.grobjects.size(); ++k) {
            const grobject &o = g.grobjects[k];
            if (hasobjectflags(o))
                f.objects.push_back({static_cast<std::int32_t>(k), o.more().pin, o.transparent, o.nostroke,
                                     o.force_nofill});
        }
        return f;
    }

    // As a new context has them, which is also what a graphic read from a
    // file without the section keeps.
    bool isdefault() const {
        // Taken once from a fresh context, so the defaults follow grcontext and are not written
        // out a second time here. A present but empty label list is off the default. A field added
        // to the struct has to be compared here, or a graphic that has it alone would lose it in
        // the file.
        static const Tlaterfields d = of(grcontext{});
        return N == d.N && discretecolorscheme == d.discretecolorscheme && ylabels == d.ylabels &&
               linearizey == d.linearizey && logx == d.logx && logy == d.logy && fixedlabels == d.fixedlabels &&
               equalscales == d.equalscales && framecol == d.framecol && !xlabelstringlist && !ylabelstringlist && !legendstringlist &&
               legendcolors.length() == 0 && objects.empty();
    }

    void applyto(grcontext &g) const {
        g.N = N;
        g.discretecolorscheme = discretecolorscheme;
        g.ylabels = ylabels;
        g.linearizey = linearizey;
        g.logx = logx;
        g.logy = logy;
        g.fixedlabels = fixedlabels;
        g.equalscales = equalscales;
        g.framecol = framecol;
        g.xlabelstringlist = xlabelstringlist;
        g.ylabelstringlist = ylabelstringlist;
        g.legendstringlist = legendstringlist;
        g.legendcolors = legendcolors;
        // The settings above are overwritten, defaults included, while an object without an entry
        // keeps its flags. The indices must be valid for g: reading checks them, and basketcopy()
        // relies on the copy having its objects in the source's order.
        for (const Tobjectflags &e : objects) {
            grobject &o = g.grobjects[static_cast<std::size_t>(e.object)];
            if (e.pin != 0)
                o.setmore().pin = e.pin;
            o.transparent = e.transparent;
            o.nostroke = e.nostroke;
            o.force_nofill = e.force_nofill;
        }
    }
};

// A label list: its length, -1 for a list the graph does not have, then the
// texts.
void writelabels(Tvaluewriter &w, const std::optional<std::vector<std::string>> &labels) {
    if (!labels) {
        w.writeinteger(-1);
        return;
    }
    w.writeinteger(static_cast<std::int64_t>(labels->size()));
    for (const std::string &t : *labels)
        w.writestring(t);
}

std::optional<std::vector<std::string>> readlabels(Tvaluereader &r) {
    const std::int32_t n = r.readinteger();
    if (n < -1)
        invalid();
    if (n < 0)
        return std::nullopt;
    r.checkroom(n, minvalue);
    std::vector<std::string> labels;
    labels.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        labels.push_back(r.readstring());
    return labels;
}

// second: the section's second form, which has equalscales.
void writelaterfields(Tvaluewriter &w, const Tlaterfields &f, bool second) {
    w.writeinteger(f.N);
    w.writeinteger(f.discretecolorscheme);
    for (bool v : {f.ylabels, f.linearizey, f.logx, f.logy, f.fixedlabels})
        w.writeboolean(v);
    // The added Boolean stands in the middle of the values, so a reader must know the form from
    // the mark before it reads the fields of a graphic.
    if (second)
        w.writeboolean(f.equalscales);
    writecolor(w, f.framecol);
    for (const auto *labels : {&f.xlabelstringlist, &f.ylabelstringlist, &f.legendstringlist})
        writelabels(w, *labels);
    w.writeinteger(f.legendcolors.length());
    for (TAlphaColor c : f.legendcolors)
        writecolor(w, c);
    w.writeinteger(static_cast<std::int64_t>(f.objects.size()));
    for (const Tlaterfields::Tobjectflags &e : f.objects) {
        w.writeinteger(e.object);
        w.writeinteger(e.pin);
        for (bool v : {e.transparent, e.nostroke, e.force_nofill})
            w.writeboolean(v);
    }
}

// One graphic's fields; its objects are named by their place among the
// graphic's `objects`, each at most once and in order.
Tlaterfields readlaterfields(Tvaluereader &r, std::size_t objects, bool second) {
    Tlaterfields f;
    f.N = r.readinteger();
    f.discretecolorscheme = r.readinteger();
    for (bool *v : {&f.ylabels, &f.linearizey, &f.logx, &f.logy, &f.fixedlabels})
        *v = r.readboolean();
    if (second)
        f.equalscales = r.readboolean();
    f.framecol = readcolor(r);
    for (auto *labels : {&f.xlabelstringlist, &f.ylabelstringlist, &f.legendstringlist})
        *labels = readlabels(r);
    const std::int32_t colours = r.readinteger();
    if (colours < 0)
        invalid();
    r.checkroom(colours, 2 * minvalue);
    f.legendcolors.setlength(colours);
    for (std::int32_t i = 0; i < colours; ++i)
        f.legendcolors[i] = readcolor(r);
    const std::int32_t entries = r.readinteger();
    if (entries < 0)
        invalid();
    r.checkroom(entries, minflagentry);
    f.objects.reserve(static_cast<std::size_t>(entries));
    for (std::int32_t i = 0; i < entries; ++i) {
        Tlaterfields::Tobjectflags e{};
        e.object = r.readinteger();
        // Starting at -1 lets index 0 come first and makes a negative index fail the same test as
        // a repeat or a step back, so the cast to size_t sees no negative. With three objects, 0
        // then 2 passes; 2 then 2, or an index of 3, is refused.
        const std::int32_t previous = f.objects.empty() ? -1 : f.objects.back().object;
        if (e.object <= previous || static_cast<std::size_t>(e.object) >= objects)
            invalid();
        e.pin = r.readinteger();
        e.transparent = r.readboolean();
        e.nostroke = r.readboolean();
        e.force_nofill = r.readboolean();
        f.objects.push_back(e);
    }
    return f;
}

void writelatersection(Tvaluewriter &w, const std::vector<grcontextP> &basket) {
    // The fields of the whole basket are collected before anything is written, as one graphic
    // decides for all: if one is off the default, the plain ones get their record too, because the
    // reader matches records to graphics by position. One with equal scales likewise puts all
    // records in the second form.
    std::vector<Tlaterfields> fields;
    fields.reserve(basket.size());
    bool needed = false, second = false;
    for (const grcontextP &g : basket) {
        fields.push_back(Tlaterfields::of(*g));
        needed = needed || !fields.back().isdefault();
        second = second || fields.back().equalscales;
    }
    if (!needed)
        return;
    // The first form where it says all, so that a basket without equal
    // scales reads where that form is all a reader knows.
    w.writestring(std::string(second ? fieldsmark2 : fieldsmark));
    w.writeinteger(static_cast<std::int64_t>(basket.size()));
    for (const Tlaterfields &f : fields)
        writelaterfields(w, f, second);
}

// Reads the section after the graphics, when there is one, and gives each
// graphic its fields as soon as they are read whole. Bytes after the
// graphics that do not begin with the section's mark are passed over, as
// they always were.
void readlatersection(Tvaluereader &r, std::vector<grcontextP> &graphics) {
    if (r.remaining() == 0)
        return;
    // The mark is read with a copy, so r does not move until the mark is known. An error while
    // reading it means bytes that are no section and is swallowed. Once r takes over the copy's
    // place, errors go through to readbasket(), and a graphic whose fields failed keeps the
    // defaults while those before it have theirs.
    Tvaluereader probe = r;
    bool second = false;
    try {
        const std::string mark = probe.readstring();
        second = mark == fieldsmark2;
        if (mark != fieldsmark && !second)
            return;
    } catch (const Tbasketerror &) {
        return;
    }
    r = probe;
    if (r.readinteger() != static_cast<std::int32_t>(graphics.size()))
        invalid();
    for (grcontextP &g : graphics)
        readlaterfields(r, g->grobjects.size(), second).applyto(*g);
}

} // namespace

grcontextP basketcopy(const grcontext &source) {
    grcontextP c = copygraph(source);
    c->height = source.height;
    c->width = source.width;
    c->scalex = source.scalex;
    c->scaley = source.scaley;
    c->doublescalefact = source.doublescalefact;
    c->colorscheme = source.colorscheme;
    c->colorscalemin = source.colorscalemin;
    c->colorscalemax = source.colorscalemax;
    c->ternarylabel1 = source.ternarylabel1;
    c->ternarylabel2 = source.ternarylabel2;
    c->ternarylabel3 = source.ternarylabel3;
    // The label lists, the legend's colours, the frame colour and the
    // objects' own flags too: a box plot or stacked chart keeps its group
    // names there, and the basket keeps every field of a graph.
    Tlaterfields::of(source).applyto(*c);
    return c;
}

std::string writebasket(const std::vector<grcontextP> &basket) {
    std::string out;
    // The section comes after the last graphic because a reader that knows just the records stops
    // there. An empty basket writes the count 0 in two bytes and no section.
    Tvaluewriter w(out);
    w.writeinteger(static_cast<std::int64_t>(basket.size()));
    for (const grcontextP &g : basket)
        writegraphic(w, *g);
    writelatersection(w, basket);
    return out;
}

Tbasketread readbasket(std::string_view bytes) {
    Tbasketread result;
    Tvaluereader r(bytes);
    try {
        const std::int32_t count = r.readinteger();
        if (count < 0)
            invalid();
        // By the sum in mingraphic a record takes at least 81 bytes, so a count of 10 with 500
        // bytes left fails at once. A graphic is added after it has been read whole: when the
        // third fails, the result holds the first two together with the error text.
        r.checkroom(count, mingraphic);
        for (std::int32_t i = 0; i < count; ++i)
            result.graphics.push_back(readgraphic(r));
        readlatersection(r, result.graphics);
    } catch (const Tbasketerror &e) {
        result.error = e.what();
    }
    return result;
}

namespace {

// The settings of a graph, all but the viewport, as one record: what Show
// copies and what Show merged compares. Only fields a basket graphic
// carries; the export flags and the plot-area size stay the view's.
struct Tshownsettings {
    double ellipselevel, symbolsize, doublescalefact, colorscalemin, colorscalemax, xlabeloffset;
    int M, vertfontrotation, mintick, mintick2, penwidth, colorscheme;
    float fontsize;
    bool xlabels, grid, axes, centerAx, colors, polargrid, colorscale, ternary, legend, absolutey, negativey,
        pointsymbols, filledpoly, frame, blue, nohorizaxis, doublescale, flipaxes;
    std::string xlabeltext, ylabeltext, title, ternarylabel1, ternarylabel2, ternarylabel3, font;
    Tlaterfields later;

    static Tshownsettings of(const grcontext &g) {
        // Filled by position, so the order has to be that of the declarations above. Many
        // neighbours share a type, and two of those exchanged would compile and swap their
        // settings unnoticed.
        return {g.ellipselevel, g.symbolsize, g.doublescalefact, g.colorscalemin, g.colorscalemax, g.xlabeloffset,
                g.M, g.vertfontrotation, g.mintick, g.mintick2, g.penwidth, g.colorscheme, g.fontsize,
                g.xlabels, g.grid, g.axes, g.centerAx, g.colors, g.polargrid, g.colorscale, g.ternary, g.legend,
                g.absolutey, g.negativey, g.pointsymbols, g.filledpoly, g.frame, g.blue, g.nohorizaxis,
                g.doublescale, g.flipaxes, g.xlabeltext, g.ylabeltext, g.title, g.ternarylabel1, g.ternarylabel2,
                g.ternarylabel3, g.font, settingsonly(Tlaterfields::of(g))};
    }

    // The later fields without the objects' flags, which travel with the
    // objects.
    static Tlaterfields settingsonly(Tlaterfields f) {
        // The entries hold indices into the graphic's own objects. In a view that already has ten
        // objects the graphic's object 0 lies at place 10, so applying entry 0 would change an
        // object that was there before.
        f.objects.clear();
        return f;
    }

    void applyto(grcontext &g) const {
        g.ellipselevel = ellipselevel;
        g.symbolsize = symbolsize;
        g.doublescalefact = doublescalefact;
        g.colorscalemin = colorscalemin;
        g.colorscalemax = colorscalemax;
        g.xlabeloffset = xlabeloffset;
        g.M = M;
        g.vertfontrotation = vertfontrotation;
        g.mintick = mintick;
        g.mintick2 = mintick2;
        g.penwidth = penwidth;
        g.colorscheme = colorscheme;
        g.fontsize = fontsize;
        g.xlabels = xlabels;
        g.grid = grid;
        g.axes = axes;
        g.centerAx = centerAx;
        g.colors = colors;
        g.polargrid = polargrid;
        g.colorscale = colorscale;
        g.ternary = ternary;
        g.legend = legend;
        g.absolutey = absolutey;
        g.negativey = negativey;
        g.pointsymbols = pointsymbols;
        g.filledpoly = filledpoly;
        g.frame = frame;
        g.blue = blue;
        g.nohorizaxis = nohorizaxis;
        g.doublescale = doublescale;
        g.flipaxes = flipaxes;
        g.xlabeltext = xlabeltext;
        g.ylabeltext = ylabeltext;
        g.title = title;
        g.ternarylabel1 = ternarylabel1;
        g.ternarylabel2 = ternarylabel2;
        g.ternarylabel3 = ternarylabel3;
        g.font = font;
        later.applyto(g);
    }

    // Keeps the settings other shares; the rest go to their defaults d.
    void keepshared(const Tshownsettings &o, const Tshownsettings &d) {
        // Keeps a value while the two agree and puts in the default otherwise. Over a row of
        // graphics, a setting that has gone to the default stays there, whether the next one
        // agrees with it or not, so the outcome does not hang on their order: the titles A, A, B
        // end at the default title, as do B, A, A.
        auto keep = [](auto &mine, const auto &theirs, const auto &def) {
            if (!(mine == theirs))
                mine = def;
        };
        keep(ellipselevel, o.ellipselevel, d.ellipselevel);
        keep(symbolsize, o.symbolsize, d.symbolsize);
        keep(doublescalefact, o.doublescalefact, d.doublescalefact);
        keep(colorscalemin, o.colorscalemin, d.colorscalemin);
        keep(colorscalemax, o.colorscalemax, d.colorscalemax);
        keep(vertfontrotation, o.vertfontrotation, d.vertfontrotation);
        keep(mintick, o.mintick, d.mintick);
        keep(mintick2, o.mintick2, d.mintick2);
        keep(penwidth, o.penwidth, d.penwidth);
        keep(colorscheme, o.colorscheme, d.colorscheme);
        keep(fontsize, o.fontsize, d.fontsize);
        keep(grid, o.grid, d.grid);
        keep(axes, o.axes, d.axes);
        keep(centerAx, o.centerAx, d.centerAx);
        keep(colors, o.colors, d.colors);
        keep(polargrid, o.polargrid, d.polargrid);
        keep(colorscale, o.colorscale, d.colorscale);
        keep(ternary, o.ternary, d.ternary);
        keep(absolutey, o.absolutey, d.absolutey);
        keep(negativey, o.negativey, d.negativey);
        keep(pointsymbols, o.pointsymbols, d.pointsymbols);
        keep(filledpoly, o.filledpoly, d.filledpoly);
        keep(frame, o.frame, d.frame);
        keep(blue, o.blue, d.blue);
        keep(nohorizaxis, o.nohorizaxis, d.nohorizaxis);
        keep(doublescale, o.doublescale, d.doublescale);
        keep(flipaxes, o.flipaxes, d.flipaxes);
        keep(later.equalscales, o.later.equalscales, d.later.equalscales);
        keep(xlabeltext, o.xlabeltext, d.xlabeltext);
        keep(ylabeltext, o.ylabeltext, d.ylabeltext);
        keep(title, o.title, d.title);
        keep(font, o.font, d.font);
        keep(later.discretecolorscheme, o.later.discretecolorscheme, d.later.discretecolorscheme);
        keep(later.linearizey, o.later.linearizey, d.later.linearizey);
        keep(later.logx, o.later.logx, d.later.logx);
        keep(later.logy, o.later.logy, d.later.logy);
        keep(later.fixedlabels, o.later.fixedlabels, d.later.fixedlabels);
        keep(later.framecol, o.later.framecol, d.later.framecol);
        // The labels of an axis go together: the switch, their count, their
        // offset and their texts; so do the ternary corners and the legend.
        if (!(xlabels == o.xlabels && M == o.M && xlabeloffset == o.xlabeloffset &&
              later.xlabelstringlist == o.later.xlabelstringlist)) {
            // Taken singly, the switch could survive because both graphs have it on while their
            // differing texts are dropped, leaving labels switched on without their list. One
            // difference therefore resets all four.
            xlabels = d.xlabels;
            M = d.M;
            xlabeloffset = d.xlabeloffset;
            later.xlabelstringlist = d.later.xlabelstringlist;
        }
        if (!(later.ylabels == o.later.ylabels && later.N == o.later.N &&
              later.ylabelstringlist == o.later.ylabelstringlist)) {
            later.ylabels = d.later.ylabels;
            later.N = d.later.N;
            later.ylabelstringlist = d.later.ylabelstringlist;
        }
        if (!(ternarylabel1 == o.ternarylabel1 && ternarylabel2 == o.ternarylabel2 &&
              ternarylabel3 == o.ternarylabel3)) {
            ternarylabel1 = d.ternarylabel1;
            ternarylabel2 = d.ternarylabel2;
            ternarylabel3 = d.ternarylabel3;
        }
        if (!(legend == o.legend && later.legendstringlist == o.later.legendstringlist &&
              samecolours(later.legendcolors, o.later.legendcolors))) {
            legend = d.legend;
            later.legendstringlist = d.later.legendstringlist;
            later.legendcolors = d.later.legendcolors;
        }
    }

    static bool samecolours(const DynArray<TAlphaColor> &a, const DynArray<TAlphaColor> &b) {
        if (a.length() != b.length())
            return false;
        for (int i = 0; i < a.length(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
};

// The graphic's objects after the view's, with the flags appendobjects
// leaves out, so that an outline drawn without fill stays so.
void appendshown(grcontext &view, const grcontext &graphic) {
    // Taken before the append, as the place where the graphic's objects will begin: with ten
    // objects in the view, its object 2 becomes the view's 12. References into the view are taken
    // after the append, which may move the vector's storage. This counts on appendobjects() adding
    // one object for each, in order.
    const std::size_t first = view.grobjects.size();
    appendobjects(view, graphic.grobjects);
    for (std::size_t k = 0; k < graphic.grobjects.size(); ++k) {
        const grobject &o = graphic.grobjects[k];
        grobject &c = view.grobjects[first + k];
        c.transparent = o.transparent;
        c.nostroke = o.nostroke;
        c.force_nofill = o.force_nofill;
    }
}

} // namespace

// Replaces the view's settings and viewport with the graphic's, while objects the view already had
// stay before the new ones. The viewport is copied here field by field because Tshownsettings
// leaves it out, as it does the plot-area size, which stays the view's.
void showbasketgraphic(grcontext &view, const grcontext &graphic) {
    appendshown(view, graphic);
    Tshownsettings::of(graphic).applyto(view);
    view.xscalestart = graphic.xscalestart;
    view.xscaleend = graphic.xscaleend;
    view.yscalestart = graphic.yscalestart;
    view.yscaleend = graphic.yscaleend;
}

void showbasketgraphics(grcontext &view, const std::vector<const grcontext *> &graphics) {
    if (graphics.empty())
        return;
    const Tshownsettings defaults = Tshownsettings::of(grcontext{});
    // Starts from the first graphic's own settings, so a list of one keeps them. Each turn appends
    // a graphic's objects and narrows the shared settings, which are applied once at the end.
    // Unlike showbasketgraphic(), this does not set the viewport, since the graphics may each have
    // a different one.
    Tshownsettings shared = Tshownsettings::of(*graphics.front());
    for (const grcontext *g : graphics) {
        appendshown(view, *g);
        shared.keepshared(Tshownsettings::of(*g), defaults);
    }
    shared.applyto(view);
}
