// The graph context's life cycle: defaults, clearing, deep copies and the
// preferences window hook.
#include <gtest/gtest.h>

#include "graph/graphUnit.h"
#include "graph/graphlines.h"
#include "graph/graphrender.h"
#include "graph/graphshapes.h"
#include "graph/graphsymbols.h"
#include "graph/graphtexts.h"
#include "graphtestutil.h"

namespace {

TEST(Creategraph, Defaults) {
    QImage bitmap(300, 200, QImage::Format_ARGB32_Premultiplied);
    // The context keeps the address of this image, not a copy (the pointer comparison below shows
    // it), so the image has to outlive the context.
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    ASSERT_TRUE(grc);
    EXPECT_EQ(grc->bitmap, &bitmap);
    EXPECT_TRUE(grc->grobjects.empty());
    EXPECT_EQ(grc->xscalestart, 0);
    EXPECT_EQ(grc->xscaleend, 1);
    EXPECT_EQ(grc->yscalestart, 0);
    EXPECT_EQ(grc->yscaleend, 1);
    EXPECT_EQ(grc->ellipselevel, 95);
    EXPECT_EQ(grc->symbolsize, 1.5);
    EXPECT_EQ(grc->vertfontrotation, 90);
    EXPECT_EQ(grc->mintick, 11);
    EXPECT_EQ(grc->mintick2, 11);
    EXPECT_EQ(grc->penwidth, 1);
    EXPECT_EQ(grc->fontsize, 11.0f);
    EXPECT_TRUE(grc->axes);
    EXPECT_TRUE(grc->colors);
    EXPECT_TRUE(grc->frame);
    EXPECT_FALSE(grc->grid);
    EXPECT_FALSE(grc->svg);
    EXPECT_FALSE(grc->pdf);
    EXPECT_EQ(grc->font, "Segoe UI");
    EXPECT_EQ(grc->framecol, 0xFFADD8E6u);
    EXPECT_FALSE(grc->xlabelstringlist.has_value());
    EXPECT_FALSE(grc->ylabelstringlist.has_value());
    EXPECT_FALSE(grc->legendstringlist.has_value());
    EXPECT_EQ(grc->prefForm, nullptr); // no GUI factory installed
    // The handle is passed in directly and comes back null, so a caller cannot go on using the
    // freed context through it.
    freegraph(grc);
    EXPECT_EQ(grc, nullptr);
}

TEST(Cleargraph, KeepsViewportAndAbsentLists) {
    // The viewport is 2..8 by -1..1, none of it at the defaults of 0 and 1 on the two ends checked
    // below, so a clear that reset the scales would show up.
    Tgraphfixture f(520, 340, 2, 8, -1, 1);
    adddot(*f.grc, 3, 0, 2, claBlack);
    f.grc->legendstringlist.emplace(std::vector<std::string>{"a", "b"});
    f.grc->legendcolors = DynArray<TAlphaColor>(3, claBlack);
    f.grc->title = "T";
    cleargraph(*f.grc);
    EXPECT_TRUE(f.grc->grobjects.empty());
    ASSERT_TRUE(f.grc->legendstringlist.has_value()); // cleared, not freed
    EXPECT_TRUE(f.grc->legendstringlist->empty());
    EXPECT_FALSE(f.grc->xlabelstringlist.has_value()); // never created: stays absent
    // The colours go from three entries to none, while the title, an option and not plot content,
    // stays "T".
    EXPECT_EQ(f.grc->legendcolors.length(), 0);
    EXPECT_EQ(f.grc->xscalestart, 2);
    EXPECT_EQ(f.grc->yscaleend, 1);
    EXPECT_EQ(f.grc->title, "T");
}

// Every source value set here differs from what a new context or object holds, so each check tells
// a copied field from one left at its default. The copy has no target bitmap of its own yet, only
// the thumbnail.
TEST(Copygraph, CopiesObjectsAndOptionsButNotFrameColourOrPin) {
    Tgraphfixture f(520, 340, 2, 8, -1, 1);
    grcontext &s = *f.grc;
    s.name = "g";
    s.framecol = 0xFF112233;
    s.logx = true;
    s.fontsize = 9;
    s.colorscalemin = 5; // not copied
    // An empty lambda is enough: a std::function holding it compares unequal to nullptr, and only
    // its presence in the copy is checked.
    s.plotcallback = [] {};
    grobject p;
    p.otyp = otype::Polygon;
    p.tag = 0;
    p.setmore().pin = 7;
    p.transparent = true;
    p.pointlistx = {1, 2, 3};
    p.pointlisty = {4, 5, 6};
    s.grobjects.push_back(p);
    grobject b;
    b.otyp = otype::Bbitmap;
    b.tag = 99; // a layer that is never drawn still travels with the copy
    b.setmore().bitmap = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    b.setmore().bitmap.fill(Qt::red);
    s.grobjects.push_back(b);
    drawgraph(s); // makes the thumbnail

    grcontextP c = copygraph(s);
    EXPECT_EQ(c->name, "g");
    EXPECT_EQ(c->bitmap, nullptr);
    EXPECT_EQ(c->thumbnail.size(), QSize(80, 80));
    EXPECT_EQ(c->framecol, claLightblue);
    EXPECT_TRUE(c->logx);
    EXPECT_EQ(c->fontsize, 9.0f);
    EXPECT_EQ(c->colorscalemin, 0);
    EXPECT_TRUE(c->plotcallback != nullptr);
    EXPECT_EQ(c->xscalestart, 2);
    // An ASSERT, because the lines below index both objects and would read past the end of a
    // shorter vector.
    ASSERT_EQ(c->grobjects.size(), 2u);
    EXPECT_EQ(c->grobjects[0].pointlisty, (std::vector<double>{4, 5, 6}));
    // The source had pin 7 and transparent set. Both are dropped for this object, although its
    // points are copied.
    EXPECT_EQ(c->grobjects[0].more().pin, 0);
    EXPECT_FALSE(c->grobjects[0].transparent);
    EXPECT_EQ(c->grobjects[1].tag, 99);
    // The bitmap object owns its own bitmap: clearing the source leaves it.
    cleargraph(s);
    // Opaque red is stored unchanged in the premultiplied format, so the exact pixel comparison
    // holds.
    EXPECT_EQ(c->grobjects[1].more().bitmap.pixel(1, 1), QColor(Qt::red).rgba());
}

// Unlike copygraph, appending keeps the pin. The dot added first stays at index 0, so the new
// objects land at 1 and 2.
TEST(Appendobjects, CopiesInOrderWithPin) {
    Tgraphfixture f(520, 340);
    adddot(*f.grc, 0.1, 0.1, 2, claBlack);
    std::vector<grobject> more(2);
    more[0].otyp = otype::Star;
    more[0].setmore().pin = 3;
    more[1].otyp = otype::Bbitmap;
    more[1].setmore().bitmap = QImage(2, 2, QImage::Format_ARGB32_Premultiplied);
    appendobjects(*f.grc, more);
    ASSERT_EQ(f.grc->grobjects.size(), 3u);
    EXPECT_EQ(f.grc->grobjects[1].otyp, otype::Star);
    EXPECT_EQ(f.grc->grobjects[1].more().pin, 3);
    EXPECT_FALSE(f.grc->grobjects[2].more().bitmap.isNull());
}

// The fields few kinds use live beside the object: a copied context must get
// its own of them, and the kinds that come by the million must not carry them.
TEST(Copygraph, RareFieldsAreEqualAndIndependent) {
    Tgraphfixture f(520, 340, 0, 10, 0, 10);
    grcontext &s = *f.grc;
    grobject poly;
    poly.otyp = otype::Polygon;
    poly.pointlistx = {1, 2, 3};
    poly.pointlisty = {4, 5, 6};
    s.grobjects.push_back(poly);
    grobject m;
    m.otyp = otype::Matrix;
    m.setmore().matrix.setlength(2, 3);
    // The last cell of the 2 x 3 matrix; it is the one changed in the copy later on.
    m.setmore().matrix[1][2] = 7;
    s.grobjects.push_back(m);
    addarc(s, 10, 80, 2, 0, claBlack, TStrokeDash::Solid);
    grobject b;
    b.otyp = otype::Bbitmap;
    b.setmore().bitmap = QImage(3, 3, QImage::Format_ARGB32_Premultiplied);
    b.setmore().bitmap.fill(Qt::blue);
    s.grobjects.push_back(b);

    grcontextP c = copygraph(s);
    ASSERT_EQ(c->grobjects.size(), 4u);
    // These references point into the two vectors, so nothing may be added to or removed from
    // either list while they are in use.
    const grobject &sp = s.grobjects[0], &sm = s.grobjects[1], &sa = s.grobjects[2], &sb = s.grobjects[3];
    grobject &cp = c->grobjects[0], &cm = c->grobjects[1], &ca = c->grobjects[2], &cb = c->grobjects[3];
    EXPECT_EQ(cp.pointlistx, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(cp.pointlisty, (std::vector<double>{4, 5, 6}));
    EXPECT_TRUE(cm.more().matrix == sm.more().matrix);
    EXPECT_EQ(ca.more().a1, 10);
    EXPECT_EQ(ca.more().a2, 80);
    EXPECT_EQ(cb.more().bitmap.pixel(2, 2), QColor(Qt::blue).rgba());

    // From here only the copy is written to. The points are changed both in place and by growing,
    // then the source is read again: a shared matrix would show -1 for 7, a shared arc 45 for 10.
    cp.pointlistx[1] = 20;
    cp.pointlisty.push_back(9);
    cm.setmore().matrix[1][2] = -1;
    ca.setmore().a1 = 45;
    // QImage shares pixels until one holder writes, so fill detaches this image. The source could
    // turn green only if both objects held the same QImage.
    cb.setmore().bitmap.fill(Qt::green);
    EXPECT_EQ(sp.pointlistx, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(sp.pointlisty, (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(sm.more().matrix[1][2], 7);
    EXPECT_EQ(sa.more().a1, 10);
    EXPECT_EQ(sb.more().bitmap.pixel(2, 2), QColor(Qt::blue).rgba());
}

TEST(Copygraph, LinesDotsAndTextsCarryNoRareFields) {
    Tgraphfixture f(520, 340, 0, 10, 0, 10);
    addline(*f.grc, 1, 1, 9, 9, 0, claBlack, TStrokeDash::Dash, 2);
    adddot(*f.grc, 5, 5, 0, claBlack);
    addtext(*f.grc, 2, 8, 0, claBlack, "label", true);
    drawgraph(*f.grc); // drawing reads the rare fields' defaults, allocating none
    grcontextP c = copygraph(*f.grc);
    ASSERT_EQ(c->grobjects.size(), 3u);
    // Source and copy are both checked, so neither drawing nor copying may have allocated the
    // extra fields.
    for (const grcontext *g : {f.grc.get(), c.get()})
        for (const grobject &o : g->grobjects) {
            EXPECT_FALSE(o.hasmore()) << static_cast<int>(o.otyp);
            // Capacity, not size: an emptied or reserved vector has size 0 yet still holds heap
            // memory, which adds up over very many objects.
            EXPECT_EQ(o.pointlistx.capacity() + o.pointlisty.capacity(), 0u) << static_cast<int>(o.otyp);
        }
}

// Stands in for the preferences window and keeps the four values of the latest call. They start at
// 0, which is none of the values expected below, so a call that never came fails the test.
struct Recordingprefs : Tgraphprefs {
    double v[4] = {0, 0, 0, 0};
    void showviewport(double a, double b, double c, double d) override {
        v[0] = a;
        v[1] = b;
        v[2] = c;
        v[3] = d;
    }
};

TEST(Preferences, FactoryCreatesTheWindowAndSetscaleShowsTheViewport) {
    // A borrowed pointer: the context owns the window through prefForm, so this one is valid only
    // until freegraph.
    Recordingprefs *made = nullptr;
    setgraphprefsfactory([&made](grcontext &, QObject *) {
        auto p = std::make_unique<Recordingprefs>();
        made = p.get();
        return p;
    });
    QImage bitmap(300, 200, QImage::Format_ARGB32_Premultiplied);
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    // The factory outlives a single creategraph call and captures a local by reference, so it is
    // removed before this test ends. Other tests also count on none being installed, as the null
    // prefForm in the defaults test shows.
    setgraphprefsfactory(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(grc->prefForm.get(), made);
    grc->xscalestart = -1;
    grc->xscaleend = 2;
    grc->yscalestart = 3;
    grc->yscaleend = 4;
    // The four bounds reach the window in the order x start, x end, y start, y end. Four different
    // values make a swapped pair visible.
    setscale(*grc);
    EXPECT_EQ(made->v[0], -1);
    EXPECT_EQ(made->v[1], 2);
    EXPECT_EQ(made->v[2], 3);
    EXPECT_EQ(made->v[3], 4);
    freegraph(grc); // releases the window with the context (ASan checks)
}

} // namespace
