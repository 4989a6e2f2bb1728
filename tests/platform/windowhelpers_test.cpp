// The form finder, the result grid's text and the report text control.
#include <gtest/gtest.h>

#include <atomic>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>

#include "platform/form.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/windowhelpers.h"

namespace {

class Tsampleform : public Tform {
  public:
    explicit Tsampleform(QWidget *owner) : Tform(owner, Closing::free) {}
};

class Totherform : public Tform {
  public:
    explicit Totherform(QWidget *owner) : Tform(owner, Closing::free) {}
};

} // namespace

namespace {

// A window whose content asks for more room than any screen offers.
class Thugeform : public Tform {
  public:
    Thugeform() : Tform(nullptr, Closing::free) {}
    QSize sizeHint() const override { return {3000, 2000}; }
};

QRect workarea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

} // namespace

// Every window opens inside the screen's work area: shrunk when it asks for
// more, moved back when placed partly off it.
TEST(PlaceOnScreen, AWindowOpensInsideTheWorkArea) {
    const QRect area = workarea();
    Thugeform huge;
    huge.show();
    EXPECT_TRUE(area.contains(huge.frameGeometry())) << huge.frameGeometry().width() << "x"
                                                     << huge.frameGeometry().height();
    EXPECT_LT(huge.width(), 3000);

    Tsampleform off(nullptr);
    off.resize(300, 200);
    off.move(area.right() - 100, area.bottom() - 50);
    off.show();
    EXPECT_TRUE(area.contains(off.frameGeometry()));
    EXPECT_EQ(off.size(), QSize(300, 200)) << "a window that fits keeps its size";

    // A window whose minimum is larger than the area keeps it, and its title
    // bar stays reachable.
    Tsampleform big(nullptr);
    big.setMinimumSize(area.width() + 200, area.height() + 200);
    big.move(area.left() - 50, area.top() - 50);
    big.show();
    EXPECT_EQ(big.frameGeometry().topLeft(), area.topLeft());
}

// Where a framed window goes on an 800 x 600 work area (and one beside it,
// from x = 800): inside it, its title bar never above the top. The window
// manager that framed a window put where its client area was asked for has
// its title bar above the top (the stratigraphic chart, 721 x 585 with a
// 20-pixel title bar, shown at y = 0).
TEST(PlaceOnScreen, AFramedWindowGoesInsideTheArea) {
    const QRect screen(0, 0, 800, 600), right(800, 0, 800, 600);
    const struct Tcase {
        QRect frame, area;
        QPoint to;
    } cases[] = {
        {{35, -20, 721, 585}, screen, {35, 0}},     // title bar above the top
        {{35, 0, 721, 585}, screen, {35, 0}},       // inside: stays
        {{200, 100, 721, 585}, screen, {79, 15}},   // past the right and bottom edges
        {{-10, 40, 300, 200}, screen, {0, 40}},     // past the left edge
        {{10, -50, 900, 700}, screen, {0, 0}},      // larger than the area: its top left corner
        {{700, -20, 300, 200}, right, {800, 0}},    // on the screen to the right
        {{1500, 500, 300, 200}, right, {1300, 400}},
    };
    for (const Tcase &c : cases) {
        const QPoint to = frameonarea(c.frame, c.area);
        EXPECT_EQ(to, c.to) << c.frame.x() << "," << c.frame.y() << " -> " << to.x() << "," << to.y();
    }
}

TEST(OpenForm, CreatesOnceThenReturnsTheSameWindowWhateverTheOwner) {
    QWidget owner1, owner2;
    auto *a = openform<Tsampleform>(&owner1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parentWidget(), &owner1);
    EXPECT_EQ(openform<Tsampleform>(&owner2), a);
    EXPECT_NE(static_cast<QWidget *>(openform<Totherform>(&owner1)), static_cast<QWidget *>(a));
    EXPECT_FALSE(a->isVisible()) << "finding a hidden window does not show it";
    delete a;
    auto *b = openform<Tsampleform>(&owner2);
    EXPECT_EQ(b->parentWidget(), &owner2);
    delete b;
}

TEST(GridToText, EveryCellTabSeparatedEveryRowEndedByCrLf) {
    Tresultgrid g;
    g.setcolcount(2);
    g.setrowcount(2);
    g.setcells(0, 0, "a");
    g.setcells(1, 0, "b");
    g.setcells(0, 1, "c");
    g.setcells(1, 1, "d");
    EXPECT_EQ(gridtotext(g), "a\tb\r\nc\td\r\n");
    g.setcolcount(3);
    EXPECT_EQ(gridtotext(g), "a\tb\t\r\nc\td\t\r\n") << "growing keeps the cells";
    g.clearcells();
    EXPECT_EQ(gridtotext(g), "\t\t\r\n\t\t\r\n");
    g.setrowcount(0);
    EXPECT_EQ(gridtotext(g), "");
}

// A grid formatted on demand reads its cells through the function, ignores
// setcells, and a new size returns it to stored, empty cells.
TEST(GridToText, CellsFormattedOnDemand) {
    Tresultgrid g;
    g.setcells(0, 0, "kept?");
    int calls = 0;
    setcelltext(g, 3, 2, [&calls](int col, int row) {
        ++calls;
        return std::to_string(10 * row + col);
    });
    EXPECT_EQ(g.colcount(), 3);
    EXPECT_EQ(g.rowcount(), 2);
    EXPECT_EQ(g.cells(2, 1), "12");
    EXPECT_EQ(g.cells(3, 1), "") << "outside the grid";
    g.setcells(1, 1, "x");
    EXPECT_EQ(gridtotext(g), "0\t1\t2\r\n10\t11\t12\r\n");
    EXPECT_GE(calls, 7);
    g.setrowcount(3);
    EXPECT_EQ(gridtotext(g), "\t\t\r\n\t\t\r\n\t\t\r\n");
    g.setcells(1, 1, "x");
    EXPECT_EQ(g.cells(1, 1), "x");
}

// A grid of a million rows shown on screen formats the cells the screen
// shows, not the million (the results of a large selection cost what is seen).
TEST(GridToText, AMillionRowsShownFormatOnlyWhatIsSeen) {
    Tresultgrid g;
    std::atomic<long> calls = 0;
    setcelltext(g, 4, 1000000, [&calls](int col, int row) {
        ++calls;
        return std::to_string(10 * row + col);
    });
    g.setfixedrows(1);
    g.resize(400, 300);
    g.show();
    QApplication::processEvents();
    g.scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(calls.load(), 0);
    EXPECT_LT(calls.load(), 20000);
    EXPECT_EQ(g.cells(3, 999999), "9999993");
}

TEST(ReportText, ShowsTheMarkupAndCopiesPlainText) {
    Treporttext r;
    r.settext("<b>p</b> = 0.05<br>n<ind x=120>12<br><font color=\"#FF0000\">x &lt; y</font>");
    EXPECT_EQ(r.plaintext(), "p = 0.05\r\nn\t12\r\nx < y");
    const QTextDocument *doc = r.document();
    ASSERT_EQ(doc->blockCount(), 3);
    EXPECT_EQ(doc->findBlockByNumber(1).text(), "n\t12");
    ASSERT_EQ(doc->findBlockByNumber(1).blockFormat().tabPositions().size(), 1);
    EXPECT_EQ(doc->findBlockByNumber(1).blockFormat().tabPositions()[0].position, 120);
    EXPECT_EQ(doc->findBlockByNumber(2).text(), "x < y");
    copytexttoclipboard(r.plaintext());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "p = 0.05\r\nn\t12\r\nx < y");
}

TEST(ReportText, CentresTitleLinesOnly) {
    Treporttext r;
    r.settext("<center><b>Title</b></center><br><br>left<ind x=110>1<br><hr><br><center>Next</center><br>after");
    EXPECT_EQ(r.plaintext(), "Title\r\n\r\nleft\t1\r\n\r\nNext\r\nafter");
    const QTextDocument *doc = r.document();
    auto alignment = [&](const char *text) {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            if (b.text() == QString::fromUtf8(text))
                return b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        ADD_FAILURE() << text;
        return Qt::Alignment();
    };
    EXPECT_EQ(alignment("Title"), Qt::AlignHCenter);
    EXPECT_EQ(alignment("left\t1"), Qt::AlignLeft);
    EXPECT_EQ(alignment("Next"), Qt::AlignHCenter);
    EXPECT_EQ(alignment("after"), Qt::AlignLeft);
}

TEST(ReportText, DrawsARuleOnlyWhereItIsWritten) {
    Treporttext r;
    r.settext("one<br><hr><br>two<br>three<hr>four");
    int rules = 0;
    for (QTextBlock b = r.document()->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            ++rules;
            EXPECT_TRUE(b.text().isEmpty()) << b.text().toStdString();
        }
    EXPECT_EQ(rules, 2);
}

TEST(ReportText, ColourNamesInBothForms) {
    // "#A52A2A" and the reports' "claBrown" are the same brown; an unknown
    // name leaves the text black.
    for (const char *colour : {"#A52A2A", "claBrown", "claNoSuchColour"}) {
        Treporttext r;
        r.settext(std::string("<font color=\"") + colour + "\">t</font>");
        const QTextBlock b = r.document()->firstBlock();
        const QColor c = b.begin().fragment().charFormat().foreground().color();
        EXPECT_EQ(c.rgb(), std::string(colour) == "claNoSuchColour" ? QColor(Qt::black).rgb() : QColor(0xA5, 0x2A, 0x2A).rgb())
            << colour;
    }
}
