// Geometry > Point pattern analysis (2D) > "Correlation length analysis":
// the distances between all points of an x-y pattern counted in classes up
// to half the diagonal, against 999 random patterns in the enlarged bounding
// rectangle (envelope per class, mean counts) with a two-sided Monte Carlo
// test of the mean distance. The minimal spanning tree window (mstUnit) is
// the same window on the tree's edge lengths; both are Tlengthform.
#pragma once

#include "frames/envelopeframe.h"
#include "spatial/pointpattern.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// What differs between the two windows.
struct Tlengthwindow {
    Tanalysisspec spec;
    bool spantree;          // tree edge lengths, else all pair distances
    int bins;               // the classes set by execute
    const char *column;     // the table's count column: "f" or "m"
};

class Tlengthform : public Tenvelopeframe {
    Q_OBJECT
  public:
    ~Tlengthform() override;

    void columnsplot() override;
    void filltable();

    pointpattern::Tlengthresult shown;
    bool computed = false;
    int BINS = 0;

    QLineEdit *binsEdit;
    QCheckBox *meanCheck, *residCheck;
    QLabel *distLabel, *expLabel, *pLabel;

  protected:
    Tlengthform(QWidget *owner, const Tlengthwindow &kind);
    bool checkselection() override;
    bool computeresults() override;

  private:
    Tlengthwindow kind_;
    std::vector<double> x_, y_;
    pointpattern::Trectangle w_;
};

class TcorrlengthForm : public Tlengthform {
    Q_OBJECT
  public:
    explicit TcorrlengthForm(QWidget *owner);
};
