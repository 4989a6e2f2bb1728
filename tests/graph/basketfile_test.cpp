// The graphics basket's file: the tagged values byte for byte, a hand-written
// file of one graphic, the round trip of every object kind and every field
// the file carries, and damaged files (truncated, huge lengths, bad tags and
// values) that must give the right message without allocating what their
// lengths claim. The fuzz target's seeds are replayed here too.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graph/basketfile.h"
#include "graph/basketfixture.h"
#include "platform/sanitizer.h"

// Under AddressSanitizer every allocation can be watched: the malformed
// files must never make the reader allocate what their lengths claim.
#ifdef ZORV_ADDRESS_SANITIZER
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, std::size_t),
                                                          void (*free_hook)(const volatile void *));
#define ZORV_WATCH_ALLOCATIONS 1
#endif

namespace {

// "02 00 FF" -> the bytes 0x02 0x00 0xFF.
std::string bytes(const char *hex) {
    std::string out;
    for (const char *p = hex; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

std::string hex(std::string_view b) {
    std::string out;
    char buf[4];
    for (unsigned char c : b) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

std::string splice(std::string file, std::size_t offset, std::size_t oldlength, const char *newhex) {
    return file.replace(offset, oldlength, bytes(newhex));
}

std::size_t largestallocation = 0;
#ifdef ZORV_WATCH_ALLOCATIONS
void mallochook(const volatile void *, std::size_t size) {
    if (size > largestallocation)
        largestallocation = size;
}
void freehook(const volatile void *) {}
#endif

// Installs the allocation hooks, once for the whole program (a second
// installation would count every allocation twice).
bool watchallocations() {
#ifdef ZORV_WATCH_ALLOCATIONS
    static const int installed = __sanitizer_install_malloc_and_free_hooks(mallochook, freehook);
    return installed != 0;
#else
    return true;
#endif
}

// ---- tagged values ----

struct Tintegercase {
    std::int64_t value;
    const char *expected;
};

TEST(BasketValues, IntegersTakeTheShortestForm) {
    const Tintegercase cases[] = {
        {0, "02 00"},
        {-128, "02 80"},
        {127, "02 7F"},
        {128, "03 80 00"},
        {-129, "03 7F FF"},
        {32767, "03 FF 7F"},
        {-32768, "03 00 80"},
        {32768, "04 00 80 00 00"},
        {-32769, "04 FF 7F FF FF"},
        {2147483647, "04 FF FF FF 7F"},
        {2147483648LL, "13 00 00 00 80 00 00 00 00"},
    };
    for (const Tintegercase &c : cases) {
        std::string out;
        Tvaluewriter(out).writeinteger(c.value);
        EXPECT_EQ(hex(out), c.expected) << c.value;
        if (c.value <= 2147483647) {
            Tvaluereader r(out);
            EXPECT_EQ(r.readinteger(), c.value);
            EXPECT_EQ(r.remaining(), 0u);
        }
    }
}

struct Tstringcase {
    std::string text;
    int tag; // decimal, as the file format lists them
    const char *header;
};

TEST(BasketValues, StringsTakeTheFormTheirEncodingCalls) {
    const Tstringcase cases[] = {
        {"abc", 6, "06 03 61 62 63"},
        {"", 18, "12 00 00 00 00"},
        {std::string(300, 'a'), 12, "0C 2C 01 00 00"},
        // "µm": 3 UTF-8 bytes for 2 UTF-16 units
        {"\xC2\xB5m", 20, "14 03 00 00 00 C2 B5 6D"},
        // "€": 3 UTF-8 bytes for 1 unit, not shorter than twice its length
        {"\xE2\x82\xAC", 18, "12 01 00 00 00 AC 20"},
        // "é" alone: 2 bytes for 1 unit
        {"\xC3\xA9", 18, "12 01 00 00 00 E9 00"},
        // "ab€": 5 bytes for 3 units
        {"ab\xE2\x82\xAC", 20, "14 05 00 00 00 61 62 E2 82 AC"},
    };
    for (const Tstringcase &c : cases) {
        std::string out;
        Tvaluewriter(out).writestring(c.text);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(static_cast<unsigned char>(out[0]), c.tag) << c.text;
        EXPECT_EQ(hex(out).substr(0, std::strlen(c.header)), c.header) << c.text;
        Tvaluereader r(out);
        EXPECT_EQ(r.readstring(), c.text);
        EXPECT_EQ(r.remaining(), 0u) << c.text;
    }
}

TEST(BasketValues, TheReaderAlsoTakesIntegersForNumbersAndALongImageSize) {
    EXPECT_EQ(Tvaluereader(bytes("02 FB")).readdouble(), -5.0);
    EXPECT_EQ(Tvaluereader(bytes("03 E8 03")).readdouble(), 1000.0);
    EXPECT_EQ(Tvaluereader(bytes("04 A0 86 01 00")).readdouble(), 100000.0);
    EXPECT_EQ(Tvaluereader(bytes("13 00 00 00 00 01 00 00 00")).readdouble(), 4294967296.0);
    EXPECT_EQ(Tvaluereader(bytes("02 FE")).readsingle(), -2.0f);
    EXPECT_EQ(Tvaluereader(bytes("0F 00 00 30 41")).readsingle(), 11.0f);
    EXPECT_EQ(Tvaluereader(bytes("13 05 00 00 00 00 00 00 00")).readimagesize(), 5);
    // 8 false, 9 true
    EXPECT_FALSE(Tvaluereader(bytes("08")).readboolean());
    EXPECT_TRUE(Tvaluereader(bytes("09")).readboolean());
    // form 6 and 12 bytes beyond ASCII are Windows-1252, as in data files
    EXPECT_EQ(Tvaluereader(bytes("06 02 B5 80")).readstring(), "\xC2\xB5\xE2\x82\xAC");
}

TEST(BasketValues, AnyOtherTagIsAnInvalidPropertyValue) {
    struct Tcase {
        const char *file;
        std::function<void(Tvaluereader &)> read;
    };
    const Tcase cases[] = {
        {"15 00 00 00 00 00 00 00 00", [](Tvaluereader &r) { r.readinteger(); }},
        {"13 00 00 00 00 00 00 00 00", [](Tvaluereader &r) { r.readinteger(); }},
        {"0F 00 00 00 00", [](Tvaluereader &r) { r.readdouble(); }},
        {"15 00 00 00 00 00 00 00 00", [](Tvaluereader &r) { r.readsingle(); }},
        {"02 00", [](Tvaluereader &r) { r.readboolean(); }},
        {"02 00", [](Tvaluereader &r) { r.readstring(); }},
        {"07 00", [](Tvaluereader &r) { r.readstring(); }},
        {"06 00", [](Tvaluereader &r) { r.readimagesize(); }},
        {"02 FF", [](Tvaluereader &r) { r.readimagesize(); }},
        {"12 FF FF FF FF", [](Tvaluereader &r) { r.readstring(); }},
    };
    for (const Tcase &c : cases) {
        const std::string file = bytes(c.file);
        Tvaluereader r(file);
        try {
            c.read(r);
            ADD_FAILURE() << c.file << " was read";
        } catch (const Tbasketerror &e) {
            EXPECT_STREQ(e.what(), invalidpropertyvalue) << c.file;
        }
    }
}

// ---- whole files ----

// One graphic of one Polyline, unnamed, without thumbnail, with a new
// context's settings. Written by hand from the format: doubles are IEEE
// binary64 little-endian (1.0 = 00 00 00 00 00 00 F0 3F, 95.0 = ... C0 57 40,
// 1.5 = ... F8 3F), 11.0f = 00 00 30 41.
const char *const onepolyline =
    "02 01 "                                      // one graphic
    "12 00 00 00 00 "                             // name ""
    "02 00 "                                      // thumbnail: none
    "02 01 "                                      // one object
    "15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 " // x1 y1 z1
    "15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 " // x2 y2 z2
    "15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 " // x1r x2r y1r
    "15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 " // y2r z1r z2r
    "15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 " // r a1 a2
    "15 00 00 00 00 00 00 00 00 "                 // fillValue
    "03 FF 00 03 FF 00 "                          // Color $FF0000FF: rgb 255, alpha 255
    "02 00 02 00 "                                // fillColor 0
    "02 00 "                                      // style Solid
    "12 00 00 00 00 "                             // text ""
    "02 01 "                                      // tag (layer) 1
    "02 30 02 00 "                                // otyp Polyline (48), bit 31
    "08 "                                         // not a Bbitmap
    "02 00 "                                      // symbol
    "09 08 "                                      // visible, not colormapped
    "15 00 00 00 00 00 00 F0 3F "                 // width 1
    "02 02 15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 F0 3F 15 00 00 00 00 00 00 00 40 " // x 0 1 2
    "02 02 15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 F0 3F 15 00 00 00 00 00 00 00 00 " // y 0 1 0
    "08 "                                         // not a Matrix
    "15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 "   // height width
    "15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 "   // xscalestart yscalestart
    "15 00 00 00 00 00 C0 57 40 15 00 00 00 00 00 00 F8 3F "   // ellipselevel 95, symbolsize 1.5
    "15 00 00 00 00 00 00 F0 3F 15 00 00 00 00 00 00 F0 3F "   // xscaleend 1, yscaleend 1
    "15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 " // doublescalefact colorscalemin max
    "15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 15 00 00 00 00 00 00 00 00 " // scalex scaley xlabeloffset
    "02 00 02 5A 02 0B 02 0B 02 01 02 00 "        // M 0, rotation 90, ticks 11 11, penwidth 1, colorscheme 0
    "0F 00 00 30 41 "                             // fontsize 11
    "08 08 09 08 09 08 08 08 08 08 08 08 08 09 08 08 08 08 08 " // axes, colors, frame on
    "12 00 00 00 00 12 00 00 00 00 12 00 00 00 00 " // xlabeltext ylabeltext title
    "12 00 00 00 00 12 00 00 00 00 12 00 00 00 00 " // ternary labels
    "06 08 53 65 67 6F 65 20 55 49";              // font "Segoe UI"

// Offsets into onepolyline.
constexpr std::size_t atname = 2, atthumbnail = 7, atcount = 9, atcolor = 155, atalpha = 158, atstyle = 165,
                      atkind = 174, atbitmapflag = 178, atpointsx = 192, atmatrixflag = 250;

grcontextP polylinegraphic() {
    auto g = std::make_unique<grcontext>();
    grobject o;
    o.otyp = otype::Polyline;
    o.Color = 0xFF0000FFu;
    o.tag = 1;
    o.visible = true;
    o.width = 1;
    o.pointlistx = {0, 1, 2};
    o.pointlisty = {0, 1, 0};
    g->grobjects.push_back(o);
    return g;
}

std::vector<grcontextP> one(grcontextP g) {
    std::vector<grcontextP> v;
    v.push_back(std::move(g));
    return v;
}

TEST(BasketFile, AnEmptyBasketIsTheIntegerZero) {
    EXPECT_EQ(hex(writebasket({})), "02 00");
    const Tbasketread read = readbasket(bytes("02 00"));
    EXPECT_TRUE(read.graphics.empty());
    EXPECT_EQ(read.error, "");
}

TEST(BasketFile, AGraphicWritesExactlyTheHandWrittenBytes) {
    EXPECT_EQ(hex(writebasket(one(polylinegraphic()))), hex(bytes(onepolyline)));

    const Tbasketread read = readbasket(bytes(onepolyline));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.graphics.size(), 1u);
    const grobject &o = read.graphics[0]->grobjects.at(0);
    EXPECT_EQ(o.Color, 0xFF0000FFu);
    EXPECT_EQ(o.otyp, otype::Polyline);
    EXPECT_EQ(o.pointlistx, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(o.pointlisty, (std::vector<double>{0, 1, 0}));
}

TEST(BasketFile, NamesAndOtherKindsWriteAsTheFormatSays) {
    auto named = std::make_unique<grcontext>();
    named->name = "abc";
    EXPECT_EQ(hex(writebasket(one(std::move(named)))).substr(0, 20), "02 01 06 03 61 62 63");
    EXPECT_EQ(hex(writebasket(one(std::make_unique<grcontext>()))).substr(0, 20), "02 01 12 00 00 00 00");

    // A kind without points writes -1 for each point list and no Doubles.
    grcontextP g = polylinegraphic();
    g->grobjects[0].otyp = otype::Dot;
    g->grobjects[0].pointlistx.clear();
    g->grobjects[0].pointlisty.clear();
    const std::string file = writebasket(one(std::move(g)));
    EXPECT_EQ(hex(file.substr(atpointsx, 5)), "02 FF 02 FF 08");
}

QImage argb(const QImage &i) { return i.convertToFormat(QImage::Format_ARGB32); }

TEST(BasketFile, EveryKindAndEveryCarriedFieldComesBack) {
    const grcontextP source = everybasketfield();
    std::vector<grcontextP> basket;
    basket.push_back(everybasketfield());
    basket[0]->svg = true;
    const Tbasketread read = readbasket(writebasket(basket));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.graphics.size(), 1u);
    const grcontext &g = *read.graphics[0];
    const grcontext &s = *source;

    EXPECT_EQ(g.name, s.name);
    EXPECT_EQ(argb(g.thumbnail), argb(s.thumbnail));
    ASSERT_EQ(g.grobjects.size(), s.grobjects.size());
    for (std::size_t k = 0; k < s.grobjects.size(); ++k) {
        const grobject &a = g.grobjects[k], &b = s.grobjects[k];
        SCOPED_TRACE("kind " + std::to_string(k));
        EXPECT_EQ(a.otyp, b.otyp);
        for (auto f : {&grobject::x1, &grobject::y1, &grobject::z1, &grobject::x2, &grobject::y2, &grobject::z2,
                       &grobject::x1r, &grobject::y1r, &grobject::r, &grobject::width})
            EXPECT_EQ(a.*f, b.*f);
        for (auto f : {&grobjectmore::x2r, &grobjectmore::y2r, &grobjectmore::z1r, &grobjectmore::z2r,
                       &grobjectmore::a1, &grobjectmore::a2, &grobjectmore::fillValue})
            EXPECT_EQ(a.more().*f, b.more().*f);
        EXPECT_EQ(a.Color, b.Color);
        EXPECT_EQ(a.fillColor, b.fillColor);
        EXPECT_EQ(a.style, b.style);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.tag, b.tag);
        EXPECT_EQ(a.symbol, b.symbol);
        EXPECT_EQ(a.visible, b.visible);
        EXPECT_EQ(a.colormapped, b.colormapped);
        EXPECT_EQ(a.pointlistx, b.pointlistx);
        EXPECT_EQ(a.pointlisty, b.pointlisty);
        EXPECT_TRUE(a.more().matrix == b.more().matrix);
        EXPECT_EQ(a.more().bitmap.isNull(), b.more().bitmap.isNull());
        if (!b.more().bitmap.isNull()) {
            EXPECT_EQ(argb(a.more().bitmap), argb(b.more().bitmap));
        }
        EXPECT_EQ(a.more().pin, b.more().pin);
        EXPECT_EQ(a.transparent, b.transparent);
        EXPECT_EQ(a.nostroke, b.nostroke);
        EXPECT_EQ(a.force_nofill, b.force_nofill);
    }
    const grobject &m = g.grobjects[static_cast<std::size_t>(otype::Matrix)];
    ASSERT_EQ(m.more().matrix.length(), 3);
    EXPECT_EQ(m.more().matrix[0][0], 0.5) << "row and column 0 travel too";

    for (auto f : {&grcontext::height, &grcontext::width, &grcontext::xscalestart, &grcontext::yscalestart,
                   &grcontext::ellipselevel, &grcontext::symbolsize, &grcontext::xscaleend, &grcontext::yscaleend,
                   &grcontext::doublescalefact, &grcontext::colorscalemin, &grcontext::colorscalemax,
                   &grcontext::scalex, &grcontext::scaley, &grcontext::xlabeloffset})
        EXPECT_EQ(g.*f, s.*f);
    for (auto f : {&grcontext::M, &grcontext::vertfontrotation, &grcontext::mintick, &grcontext::mintick2,
                   &grcontext::penwidth, &grcontext::colorscheme})
        EXPECT_EQ(g.*f, s.*f);
    EXPECT_EQ(g.fontsize, s.fontsize);
    for (auto f : {&grcontext::xlabels, &grcontext::grid, &grcontext::axes, &grcontext::centerAx,
                   &grcontext::colors, &grcontext::polargrid, &grcontext::colorscale, &grcontext::ternary,
                   &grcontext::legend, &grcontext::absolutey, &grcontext::negativey, &grcontext::pointsymbols,
                   &grcontext::filledpoly, &grcontext::frame, &grcontext::blue, &grcontext::nohorizaxis,
                   &grcontext::doublescale, &grcontext::flipaxes})
        EXPECT_EQ(g.*f, s.*f);
    for (auto f : {&grcontext::xlabeltext, &grcontext::ylabeltext, &grcontext::title, &grcontext::ternarylabel1,
                   &grcontext::ternarylabel2, &grcontext::ternarylabel3, &grcontext::font})
        EXPECT_EQ(g.*f, s.*f);

    // The file carries svg, but a loaded graphic never renders into a file.
    EXPECT_FALSE(g.svg);
    EXPECT_FALSE(g.pdf);
    // The fields of the later section.
    EXPECT_EQ(g.N, s.N);
    EXPECT_EQ(g.discretecolorscheme, s.discretecolorscheme);
    for (auto f : {&grcontext::ylabels, &grcontext::linearizey, &grcontext::logx, &grcontext::logy,
                   &grcontext::fixedlabels})
        EXPECT_EQ(g.*f, s.*f);
    EXPECT_EQ(g.framecol, s.framecol);
    EXPECT_EQ(g.xlabelstringlist, s.xlabelstringlist);
    EXPECT_EQ(g.ylabelstringlist, s.ylabelstringlist);
    EXPECT_EQ(g.legendstringlist, s.legendstringlist);
    EXPECT_TRUE(g.legendcolors == s.legendcolors);
    // What belongs to the window, not to the graph, starts empty.
    EXPECT_EQ(g.bitmap, nullptr);
    EXPECT_EQ(g.paintbox, nullptr);
    EXPECT_EQ(g.prefForm, nullptr);
    EXPECT_FALSE(g.plotcallback);
}

// The basket's own copy of a graph holds everything its file holds: the
// copy writes the graph's bytes.
TEST(BasketFile, TheBasketsCopyWritesTheBytesOfItsSource) {
    std::vector<grcontextP> source, copy;
    source.push_back(everybasketfield());
    copy.push_back(basketcopy(*source[0]));
    EXPECT_EQ(firstdifference(writebasket(copy), writebasket(source)), std::string::npos);
    EXPECT_EQ(copy[0]->colorscalemax, source[0]->colorscalemax);
    EXPECT_EQ(copy[0]->scaley, source[0]->scaley);
}

// A change spliced into a good file, and the message it must give.
struct Tdamage {
    const char *what;
    std::size_t offset, oldlength;
    const char *replacement;
    const char *message;
};

// ---- the section of the later fields ----

// The fields a graph gained after the layout above was fixed follow the
// graphics in a section of their own, written by hand here from the format:
// a graphic with log x and one transparent object.
const char *const polylinefields =
    "06 14 5A 6F 72 76 20 62 61 73 6B 65 74 20 66 69 65 6C 64 73 20 31 " // "Zorv basket fields 1"
    "02 01 "                                      // one graphic
    "02 00 02 00 "                                // N, discretecolorscheme
    "08 08 09 08 08 "                             // ylabels, linearizey, logx on, logy, fixedlabels
    "04 E6 D8 AD 00 03 FF 00 "                    // framecol $FFADD8E6: rgb, alpha
    "02 FF 02 FF 02 FF "                          // no x labels, y labels or legend texts
    "02 00 "                                      // no legend colours
    "02 01 02 00 02 00 09 08 08";                 // one object's flags: object 0, pin 0, transparent

// Offsets into polylinefields.
constexpr std::size_t atsectioncount = 22, atflags = 28, atalphafield = 38, atlabels = 41, atlegendcolors = 47,
                      atentries = 49, atentryobject = 51;

grcontextP logpolylinegraphic() {
    grcontextP g = polylinegraphic();
    g->logx = true;
    g->grobjects[0].transparent = true;
    return g;
}

TEST(BasketFields, TheSectionWritesExactlyTheHandWrittenBytes) {
    const std::string expected = bytes(onepolyline) + bytes(polylinefields);
    EXPECT_EQ(hex(writebasket(one(logpolylinegraphic()))), hex(expected));
    const Tbasketread read = readbasket(expected);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.graphics.size(), 1u);
    EXPECT_TRUE(read.graphics[0]->logx);
    EXPECT_TRUE(read.graphics[0]->grobjects.at(0).transparent);
    EXPECT_FALSE(read.graphics[0]->logy);
}

// A drawing of shapes keeps its equal scales in the basket's copy, in the
// graphic shown alone or with others that share them, and through the file
// (the section's second form); a basket without them writes the first form.
TEST(BasketFields, EqualScalesStayInTheCopyTheViewAndTheFile) {
    grcontextP shape = polylinegraphic();
    shape->equalscales = true;
    grcontextP copy = basketcopy(*shape);
    EXPECT_TRUE(copy->equalscales);

    grcontext alone;
    showbasketgraphic(alone, *copy);
    EXPECT_TRUE(alone.equalscales);
    grcontextP other = basketcopy(*shape);
    grcontext both;
    showbasketgraphics(both, {copy.get(), other.get()});
    EXPECT_TRUE(both.equalscales) << "shared by both";
    grcontextP plain = polylinegraphic();
    grcontext mixed;
    showbasketgraphics(mixed, {copy.get(), plain.get()});
    EXPECT_FALSE(mixed.equalscales) << "not shared";

    const std::string file = writebasket(one(std::move(copy)));
    EXPECT_NE(file.find("Zorv basket fields 2"), std::string::npos);
    const Tbasketread read = readbasket(file);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.graphics.size(), 1u);
    EXPECT_TRUE(read.graphics[0]->equalscales);
    EXPECT_EQ(writebasket(read.graphics), file) << "written again as read";
    EXPECT_EQ(writebasket(one(logpolylinegraphic())).find("Zorv basket fields 2"), std::string::npos);
}

// A file written before the section existed (or a basket whose graphs have
// none of its fields off their defaults, which writes none) loads with those
// fields at the defaults a loaded graphic always had; bytes after the
// graphics that are not the section are passed over, as they always were.
TEST(BasketFields, AFileWithoutTheSectionLoadsWithTheDefaults) {
    const std::string full = writebasket(one(everybasketfield()));
    const std::size_t section = full.find("Zorv basket fields 1");
    ASSERT_NE(section, std::string::npos);
    for (const std::string &file : {bytes(onepolyline), full.substr(0, section - 2),
                                    bytes(onepolyline) + bytes("02 00 06 01 41")}) {
        const Tbasketread read = readbasket(file);
        ASSERT_EQ(read.error, "");
        ASSERT_EQ(read.graphics.size(), 1u);
        const grcontext &g = *read.graphics[0];
        EXPECT_EQ(g.N, 0);
        EXPECT_EQ(g.discretecolorscheme, 0);
        EXPECT_FALSE(g.ylabels || g.linearizey || g.logx || g.logy || g.fixedlabels);
        EXPECT_EQ(g.framecol, claLightblue);
        EXPECT_FALSE(g.xlabelstringlist || g.ylabelstringlist || g.legendstringlist);
        EXPECT_EQ(g.legendcolors.length(), 0);
        for (const grobject &o : g.grobjects) {
            EXPECT_EQ(o.more().pin, 0);
            EXPECT_FALSE(o.transparent || o.nostroke || o.force_nofill);
        }
    }
    EXPECT_EQ(readbasket(full.substr(0, section - 2)).graphics[0]->title, "Title \xC2\xB5m");
    EXPECT_EQ(hex(writebasket(one(polylinegraphic()))), hex(bytes(onepolyline))) << "no section when none is needed";
}

TEST(BasketFields, ADamagedSectionKeepsTheGraphicsWithTheirDefaults) {
    const Tdamage cases[] = {
        {"graphic count unlike the file's", atsectioncount, 2, "02 02", invalidpropertyvalue},
        {"a Boolean given as an Integer", atflags, 1, "02 00", invalidpropertyvalue},
        {"frame alpha 256", atalphafield, 3, "03 00 01", invalidpropertyvalue},
        {"label count below -1", atlabels, 2, "02 FE", invalidpropertyvalue},
        {"label count 2^31-1", atlabels, 2, "04 FF FF FF 7F", streamreaderror},
        {"legend colour count negative", atlegendcolors, 2, "02 FF", invalidpropertyvalue},
        {"legend colour count 2^31-1", atlegendcolors, 2, "04 FF FF FF 7F", streamreaderror},
        {"flag entries 2^31-1", atentries, 2, "04 FF FF FF 7F", streamreaderror},
        {"flag entries negative", atentries, 2, "02 FF", invalidpropertyvalue},
        {"object beyond the graphic's", atentryobject, 2, "02 01", invalidpropertyvalue},
        {"object negative", atentryobject, 2, "02 FF", invalidpropertyvalue},
    };
    ASSERT_TRUE(watchallocations());
    const std::string good = bytes(onepolyline) + bytes(polylinefields);
    const std::size_t start = bytes(onepolyline).size();
    for (const Tdamage &c : cases) {
        const std::string file = splice(good, start + c.offset, c.oldlength, c.replacement);
        largestallocation = 0;
        const Tbasketread read = readbasket(file);
        EXPECT_EQ(read.error, c.message) << c.what;
        ASSERT_EQ(read.graphics.size(), 1u) << c.what;
        EXPECT_FALSE(read.graphics[0]->logx) << c.what;
        EXPECT_FALSE(read.graphics[0]->grobjects.at(0).transparent) << c.what;
        EXPECT_LT(largestallocation, 1u << 20) << c.what;
    }
    // The same object twice: its entries must come in the order of the objects.
    grcontextP two = logpolylinegraphic();
    two->grobjects.push_back(two->grobjects[0]);
    std::string file = writebasket(one(std::move(two)));
    const std::size_t entries = file.rfind(bytes("02 02 02 00"));
    ASSERT_NE(entries, std::string::npos);
    file = splice(file, entries + 9, 2, "02 00");
    EXPECT_EQ(readbasket(file).error, invalidpropertyvalue);
}

// ---- damaged files ----

// Where a file's graphic records end: at the section of the later fields,
// or at the end of a file without one.
std::size_t graphicsend(const std::string &file) {
    const std::size_t marker = file.find("Zorv basket fields 1");
    return marker == std::string::npos ? file.size() : marker - 2;
}

// A file cut among the graphics is a stream read error keeping the graphics
// before the cut. Cut right after them (or inside the section's mark) it is
// a file written before the section, read whole; cut inside the section it
// is a stream read error keeping every graphic.
TEST(BasketFile, EveryTruncationIsAStreamReadErrorKeepingTheCompleteGraphics) {
    std::vector<grcontextP> basket;
    basket.push_back(polylinegraphic());
    basket.push_back(everybasketfield());
    basket.push_back(polylinegraphic());
    const std::string file = writebasket(basket);
    // Where each graphic's record ends in the file: after the count (2 bytes)
    // and the records before it, each as long as in a file of its own.
    std::vector<std::size_t> ends;
    std::size_t end = 2;
    for (grcontextP &g : basket) {
        std::vector<grcontextP> alone;
        alone.push_back(std::move(g));
        end += graphicsend(writebasket(alone)) - 2;
        ends.push_back(end);
    }
    const std::size_t section = ends.back(), markend = section + 22;
    ASSERT_EQ(graphicsend(file), section);
    ASSERT_GT(file.size(), markend);
    for (std::size_t k = 0; k < file.size(); ++k) {
        const Tbasketread read = readbasket(std::string_view(file).substr(0, k));
        ASSERT_EQ(read.error, k >= section && k < markend ? "" : streamreaderror) << "cut at " << k;
        std::size_t complete = 0;
        while (complete < ends.size() && ends[complete] <= k)
            ++complete;
        ASSERT_EQ(read.graphics.size(), complete) << "cut at " << k;
    }
}

TEST(BasketFile, DamagedValuesGiveTheirMessageWithoutAllocatingWhatTheyClaim) {
    const Tdamage cases[] = {
        {"graphic count 2^31-1", 0, 2, "04 FF FF FF 7F", streamreaderror},
        {"graphic count negative", 0, 2, "02 FF", invalidpropertyvalue},
        {"name length 2^31-1 (form 12)", atname, 5, "0C FF FF FF 7F", streamreaderror},
        {"name length 2^31-1 (form 20)", atname, 5, "14 FF FF FF 7F", streamreaderror},
        {"name length 2^31-1 (form 18)", atname, 5, "12 FF FF FF 7F", streamreaderror},
        {"name length negative (form 20)", atname, 5, "14 FF FF FF FF", invalidpropertyvalue},
        {"name with an unknown tag", atname, 5, "07 00 00 00 00", invalidpropertyvalue},
        {"image size 2^31-1", atthumbnail, 2, "04 FF FF FF 7F", streamreaderror},
        {"image size 2^62 (form 19)", atthumbnail, 2, "13 00 00 00 00 00 00 00 40", streamreaderror},
        {"image size negative", atthumbnail, 2, "02 FF", invalidpropertyvalue},
        {"image that does not decode", atthumbnail, 2, "02 04 61 62 63 64", invalidpropertyvalue},
        {"object count 2^31-1", atcount, 2, "04 FF FF FF 7F", streamreaderror},
        {"object count negative", atcount, 2, "02 FF", invalidpropertyvalue},
        {"rgb beyond 24 bits", atcolor, 3, "04 00 00 00 01", invalidpropertyvalue},
        {"alpha 256", atalpha, 3, "03 00 01", invalidpropertyvalue},
        {"dash style beyond the last", atstyle, 2, "02 06", invalidpropertyvalue},
        {"otyp 200", atkind, 2, "03 C8 00", invalidpropertyvalue},
        {"otyp 55", atkind, 2, "02 37", invalidpropertyvalue},
        {"otyp negative", atkind, 2, "02 FF", invalidpropertyvalue},
        {"a Boolean given as an Integer", atbitmapflag, 1, "02 00", invalidpropertyvalue},
        {"point list 2^31-1", atpointsx, 2, "04 FF FF FF 7F", streamreaderror},
        {"point list below -1", atpointsx, 2, "02 FE", invalidpropertyvalue},
        {"matrix rows 2^31-1", atmatrixflag, 1, "09 04 FF FF FF 7F 02 00", streamreaderror},
        {"matrix columns 2^31-1", atmatrixflag, 1, "09 02 00 04 FF FF FF 7F", streamreaderror},
        {"matrix 65536 x 65536", atmatrixflag, 1, "09 04 FF FF 00 00 04 FF FF 00 00", streamreaderror},
        {"matrix rows negative", atmatrixflag, 1, "09 02 FE 02 00", invalidpropertyvalue},
        {"matrix columns negative", atmatrixflag, 1, "09 02 00 02 FE", invalidpropertyvalue},
        {"a Double given as a Single", atcount + 2, 9, "0F 00 00 00 00", invalidpropertyvalue},
    };
    ASSERT_TRUE(watchallocations());
    const std::string good = bytes(onepolyline);
    for (const Tdamage &c : cases) {
        const std::string file = splice(good, c.offset, c.oldlength, c.replacement);
        largestallocation = 0;
        const Tbasketread read = readbasket(file);
        EXPECT_EQ(read.error, c.message) << c.what;
        EXPECT_TRUE(read.graphics.empty()) << c.what;
        // An 80 x 80 image decoded is the largest thing a small file may make.
        EXPECT_LT(largestallocation, 1u << 20) << c.what;
    }
}

TEST(BasketFile, AGraphicAfterADamagedOneIsNotRead) {
    std::vector<grcontextP> basket;
    basket.push_back(polylinegraphic());
    basket.push_back(polylinegraphic());
    std::string file = writebasket(basket);
    const std::size_t second = bytes(onepolyline).size(); // first record ends here
    file = splice(file, second - 2 + atkind, 2, "03 C8 00");
    const Tbasketread read = readbasket(file);
    EXPECT_EQ(read.error, invalidpropertyvalue);
    EXPECT_EQ(read.graphics.size(), 1u);
}

// ---- the fuzz target's seeds ----

// The seeds: an empty basket, the hand-written graphic and every kind, with
// and without the section of the later fields. With
// ZORV_UPDATE_GOLDEN=1 they are written afresh from this test; otherwise each
// must read completely.
TEST(BasketFile, TheFuzzSeedsReadCompletely) {
    const std::filesystem::path dir = std::filesystem::path(ZORV_SOURCE_DIR) / "fuzz/corpus/fuzz_readbasket";
    if (qEnvironmentVariableIntValue("ZORV_UPDATE_GOLDEN") == 1) {
        std::filesystem::create_directories(dir);
        auto write = [&](const char *name, const std::string &b) {
            std::ofstream(dir / name, std::ios::binary) << b;
        };
        write("empty.bin", bytes("02 00"));
        write("polyline.bin", bytes(onepolyline));
        const std::string every = writebasket(one(everybasketfield()));
        write("everykind.bin", every);
        // as written before the section of the later fields
        write("everykind_before_fields.bin", every.substr(0, graphicsend(every)));
    }
    int seeds = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(readbasket(b).error, "") << entry.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 4);
}

} // namespace
