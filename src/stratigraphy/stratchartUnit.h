// Stratigraphy > "Stratigraphic chart": panels of the selected columns side
// by side against one level axis, each with its own width, title, columns,
// style, X range and level axes.
//
// The window lives as long as the program (made at start-up, hidden when
// closed) so its panels survive between uses; the data file keeps its set-up
// (takestate/applystate). The set-up is a Tchartsetup that the controls edit;
// every user action redraws once through the pass of stratchart.h onto the
// window's bitmap. Typed values take effect on Return or when the edit is
// left, so a partial entry such as "-" is never read.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "graph/graphexport.h"
#include "graph/graphrender.h"
#include "platform/form.h"
#include "sheet/document.h"
#include "sheet/extraction.h"
#include "stratigraphy/stratchart.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QPushButton;

// The pass drawn with QPainter onto a bitmap: the window's, or the page an
// export measures its texts on (on the export's own thread).
class Timagechartcanvas : public Tchartcanvas {
  public:
    explicit Timagechartcanvas(QImage &image) : image_(image) {}
    ~Timagechartcanvas() override;
    void begin(int width, int height, const std::string &fontname, double fontsize) override;
    void end() override;
    void setstroke(TAlphaColor colour, double width) override;
    void setfill(TAlphaColor colour) override;
    void line(double x1, double y1, double x2, double y2) override;
    void polyline(std::span<const Tchartpoint> points) override;
    void fillpolygon(std::span<const Tchartpoint> points) override;
    void fillrect(double left, double top, double right, double bottom) override;
    void strokerect(double left, double top, double right, double bottom) override;
    void circle(double cx, double cy, double r, bool filled) override;
    void text(const Tcharttext &t) override;
    void rotatedtext(const std::string &s, double x, double y, double angle) override;
    double textwidth(const std::string &s) const override;
    double textheight(const std::string &s) const override;

  private:
    QImage &image_;
    QPainter painter_;
    QFont font_;
    std::optional<QFontMetricsF> metrics_;
};

// An export of the chart, made ready on the user-interface thread: its own
// copies of what the pass reads (the set-up, the ticks, the columns) and of
// the window's bitmap (shared until the window draws again), for "Save
// as..." format 0..6 (SVG, PDF, JPG, TIF, GIF, PNG, BMP) named formatname.
struct Tchartexportjob {
    Tchartsetup setup;
    Tchartticks ticks;
    TcolumnsP columns;
    QImage bitmap;
    int format = 0;
    std::string path;
    std::string formatname;
};
// The export's pass and its atomic write, on any thread, touching nothing
// but the job and the file: SVG and PDF from a pass of their own over the
// job's copies (messages: the pass's, one per panel that does not fit the
// columns), the images from the bitmap. Stopped before the write when
// progress says so (no file).
Texportoutcome writechartexport(Tchartexportjob &job, Tpassprogress &progress, std::vector<std::string> &messages);

// One panel's control strip, 300 x 158 at x = 301 x index.
class Tspanel : public QFrame {
    Q_OBJECT
  public:
    explicit Tspanel(QWidget *parent);
    QToolButton *deletebutton, *leftbutton, *rightbutton;
    QLineEdit *widthEdit, *titleEdit, *xstartEdit, *xendEdit;
    QComboBox *depthCombo, *dataCombo, *data2combo, *typecombo;
    QCheckBox *levelsCheck, *levelsrCheck;
    int index = 0;
};

// A document's chart set-up made ready aside (TstratchartForm::preparestate):
// the set-up with its panels, the columns they draw, whether the window shows
// it, and one text of all that could not be taken as the file has it.
struct Tpreparedchart {
    Tchartsetup setup;
    TcolumnsP columns;
    bool shown = false;
    std::string message;
};

// The chart as the window shows it, drawn at the zoom factor.
class Tchartview : public QWidget {
    Q_OBJECT
  public:
    Tchartview(const QImage &bitmap, const double &scale, QWidget *parent);

  protected:
    void paintEvent(QPaintEvent *) override;

  private:
    const QImage &bitmap_;
    const double &scale_;
};

// Asked when the chart is chosen on a selection of other columns than the
// panels draw: Yes binds them to the selection (a change of the document),
// No shows the chart as it is.
inline constexpr const char *chartrebindquestion =
    "The chart's panels draw other columns than the ones selected. Bind the panels to the selected columns?";
// Add panel while the chart holds no columns (after File > Open or New).
inline constexpr const char *chartnocolumnsmessage =
    "No columns to add a panel for: select the data and choose Stratigraphic chart again.";

class TstratchartForm : public Tform {
    Q_OBJECT
  public:
    TstratchartForm();
    ~TstratchartForm() override;

    // Takes the selection as separate columns (texts that are no numbers
    // as missing) and shows the chart; the panels are kept.
    void execute();
    // Appends a panel with the defaults (the level column, the first data
    // column after it and its range); no redraw.
    void addgraph();
    // The whole pass; with resetscale every panel's X range from its data.
    void redrawchart(bool resetscale);

    // The set-up as the data file keeps it (nothing without panels), each
    // panel's columns by their places in the whole sheet's column list and by
    // name; takestate() of the sheet the window draws from.
    Tstratchartstate takestate(const Tsheet &sheet) const;
    Tstratchartstate takestate() const;

    // A document's own set-up, in three steps so that a document and its
    // chart come in whole: preparestate builds it aside, the window
    // untouched; takeprepared puts it in place and cannot fail; showsetup
    // then brings the controls and the picture to it. A set-up that is not
    // present is none: no panels. One that is present selects the whole of
    // `sheet`, takes its columns and binds each panel to its columns by name
    // (by place where the file gives no name or the sheet has no column of
    // that name); what it cannot take (columns missing, widths, types, room)
    // is mended or dropped panel by panel and said in one message, which
    // showsetup shows after the window. A failure in showsetup leaves the
    // set-up whole (Save writes all of it); the panel strips are made again
    // before the next command.
    Tpreparedchart preparestate(const Tstratchartstate &state, Tsheet &sheet) const;
    void takeprepared(Tpreparedchart &next) noexcept;
    void showsetup();
    // The three at once, on the sheet in place.
    void applystate(const Tstratchartstate &state, Tsheet &sheet);
    // Tests: called by showsetup before each panel strip it makes, with the
    // number made so far.
    std::function<void(std::size_t made)> makingstrip;

    Tchartsetup setup;
    Tchartticks ticks;
    TcolumnsP columns;
    QImage bitmap;
    double chartscale = 1;
    std::vector<Tspanel *> graphs;

    // Top bar.
    QPushButton *addgraphButton;
    QLineEdit *heightEdit, *bottomlevelEdit, *toplevelEdit;
    QCheckBox *depthCheck;
    QSpinBox *leveltickSpinBox;
    QFontComboBox *FontNamePicker1;
    QComboBox *FontSizePicker1;
    QPushButton *expImageButton;
    QComboBox *ComboBox1;
    QToolButton *copyButton, *zoominButton, *zoomoutButton, *closeButton;
    QScrollArea *ScrollBox1, *ScrollBox2;
    Tchartview *PaintBox1;

    // Commands and change handlers.
    void addgraphButtonClick();
    void heightEditChange();
    void bottomlevelEditChange();
    void toplevelEditChange();
    void depthCheckChange();
    void zoominButtonClick();
    void zoomoutButtonClick();
    void copyButtonClick();
    // "Save as...": the chart as SVG, PDF or an image, in the format of
    // ComboBox1, whose extension replaces the chosen name's.
    void expImageButtonClick();
    // The export itself, to a path that already has its extension, on a
    // thread of its own (writechartexport): the copies are made here, the
    // file is written there, and what is to be said is said when it hands
    // back; "Save as..." waits meanwhile. False when it could not start (one
    // is running, or no thread; the latter said).
    bool exportchart(const std::string &path, int format);
    // The export running, or null; whether the last one wrote its file.
    const Tpassprogress *exportrunning() const { return exporting_.get(); }
    bool lastexportwritten() const { return lastexport_; }
    void closeButtonClick();
    void widthEditChange(Tspanel *p);
    void xEditChange(Tspanel *p, bool end);
    void depthComboChange(Tspanel *p);
    void dataComboChange(Tspanel *p);
    void deleteButtonClick(Tspanel *p);
    void moveButtonClick(Tspanel *p, int by);

  private:
    // The set-up is part of the document (its data file keeps it): every
    // change of it goes through the document's owner, which counts it as
    // unsaved and refuses it, with its message and without running `change`,
    // while a script run holds the document. `change` makes the change and
    // says whether it changed anything. False when refused: the controls then
    // show the set-up as it is.
    bool changesetup(const std::function<bool()> &change);
    // The controls (top bar and strips) show the set-up; no handler runs.
    void showcontrols();
    void showtopbar();
    void showpanel(Tspanel *p);
    // Each takes a typed value into the set-up, or shows why not and puts
    // the edit's text back; true when taken.
    bool takeheight(const std::string &text);
    bool takelevel(const std::string &text, double &level, QLineEdit *edit);
    bool takewidth(Tspanel *p, const std::string &text);
    // A panel's width from text without a word: taken, no whole number (the
    // width stays), or out of the panel's range (the width stays).
    enum class Twidth { taken, notnumber, outofrange };
    Twidth setwidth(Tspanel *p, const std::string &text);
    void bracket();
    // Lists the names of the selection's columns in every panel's level and
    // data combos, each keeping the column it indexes.
    void fillcolumncombos();
    // A strip for panel i of the set-up, its controls showing the panel.
    Tspanel *makestrip(int i);
    // One strip per panel, made afresh, and the top bar from the set-up.
    void rebuildstrips();
    // The strips made again when the last showsetup did not finish.
    void syncstrips();
    void writelevels();
    void placestrips();
    void resizeview();
    Tchartpanel &model(Tspanel *p) { return setup.panels[static_cast<std::size_t>(p->index)]; }

    QWidget *stripbox_;
    std::vector<Tlevelorder> orders_;
    // A set-up taken whose strips are not all made yet, whether the window
    // is to be shown for it, and what is to be said of it.
    std::shared_ptr<Tpassprogress> exporting_;
    bool lastexport_ = false;
    bool stripsstale_ = false;
    bool showpending_ = false;
    std::string pendingmessage_;
};
