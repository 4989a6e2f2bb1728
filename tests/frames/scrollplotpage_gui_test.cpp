// The scrolling plot page: a picture larger than its scroll area is laid out
// at full size, only the part on show is rendered, and the whole picture for
// Copy and Print is scaled down when it passes 32,767 pixels a side.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "frames/scrollplotpage.h"
#include "graph/graphlines.h"

namespace {

// A diagonal line over the whole viewport of a picture W x H.
void diagonal(Tscrollplotpage &page, int W, int H) {
    page.setsize(W, H);
    grcontext &g = page.start([](grcontext &c) { c.frame = false; c.axes = false; });
    g.xscalestart = 0;
    g.xscaleend = 1;
    g.yscalestart = 0;
    g.yscaleend = 1;
    addline(g, 0, 0, 1, 1, 1, 0xFF000000u, TStrokeDash::Solid, 3);
    page.setsize(W, H);
}

int darkpixels(const QImage &image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

TEST(Scrollplotpage, RendersThePartOnShowOfTheFullSizeLayout) {
    QWidget owner;
    Tscrollplotpage page(&owner, "box", "paint", 200, 200);
    page.scrollbox->setParent(&owner);
    page.scrollbox->resize(300, 200);
    diagonal(page, 3000, 1000);
    owner.show();
    EXPECT_EQ(page.paintbox->size(), QSize(3000, 1000));
    // The line's pixel at page x = 1500 lies at y = 500 on the full layout.
    page.scrollbox->horizontalScrollBar()->setValue(1400);
    page.scrollbox->verticalScrollBar()->setValue(400);
    (void)page.paintbox->grab();
    ASSERT_TRUE(page.shown.contains(QPoint(1500, 500)));
    EXPECT_LE(page.bitmap.width(), page.scrollbox->viewport()->width());
    const QPoint at = QPoint(1500, 500) - page.shown.topLeft();
    int dark = 0;
    for (int dy = -3; dy <= 3; ++dy)
        dark += qGray(page.bitmap.pixel(at.x(), at.y() + dy)) < 128;
    EXPECT_GT(dark, 0);
}

TEST(Scrollplotpage, WholePictureScaledDownBeyondTheLargestSide) {
    QWidget owner;
    Tscrollplotpage page(&owner, "box", "paint", 200, 200);
    diagonal(page, 3000, 400);
    const QImage whole = page.picture();
    EXPECT_EQ(whole.size(), QSize(3000, 400));
    EXPECT_GT(darkpixels(whole), 3000);
    diagonal(page, 65534, 400);
    const QImage scaled = page.picture();
    EXPECT_EQ(scaled.width(), 32767);
    EXPECT_EQ(scaled.height(), 200);
    EXPECT_GT(darkpixels(scaled), 32767 / 2);
}

} // namespace
