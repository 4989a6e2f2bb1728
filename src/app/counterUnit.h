// Edit > "Counter ...": a tally counter for counting specimens or events into
// one row of the data sheet. Each selected data column of the row is a
// counter with plus and minus buttons, a key, a bar showing its share of the
// total and an optional tone; closing the window writes the counts back.
#pragma once

#include <QFrame>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/form.h"
#include "sheet/pendinginput.h"
#include "sheet/sheetread.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class TmainForm;
class Tsheet;

// One counter.
class Tcpanel : public QFrame {
  public:
    explicit Tcpanel(QWidget *parent);

    QLabel *namelabel = nullptr;
    QProgressBar *progressbar = nullptr;
    QLineEdit *edit = nullptr;
    QPushButton *plusbutton = nullptr;
    QPushButton *minusbutton = nullptr;
    int32_t count = 0;
    int32_t index = 0;      // position from 0
    int32_t startcount = 0; // the count read from the sheet
    std::string celltext;   // the cell's text as read (or last written)
};

// The counts not yet written are input the main window's document owner
// knows of (sheet/pendinginput.h): Save, New, Open, the text import and
// quitting have them written first.
class TcounterForm : public Tform, public Tpendinginput {
    Q_OBJECT
  public:
    explicit TcounterForm(QWidget *owner = nullptr);

    bool haspending() const override;
    bool writepending() override;
    std::string pendingname() const override { return "the counter"; }
    void documentgone() override { close(); }

    // Builds one counter per selected data column of the one selected row and
    // shows the window. Run again while the window is open, it first writes
    // the counts made so far.
    void execute();

    std::vector<Tcpanel *> cpanels; // counters 1..N at 0..N-1
    int64_t totalcount = 0;
    int N = 0;
    int row = 0;
    int colstart = 0;

    QScrollArea *scrollBox = nullptr;
    QWidget *rectangle = nullptr;
    QPlainTextEdit *logMemo = nullptr;
    QPushButton *closeButton = nullptr;
    QCheckBox *beepCheck = nullptr;
    QCheckBox *beep10Check = nullptr;
    QLineEdit *Edit1 = nullptr;

    // Counter k (1..N).
    void plusbuttonclick(int k);
    void minusbuttonclick(int k);
    void updateprogress();
    void changefonts();
    void closeButtonClick();
    // Writes the counts that changed into their cells, as one undo step;
    // true when any was written. The counts go into the sheet as it is now,
    // whatever changed elsewhere in it (a note typed into another row, an
    // Undo of another edit), but only into the document they were counted
    // in and only while the counter's own cells, its row's name and its
    // columns' names are as the window read them (or last wrote them):
    // otherwise nothing is written, the message says so, and the counts stay
    // shown in the window but are no longer pending. While a script run
    // holds the sheet they stay pending.
    bool writecounts();

  protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

  private:
    // Where the row was read (or last written by the window), and its name.
    Tsheetread read_;
    std::string rowname_;
    // Whether the counter's cells are still what it read, in the sheet now.
    bool stillcounted(const Tsheet &sheet) const;
    // Before a count while none is pending: the counters start again from
    // their cells as the sheet holds them now (an Undo of written counts, a
    // typed value), as long as the row and columns are still the ones read.
    void readagain();
    // Counts were just refused so: the window stays open to show them.
    bool refusedcounts_ = false;
    void showtotal();
    void clearpanels();
    QPointer<TmainForm> main_;
};
