// SVG and PDF output: the helpers, the document frame, the byte offsets of
// the PDF, the refusals of exportgraph, and the external validators.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "graph/graphexport.h"
#include "graph/graphformat.h"
#include "graph/graphprefUnit.h"
#include "graph/graphrender.h"
#include "graph/graphsymbols.h"
#include "graph/graphtexts.h"
#include "graph/textmeasure.h"
#include "graphtestutil.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/numformat.h"
#include "support/separator.h"
#include "support/testlocale.h"

namespace {

TEST(Numberformat, GeneralFormatWithPoint) {
    struct {
        double x;
        int digits;
        const char *text;
    } const cases[] = {
        {60, 15, "60"},
        {12.5, 15, "12.5"},
        {1.0 / 3, 15, "0.333333333333333"},
        {-2.5, 15, "-2.5"},
        {0.1 + 0.2, 15, "0.3"},
        {0.00001, 15, "0.00001"}, // the smallest magnitude in fixed form
        {0.000001, 15, "1E-6"},
        {1.5e-7, 15, "1.5E-7"},
        {123456789012345, 15, "123456789012345"},
        {1e15, 15, "1E15"},
        {-0.0, 15, "0"},
        {0.125, 2, "0.13"}, // halves round away from zero
        {1234567890123.125, 15, "1234567890123.13"}, // an exact half at the 16th digit
        {1234567890123.1251, 15, "1234567890123.13"},
        {0.30000000000000004, 15, "0.3"},
        {2.5, 1, "3"},
        {173 / 255.0, 3, "0.678"},
        {12345, 3, "1.23E4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gformat(c.x, c.digits), c.text) << c.x;
}

// The files' coordinates at 15 significant digits, rounded half away from
// zero from the exact binary value. Expected texts from Python's decimal
// module: Decimal(x).quantize(Decimal(1).scaleb(e - 14), ROUND_HALF_UP),
// e = Decimal(x).adjusted(), trailing zeros dropped.
TEST(Numberformat, FifteenDigitsRoundTheExactValue) {
    struct {
        double x;
        const char *text;
    } const cases[] = {
        {1.000030517578125, "1.00003051757813"}, // 1 + 2^-15: an exact half at the 16th digit
        {-1.000030517578125, "-1.00003051757813"},
        {403.2817109382123, "403.281710938212"},
        {0.9999999999999999, "1"},
        {999.9999999999999, "1000"}, // the carry runs through every digit
        {99999999999999.95, "100000000000000"},
        {599.9999999999999, "600"},
        {1.2345678901234568e-05, "0.0000123456789012346"},
        {1234.5678901234567, "1234.56789012346"},
        {0.100030517578125, "0.100030517578125"},
        {512.0000000000001, "512"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gnum(c.x), c.text) << c.x;
}

// The same numbers as the general routine writes them, which rounds from
// the exact decimal expansion: coordinates of every magnitude a page has,
// and some beyond, with every kind of rounding at the 15th digit.
TEST(Numberformat, FifteenDigitsAgreeWithTheGeneralRoutine) {
    std::mt19937_64 rng(104);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-7, 16);
    for (int i = 0; i < 200000; ++i) {
        double x = std::ldexp(1.0, -20) * std::round(std::ldexp(mantissa(rng), 20)) * std::pow(10.0, exponent(rng));
        if (i % 3 == 0)
            x = mantissa(rng) * std::pow(10.0, exponent(rng)); // all 53 bits
        if (i % 2)
            x = -x;
        std::string general;
        if (x == std::trunc(x) && std::fabs(x) < 1e15)
            continue; // whole numbers have their own path
        appendgeneral(general, x, 15, '.', -5);
        ASSERT_EQ(gnum(x), general) << x;
    }
}

TEST(Numberformat, IgnoresTheLocaleSeparator) {
    Separator comma(',');
    EXPECT_EQ(gnum(2.5), "2.5");
    EXPECT_EQ(pdfcolor(0xFF808080), "0.502 0.502 0.502");
}

TEST(Colours, SvgAndPdf) {
    EXPECT_EQ(svgcolor(0xFFADD8E6), "rgb(173,216,230)");
    EXPECT_EQ(svgcolor(0x00102030), "rgb(16,32,48)"); // alpha ignored
    EXPECT_EQ(pdfcolor(0xFFADD8E6), "0.678 0.847 0.902");
    EXPECT_EQ(pdfcolor(0xFF808080), "0.502 0.502 0.502");
    EXPECT_EQ(pdfcolor(claWhite), "1 1 1");
    EXPECT_EQ(pdfcolor(claBlack), "0 0 0");
}

TEST(Xmlescape, MarkupAndEveryNonAsciiCharacter) {
    EXPECT_EQ(xmlescape("a<b & é"), "a&#60;b &#38; &#233;");
    EXPECT_EQ(xmlescape("x > y"), "x &#62; y");
    // Units and Greek letters become character references: valid XML.
    EXPECT_EQ(xmlescape("µm² 20°C αΩ"), "&#181;m&#178; 20&#176;C &#945;&#937;");
    EXPECT_EQ(xmlescape("Ð×ß"), "&#208;&#215;&#223;");
    EXPECT_EQ(xmlescape("€"), "&#8364;");
    // Characters XML forbids and broken UTF-8 become U+FFFD.
    EXPECT_EQ(xmlescape(std::string("a\x01" "b")), "a&#65533;b");
    EXPECT_EQ(xmlescape(std::string("a\xFF" "b")), "a&#65533;b");
    EXPECT_EQ(xmlescape("\"quoted\" 'text'"), "\"quoted\" 'text'");
}

TEST(Pdftext, WinAnsiBytesAndEscapes) {
    EXPECT_EQ(towinansi("µ°²€"), std::string("\xB5\xB0\xB2\x80"));
    EXPECT_EQ(towinansi("αβ"), "??");
    Tgraphfixture f(520, 340);
    pdftext(*f.grc, "f(x)\\", 10, 20.5, claBlack, 11);
    EXPECT_EQ(f.grc->pdfstate.content, "0 0 0 rg BT /F1 11 Tf 10 20.5 Td (f\\(x\\)\\\\)Tj ET \r\n");
    EXPECT_EQ(f.grc->pdfstate.contentlength, static_cast<long long>(f.grc->pdfstate.content.size()));
}

TEST(Pdfcircle, OperatorsAndFlags) {
    const std::string path = "-1 0 m -1 0.551784 -0.551784 1 0 1 c 0.551784 1 1 0.551784 1 0 c "
                             "1 -0.551784 0.551784 -1 0 -1 c -0.551784 -1 -1 -0.551784 -1 0 c ";
    EXPECT_EQ(pdfcircle(0, 0, 1, 1, false, false, false, "", "", 1, "", ""), "q " + path + "Q ");
    EXPECT_EQ(pdfcircle(0, 0, 1, 1, false, true, false, "", "1 0 0", 1, "", ""), "q 1 0 0 rg " + path + "f Q ");
    EXPECT_EQ(pdfcircle(0, 0, 1, 1, true, false, false, "0 0 1", "", 2, "", ""), "q 2 w 0 0 1 RG " + path + "S Q ");
    EXPECT_EQ(pdfcircle(0, 0, 1, 1, true, true, false, "0 0 1", "1 0 0", 1, "yes", "0.5 0 0 RG"),
              "q 0.5 0 0 RG 0 0 1 RG 1 0 0 rg /GS1 gs " + path + "B Q ");
    // A clip leaves its q ... Q to the caller.
    EXPECT_EQ(pdfcircle(0, 0, 1, 1, true, true, true, "0 0 1", "1 0 0", 1, "", ""),
              "0 0 1 RG 1 0 0 rg " + path + "W n ");
}

TEST(Pdfellipse, MapsDataUnitsOntoThePage) {
    // 400 x 200 pixels over 0..400 x 0..200: one pixel per unit.
    Tgraphfixture f(520, 340, 0, 400, 0, 200);
    EXPECT_EQ(pdfellipse(*f.grc, 10, 5, 0, 150, 250, 50, 150, true, false, false, "0 0 0", "", 1, ""),
              pdfcircle(260, 170, 10, 5, true, false, false, "0 0 0", "", 1, "", ""));
    // Turned by 90 degrees the path starts at the local point (-10, 0), which
    // lies 10 units below the centre.
    const std::string t = pdfellipse(*f.grc, 10, 5, 90, 150, 250, 50, 150, true, false, false, "0 0 0", "", 1, "");
    std::istringstream in(t.substr(t.find("RG ") + 3));
    double x = 0, y = 0;
    in >> x >> y;
    EXPECT_NEAR(x, 260, 1e-9);
    EXPECT_NEAR(y, 160, 1e-9);
}

// Checks what a PDF reader relies on, independently of our writer: every
// cross-reference entry points at its "k 0 obj", startxref at "xref", the
// stream length counts the stream's bytes, and all lines end with CR LF.
void checkpdfstructure(const std::string &pdf, int objects, int contentobject = 0) {
    ASSERT_EQ(pdf.rfind("%PDF-1.4\r\n", 0), 0u);
    EXPECT_EQ(pdf.find("1 0 obj"), 10u);
    for (std::size_t i = 0; i < pdf.size(); ++i) {
        if (pdf[i] == '\n') {
            ASSERT_TRUE(i > 0 && pdf[i - 1] == '\r') << "bare LF at byte " << i;
        }
    }
    const std::size_t sx = pdf.rfind("startxref\r\n");
    ASSERT_NE(sx, std::string::npos);
    const long long xrefpos = std::atoll(pdf.c_str() + sx + 11);
    ASSERT_EQ(pdf.compare(static_cast<std::size_t>(xrefpos), 6, "xref\r\n"), 0);
    std::size_t p = static_cast<std::size_t>(xrefpos) + 6;
    const std::string count = "0 " + std::to_string(objects + 1) + "\r\n";
    ASSERT_EQ(pdf.compare(p, count.size(), count), 0);
    p += count.size();
    EXPECT_EQ(pdf.compare(p, 20, "0000000000 65535 f\r\n"), 0);
    for (int k = 1; k <= objects; ++k) {
        const std::string entry = pdf.substr(p + 20 * static_cast<std::size_t>(k), 20);
        ASSERT_EQ(entry.substr(10), " 00000 n\r\n");
        const long long at = std::atoll(entry.substr(0, 10).c_str());
        const std::string head = std::to_string(k) + " 0 obj";
        EXPECT_EQ(pdf.compare(static_cast<std::size_t>(at), head.size(), head), 0) << "object " << k;
    }
    // The page content stream: its declared length ends right before CR LF endstream.
    const std::string content = std::to_string(contentobject > 0 ? contentobject : objects) + " 0 obj\r\n<< /Length ";
    const std::size_t c = pdf.find(content);
    ASSERT_NE(c, std::string::npos);
    const long long length = std::atoll(pdf.c_str() + c + content.size());
    const std::size_t data = pdf.find("stream\r\n", c) + 8;
    EXPECT_EQ(pdf.compare(data + static_cast<std::size_t>(length), 11, "\r\nendstream"), 0);
}

TEST(Pdfdocument, OffsetsAreBytesWithNonAsciiTitle) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340);
    f.grc->title = "Länge in µm² (°C) – x";
    adddot(*f.grc, 0.5, 0.5, 2, claBlack);
    f.grc->pdf = true;
    drawgraph(*f.grc);
    const std::string pdf = f.grc->pdffile;
    checkpdfstructure(pdf, 6);
    EXPECT_NE(pdf.find("/Encoding /WinAnsiEncoding"), std::string::npos);
    // Windows-1252 bytes in Helvetica; the en dash is 0x96.
    // 21 characters of 5.5 units centred on 260.
    EXPECT_NE(pdf.find(std::string("/F1 11 Tf 202.25 295 Td (L\xE4nge in \xB5m\xB2 \\(\xB0" "C\\) \x96 x)Tj")),
              std::string::npos);
    EXPECT_NE(pdf.find("4 0 obj<</Font <</F1 5 0 R>> /ExtGState"), std::string::npos);
    EXPECT_EQ(pdf.find("/Type3"), std::string::npos);
    EXPECT_EQ(pdf.find("/XObject"), std::string::npos);
}

// Texts outside Windows-1252 are shown in the Type 3 fonts the file embeds,
// which follow the page content; the objects after the font resources move
// along by the entries inserted there.
TEST(Pdfdocument, GreekAndCyrillicTextsUseEmbeddedFonts) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    for (const bool image : {false, true}) {
        SCOPED_TRACE(image);
        if (image)
            setmatriximagesource([](const grcontext &, const grobject &) {
                QImage im(2, 2, QImage::Format_RGB32);
                im.fill(qRgb(10, 200, 30));
                return im;
            });
        Tgraphfixture f(520, 340);
        if (image) {
            grobject m;
            m.otyp = otype::Matrix;
            m.x2 = 1;
            m.y2 = 1;
            f.grc->grobjects.push_back(m);
        }
        f.grc->title = "Länge – αβ";
        f.grc->xlabeltext = "длина";
        f.grc->pdf = true;
        drawgraph(*f.grc);
        setmatriximagesource(nullptr);
        const std::string pdf = f.grc->pdffile;
        const int n = image ? 7 : 6;
        // "длина" (the axis's, drawn first) and "Länge – αβ": 5 and 10
        // characters, a blank twice.
        const int glyphs = 5 + 9;
        checkpdfstructure(pdf, n + 2 + glyphs, n);
        const std::string resources = "4 0 obj<</Font <</F1 5 0 R /F2 " + std::to_string(n + 1) + " 0 R>> /ExtGState";
        EXPECT_NE(pdf.find(resources), std::string::npos);
        // Centred on 260 at 5.5 units a character, as the Latin texts are.
        EXPECT_NE(pdf.find("BT /F2 11 Tf 246.25 35 Td <0001020304>Tj ET"), std::string::npos);
        EXPECT_NE(pdf.find("BT /F2 11 Tf 232.5 295 Td <05060708090A0B0A0C0D>Tj ET"), std::string::npos);
        EXPECT_NE(pdf.find("/Subtype /Type3"), std::string::npos);
        EXPECT_EQ(pdf.find('?'), std::string::npos) << "no letter turned into a question mark";
    }
}

TEST(Pdfdocument, MatrixImageObjectIsCroppedToTheViewport) {
    // A 4 x 2 image, left half red and right half blue, over 0..4 x 0..2.
    setmatriximagesource([](const grcontext &, const grobject &) {
        QImage im(4, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                im.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        return im;
    });
    Tgraphfixture f(520, 340, 0, 2, 0, 2);
    grobject m;
    m.otyp = otype::Matrix;
    m.x1 = 0;
    m.x2 = 4;
    m.y1 = 0;
    m.y2 = 2;
    m.tag = 1;
    f.grc->grobjects.push_back(m);
    f.grc->pdf = true;
    drawgraph(*f.grc);
    setmatriximagesource(nullptr);
    const std::string pdf = f.grc->pdffile;
    checkpdfstructure(pdf, 7);
    EXPECT_NE(pdf.find("/ProcSet [/PDF /ImageB] /XObject << /Im1 6 0 R >>"), std::string::npos);
    EXPECT_NE(pdf.find("/Width 2\r\n/Height 2\r\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Length 25 /Filter /ASCIIHexDecode >>\r\nstream\r\nFF0000FF0000FF0000FF0000>\r\nendstream"),
              std::string::npos);
    EXPECT_NE(pdf.find("/Contents 7 0 R"), std::string::npos);
}

TEST(Pdfdocument, CropKeepsAnImageInsideTheViewportWhole) {
    Tgraphfixture f(520, 340, -1, 5, -1, 3);
    grobject m;
    m.x1 = 0;
    m.x2 = 4;
    m.y1 = 0;
    m.y2 = 2;
    const QImage full(4, 2, QImage::Format_RGB32);
    EXPECT_EQ(pdfcropimage(*f.grc, m, full).size(), QSize(4, 2));
    f.grc->xscalestart = 10; // wholly outside
    f.grc->xscaleend = 12;
    EXPECT_TRUE(pdfcropimage(*f.grc, m, full).isNull());
}

TEST(Svgdocument, HeadFrameClipAndEnd) {
    Tgraphfixture f(521, 340);
    f.grc->axes = false; // the document frame alone
    f.grc->svg = true;
    f.grc->pdf = true; // SVG wins
    drawgraph(*f.grc);
    EXPECT_TRUE(f.grc->pdffile.empty());
    EXPECT_EQ(f.grc->svgfile,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
              "viewBox=\"0 0 521 340\" width=\"100%\" height=\"100%\">\r\n"
              "<defs>\r\n  <clipPath id=\"cliprect\">\r\n    <rect x=\"60\" y=\"70\" width=\"401\" height=\"200\" />\r\n"
              "  </clipPath>\r\n</defs>\r\n"
              "<rect width=\"401\" height=\"200\" x=\"60\" y=\"70\" stroke=\"black\" fill=\"none\"/>\r\n"
              "<g clip-path=\"url(#cliprect)\">\r\n</g>\r\n</svg>\r\n");
}

TEST(Svgdocument, BlueFrameAndNoFrame) {
    Tgraphfixture f(520, 340);
    f.grc->axes = false; // the document frame alone
    f.grc->svg = true;
    f.grc->blue = true;
    drawgraph(*f.grc);
    EXPECT_NE(f.grc->svgfile.find("stroke=\"black\" fill=\"rgb(173,216,230)\"/>"), std::string::npos);
    EXPECT_EQ(f.bitmap.pixel(100, 100), qRgb(173, 216, 230));
    f.grc->frame = false;
    drawgraph(*f.grc);
    EXPECT_EQ(f.grc->svgfile.find("stroke=\"black\""), std::string::npos);
    EXPECT_EQ(f.bitmap.pixel(100, 100), qRgb(255, 255, 255));
}

TEST(Pdfdocument, FrameOperators) {
    Tgraphfixture f(520, 340);
    f.grc->axes = false; // the document frame alone
    f.grc->pdf = true;
    drawgraph(*f.grc);
    EXPECT_NE(f.grc->pdffile.find("6 0 obj\r\n<< /Length 63>>\r\nstream\r\n"
                                  "1 w 0 0 0 RG 60 70 400 200 re S \r\nq 60 70 400 200 re W n \r\nQ \r\n\r\nendstream"),
              std::string::npos);
}

// ---- the rendering pass's early returns and exportgraph ------------------------

TEST(Drawgraph, TooSmallOrEmptyViewportPaintsOnlyWhite) {
    for (QSize size : {QSize(119, 400), QSize(400, 139)}) {
        Tgraphfixture f(size.width(), size.height());
        adddot(*f.grc, 0.5, 0.5, 2, claBlack);
        f.grc->svg = true;
        drawgraph(*f.grc);
        EXPECT_TRUE(f.grc->svgfile.empty());
        EXPECT_TRUE(f.grc->thumbnail.isNull()); // kept: none was made before
        EXPECT_EQ(f.bitmap.pixel(size.width() / 2, size.height() / 2), qRgb(255, 255, 255));
    }
    Tgraphfixture g(520, 340, 1, 1, 0, 1);
    drawgraph(*g.grc);
    EXPECT_TRUE(g.grc->thumbnail.isNull());
    EXPECT_EQ(g.bitmap.pixel(60, 150), qRgb(255, 255, 255)); // no frame
}

class Exporttest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    std::string path(const char *name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)).toStdString(); }
};

TEST_F(Exporttest, RefusesSmallGraphsAndEmptyViewportsWithoutTouchingTheFile) {
    const struct {
        int W, H;
        double xs, xe;
        const char *message;
    } cases[] = {
        {119, 400, 0, 1, "The graph is too small to be saved: it needs at least 120 x 140 pixels"},
        {400, 139, 0, 1, "The graph is too small to be saved: it needs at least 120 x 140 pixels"},
        {400, 400, 1, 1, "The graph has an empty viewport and cannot be saved"},
        {400, 400, std::nan(""), 1, "The graph has an empty viewport and cannot be saved"},
    };
    for (const auto &c : cases) {
        for (Texportkind kind : {Texportkind::svg, Texportkind::pdf}) {
            const std::string p = path("old.svg");
            ASSERT_TRUE(writefile(QString::fromStdString(p), "old"));
            Tgraphfixture f(c.W, c.H, c.xs, c.xe, 0, 1);
            Tdialogrecorder rec;
            EXPECT_FALSE(exportgraph(*f.grc, p, kind));
            ASSERT_EQ(rec.errors().size(), 1u);
            EXPECT_EQ(rec.errors()[0], c.message);
            EXPECT_EQ(readfile(QString::fromStdString(p)), "old");
            EXPECT_FALSE(f.grc->svg);
            EXPECT_FALSE(f.grc->pdf);
        }
    }
}

TEST_F(Exporttest, UnwritablePathIsReported) {
    Tgraphfixture f(520, 340);
    Tdialogrecorder rec;
    const std::string p = path("missing-folder/graph.svg");
    EXPECT_FALSE(exportgraph(*f.grc, p, Texportkind::svg));
    ASSERT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(rec.errors()[0].rfind("Cannot write \"" + p + "\": ", 0), 0u);
    EXPECT_FALSE(f.grc->svg);
}

TEST_F(Exporttest, CommaLocaleWritesTheSameFilesAndIsKept) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(520, 340, 0, 3, 0, 3);
    f.grc->title = "Title – Τίτλος"; // the Greek in embedded glyphs
    addcircle(*f.grc, 1.25, 1.75, 2, 0xFF336699);
    addtriangle(*f.grc, 2.5, 0.5, 2, 0xFF993366);
    Tdialogrecorder rec;
    ASSERT_TRUE(exportgraph(*f.grc, path("point.svg"), Texportkind::svg));
    ASSERT_TRUE(exportgraph(*f.grc, path("point.pdf"), Texportkind::pdf));
    {
        Separator comma(',');
        ASSERT_TRUE(exportgraph(*f.grc, path("comma.svg"), Texportkind::svg));
        ASSERT_TRUE(exportgraph(*f.grc, path("comma.pdf"), Texportkind::pdf));
        EXPECT_EQ(decimalseparator(), ',');
    }
    {
        Testlocale german("de_DE.UTF-8");
        ASSERT_TRUE(exportgraph(*f.grc, path("german.pdf"), Texportkind::pdf));
    }
    EXPECT_TRUE(rec.errors().empty());
    // The embedded glyphs come out the same in the user's locale (the
    // axes' tick labels are the axes' own).
    const auto fonts = [](const std::string &pdf) {
        const std::size_t from = pdf.find("7 0 obj\r\n<< /Type /Font /Subtype /Type3");
        return from == std::string::npos ? std::string() : pdf.substr(from, pdf.find("xref\r\n") - from);
    };
    const std::string pointfonts = fonts(readfile(QString::fromStdString(path("point.pdf"))));
    EXPECT_FALSE(pointfonts.empty());
    EXPECT_EQ(pointfonts, fonts(readfile(QString::fromStdString(path("german.pdf")))));
    const std::string svg = readfile(QString::fromStdString(path("point.svg")));
    EXPECT_NE(svg.find("cx=\"226.666666666667\""), std::string::npos); // 60 + 1.25 * 400/3
    EXPECT_EQ(svg, readfile(QString::fromStdString(path("comma.svg"))));
    EXPECT_EQ(readfile(QString::fromStdString(path("point.pdf"))), readfile(QString::fromStdString(path("comma.pdf"))));
}

// The files clip the plot's marks and names to the rectangle the screen
// clips them to: the frame's inner rectangle with a frame, the whole picture
// without one (a Venn diagram's circles, a tree's leaf names, a mosaic's
// names reach past the frame's rectangle and were cut in the files only).
struct Tclipcase {
    const char *name;
    bool frame;
    const char *svgrect, *pdfclip;
};

class Exportclip : public ::testing::TestWithParam<Tclipcase> {};

TEST_P(Exportclip, TheFilesClipWhereTheScreenClips) {
    const Tclipcase &c = GetParam();
    Tgraphfixture f(520, 340, 0, 3, 0, 3);
    f.grc->frame = c.frame;
    addcircle(*f.grc, 1.25, 1.75, 2, 0xFF336699);
    f.grc->svg = true;
    drawgraph(*f.grc);
    f.grc->svg = false;
    const std::string svg = f.grc->svgfile;
    const std::size_t at = svg.find("<clipPath id=\"cliprect\">\r\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(svg.compare(at + 26, std::string(c.svgrect).size(), c.svgrect), 0) << svg.substr(at, 120);
    f.grc->pdf = true;
    drawgraph(*f.grc);
    f.grc->pdf = false;
    EXPECT_NE(f.grc->pdffile.find(c.pdfclip), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, Exportclip,
    ::testing::Values(Tclipcase{"framed", true, "    <rect x=\"60\" y=\"70\" width=\"400\" height=\"200\" />",
                                "q 60 70 400 200 re W n "},
                      Tclipcase{"frameless", false, "    <rect x=\"0\" y=\"0\" width=\"520\" height=\"340\" />",
                                "q 0 0 520 340 re W n "}),
    [](const auto &info) { return std::string(info.param.name); });

// A graph whose texts hold markup characters, units and Greek letters.
void fillvalidatorgraph(grcontext &grc) {
    grc.title = "Temperature <°C> & µm² – αβγ Ω";
    for (int i = 0; i < symbolcount; ++i)
        addsymbol(grc, 0.05 + 0.06 * i, 0.5, 2, symbolname(i), 0xFF000000u | (0x101010u * static_cast<unsigned>(i)));
}

TEST_F(Exporttest, SvgPassesXmllint) {
    REQUIRE_TOOL("xmllint");
    Tgraphfixture f(520, 340);
    fillvalidatorgraph(*f.grc);
    Tdialogrecorder rec;
    const std::string p = path("valid.svg");
    ASSERT_TRUE(exportgraph(*f.grc, p, Texportkind::svg));
    const Ttoolresult r = runtool("xmllint", {QStringLiteral("--noout"), QString::fromStdString(p)});
    EXPECT_EQ(r.exitcode, 0) << r.output;
    EXPECT_TRUE(r.output.empty()) << r.output;
}

TEST_F(Exporttest, PdfPassesQpdfCheck) {
    REQUIRE_TOOL("qpdf");
    Tgraphfixture f(520, 340);
    fillvalidatorgraph(*f.grc);
    Tdialogrecorder rec;
    const std::string p = path("valid.pdf");
    ASSERT_TRUE(exportgraph(*f.grc, p, Texportkind::pdf));
    const Ttoolresult r = runtool("qpdf", {QStringLiteral("--check"), QString::fromStdString(p)});
    EXPECT_EQ(r.exitcode, 0) << r.output;
    EXPECT_NE(r.output.find("No syntax or stream encoding errors"), std::string::npos) << r.output;
}

// The text pdftotext extracts from a PDF file, as UTF-8.
std::string extractedtext(const std::string &path) {
    const Ttoolresult r = runtool("pdftotext", {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                QString::fromStdString(path), QStringLiteral("-")});
    EXPECT_EQ(r.exitcode, 0) << r.output;
    return r.output;
}

// A graph labelled in Cyrillic and Greek, the axis title turned upright
// among them: the PDF draws every letter and gives them back as text.
TEST_F(Exporttest, PdfTextOfEveryScriptIsDrawnAndExtracted) {
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdftotext");
    Tgraphfixture f(520, 340);
    f.grc->title = "Длина листа";
    f.grc->xlabeltext = "δέλτα (µm)";
    f.grc->ylabeltext = "Ширина";
    addtext(*f.grc, 0.3, 0.5, 2, claBlack, "Ωμέγα", true);
    addtext(*f.grc, 0.3, 0.2, 2, claBlack, "Latin", true);
    Tdialogrecorder rec;
    const std::string p = path("scripts.pdf");
    ASSERT_TRUE(exportgraph(*f.grc, p, Texportkind::pdf));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const Ttoolresult check = runtool("qpdf", {QStringLiteral("--check"), QString::fromStdString(p)});
    EXPECT_EQ(check.exitcode, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos) << check.output;
    const std::string text = extractedtext(p);
    for (const char *label : {"Длина листа", "δέλτα (µm)", "Ширина", "Ωμέγα", "Latin"})
        EXPECT_NE(text.find(label), std::string::npos) << label << " not in:\n" << text;
    EXPECT_EQ(readfile(QString::fromStdString(p)).find('?'), std::string::npos);
}

// A letter no installed font has is drawn as a box, keeps its place in the
// extracted text, and the export names it. U+0378 is assigned to no
// character, so no font has it anywhere; the Japanese letters have none on
// a machine without a Japanese font.
TEST_F(Exporttest, LettersNoFontHasAreNamedNotWrittenAsQuestionMarks) {
    const bool japanese = !QFontDatabase::families(QFontDatabase::Japanese).isEmpty();
    Tgraphfixture f(520, 340);
    f.grc->title = "Blatt \u0378 長さ";
    Tdialogrecorder rec;
    const std::string p = path("missing.pdf");
    ASSERT_TRUE(exportgraph(*f.grc, p, Texportkind::pdf));
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::message);
    EXPECT_EQ(rec.shown()[0].text,
              "The PDF file was saved, but no font installed on this computer has these letters, which it shows as "
              "empty boxes: \u0378" + std::string(japanese ? "" : " 長 さ"));
    EXPECT_EQ(readfile(QString::fromStdString(p)).find('?'), std::string::npos);
    if (havetool("qpdf")) {
        const Ttoolresult check = runtool("qpdf", {QStringLiteral("--check"), QString::fromStdString(p)});
        EXPECT_EQ(check.exitcode, 0) << check.output;
    }
    if (havetool("pdftotext")) {
        const std::string text = extractedtext(p);
        EXPECT_NE(text.find("Blatt \u0378 長さ"), std::string::npos) << text;
    }
}

TEST_F(Exporttest, PdfWithImageObjectPassesQpdfCheck) {
    REQUIRE_TOOL("qpdf");
    setmatriximagesource([](const grcontext &, const grobject &) {
        QImage im(3, 3, QImage::Format_RGB32);
        im.fill(qRgb(10, 200, 30));
        return im;
    });
    Tgraphfixture f(520, 340);
    grobject m;
    m.otyp = otype::Matrix;
    m.x2 = 1;
    m.y2 = 1;
    m.colormapped = true;
    f.grc->grobjects.push_back(m);
    Tdialogrecorder rec;
    const std::string p = path("image.pdf");
    const bool ok = exportgraph(*f.grc, p, Texportkind::pdf);
    setmatriximagesource(nullptr);
    ASSERT_TRUE(ok);
    const std::string pdf = readfile(QString::fromStdString(p));
    EXPECT_NE(pdf.find("/Interpolate true"), std::string::npos);
    const Ttoolresult r = runtool("qpdf", {QStringLiteral("--check"), QString::fromStdString(p)});
    EXPECT_EQ(r.exitcode, 0) << r.output;
}

// ---- the export's own pass on a copy, and its thread ----------------------

// A graph with a mark of every kind a scatter plot draws, names shown and
// names kept hidden, a legend, a title and axis titles.
void fillmarksgraph(grcontext &grc, int points) {
    grc.title = "Marks";
    grc.xlabeltext = "x (µm)";
    grc.ylabeltext = "y";
    std::mt19937_64 rng(3104);
    std::uniform_real_distribution<double> u(0.05, 0.95);
    for (int i = 0; i < points; ++i) {
        const double x = u(rng), y = u(rng);
        addsymbol(grc, x, y, 1, symbolname(i % symbolcount), 0xFF000000u | static_cast<TAlphaColor>(rng() & 0xFFFFFF));
        addtext(grc, x, y, 1, claBlue, "hidden " + std::to_string(i), false);
    }
    for (int i = 0; i < 5; ++i)
        addtext(grc, 0.1 + 0.15 * i, 0.5, 2, claBlack, "name " + std::to_string(i), true);
    grc.legend = true;
    grc.legendstringlist = std::vector<std::string>{"first", "second"};
    grc.legendcolors.setlength(3);
    grc.legendcolors[1] = claRed;
    grc.legendcolors[2] = claBlue;
}

// The file holds what the window's own pass writes, byte for byte: every
// mark, every name shown and none hidden, the legend and the titles.
TEST_F(Exporttest, TheFileIsTheWindowsOwnPass) {
    Tfixedtextmeasure fixed;
    Ttextmeasurescope scope(fixed);
    Tgraphfixture f(640, 480);
    fillmarksgraph(*f.grc, 64);
    f.grc->grid = true;
    Tdialogrecorder rec;
    for (Texportkind kind : {Texportkind::svg, Texportkind::pdf}) {
        const bool svg = kind == Texportkind::svg;
        (svg ? f.grc->svg : f.grc->pdf) = true;
        drawgraph(*f.grc);
        f.grc->svg = f.grc->pdf = false;
        const std::string screen = svg ? f.grc->svgfile : f.grc->pdffile;
        const std::string p = path(svg ? "marks.svg" : "marks.pdf");
        ASSERT_TRUE(exportgraph(*f.grc, p, kind));
        const std::string file = readfile(QString::fromStdString(p));
        EXPECT_EQ(file, screen) << (svg ? "SVG" : "PDF");
        if (svg) {
            // 4 of the 64 symbols are dots, drawn as circles; the others
            // have their own elements.
            std::size_t names = 0, hidden = 0;
            for (std::size_t at = file.find(">name "); at != std::string::npos; at = file.find(">name ", at + 1))
                ++names;
            for (std::size_t at = file.find("hidden"); at != std::string::npos; at = file.find("hidden", at + 1))
                ++hidden;
            EXPECT_EQ(names, 5u);
            EXPECT_EQ(hidden, 0u);
            EXPECT_NE(file.find(">first</text>"), std::string::npos);
            EXPECT_NE(file.find(">second</text>"), std::string::npos);
        }
    }
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// Text measures that note the threads they were asked on: an export pass
// measures the names it writes, so the threads tell where it ran.
class Tthreadmeasure : public Ttextmeasure {
  public:
    Ttextsize measure(std::string_view text, const std::string &family, double size) const override {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            threads_.insert(std::this_thread::get_id());
        }
        return fixed_.measure(text, family, size);
    }
    std::set<std::thread::id> threads() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }
    void clear() {
        const std::lock_guard<std::mutex> lock(mutex_);
        threads_.clear();
    }

  private:
    Tfixedtextmeasure fixed_;
    mutable std::mutex mutex_;
    mutable std::set<std::thread::id> threads_;
};

std::size_t occurrences(const std::string &text, const std::string &what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// "Save as..." in SVG or PDF comes back at once: the pass and the write run
// on a thread of their own while the window answers (a timer keeps
// firing), the button waits and a bar shows how far the pass has come; the
// file appears whole when the task hands back.
TEST_F(Exporttest, SaveAsWritesOnAThreadOfItsOwnWhileTheWindowAnswers) {
    Tthreadmeasure measure;
    Ttextmeasurescope scope(measure);
    Tgraphfixture f(800, 600, -0.1, 1.1, -0.1, 1.1);
    constexpr int points = 40000;
    for (int i = 0; i < points; ++i)
        adddot(*f.grc, (i % 200) / 200.0, (i / 200) / 200.0, 1, claBlack);
    f.grc->title = "Forty thousand dots";
    TgraphprefForm p(*f.grc, nullptr);
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        const std::string file = path(type == 0 ? "dots.svg" : "dots.pdf");
        p.ComboBox1->setCurrentIndex(type);
        files.queue(Tfilechoice{file, 1});
        measure.clear();
        p.expImageButton->click();
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file))) << "written before the click came back";
        ASSERT_NE(p.exportrunning(), nullptr);
        EXPECT_FALSE(p.expImageButton->isEnabled());
        EXPECT_FALSE(p.exportBar->isHidden());
        int beats = 0;
        QTimer heartbeat;
        QObject::connect(&heartbeat, &QTimer::timeout, [&beats] { ++beats; });
        heartbeat.start(1);
        ASSERT_TRUE(serveeventsuntil([&p] { return p.exportrunning() == nullptr; }));
        heartbeat.stop();
        EXPECT_GT(beats, 0);
        EXPECT_TRUE(p.expImageButton->isEnabled());
        EXPECT_TRUE(p.exportBar->isHidden());
        const std::set<std::thread::id> threads = measure.threads();
        EXPECT_FALSE(threads.empty());
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u) << "the pass ran on the user-interface thread";
        const std::string bytes = readfile(QString::fromStdString(file));
        if (type == 0)
            EXPECT_EQ(occurrences(bytes, "<circle "), static_cast<std::size_t>(points));
        else
            EXPECT_EQ(bytes.substr(bytes.size() - 7), "%%EOF\r\n");
    }
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
}

// A bitmap from "Save as..." (PNG, JPG, ...) is encoded and written on the
// exports' thread too: the click comes back before the file is there, the
// button waits, and a file the write cannot make keeps the earlier one.
TEST_F(Exporttest, SaveAsWritesABitmapOnTheExportsThread) {
    Tgraphfixture f(1600, 1200, -0.1, 1.1, -0.1, 1.1);
    for (int i = 0; i < 2000; ++i)
        adddot(*f.grc, (i % 50) / 50.0, (i / 50) / 40.0, 1, claBlack);
    drawgraph(*f.grc);
    TgraphprefForm p(*f.grc, nullptr);
    Tdialogrecorder rec;
    Tfiledialogrecorder files;
    const std::string file = path("dots.png");
    p.ComboBox1->setCurrentIndex(5);
    files.queue(Tfilechoice{file, 1});
    p.expImageButton->click();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file))) << "written before the click came back";
    ASSERT_NE(p.exportrunning(), nullptr);
    EXPECT_FALSE(p.expImageButton->isEnabled());
    ASSERT_TRUE(serveeventsuntil([&p] { return p.exportrunning() == nullptr; }));
    EXPECT_TRUE(p.expImageButton->isEnabled());
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    QImageReader reader(QString::fromStdString(file));
    EXPECT_EQ(reader.format().toStdString(), "png");
    EXPECT_EQ(reader.read().size(), QSize(1600, 1200));

    // A name too long for the folder: the message, and no file changed.
    ASSERT_TRUE(writefile(QString::fromStdString(file), "keep"));
    files.queue(Tfilechoice{path("dots") + std::string(300, 'x') + ".png", 1});
    p.expImageButton->click();
    ASSERT_TRUE(serveeventsuntil([&p] { return p.exportrunning() == nullptr; }));
    EXPECT_EQ(rec.errors().size(), 1u);
    EXPECT_EQ(readfile(QString::fromStdString(file)), "keep");
}

// Quitting stops every export still running within a second, and none
// leaves a file, whole or half-written, or a temporary one behind.
TEST_F(Exporttest, QuittingStopsAnExportAndLeavesNoFile) {
    Tgraphfixture f(800, 600);
    for (int i = 0; i < 200000; ++i)
        adddot(*f.grc, (i % 400) / 400.0, (i / 400) / 500.0, 1, claBlack);
    QObject owner;
    auto progress = std::make_shared<Tpassprogress>();
    bool handedback = false;
    Texportoutcome outcome;
    Tdialogrecorder rec;
    ASSERT_TRUE(startgraphexport(&owner, *f.grc, path("quit.pdf"), Texportkind::pdf, progress,
                                 [&](const Texportoutcome &o) {
                                     outcome = o;
                                     handedback = true;
                                 }));
    QElapsedTimer clock;
    clock.start();
    stopgraphexports();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(progress->ended.load());
    ASSERT_TRUE(serveeventsuntil([&handedback] { return handedback; }));
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// A pass told to stop writes no file: the old one stays as it was.
TEST_F(Exporttest, AStoppedExportLeavesTheOldFile) {
    Tgraphfixture f(800, 600);
    for (int i = 0; i < 20000; ++i)
        adddot(*f.grc, (i % 100) / 100.0, (i / 100) / 200.0, 1, claBlack);
    const std::string p = path("old.pdf");
    ASSERT_TRUE(writefile(QString::fromStdString(p), "old"));
    for (Texportkind kind : {Texportkind::svg, Texportkind::pdf}) {
        const std::unique_ptr<Texportcopy> copy = exportcopy(*f.grc);
        Tpassprogress progress;
        progress.stop = true;
        const Texportoutcome outcome = writeexport(*copy, p, kind, &progress);
        EXPECT_TRUE(outcome.stopped);
        EXPECT_FALSE(outcome.written);
        EXPECT_TRUE(outcome.error.empty());
        EXPECT_EQ(readfile(QString::fromStdString(p)), "old");
    }
}

} // namespace
