// "Script output" as scripts fill it: scripts run on a worker thread as the
// script window runs them, their text, graph objects and table landing in the
// window through the program's host; the graph saved by extension (the files
// checked by xmllint and qpdf), Copy on each tab, Print, and the data sheet
// read and written (one undo step, the sheet marked changed).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QClipboard>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>

#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/windowregistry.h"
#include "graph/graphUnit.h"
#include "graph/graphexport.h"
#include "graph/graphprefUnit.h"
#include "graph/textmeasure.h"
#include "graph/graphsymbols.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/windowhelpers.h"
#include "scripting/scriptUnit.h"
#include "scripting/scriptoutputUnit.h"
#include "scripting/scriptoutputhost.h"
#include "support/filefixture.h"
#include "support/menusweep.h"
#include "support/quietscripthost.h"
#include "support/screenshot.h"

namespace {

class ScriptOutputWindowTest : public FileFixture {
  protected:
    void SetUp() override {
        FileFixture::SetUp();
        createstartupwindows();
        setdialogs(&rec);
        setdecimalseparator('.');
        host = makescripthost();
        registerscriptroutines(engine, *host);
        out = scriptoutputform();
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out, startupwindow(Tstartupwindow::scriptoutput));
    }
    void TearDown() override {
        setdialogs(nullptr);
        destroystartupwindows();
        FileFixture::TearDown();
    }

    // A run as the script window makes it: output shown, the selection
    // forgotten, the script on a worker thread while the user-interface
    // thread serves its calls, the graph redrawn after a run without error,
    // the selection released. The error as "message; Line n", "" on success.
    std::string run(const std::string &source) {
        engine.setsource(source);
        showscriptoutput();
        host->forgetselection();
        // The sheet is held for the run, as the script window holds it.
        if (Tsheetservice *sheet = sheetservice())
            sheet->beginrun();
        std::atomic<bool> done{false};
        bool ok = false;
        std::thread worker([&] {
            ok = engine.execute();
            done = true;
        });
        while (!done)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        worker.join();
        if (ok)
            host->redrawgraphic();
        host->releaseselection();
        if (Tsheetservice *sheet = sheetservice())
            if (const char *takenback = sheet->endrun())
                dialogs().error(takenback);
        return ok ? std::string() : engine.lasterror().message + "; Line " + std::to_string(engine.lasterror().row);
    }

    const std::vector<grobject> &objects() const { return out->plot.grc->grobjects; }
    int count(otype t) const {
        int n = 0;
        for (const grobject &o : objects())
            n += o.otyp == t;
        return n;
    }
    void copytab(int tab) {
        QApplication::clipboard()->clear();
        out->TabControl1->setCurrentIndex(tab);
        out->copyButton->click();
    }
    // The exit code of a checker run on a file, -2 when it is not installed.
    static int check(const char *tool, const QStringList &args) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return -2;
        QProcess p;
        p.start(QLatin1String(tool), args);
        p.waitForFinished(30000);
        return p.exitCode();
    }

    Trecordingdialogs rec;
    Tscriptengine engine;
    std::unique_ptr<Tscripthost> host;
    TscriptoutputForm *out = nullptr;
};

const std::string fivepoints = "x := vector(5); y := vector(5); for i := 1 to 5 do begin x[i] := i; y[i] := 10 - i end;\n";

TEST_F(ScriptOutputWindowTest, TheWindowAsItStarts) {
    EXPECT_EQ(out->windowTitle(), "Script output");
    EXPECT_FALSE(out->isVisible());
    ASSERT_EQ(out->TabControl1->count(), 3);
    EXPECT_EQ(out->TabControl1->tabText(0), "Text");
    EXPECT_EQ(out->TabControl1->tabText(1), "Graphic");
    EXPECT_EQ(out->TabControl1->tabText(2), "Table");
    EXPECT_EQ(out->TabControl1->currentIndex(), 0);
    ASSERT_NE(out->plot.grc, nullptr) << "the context is made with the window";
    EXPECT_EQ(out->closeButton->text(), "Close");
    EXPECT_EQ(out->copyButton->text(), "Copy");
    EXPECT_EQ(out->printButton->text(), "Print");
    EXPECT_EQ(out->graphsetButton->text(), "Graph settings");
    // The script numbers its symbols as the graph engine does.
    for (int i = -1; i <= 16; ++i)
        EXPECT_EQ(scriptsymbolname(i), symbolname(i)) << i;
}

// What each drawing script adds to the graph's object list.
TEST_F(ScriptOutputWindowTest, DrawingRoutinesAddTheirObjects) {
    const struct {
        const char *what;
        std::string source;
        otype kind;
        int count;
        int layer;
    } cases[] = {
        {"two numbers make one dot", "drawpoints(2, 3, red)", otype::Dot, 1, 1},
        {"two 5-vectors make five dots", fivepoints + "drawpoints(x, y, blue)", otype::Dot, 5, 1},
        {"a polyline of 4 points is 3 lines", "x := vector(4); drawpolyline(x, x, 0)", otype::Line, 3, 1},
        {"a point with a missing coordinate is left out", fivepoints + "y[2] := 2147483647; x[4] := 2147483647; drawpoints(x, y, 0)",
         otype::Dot, 3, 1},
        {"symbol 3 is an X", "drawsymbols(1, 1, 0, 3)", otype::Crossx, 1, 1},
        {"symbols leave out missing points too", fivepoints + "y[5] := 2147483647; drawsymbols(x, y, 0, 1)", otype::Cross, 4, 1},
        {"text on layer 2", "drawtext(1, 1, 'hello', 0)", otype::Txt, 1, 2},
        {"a rectangle", "drawrectangle(0, 0, 1, 1, 2)", otype::Rec, 1, 1},
        {"an ellipse", "drawellipse(0, 0, 2, 1, 0.3, 4)", otype::Ellipse, 1, 1},
        {"a hull around five points", fivepoints + "y[3] := 0; drawconvexhull(x, y, 3)", otype::Polygon, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run("cleargraphic;\n" + c.source), "");
        EXPECT_EQ(count(c.kind), c.count);
        EXPECT_EQ(int(objects().size()), c.count);
        for (const grobject &o : objects())
            EXPECT_EQ(o.tag, c.layer);
    }
    ASSERT_EQ(run("cleargraphic; drawpoints(2, 3, red)"), "");
    EXPECT_EQ(objects()[0].x1, 2);
    EXPECT_EQ(objects()[0].y1, 3);
    EXPECT_EQ(objects()[0].Color, 0xFFFF0000u);
    ASSERT_EQ(run("cleargraphic; drawsymbols(1, 1, 0, 16)"), "");
    EXPECT_TRUE(objects().empty()) << "symbol 16 has no name, so nothing is drawn";
}

TEST_F(ScriptOutputWindowTest, BarsSkipAMissingValue) {
    ASSERT_EQ(run("cleargraphic; v := vector(3); v[1] := 4; v[2] := 2147483647; v[3] := 6; drawbars(v, green)"), "");
    ASSERT_EQ(count(otype::Rec), 2);
    std::vector<std::pair<double, double>> spans;
    for (const grobject &o : objects())
        if (o.otyp == otype::Rec)
            spans.push_back({std::min(o.x1, o.x2), std::max(o.x1, o.x2)});
    EXPECT_EQ(spans, (std::vector<std::pair<double, double>>{{0.75, 1.25}, {2.75, 3.25}}));
}

TEST_F(ScriptOutputWindowTest, ABoxPlotLeavesOutTheMissingValue) {
    const auto shapes = [this] {
        std::vector<std::vector<double>> v;
        for (const grobject &o : objects())
            v.push_back({double(o.otyp), o.x1, o.y1, o.x2, o.y2});
        return v;
    };
    ASSERT_EQ(run("cleargraphic; v := vector(6); for i := 1 to 6 do v[i] := i * i; drawboxplot(v, 1, true)"), "");
    const auto without = shapes();
    ASSERT_FALSE(without.empty());
    ASSERT_EQ(run("cleargraphic; v := vector(7); for i := 1 to 6 do v[i] := i * i; v[7] := 2147483647;\n"
                  "drawboxplot(v, 1, true)"),
              "");
    EXPECT_EQ(shapes(), without);
}

TEST_F(ScriptOutputWindowTest, AMatrixTakesTheRangeOfItsCells) {
    ASSERT_EQ(run("cleargraphic; a := array(2, 3);\n"
                  "for i := 1 to 2 do for j := 1 to 3 do a[i, j] := 2e6 + (i - 1) * 6e5 + (j - 1) * 2e5;\n"
                  "a[2, 3] := 3e6; drawmatrix(a, false)"),
              "");
    const grcontext &g = *out->plot.grc;
    EXPECT_EQ(count(otype::Matrix), 1);
    EXPECT_EQ(objects()[0].tag, 0);
    EXPECT_TRUE(g.colorscale);
    EXPECT_EQ(g.colorscalemin, 2e6);
    EXPECT_EQ(g.colorscalemax, 3e6);
    EXPECT_TRUE(g.negativey);
    // An all-missing matrix adds nothing.
    ASSERT_EQ(run("cleargraphic; a := array(1, 1); a[1, 1] := 2147483647; drawmatrix(a, true)"), "");
    EXPECT_TRUE(objects().empty());
}

TEST_F(ScriptOutputWindowTest, SetaxesHoldsUntilTheRedraw) {
    ASSERT_EQ(run("cleargraphic; drawline(0, 0, 10, 5, 0); setaxes(-1, 1, -2, 2)"), "");
    // The run ends with a redraw, which fits the viewport to the line.
    const grcontext &g = *out->plot.grc;
    EXPECT_LE(g.xscalestart, 0);
    EXPECT_GE(g.xscaleend, 10);
    EXPECT_FALSE(g.xscalestart == -1 && g.xscaleend == 1);
}

// The script's graph goes through the graphs' PDF writer: its Cyrillic and
// Greek texts are drawn and extracted as text.
TEST_F(ScriptOutputWindowTest, SavegraphicPdfKeepsTextsOfEveryScript) {
    ASSERT_EQ(run(fivepoints + "cleargraphic; drawpoints(x, y, red); drawtext(2, 3, 'Длина αβ', black); redraw;\n"
                               "savegraphic('" + path("g.pdf") + "')"),
              "");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const std::string bytes = readbytes(path("g.pdf"));
    EXPECT_NE(bytes.find("/Subtype /Type3"), std::string::npos);
    EXPECT_EQ(bytes.find('?'), std::string::npos);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {"-enc", "UTF-8", QString::fromStdString(path("g.pdf")), "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const std::string text = p.readAllStandardOutput().toStdString();
    EXPECT_NE(text.find("Длина αβ"), std::string::npos) << text;
}

TEST_F(ScriptOutputWindowTest, SavegraphicByExtension) {
    ASSERT_EQ(run(fivepoints + "cleargraphic; drawpoints(x, y, red); drawline(1, 1, 5, 5, blue); redraw;\n"
                               "savegraphic('" + path("g.svg") + "');\nsavegraphic('" + path("g.pdf") +
                  "');\nsavegraphic('" + path("g.png") + "');\nsavegraphic('" + path("g.bmp") + "')"),
              "");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    const QString svg = QString::fromStdString(path("g.svg")), pdf = QString::fromStdString(path("g.pdf"));
    EXPECT_NE(readbytes(path("g.svg")).find("<svg"), std::string::npos);
    EXPECT_EQ(readbytes(path("g.pdf")).substr(0, 5), "%PDF-");
    const int x = check("xmllint", {QStringLiteral("--noout"), svg});
    EXPECT_TRUE(x == 0 || x == -2) << x;
    const int q = check("qpdf", {QStringLiteral("--check"), pdf});
    EXPECT_TRUE(q == 0 || q == -2) << q;
    for (const char *name : {"g.png", "g.bmp"}) {
        const QImage image(QString::fromStdString(path(name)));
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), out->plot.bitmap.size()) << name;
    }

    // An extension without a writer ends the run, naming the file.
    for (const char *name : {"g.SVG", "g.gif"}) {
        rec.clear();
        const std::string p = path(name);
        EXPECT_EQ(run("savegraphic('" + p + "')"), "Cannot save the graph as " + p + ": no writer for this file type; Line 1");
        EXPECT_EQ(readbytes(p), "<missing>");
    }
    // A picture that cannot be written ends the run; a vector file that
    // cannot be written is a message and the script goes on.
    rec.clear();
    EXPECT_NE(run("savegraphic('" + path("nofolder/g.png") + "')"), "");
    rec.clear();
    EXPECT_EQ(run("savegraphic('" + path("nofolder/g.svg") + "'); textout('after')"), "");
    EXPECT_EQ(rec.shown().size(), 1u);
    EXPECT_TRUE(out->Memo1->toPlainText().endsWith("after"));
}

// Text measures that note the threads they were asked on: an export pass
// measures the texts it writes, so the threads tell where it ran.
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

  private:
    Tfixedtextmeasure fixed_;
    mutable std::mutex mutex_;
    mutable std::set<std::thread::id> threads_;
};

// savegraphic copies the graph on the user-interface thread and makes and
// writes its file on the script's own: the SVG and PDF passes measure their
// texts on another thread than the user-interface thread (which draws the
// graph, and no file, before and after), the picture is saved there; and the
// files are those the export wrote on the user-interface thread before
// (exportgraph, saveimagefile) of the same graph.
TEST_F(ScriptOutputWindowTest, SavegraphicWritesOffTheUserInterfaceThreadTheFilesAsBefore) {
    ASSERT_EQ(run(fivepoints + "cleargraphic; drawpoints(x, y, red); drawtext(2, 3, 'Длина αβ', black); redraw"), "");
    const std::thread::id ui = std::this_thread::get_id();
    std::mutex mutex;
    std::set<std::thread::id> savers;
    setsavefault([&](const std::string &) {
        const std::lock_guard<std::mutex> lock(mutex);
        savers.insert(std::this_thread::get_id());
        return std::optional<std::string>();
    });
    for (const char *name : {"g.svg", "g.pdf", "g.png"}) {
        SCOPED_TRACE(name);
        const bool vector = std::string(name) != "g.png";
        Tthreadmeasure measure;
        Ttextmeasurescope scope(measure);
        rec.clear();
        ASSERT_EQ(run("savegraphic('" + path(name) + "')"), "");
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        const std::string bytes = readbytes(path(name));
        const std::string before = path((std::string("before.") + (name + 2)).c_str());
        if (vector) {
            std::set<std::thread::id> others = measure.threads();
            others.erase(ui);
            EXPECT_FALSE(others.empty()) << "the pass ran on the user-interface thread";
            const Texportkind kind = std::string(name) == "g.svg" ? Texportkind::svg : Texportkind::pdf;
            ASSERT_TRUE(exportgraph(*out->plot.grc, before, kind));
            EXPECT_EQ(bytes, readbytes(before));
        } else {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                ASSERT_EQ(savers.size(), 1u);
                EXPECT_EQ(savers.count(ui), 0u) << "written on the user-interface thread";
            }
            std::string error;
            ASSERT_TRUE(saveimagefile(out->plot.bitmap, before, 5, error)) << error;
            EXPECT_EQ(bytes, readbytes(before));
        }
    }
    setsavefault(nullptr);
}

TEST_F(ScriptOutputWindowTest, PrintsTabulatesDrawsAndCopiesEachTab) {
    ASSERT_EQ(run("cleartext; textout(2.5); a := array(2, 2); a[1, 1] := 1; a[1, 2] := 2; a[2, 2] := 0.5; textout(a);\n"
                  "tablesize(2, 2); tableout(0, 0, 'n'); tableout(0, 1, 'x'); tableout(1, 0, 'a'); tableout(1, 1, '7');\n"
                  "cleargraphic;\n" +
                  fivepoints + "drawpoints(x, y, red)"),
              "");
    EXPECT_TRUE(out->isVisible());
    EXPECT_EQ(out->Memo1->toPlainText().toStdString(), "2.5\n1\t2\t\n0\t0.5\t");
    EXPECT_EQ(out->TMSFMXGrid1->rowcount(), 2);
    EXPECT_EQ(out->TMSFMXGrid1->colcount(), 2);
    EXPECT_EQ(count(otype::Dot), 5);

    out->Memo1->selectAll();
    copytab(0);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "2.5\n1\t2\t\n0\t0.5\t");
    copytab(1);
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), out->plot.bitmap.size());
    copytab(2);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "n\tx\r\na\t7\r\n");

    // The contents stay from run to run until a script clears them.
    ASSERT_EQ(run("textout('more')"), "");
    EXPECT_EQ(count(otype::Dot), 5);
    EXPECT_TRUE(out->Memo1->toPlainText().startsWith("2.5\n"));

    // Print: the window's picture through the print dialog.
    const std::string pdf = path("print.pdf");
    Tprinttopdf printer(pdf);
    out->printButton->click();
    EXPECT_EQ(printer.asked, 1);
    EXPECT_EQ(readbytes(pdf).substr(0, 5), "%PDF-");

    // Close only hides.
    out->closeButton->click();
    EXPECT_FALSE(out->isVisible());
    EXPECT_EQ(scriptoutputform(), out);
}

// The table shows a number of fifteen digits whole at its column's width:
// rounded to the digits that fit, never cut off with an ellipsis.
TEST_F(ScriptOutputWindowTest, TheTableShowsItsNumbersWhole) {
    ASSERT_EQ(run("tablesize(2, 2); tableout(0, 0, '0.333333333333333'); tableout(0, 1, '-123456.789012345');\n"
                  "tableout(1, 0, 'x'); tableout(1, 1, '7')"),
              "");
    out->TabControl1->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(out->TMSFMXGrid1->cells(0, 0), "0.333333333333333");
    EXPECT_EQ(cutnumber(*out->TMSFMXGrid1), "");
    keepscreenshot(*out, "scriptoutput_table.png");
}

TEST_F(ScriptOutputWindowTest, TheSheetReadAndWrittenFromTheScriptThread) {
    draftof(*form)->setcell(4, 2, "A");
    draftof(*form)->setcell(5, 2, "B");
    for (int r = 3; r <= 5; ++r) {
        draftof(*form)->setcell(4, r, std::to_string(r));
        draftof(*form)->setcell(5, r, std::to_string(10 * r));
    }
    selectcells(4, 3, 5, 5);
    marksaved(*form);
    ASSERT_EQ(run("cleartext; textout(spreadsheet_array); c := spreadsheet_columnlabels; textout(c[1]); "
                  "textout(c[2]); textout(spreadsheet_column(2))"),
              "");
    EXPECT_EQ(out->Memo1->toPlainText().toStdString(), "3\t30\t\n4\t40\t\n5\t50\t\nA\nB\n30\n40\n50");
    EXPECT_FALSE(form->dirty());

    ASSERT_EQ(run("spreadsheet_set(1, 1, 'x'); spreadsheet_set(0, 2, 'Renamed'); spreadsheet_set(2, 0, 'second')"), "");
    EXPECT_EQ(form->sheet.cell(4, 3), "x");
    EXPECT_EQ(form->sheet.cell(5, 2), "Renamed");
    EXPECT_EQ(form->sheet.cell(3, 4), "second");
    EXPECT_TRUE(form->dirty());
    form->undo();
    EXPECT_EQ(form->sheet.cell(4, 3), "3") << "one Undo takes back every cell of the run";
    EXPECT_EQ(form->sheet.cell(5, 2), "B");
    EXPECT_EQ(form->sheet.cell(3, 4), "2");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();

    // Nothing selected: the sheet's message and 0, for each routine.
    form->sheetview().selectcells({20, 50, 20, 50});
    ASSERT_EQ(run("cleartext; textout(spreadsheet_array); textout(spreadsheet_array)"), "");
    EXPECT_EQ(out->Memo1->toPlainText().toStdString(), "0\n0");
    EXPECT_EQ(rec.shown().size(), 2u);
}

// The host as it was before cell writes were batched: every call waits for
// the user-interface thread to carry it out, each cell written on its own.
// Output goes to the same window; the drawing routines are not used here.
class Tplainhost : public Tquietscripthost {
  public:
    template <class F> static void onui(F &&f) {
        QMetaObject::invokeMethod(qApp, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }
    void textout(const std::vector<std::string> &lines) override {
        onui([&] { scriptoutputform()->appendtext(lines); });
    }
    void cleartext() override {
        onui([] { scriptoutputform()->cleartext(); });
    }
    bool readselection(TmyarrayP &arr) override {
        bool ok = false;
        onui([&] { ok = sheetservice()->getarray(arr, false); });
        return ok;
    }
    bool readcolumn(int gridcol, std::vector<double> &values) override {
        bool ok = true;
        onui([&] { ok = getcolumnnumbers(*sheetservice()->activesheet(), gridcol, values); });
        return ok;
    }
    std::string writecell(int gridcol, int gridrow, const std::string &text) override {
        std::string error;
        onui([&] { error = sheetservice()->writecelltext(gridcol, gridrow, text); });
        return error;
    }

};

// What a run leaves: the sheet's every cell, the output, the run's error,
// the unsaved flag, and the sheet after one Undo.
struct Trunresult {
    std::vector<std::string> sheet;
    std::string output, error;
    bool dirty = false;
    std::vector<std::string> undone;
    bool operator==(const Trunresult &) const = default;
};

std::vector<std::string> alltexts(const Tsheet &sheet) {
    std::vector<std::string> texts{std::to_string(sheet.rowcount()) + " x " + std::to_string(sheet.colcount())};
    for (int r = 0; r < sheet.rowcount(); ++r)
        for (int c = 0; c < sheet.colcount(); ++c)
            texts.push_back(sheet.cell(c, r));
    return texts;
}

// Cell writes cross to the sheet in batches; a script must not be able to
// tell. The same scripts of writes mixed with reads of what they wrote (by
// column and through the selection), output, renames, overwrites, growth
// below and beside the sheet, a write the sheet refuses and a stop part-way,
// run with batches of 1, 3 and the program's size, leave the same sheet,
// output, error, unsaved flag and Undo as the host that waits for each
// write.
TEST_F(ScriptOutputWindowTest, BatchedCellWritesLeaveWhatWaitingForEachWriteLeaves) {
    const struct {
        const char *what;
        const char *source;
        uint64_t budget;
        const char *ends; // how the run ends: "" when it runs to its end
    } scripts[] = {
        {"writes and reads",
         "cleartext;\n"
         "for i := 1 to 160 do begin\n"
         "  spreadsheet_set(i, 1, i * 2);\n"
         "  spreadsheet_set(i, 3, 'r' + IntToStr(i));\n"
         "  if i mod 37 = 0 then begin c := spreadsheet_column(1); textout(Length(c)); textout(c[i]) end\n"
         "end;\n"
         "spreadsheet_set(1, 1, 'x'); spreadsheet_set(1, 1, '5'); spreadsheet_set(0, 1, 'First');\n"
         "spreadsheet_set(3, 0, 'third'); spreadsheet_set(2, 40, '7,5');\n"
         "a := spreadsheet_array; textout(a); c := spreadsheet_columnlabels; textout(c[1]);\n"
         "textout(spreadsheet_column(40)); spreadsheet_set(200, 1, 'last')",
         0, ""},
        {"a write the sheet refuses",
         "cleartext; for i := 1 to 20 do spreadsheet_set(i, 3, i);\n"
         "textout('before');\n"
         "spreadsheet_set(2000000000, 1, 'too far');\n"
         "spreadsheet_set(1, 1, 'after')",
         0, "; Line 3"},
        {"stopped part-way", "cleartext; for i := 1 to 1000 do begin spreadsheet_set(i, 1, i); spreadsheet_set(i, 2, -i) end",
         700, "Script stopped; Line 1"},
    };
    const auto layout = [this] {
        form = std::make_unique<TmainForm>();
        for (int c = 4; c <= 6; ++c) {
            draftof(*form)->setcell(c, colnamerow, std::string(1, static_cast<char>('A' + c - 4)));
            for (int r = 3; r <= 5; ++r)
                draftof(*form)->setcell(c, r, std::to_string(10 * c + r));
        }
        form->sheetview().selectcells({4, 3, 5, 4});
        marksaved(*form);
        out->cleartext();
    };
    const auto runwith = [this](Tscripthost &h, const char *source, uint64_t budget) {
        Tscriptengine e;
        registerscriptroutines(e, h);
        e.setstatementbudget(budget);
        e.setsource(source);
        h.forgetselection();
        sheetservice()->beginrun();
        std::atomic<bool> done{false};
        bool ok = false;
        std::thread worker([&] {
            ok = e.execute();
            done = true;
        });
        while (!done)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        worker.join();
        h.releaseselection();
        sheetservice()->endrun();
        Trunresult r;
        r.sheet = alltexts(form->sheet);
        r.output = out->Memo1->toPlainText().toStdString();
        r.error = ok ? std::string() : e.lasterror().message + "; Line " + std::to_string(e.lasterror().row);
        r.dirty = form->dirty();
        form->findChild<QAction *>(QStringLiteral("MenuItemUndo"))->trigger();
        r.undone = alltexts(form->sheet);
        return r;
    };
    for (const auto &script : scripts) {
        SCOPED_TRACE(script.what);
        layout();
        const std::vector<std::string> before = alltexts(form->sheet);
        Tplainhost plain;
        const Trunresult expected = runwith(plain, script.source, script.budget);
        EXPECT_TRUE(expected.error.ends_with(script.ends) && expected.error.empty() == !*script.ends)
            << expected.error;
        EXPECT_TRUE(expected.dirty);
        EXPECT_EQ(expected.undone, before) << "one Undo takes back the run";
        EXPECT_NE(expected.sheet, before);
        for (const std::size_t batch : {std::size_t(1), std::size_t(3), scriptcellbatch}) {
            SCOPED_TRACE("batches of " + std::to_string(batch));
            layout();
            const std::unique_ptr<Tscripthost> batched = makescripthost(batch);
            const Trunresult got = runwith(*batched, script.source, script.budget);
            EXPECT_EQ(got.error, expected.error);
            EXPECT_EQ(got.output, expected.output);
            EXPECT_EQ(got.dirty, expected.dirty);
            EXPECT_TRUE(got.sheet == expected.sheet) << "the sheet after the run";
            EXPECT_TRUE(got.undone == expected.undone) << "the sheet after Undo";
        }
    }
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// The whole road: Script > "Open scripting", a script typed and run, its
// text, table, graph and cells in the output window and the sheet.
TEST_F(ScriptOutputWindowTest, FromTheScriptWindowToTheOutput) {
    auto *action = form->findChild<QAction *>(QStringLiteral("MenuItemScript2"));
    ASSERT_TRUE(action && action->isEnabled());
    action->trigger();
    auto *w = qobject_cast<TscriptForm *>(startupwindow(Tstartupwindow::script));
    ASSERT_TRUE(w && w->isVisible());
    w->TMSFMXMemo1->setPlainText(QString::fromStdString(
        "cleartext; cleargraphic;\n" + fivepoints +
        "textout(x);\ntablesize(1, 2); tableout(0, 1, 'b');\ndrawpoints(x, y, red);\nspreadsheet_set(1, 1, 'from script')"));
    marksaved(*form);
    QEventLoop loop;
    QObject::connect(w, &TscriptForm::runfinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    w->runSpeedButton->click();
    if (w->running())
        loop.exec();
    ASSERT_FALSE(w->running());
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_TRUE(out->isVisible());
    EXPECT_EQ(out->Memo1->toPlainText().toStdString(), "1\n2\n3\n4\n5");
    EXPECT_EQ(out->TMSFMXGrid1->cells(1, 0), "b");
    EXPECT_EQ(count(otype::Dot), 5);
    // Redrawn after the run: the viewport takes in the points.
    EXPECT_LE(out->plot.grc->xscalestart, 1);
    EXPECT_GE(out->plot.grc->xscaleend, 5);
    EXPECT_EQ(form->sheet.cell(4, 3), "from script");
    EXPECT_TRUE(form->dirty());
}

// The graphic tab with every kind of object, for the screenshot run.
TEST_F(ScriptOutputWindowTest, GraphicTabPicture) {
    ASSERT_EQ(run(fivepoints + "cleargraphic; drawpoints(x, y, red); drawpolyline(x, y, blue);\n"
                               "drawsymbols(y, x, green, 10); drawtext(2, 8.5, 'five points', black);\n"
                               "drawellipse(3, 7, 2, 1, 0.5, purple); drawrectangle(0.5, 0.5, 1.5, 2, yellow);\n"
                               "drawconvexhull(x, y, brown); v := vector(3); v[1] := 1; v[2] := 3; v[3] := 2; drawbars(v, gray)"),
              "");
    out->resize(568, 418);
    out->TabControl1->setCurrentIndex(1);
    QApplication::processEvents();
    // Something besides white was drawn.
    const QImage &b = out->plot.bitmap;
    int coloured = 0;
    for (int y = 0; y < b.height(); y += 2)
        for (int x = 0; x < b.width(); x += 2)
            coloured += (b.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(coloured, 100);
    keepscreenshot(*out, "scriptoutput_graphic.png");
}

} // namespace
