// The dialog of the mixed distance measure: one measure per class of columns
// (continuous, ordinal, nominal, binary). Classes without columns have their
// combo box disabled. Closing the dialog in any way accepts the choices.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "numlib/distances.h"

class QComboBox;
class QLabel;
class QPushButton;

class TmixeddistForm : public QDialog {
    Q_OBJECT
  public:
    explicit TmixeddistForm(QWidget *owner = nullptr);

    // Counts the columns of each class and disables the combo boxes of the
    // classes that have none.
    void counttypes(const std::vector<std::string> &datatypes);
    void setcounts(const Tmixedcounts &counts);

    // Chosen item indices (all 0 until the user changes them).
    Tmixedchoice choice() const;

    int32_t numcont = 0;
    int32_t numord = 0;
    int32_t numnom = 0;
    int32_t numbin = 0;

    QComboBox *contCombo;
    QComboBox *ordinalCombo;
    QComboBox *nominalCombo;
    QComboBox *binaryCombo;
    QPushButton *closeButton;

  private:
    void closeButtonClick();
};

// The program's way of asking the mixed measure for its choices: shows a
// TmixeddistForm owned by the given window modally, once per call.
class Tmixeddistdialogchooser : public Tmixedchooser {
  public:
    explicit Tmixeddistdialogchooser(QWidget *owner) : owner_(owner) {}
    void choose(const Tmixedcounts &counts, Tmixedchoice &choice) override;

  private:
    QWidget *owner_;
};

// The choices of "Mixed" for a computation that runs as a task: a task
// cannot show the dialog, so the dialog is shown when this is made (on the
// user-interface thread, only when index is "Mixed", over the column types
// given), and the task's distance routines are answered with those choices,
// as often as they ask.
class Tmixedanswerchooser : public Tmixedchooser {
  public:
    Tmixedanswerchooser(QWidget *owner, int32_t index, const std::vector<std::string> &datatypes);
    void choose(const Tmixedcounts &counts, Tmixedchoice &choice) override;

  private:
    Tmixedchoice answer_;
};
