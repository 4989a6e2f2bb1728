// The Venn diagram of Plot > Venn diagram: two or three sets drawn as
// circles whose areas and overlaps follow counts typed into the sheet (a
// 2 x 2 table, or one column of 3, 4, 7 or 8 region counts), each region's
// count inside it and optionally a grey box for the elements in no set.
#pragma once

#include "frames/plotframe.h"
#include "plots/vennlayout.h"

class QCheckBox;
class QPushButton;

class TvennForm : public Tplotframe {
    Q_OBJECT
  public:
    explicit TvennForm(QWidget *owner);

    Tplotdrawing plotdrawing() override;

    int numsets = 0;
    bool haveoutside = false;

    QCheckBox *proportionalCheck, *outsideboxCheck, *numbersCheck;
    QPushButton *helpButton;

    void proportionalCheckChange() { columnsplot(); }
    void outsideboxCheckChange() { columnsplot(); }
    void numbersCheckChange() { columnsplot(); }
    void helpButtonClick();

  protected:
    bool takeselection(Tsheetservice &sheet) override;
    void setupcontrols() override;
    void setupgraph(grcontext &g) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    // What a drawing reads of the options and of the kept selection's layout.
    struct Toptions {
        int sets;
        bool proportional, outsidebox, numbers;
    };
    Tvenndiagram diagram2(const Toptions &o) const;
    Tvenndiagram diagram3(const Toptions &o) const;
    void drawdiagram(grcontext &g, const Tvenndiagram &v) const;
};
