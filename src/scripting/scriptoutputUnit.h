// "Script output": what scripts print, draw and tabulate, on the tabs "Text",
// "Graphic" and "Table". Made at start-up and hidden when closed, so its
// contents stay from run to run until a script clears them.
//
// The methods below are the window's side of the script routines; they run on
// the user-interface thread. The script window reaches them through the host
// of scriptoutputhost.h.
//
// Each run brings this window to the front, often over the script window's
// Stop: during a run it has its own "Stop", and that button, Esc, and closing
// the window all ask the script window to stop the run.
#pragma once

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "frames/plotpage.h"
#include "graph/graphexport.h"
#include "platform/form.h"
#include "scripting/scriptroutines.h"

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class Tresultgrid;

class TscriptoutputForm : public Tform {
    Q_OBJECT
  public:
    TscriptoutputForm();
    ~TscriptoutputForm() override;

    void appendtext(const std::vector<std::string> &lines);
    void cleartext();
    void cleargraphic();
    void redrawgraphic();
    void setaxes(double x1, double x2, double y1, double y2);
    void drawline(double x1, double y1, double x2, double y2, TAlphaColor color);
    void drawpoints(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor color);
    void drawsymbols(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor color,
                     const std::string &symbol);
    void drawtext(double x, double y, const std::string &text, TAlphaColor color);
    void drawconvexhull(const std::vector<double> &x, const std::vector<double> &y, TAlphaColor color);
    void drawhistogram(const std::vector<double> &x, int nbins, TAlphaColor color, bool kde);
    void drawbars(const std::vector<double> &x, TAlphaColor color);
    void drawboxplot(const std::vector<double> &x, double xpos, bool outliers);
    void drawrose(const std::vector<double> &x, int nbins, bool equalarea, bool kde);
    void drawellipse(double cx, double cy, double major, double minor, double angle, TAlphaColor color);
    void drawrectangle(double x1, double y1, double x2, double y2, TAlphaColor color);
    void drawmatrix(const TarrayDD &a, int m, int n, double lo, double hi, bool interpol);
    void tablesize(int rows, int cols);
    void tableout(int row, int col, const std::string &s);
    // The graph to a file; the failure's message, empty on success (a vector
    // file's failure has been shown already).
    std::string savegraphic(const std::string &name, Tgraphicfile kind);
    // The steps of savegraphic, for a script on a thread of its own: made
    // ready on the user-interface thread (the export's copy of the graph for
    // SVG and PDF, whose refusal is said here, or the bitmap for an image),
    // written on any thread (the script's), and a vector file's outcome told
    // on the user-interface thread again (tellexport). writegraphic returns
    // an image's failure; a vector file's failure is in outcome.
    struct Tgraphicsave {
        Tgraphicfile kind = Tgraphicfile::svg;
        std::unique_ptr<Texportcopy> copy;
        QImage image;
        bool refused = false;
    };
    Tgraphicsave readygraphic(Tgraphicfile kind) const;
    static std::string writegraphic(Tgraphicsave &save, const std::string &name, Texportoutcome &outcome);

    void copyButtonClick();
    void printButtonClick();
    void graphsetButtonClick();
    void stopButtonClick();

    // Set by the script window at the start and the end of a run.
    void setrunning(bool on);
    bool running() const { return running_; }

    QTabWidget *TabControl1;
    QPlainTextEdit *Memo1;
    Tplotpage plot;   // PaintBox1, its bitmap and the context grc
    QPushButton *graphsetButton;
    Tresultgrid *TMSFMXGrid1;
    QToolButton *closeButton, *copyButton, *printButton, *stopButton;
    QWidget *Layout1;

  signals:
    // The user asked from this window to end the running script.
    void stoprequested();

  protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

  private:
    bool running_ = false;
};

// The script output window among the application's windows; nullptr when
// there is none.
TscriptoutputForm *scriptoutputform();
