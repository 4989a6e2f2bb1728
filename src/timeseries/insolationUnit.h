// Timeseries > "Insolation": the insolation at the top of the atmosphere over
// a span of the last 250 million years at a chosen latitude (daily at a true
// or mean longitude, a 30-degree month mean, or the global annual mean), from
// the orbital elements of a La04 file chosen when the window opens. The
// table is computed as the window's task, its rows formatted on demand.
#pragma once

#include <memory>
#include <string>

#include "frames/analysisframe.h"
#include "timeseries/insolation.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class TinsolationForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TinsolationForm(QWidget *owner);
    ~TinsolationForm() override;

    // The menu's entry: start time back to -2 Myr, the window shown; nothing
    // is computed.
    void execute();
    // Compute: reads the entries, then loads and computes as a task.
    void computeButtonClick();

    std::string insolationfilename;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
    QRadioButton *months[12]; // RadioButton5 .. RadioButton16
    QLineEdit *startEdit, *endEdit, *stepEdit, *latEdit, *longEdit, *meanlongEdit;
    QWidget *longBox, *meanlongBox; // the two longitude edits with their labels
    QListWidget *ListBox1;
    QGroupBox *GroupBox2;
    QPushButton *computeButton;
    QLabel *statusLabel;
    Tresultgrid *TMSFMXGrid1;
    // The loaded blocks, kept for the next computation; the running task
    // works on them (Compute is refused meanwhile).
    std::shared_ptr<Torbitblocks> blocks = std::make_shared<Torbitblocks>();

  protected:
    bool computeresults() override {
        computesonrequest();
        return true;
    }
    // A run stopped (or failed) before its hand-back: the status says
    // "Failed", as after a stop heard by the steps, not what the run was
    // doing.
    void taskended() override;

  private:
    bool ended_ = true; // the last run's hand-back has set the status
    void outputchanged();
    Tinsolationtexts entries() const;
};
