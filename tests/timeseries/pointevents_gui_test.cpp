// Timeseries > "Point events" as the user reaches it: one column of event
// times gives the report, Copy takes it as plain text, Help opens its page,
// and refused selections keep the earlier report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include <string>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/reporttext.h"
#include "support/analysiswindowfixture.h"
#include "timeseries/pointeventsUnit.h"

namespace {

class PointEventsWindowTest : public AnalysisWindowFixture<TpointeventsForm> {
  protected:
    PointEventsWindowTest() : AnalysisWindowFixture("MenuItemPointevents") {}
    void SetUp() override {
        AnalysisWindowFixture::SetUp();
        // The expected report strings, such as -4.2878, are written with a point, so the separator
        // is fixed here whatever the locale.
        setdecimalseparator('.');
    }
};

TEST_F(PointEventsWindowTest, TheRoadAndRefusals) {
    Tdialogrecorder rec;
    // Eleven cells, out of time order and with one missing ("?"): the events 1 to 10 remain, hence
    // N = 10 below.
    column(firstdatacol, "t", {"10", "?", "3", "1", "2", "4", "5", "6", "7", "8", "9"});
    selectcells(firstdatacol, firstdatarow, firstdatacol, firstdatarow + 10);
    TpointeventsForm *w = runidle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Point events");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(w->N, 10);
    const std::string text = w->TMSFMXHTMLText1->text();
    // Searching backwards from position 0 can match only at the start, so this checks a prefix. U
    // is 0 because the mean time, 5.5, is also the middle of 1 to 10.
    EXPECT_EQ(text.rfind("<b>Density trend (Laplace test)</b><br><br><b><i>U</i>:</b><ind x=\"120\">0<ind", 0), 0u)
        << text;
    EXPECT_NE(text.find("<b><i>Z</i>:</b><ind x=\"120\">-4.2878<ind"), std::string::npos) << text;
    EXPECT_NE(text.find("<b>Expected <i>M</i>:</b><ind x=\"120\">0.34688<ind"), std::string::npos) << text;

    // Emptied first, so that text left by an earlier copy cannot pass for this one.
    QApplication::clipboard()->clear();
    w->copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->TMSFMXHTMLText1->plaintext());
    expecthelp(*w, "pointevents.html");

    struct Tcase {
        std::vector<const char *> cells;
        int columns;
        const char *message;
    };
    const int c = firstdatacol + 2;
    // The second case leaves a single time, 4, once its missing cells are dropped.
    const Tcase cases[] = {
        {{"1", "2", "3"}, 2, "One column must be selected"},
        {{"4", "?", "?"}, 1, "At least 2 event times required"},
        {{"4", "4", "4"}, 1, "Event times must not all be equal"},
    };
    for (const Tcase &k : cases) {
        // Both columns are filled in every case, but only the first case, with columns = 2,
        // selects c + 1 as well.
        column(c, "a", k.cells);
        column(c + 1, "b", k.cells);
        selectcells(c, firstdatarow, c + k.columns - 1, firstdatarow + 2);
        // Cleared on each pass, so the count of one below covers this run's message alone.
        rec.clear();
        EXPECT_EQ(runidle(), w);
        ASSERT_EQ(rec.shown().size(), 1u) << k.message;
        EXPECT_EQ(rec.shown()[0].text, k.message);
        // A refused run must leave both the report and N as the first run set them.
        EXPECT_EQ(w->TMSFMXHTMLText1->text(), text) << k.message;
        EXPECT_EQ(w->N, 10);
    }
}

} // namespace
