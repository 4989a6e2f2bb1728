// Geometry > Landmarks (2D) / (3D) > "Edit landmark lines/polygons": the
// landmark links of the data set, one panel per line or polygon, each a row of
// landmark numbers in drawing order. The links belong to the sheet; the window
// writes them back whenever it closes.
#pragma once

#include <QFrame>

#include <string>
#include <vector>

#include "platform/form.h"
#include "sheet/extraction.h"
#include "sheet/pendinginput.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class Tlisteditor;

// The counter window has a panel class of the same name; this one lives in
// its own namespace.
namespace landlink {

// One line or polygon: its landmarks in the list editor, each item's tag the
// landmark number.
class Tcpanel : public QFrame {
  public:
    explicit Tcpanel(QWidget *parent);

    QLabel *addpointLabel = nullptr;
    QComboBox *addpointCombo = nullptr;
    QPushButton *deletebutton = nullptr;
    Tlisteditor *listeditor = nullptr;
    // 1-based place among the panels.
    int index = 0;

    // Its place in the scroll box follows from its index.
    void place();
};

} // namespace landlink

// Links edited and not yet handed back are input the document's owner knows
// of (sheet/pendinginput.h): Save, New, Open, the text import and quitting
// have them written into the document first.
class Tlandlink3dForm : public Tform, public Tpendinginput {
    Q_OBJECT
  public:
    explicit Tlandlink3dForm(QWidget *owner = nullptr);

    bool haspending() const override;
    bool writepending() override { return writeback(); }
    std::string pendingname() const override { return "the landmark links editor"; }
    void documentgone() override { close(); }

    // Counts the landmarks of the selection (dims coordinates each) and shows
    // the stored links; the window stays as it was when the selection is
    // refused.
    void execute(int dims);

    int N = 0;
    int d = 2;
    // The landmarks offered: the selection's columns div d.
    int K = 0;
    std::vector<landlink::Tcpanel *> cpanels;
    // The selection, read where the links were read (its `read`).
    TmyarrayP arr;

    QScrollArea *ScrollBox1 = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *closeButton = nullptr;
    QPushButton *helpButton = nullptr;

    landlink::Tcpanel *addpanel();
    void addButtonClick();
    void addpointComboChange(landlink::Tcpanel *panel, int position);
    void deleteButtonClick(landlink::Tcpanel *panel);
    void helpButtonClick();
    void closeButtonClick();

    // The links the panels hold: every panel of at least two landmarks, in
    // panel order.
    std::vector<std::vector<int>> links() const;

  protected:
    void closeEvent(QCloseEvent *e) override;

  private:
    void clearpanels();
    void fillpanels(const std::vector<std::vector<int>> &stored);
    void resizecontent();
    // The links handed to the sheet's owner; false when it refused them for
    // now (a script run holds the document).
    bool writeback();
    // The links as read at opening (or last handed back).
    std::vector<std::vector<int>> readlinks_;
    QWidget *content_ = nullptr;
    // Set once execute has shown the stored links: a window that never showed
    // them has nothing to write back.
    bool editing_ = false;
};
