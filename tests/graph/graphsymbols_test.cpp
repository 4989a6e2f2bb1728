// Point symbols: names, add procedures, and the three outputs of each kind.
//
// The per-kind table is worked by hand: bitmap 520 x 340, viewport
// 0..400 x 0..200 (one pixel per unit), the point (40, 70) maps to
// X = 100, Y = 200 and PDF V = 340 - 200 = 140; symbolsize s = 1.5, so
// 2s = 3, 4s = 6, 1.732s = 2.598, 1.414s = 2.121, and the curves of the round
// kinds use 0.551784 * 3 = 1.655352 and 0.551784 * 1.5 = 0.827676.
#include <gtest/gtest.h>

#include "graph/graphexport.h"
#include "graph/graphrender.h"
#include "graph/graphsymbols.h"
#include "graph/textmeasure.h"
#include "graphtestutil.h"
#include "support/separator.h"

namespace {

// TAlphaColor holds alpha in the top byte, then red, green and blue. This value therefore comes
// out as rgb(255,0,0) in the SVG text and as the operands 1 0 0 in the PDF text.
constexpr TAlphaColor red = 0xFFFF0000;

// The element lines between the clip group's start and end.
std::string svgbody(const std::string &svg) {
    // The body runs from the end of the clip group's opening tag to the first closing tag in the
    // file, so it is complete only while no symbol writes a group of its own. A missing marker
    // gives "?", which keeps a broken frame distinct from a graph that drew nothing and gives "".
    const std::string open = "<g clip-path=\"url(#cliprect)\">\r\n";
    const std::size_t a = svg.find(open);
    const std::size_t b = svg.find("</g>\r\n");
    if (a == std::string::npos || b == std::string::npos)
        return "?";
    return svg.substr(a + open.size(), b - a - open.size());
}

// The page content between the layers' clip and its restore.
std::string pdfbody(const std::string &content) {
    // The clip rectangle is the viewport in PDF coordinates, which count upwards: its bottom edge
    // at Y = 270 becomes 340 - 270 = 70.
    const std::string open = "q 60 70 400 200 re W n \r\n";
    const std::size_t a = content.find(open);
    // Searched from the end because the round symbols close their own q with the same "Q \r\n";
    // the first match would cut the body off after the first dot.
    const std::size_t b = content.rfind("Q \r\n");
    if (a == std::string::npos || b == std::string::npos)
        return "?";
    return content.substr(a + open.size(), b - a - open.size());
}

struct Rendered {
    std::string svg, pdf;
};

// Draws the same graph twice, once for each text output, and switches each flag off again so that
// the next drawgraph does not write that output too. The fixture's bitmap is painted along the
// way, so callers can check pixels after render.
Rendered render(Tgraphfixture &f) {
    Rendered r;
    f.grc->svg = true;
    drawgraph(*f.grc);
    f.grc->svg = false;
    r.svg = svgbody(f.grc->svgfile);
    f.grc->pdf = true;
    drawgraph(*f.grc);
    f.grc->pdf = false;
    r.pdf = pdfbody(f.grc->pdffile);
    return r;
}

TEST(Symbolnames, LookupsBothWays) {
    const char *expected[] = {"Dot", "Plus", "Square", "X", "Triangle", "O", "Diamond", "Dash",
                              "Bar", "Fill square", "Star", "Oval", "Fill triang", "Inv. triang",
                              "Fill inv. tri", "Fill diamond"};
    // The position in the array is the symbol's index, the same number that Kindcase uses, so
    // reordering the names would also shift the table of expected outputs.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(symbolname(i), expected[i]);
        EXPECT_EQ(symbolindex(expected[i]), i);
    }
    EXPECT_EQ(symbolindex("Fill square"), 9);
    // The lookup is case sensitive, and a name it does not know gives 0, the index of Dot. The
    // reverse lookup behaves differently: an index outside 0..15 gives an empty name.
    EXPECT_EQ(symbolindex("fill square"), 0);
    EXPECT_EQ(symbolindex(""), 0);
    EXPECT_EQ(symbolname(16), "");
    EXPECT_EQ(symbolname(-1), "");
    EXPECT_EQ(symbolkind(11), otype::Oval);
    EXPECT_EQ(symbolkind(12), otype::Filledtri);
}

TEST(Addsymbol, NamesImagesAndUnknowns) {
    Tgraphfixture f(520, 340);
    addsymbol(*f.grc, 2, 3, 1, "Image 3", red);
    // The image list has nine places, 0 to 8, so "Image 9" is one past the end. Like the unknown
    // name "Circle" below, it adds no object, which leaves two objects from four calls.
    addsymbol(*f.grc, 2, 3, 1, "Image 9", red);
    addsymbol(*f.grc, 2, 3, 1, "Circle", red);
    addsymbol(*f.grc, 4, 5, 2, "O", red);
    ASSERT_EQ(f.grc->grobjects.size(), 2u);
    const grobject &img = f.grc->grobjects[0];
    EXPECT_EQ(img.otyp, otype::Image);
    EXPECT_EQ(img.symbol, 3);
    EXPECT_EQ(img.tag, 1);
    const grobject &c = f.grc->grobjects[1];
    EXPECT_EQ(c.otyp, otype::Circle);
    // A point symbol has a single position, stored in both corners of the object.
    EXPECT_EQ(c.x1, 4);
    EXPECT_EQ(c.x2, 4);
    EXPECT_EQ(c.y1, 5);
    EXPECT_EQ(c.y2, 5);
    EXPECT_EQ(c.Color, red);
    EXPECT_EQ(c.symbol, 0);
    EXPECT_FALSE(c.visible);
}

// A circle of radius 3 round (100, 140) as four Bezier curves, starting at the left point and
// passing the top, right and bottom. Each control point lies 1.655352 along the tangent, for
// instance 140 + 1.655352 = 141.655352. The op argument supplies the painting operator and the
// restore.
std::string dotpath(const char *op) {
    return std::string("97 140 m 97 141.655352 98.344648 143 100 143 c 101.655352 143 103 141.655352 103 140 c "
                       "103 138.344648 101.655352 137 100 137 c 98.344648 137 97 138.344648 97 140 c ") +
           op;
}

// The expected texts leave out the line ending, which the test appends. Since the whole body is
// compared, a symbol that wrote a second line would fail.
struct Kindcase {
    int index;
    std::string svg, pdf;
};

class SymbolKind : public ::testing::TestWithParam<Kindcase> {};

TEST_P(SymbolKind, SvgElementAndPdfText) {
    const Kindcase &c = GetParam();
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    addsymbol(*f.grc, 40, 70, 2, symbolname(c.index), red);
    const Rendered r = render(f);
    EXPECT_EQ(r.svg, c.svg + "\r\n") << symbolname(c.index);
    EXPECT_EQ(r.pdf, c.pdf + "\r\n") << symbolname(c.index);
}

// SVG counts Y downwards and PDF upwards, so shapes swap their vertical offsets: the triangle's
// apex is at 200 - 2.598 = 197.402 in SVG and 140 + 2.598 = 142.598 in PDF. A rectangle is given
// by its top left corner in SVG but its bottom left in PDF, so the dash at y = 198.5 with height 3
// becomes 340 - 198.5 - 3 = 138.5. Open outlines repeat their first point in SVG, while PDF closes
// them with the operator s. The star's diagonals reach 2.121 each way, giving 97.879 and 102.121.
INSTANTIATE_TEST_SUITE_P(
    Table, SymbolKind,
    ::testing::Values(
        Kindcase{0, R"x(<circle cx="100" cy="200" r="3" fill="rgb(255,0,0)" stroke="none"/>)x",
                 "q 1 0 0 rg " + dotpath("f Q ")},
        Kindcase{1, R"x(<path d="M 97 200 L 103 200 M 100 197 L 100 203" stroke-width="1" stroke="rgb(255,0,0)"/>)x",
                 "1 0 0 RG 1 w 97 140 m 103 140 l 100 137 m 100 143 l S "},
        Kindcase{2, R"x(<rect width="6" height="6" x="97" y="197" stroke="rgb(255,0,0)" fill="none"/>)x",
                 "1 0 0 RG 1 w 97 137 6 6 re S "},
        Kindcase{3, R"x(<path d="M 97 197 L 103 203 M 97 203 L 103 197" stroke-width="1" stroke="rgb(255,0,0)"/>)x",
                 "1 0 0 RG 1 w 97 143 m 103 137 l 97 137 m 103 143 l S "},
        Kindcase{4, R"x(<path d="M 100 197.402 L 97 202.598 103 202.598 100 197.402" stroke="rgb(255,0,0)" fill="none"/>)x",
                 "1 0 0 RG 1 w 100 142.598 m 97 137.402 l 103 137.402 l s "},
        Kindcase{5, R"x(<circle cx="100" cy="200" r="3" stroke="rgb(255,0,0)" fill="none"/>)x",
                 "q 1 0 0 RG " + dotpath("S Q ")},
        Kindcase{6, R"x(<path d="M 100 197 L 97 200 100 203 103 200 100 197" stroke="rgb(255,0,0)" fill="none"/>)x",
                 "1 0 0 RG 1.5 w 100 143 m 97 140 l 100 137 l 103 140 l s "},
        Kindcase{7, R"x(<rect width="6" height="3" x="97" y="198.5" fill="rgb(255,0,0)" stroke="none"/>)x",
                 "1 0 0 rg 97 138.5 6 3 re f "},
        Kindcase{8, R"x(<rect width="3" height="6" x="98.5" y="197" fill="rgb(255,0,0)" stroke="none"/>)x",
                 "1 0 0 rg 98.5 137 3 6 re f "},
        Kindcase{9, R"x(<rect width="6" height="6" x="97" y="197" fill="rgb(255,0,0)" stroke="none"/>)x",
                 "1 0 0 rg 97 137 6 6 re f "},
        Kindcase{10,
                 R"x(<path d="M 97.879 197.879 L 102.121 202.121 M 97.879 202.121 L 102.121 197.879 M 100 197 L 100 203 M 97 200 L 103 200" stroke-width="1" stroke="rgb(255,0,0)"/>)x",
                 "1 0 0 RG 1 w 97.879 142.121 m 102.121 137.879 l 97.879 137.879 m 102.121 142.121 l "
                 "100 143 m 100 137 l 97 140 m 103 140 l S "},
        Kindcase{11, R"x(<ellipse cx="100" cy="200" rx="3" ry="1.5" stroke="rgb(255,0,0)" fill="none"/>)x",
                 "q 1 0 0 RG 97 140 m 97 140.827676 98.344648 141.5 100 141.5 c 101.655352 141.5 103 140.827676 "
                 "103 140 c 103 139.172324 101.655352 138.5 100 138.5 c 98.344648 138.5 97 139.172324 97 140 c S Q "},
        Kindcase{12, R"x(<path d="M 100 197.402 L 97 202.598 103 202.598" fill="rgb(255,0,0)" stroke="none"/>)x",
                 "1 0 0 rg 100 142.598 m 97 137.402 l 103 137.402 l f "},
        Kindcase{13, R"x(<path d="M 100 202.598 L 97 197.402 103 197.402 100 202.598" stroke="rgb(255,0,0)" fill="none"/>)x",
                 "1 0 0 RG 1 w 100 137.402 m 97 142.598 l 103 142.598 l s "},
        Kindcase{14, R"x(<path d="M 100 202.598 L 97 197.402 103 197.402" fill="rgb(255,0,0)" stroke="none"/>)x",
                 "1 0 0 rg 100 137.402 m 97 142.598 l 103 142.598 l f "},
        Kindcase{15, R"x(<path d="M 100 197 L 97 200 100 203 103 200" fill="rgb(255,0,0)" stroke="none"/>)x",
                 "1 0 0 rg 100 143 m 97 140 l 100 137 l 103 140 l f "}));

TEST(Symboloptions, PointSymbolsColoursAndSizeZero) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    addstar(*f.grc, 40, 70, 2, red);
    addsquare(*f.grc, 40, 70, 2, 0xFF00FF00);
    addfilledtri(*f.grc, 40, 70, 2, 0xFF0000FF);
    // With pointsymbols set, each of the three kinds is drawn as a filled dot but keeps its own
    // colour and its place in the list.
    f.grc->pointsymbols = true;
    Rendered r = render(f);
    const std::string dot = R"x(<circle cx="100" cy="200" r="3" fill=")x";
    EXPECT_EQ(r.svg, dot + "rgb(255,0,0)\" stroke=\"none\"/>\r\n" + dot + "rgb(0,255,0)\" stroke=\"none\"/>\r\n" + dot +
                         "rgb(0,0,255)\" stroke=\"none\"/>\r\n");
    EXPECT_EQ(r.pdf, "q 1 0 0 rg " + dotpath("f Q \r\n") + "q 0 1 0 rg " + dotpath("f Q \r\n") + "q 0 0 1 rg " +
                         dotpath("f Q \r\n"));

    f.grc->pointsymbols = false;
    // Without colours the symbols turn black. pointsymbols is off again here, so the star and the
    // square are outlines and the black shows up as a stroke.
    f.grc->colors = false;
    r = render(f);
    EXPECT_EQ(r.svg.find("rgb(255"), std::string::npos);
    EXPECT_EQ(r.svg.find("rgb(0,255"), std::string::npos);
    EXPECT_NE(r.svg.find("stroke=\"rgb(0,0,0)\""), std::string::npos);
    EXPECT_EQ(r.pdf.find("1 0 0 RG"), std::string::npos);

    f.grc->symbolsize = 0;
    r = render(f);
    EXPECT_EQ(r.svg, "");
    EXPECT_EQ(r.pdf, "");
    // The fixture starts with a transparent bitmap, so white at the symbols' centre means that the
    // background was painted and nothing was drawn over it.
    EXPECT_EQ(f.bitmap.pixel(100, 200), qRgb(255, 255, 255));
}

TEST(Symbolplacement, EdgesLogAxesAndNonFiniteCoordinates) {
    // Four units over 400 pixels make 100 pixels per unit, so the first dot lands at X = 60 +
    // 399.9999999 = 459.9999999. The exact text checked below shows that the coordinate is not
    // rounded to the viewport's edge.
    Tgraphfixture f(520, 340, 0, 4, 0, 2);
    adddot(*f.grc, 4 - 1e-9, 1, 2, red);  // a hair inside: drawn, clipped
    adddot(*f.grc, 4 + 1e-9, 1, 2, red);  // a hair outside: not drawn
    adddot(*f.grc, std::nan(""), 1, 2, red);
    adddot(*f.grc, 1, HUGE_VAL, 2, red);
    Rendered r = render(f);
    EXPECT_EQ(r.svg.find("nan"), std::string::npos);
    EXPECT_EQ(r.svg.find("inf"), std::string::npos);
    ASSERT_EQ(std::count(r.svg.begin(), r.svg.end(), '\n'), 1);
    EXPECT_NE(r.svg.find("cx=\"459.9999999\""), std::string::npos);

    // Removes the earlier dots, which would otherwise be drawn again and break the exact
    // comparison below. The limits 0..4 stay and now count powers of ten.
    cleargraph(*f.grc);
    f.grc->logx = true;
    adddot(*f.grc, 100, 1, 2, red); // at 2 in log units: X = 60 + 2 * 100
    adddot(*f.grc, 0, 1, 2, red);   // at -10: outside
    r = render(f);
    EXPECT_EQ(r.svg, "<circle cx=\"260\" cy=\"170\" r=\"3\" fill=\"rgb(255,0,0)\" stroke=\"none\"/>\r\n");
}

TEST(Symbollayers, DrawnByLayerThenListOrder) {
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    // The low byte of each colour serves as a label to find the object in the SVG text. The
    // objects are added in the order 1, 2, 3, 4, but their layers 2, 1, 3, 0 call for the order 4,
    // 2, 1, 3.
    adddot(*f.grc, 10, 10, 2, 0xFF000001);
    addsquare(*f.grc, 20, 20, 1, 0xFF000002);
    adddot(*f.grc, 30, 30, 3, 0xFF000003);
    adddot(*f.grc, 40, 40, 0, 0xFF000004);
    adddot(*f.grc, 50, 50, 5, 0xFF000005);  // not a drawn layer
    adddot(*f.grc, 60, 60, 10, 0xFF000006); // layer 10 is for top labels only
    const Rendered r = render(f);
    const std::size_t p4 = r.svg.find("rgb(0,0,4)"), p2 = r.svg.find("rgb(0,0,2)"), p1 = r.svg.find("rgb(0,0,1)"),
                      p3 = r.svg.find("rgb(0,0,3)");
    // Checking p3 alone is enough: npos is the largest size_t, so if p4 < p2 < p1 < p3 holds and
    // p3 was found, the other three were found as well.
    ASSERT_NE(p3, std::string::npos);
    EXPECT_LT(p4, p2);
    EXPECT_LT(p2, p1);
    EXPECT_LT(p1, p3);
    EXPECT_EQ(r.svg.find("rgb(0,0,5)"), std::string::npos);
    EXPECT_EQ(r.svg.find("rgb(0,0,6)"), std::string::npos);
}

TEST(Imagesymbols, BitmapOnlyScaledBySymbolsize) {
    std::array<QImage, 9> images;
    images[3] = QImage(30, 20, QImage::Format_ARGB32_Premultiplied);
    images[3].fill(Qt::blue);
    // The address of a local array is passed here, so it is replaced by nullptr before the array
    // goes out of scope.
    setsymbolimages(&images);
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    f.grc->symbolsize = 3; // f = 1: drawn at its own size
    f.grc->pointsymbols = true; // images are not affected
    addimage(*f.grc, 40, 70, 2, 3, red); // centre (100, 200)
    addimage(*f.grc, 140, 70, 2, 5, red); // image 5 is empty: nothing
    const Rendered r = render(f);
    setsymbolimages(nullptr);
    // An empty body, not "?", shows that the clip group was written but holds no element for the
    // image.
    EXPECT_EQ(r.svg, "");
    EXPECT_EQ(r.pdf, "");
    EXPECT_EQ(f.bitmap.pixel(100, 200), qRgb(0, 0, 255));
    EXPECT_EQ(f.bitmap.pixel(86, 191), qRgb(0, 0, 255));   // inside 85..115 x 190..210
    // Two pixels left of the image's edge at 85, and the next check is two below its edge at 210,
    // so a larger or shifted image would be noticed.
    EXPECT_EQ(f.bitmap.pixel(83, 200), qRgb(255, 255, 255));
    EXPECT_EQ(f.bitmap.pixel(100, 212), qRgb(255, 255, 255));
    EXPECT_EQ(f.bitmap.pixel(200, 200), qRgb(255, 255, 255));
}

// The sixteen symbols in one graph with a title: the golden texts.
void goldengraph(Tgraphfixture &f) {
    f.grc->axes = false; // the symbols alone; the axes have golden files of their own
    f.grc->title = "Symbols: µ° ² αβ & <all>";
    // The half puts each symbol in the middle of its own unit of the 0..16 axis. The colours all
    // differ, and the largest, 0x0F1E2D * 16 = 0xF1E2D0, still fits in 24 bits, so the alpha byte
    // stays FF.
    for (int i = 0; i < symbolcount; ++i)
        addsymbol(*f.grc, i + 0.5, 1, 2, symbolname(i), 0xFF000000u | static_cast<TAlphaColor>(0x0F1E2Du * (i + 1)));
}

TEST(Symbolgolden, SvgAndPdfOfAllSixteen) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 16, 0, 2);
    goldengraph(f);
    f.grc->svg = true;
    drawgraph(*f.grc);
    f.grc->svg = false;
    f.grc->pdf = true;
    drawgraph(*f.grc);
    f.grc->pdf = false;
    expectgolden("symbols.svg", f.grc->svgfile);
    expectgolden("symbols.pdf", f.grc->pdffile);

    // The same bytes under a comma locale, which is in force again afterwards.
    Separator comma(',');
    // A second graph is built and drawn with the comma in force, since a decimal comma in
    // coordinates such as 98.5 would spoil both formats. It is compared with the first graph's
    // text, not the golden files, so the check also works while those are being rewritten.
    Tgraphfixture g(520, 340, 0, 16, 0, 2);
    goldengraph(g);
    g.grc->svg = true;
    drawgraph(*g.grc);
    EXPECT_EQ(g.grc->svgfile, f.grc->svgfile);
    g.grc->svg = false;
    g.grc->pdf = true;
    drawgraph(*g.grc);
    EXPECT_EQ(g.grc->pdffile, f.grc->pdffile);
    EXPECT_EQ(decimalseparator(), ',');
}

} // namespace
