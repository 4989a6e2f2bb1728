// The sheet's headers as they show: names too long for their section elided
// at their end, row names clear of the row's symbol, and the symbols in the
// header's text colour under a dark desktop theme.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPalette>

#include <string>

#include "app/mainUnit.h"
#include "app/sheetgrid.h"
#include "platform/dialogs.h"
#include "support/mainformfixture.h"
#include "support/screenshot.h"

namespace {

const QString longname = QStringLiteral("Sediment thickness of the lower core section");
const QChar ellipsis(0x2026);

class SheetHeadersTest : public MainFormFixture {
  protected:
    Tcolumnheader &columns() { return *qobject_cast<Tcolumnheader *>(form->MainGrid->horizontalHeader()); }
    Trowheader &rows() { return *qobject_cast<Trowheader *>(form->MainGrid->verticalHeader()); }
    // The section of a header as drawn.
    static QImage section(QHeaderView &h, int logical) {
        return h.grab(QRect(0, h.sectionViewportPosition(logical), h.width(), h.sectionSize(logical))).toImage();
    }
    Tdialogrecorder rec;
};

// A dark desktop theme for a test: in force until the scope ends.
class Tdarktheme {
  public:
    Tdarktheme() : earlier_(QApplication::palette()) {
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Window, QColor(45, 45, 45));
        dark.setColor(QPalette::Button, QColor(50, 50, 50));
        dark.setColor(QPalette::Text, QColor(235, 235, 235));
        dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
        dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
        QApplication::setPalette(dark);
    }
    ~Tdarktheme() { QApplication::setPalette(earlier_); }
    Tdarktheme(const Tdarktheme &) = delete;
    Tdarktheme &operator=(const Tdarktheme &) = delete;
    QPalette dark;

  private:
    QPalette earlier_;
};

// A column name wider than its section shows its start and "…", with the
// type icon or without; one that fits shows whole.
TEST_F(SheetHeadersTest, ALongColumnNameShowsItsStartAndAnEllipsis) {
    draftof(*form)->setcell(firstdatacol, colnamerow, longname.toStdString());
    draftof(*form)->setcell(firstdatacol + 1, colnamerow, longname.toStdString());
    draftof(*form)->setcell(firstdatacol + 1, typerow, "Group");
    form->show();
    QApplication::processEvents();
    const QFontMetrics metrics(columns().font());
    for (const int col : {firstdatacol, firstdatacol + 1})
        for (const int width : {50, 90, 160, 1000}) {
            SCOPED_TRACE(std::to_string(col) + " at " + std::to_string(width));
            const int logical = col - 1;
            columns().resizeSection(logical, width);
            const QString shown = columns().shownname(logical);
            if (width == 1000) {
                EXPECT_EQ(shown, longname);
                continue;
            }
            ASSERT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
            EXPECT_TRUE(longname.startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_LT(metrics.horizontalAdvance(shown), width);
        }
}

// A long row name stops short of the row's symbol: the header is wide
// enough for both, and a narrower one elides the name; the strip before
// the symbol is drawn as for a row without a name.
TEST_F(SheetHeadersTest, ALongRowNameStaysClearOfTheRowSymbol) {
    const int row = firstdatarow, logical = row - 1;
    draftof(*form)->setcell(symbolcol, row, "Dot");
    draftof(*form)->setcell(symbolcol, row + 1, "Dot");
    draftof(*form)->setcell(namecol, row, longname.toStdString());
    form->show();
    QApplication::processEvents();
    Trowheader &h = rows();
    const QFontMetrics metrics(h.font());
    EXPECT_GE(h.symbolroom(logical), 12);
    EXPECT_EQ(h.shownname(logical), longname) << "the header makes room for the name and its symbol";
    EXPECT_LE(metrics.horizontalAdvance(h.shownname(logical)), h.width() - h.symbolroom(logical));

    h.setFixedWidth(90);
    QApplication::processEvents();
    const QString shown = h.shownname(logical);
    ASSERT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
    EXPECT_TRUE(longname.startsWith(shown.chopped(1)));
    EXPECT_LE(metrics.horizontalAdvance(shown), h.width() - h.symbolroom(logical));
    const QImage named = section(h, logical), unnamed = section(h, logical + 1);
    ASSERT_EQ(named.size(), unnamed.size());
    for (int x = named.width() - 14; x < named.width() - 11; ++x)
        for (int y = 2; y < named.height() - 2; ++y)
            EXPECT_EQ(named.pixelColor(x, y), unnamed.pixelColor(x, y)) << x << "," << y;
}

// Under a dark theme a symbol of the default colour is drawn in the
// header's text colour, not black on the dark header; a chosen colour stays.
TEST_F(SheetHeadersTest, UnderADarkThemeTheRowSymbolsShow) {
    const Tdarktheme theme;
    draftof(*form)->setcell(symbolcol, firstdatarow, "Fill square");
    draftof(*form)->setcell(symbolcol, firstdatarow + 1, "Fill square");
    draftof(*form)->setcell(colorcol, firstdatarow + 1, "Red");
    draftof(*form)->setcell(namecol, firstdatarow, "Core 1");
    draftof(*form)->setcell(firstdatacol, colnamerow, longname.toStdString());
    form->show();
    QApplication::processEvents();
    Trowheader &h = rows();
    const struct {
        int row;
        QColor colour;
    } cases[] = {{firstdatarow, theme.dark.color(QPalette::ButtonText)}, {firstdatarow + 1, QColor(Qt::red)}};
    for (const auto &c : cases) {
        const QImage drawn = section(h, c.row - 1);
        EXPECT_EQ(drawn.pixelColor(drawn.width() - 7, drawn.height() / 2), c.colour) << c.row;
    }
    columns().resizeSection(firstdatacol - 1, 90);
    keepscreenshot(*form, "sheet_dark.png");
}

} // namespace
