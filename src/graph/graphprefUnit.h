// The graph preferences window: the display settings of one graph context.
//
// Every graph has its own window, created hidden with the context and freed
// with it. Each control writes straight into the context and re-renders the
// graph; the window also exports the graph as SVG, PDF or an image file and
// writes the list of confidence ellipses. Loading the controls from the
// context (init, and the viewport shown by every setscale) never writes back
// or re-renders.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "graph/graphexport.h"
#include "graph/graphUnit.h"
#include "platform/form.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;

class TgraphprefForm : public Tform {
    Q_OBJECT
  public:
    TgraphprefForm(grcontext &grc, QWidget *owner);
    // An export still running is told to stop: it writes no file.
    ~TgraphprefForm() override;

    // The context this window edits; set at creation, never changed.
    grcontext *const mygrc;

    // Loads the context's settings into the controls without firing a handler.
    void init();
    // Shows the viewport in the four viewport edits without firing a handler.
    void showviewport(double xstart, double xend, double ystart, double yend);

    // Appearance.
    QCheckBox *colorsCheck, *thickCheck, *filledregionsCheck, *frameCheck, *pointCheck;
    QFontComboBox *FontNamePicker1;
    QComboBox *FontSizePicker1;
    QDoubleSpinBox *symbolsizeSpin;
    QSpinBox *rotationSpin, *ellipseSpin;
    // Viewport.
    QLineEdit *xstartEdit, *xendEdit, *ystartEdit, *yendEdit;
    QPushButton *equalButton;
    // Axes.
    QCheckBox *axesCheck, *centerAxCheck, *gridCheck, *logxCheck, *logyCheck;
    QSpinBox *xtickSpinBox, *ytickSpinBox;
    QLineEdit *xlabelEdit, *ylabelEdit;
    // Size, colour gradient, colour scheme, export.
    QSpinBox *widthNumberBox, *heightNumberBox;
    QComboBox *colorCombo;
    QLineEdit *colorminEdit, *colormaxEdit;
    QComboBox *schemeCombo;
    QComboBox *ComboBox1;
    QPushButton *expImageButton, *basketButton, *expEllipsButton;
    // How far an SVG or PDF export has come; shown while one runs.
    QProgressBar *exportBar;
    QToolButton *closeButton;

    void colorsCheckChange();
    void thickCheckChange();
    void filledregionsCheckChange();
    void frameCheckChange();
    void pointCheckChange();
    void FontNamePicker1FontNameSelected();
    void FontSizePicker1FontSizeSelected();
    void symbolsizeSpinChange();
    void rotationSpinChange();
    void ellipseSpinChange();
    void xstartEditChange();
    void xendEditChange();
    void ystartEditChange();
    void yendEditChange();
    void equalButtonClick();
    void axesCheckChange();
    void centerAxCheckChange();
    void gridCheckChange();
    void logxCheckChange();
    void logyCheckChange();
    void xtickSpinBoxChange();
    void ytickSpinBoxChange();
    void xlabelEditChange();
    void ylabelEditChange();
    // The tracking variants run on every change of the value, also while it
    // is typed, and measure the bitmap; Change runs when the value is
    // committed (Enter, leaving the box) and measures the paint box.
    void widthNumberBoxChange();
    void widthNumberBoxChangeTracking();
    void heightNumberBoxChange();
    void heightNumberBoxChangeTracking();
    void colorComboChange();
    void colorminEditChange();
    void colormaxEditChange();
    void schemeComboChange();
    void expImageButtonClick();
    void basketButtonClick();
    void expEllipsButtonClick();
    void closeButtonClick();

    // The export (SVG, PDF or a bitmap) running on its own thread, or null.
    const Tpassprogress *exportrunning() const { return exporting_.get(); }

  private:
    std::shared_ptr<Tpassprogress> exporting_;
    QTimer *exporttimer_;
    void startvectorexport(const std::string &path, Texportkind kind);
    // The bitmap of the graph in the format of export type 2..6, encoded and
    // written on the exports' thread.
    void startbitmapexport(const std::string &path, int type);
    // The window's one export: start(progress, finished) starts it (false:
    // refused, said already); the button waits and the bar shows until
    // finished has told the outcome.
    void runexport(const std::function<bool(std::shared_ptr<Tpassprogress>,
                                            std::function<void(const Texportoutcome &)>)> &start);
    void render();
    void logaxischange(bool xaxis);
    void scaleandrender();
    void resizeowner(int dw, int dh);
    QSize drawnsize() const;
    // The number in an edit, or false while the text cannot be a whole
    // number in the locale's format (still being typed, or not a number).
    static bool editnumber(const QLineEdit *edit, double &value);
    void viewportedit(const QLineEdit *edit, double &field);
    void colouredit(const QLineEdit *edit, double &field);
};

// The file types of "Save as...", by the index of ComboBox1.
inline constexpr int exporttypecount = 7;
// "SVG", "PDF", "JPG", "TIF", "GIF", "PNG", "BMP".
const char *exporttypename(int index);
// ".svg", ".pdf", ".jpg", ".tif", ".gif", ".png", ".bmp".
const char *exporttypeextension(int index);
// path with its extension (after the last dot of the file name) replaced by
// ext: "graph" -> "graph.svg", "a.b/graph.svg" -> "a.b/graph.png".
std::string forceextension(const std::string &path, const std::string &ext);
// Writes a bitmap to path in the format of export type index 2..6 (JPG, TIF,
// GIF, PNG, BMP); false with a message for the user in error.
bool saveimagefile(const QImage &image, const std::string &path, int typeindex, std::string &error);

// The preferences window of a context; null when it has none.
TgraphprefForm *prefwindow(const grcontext &grc);
// The "Graph settings" buttons: loads the context's preferences window from
// the context and brings it up.
void showgraphsettings(const grcontext &grc);
// Makes creategraph give every new context its preferences window. Called
// once at program start.
void installgraphprefs();

// Where "Put in basket" hands its context: the graphics basket, which lives
// with the Plot menu's windows above this layer, installs itself here when
// it is created and removes itself when it goes. Without one the button only
// names the graph.
using Tbasketadd = std::function<void(const grcontext &)>;
void setbasketadd(Tbasketadd add);

// Exports the graph on a thread of its own: the check and the copy of the
// context are made here, on the user-interface thread, the pass and the
// atomic write on the task's thread, and done(outcome) runs back on the
// user-interface thread, unless owner has gone by then. progress is shared
// with the pass, which reports to it and stops when told. A refused graph
// is said here and starts nothing (false). Throws as runinbackground when
// no thread can be had, before anything ran.
bool startgraphexport(QObject *owner, const grcontext &grc, const std::string &path, Texportkind kind,
                      std::shared_ptr<Tpassprogress> progress, std::function<void(const Texportoutcome &)> done);
// The road under startgraphexport, for every export that writes on a thread
// of its own (the graph's, the stratigraphic chart's): work(progress) runs on
// the task's thread and makes the file; progress joins the exports quitting
// stops and waits for (it is told ended once work and what it captured are
// done with). done(outcome) runs back on the user-interface thread unless
// owner has gone; work that throws hands back an outcome whose error is
// failed + ": " + the reason. Throws as runinbackground when no thread can be
// had, before anything ran.
void startexporttask(QObject *owner, std::shared_ptr<Tpassprogress> progress,
                     std::function<Texportoutcome(Tpassprogress &)> work,
                     std::function<void(const Texportoutcome &)> done, const std::string &failed);
// Tells every export still running to stop and waits (at most a few
// seconds) until their threads are done with their files: quitting leaves
// neither a half-written file nor a thread writing one.
void stopgraphexports();
