// The merged basket view: graphics of the graphics basket in a plot window of
// their own, either one graphic drawn as the window that put it in drew it
// (its viewport, axes, titles, category labels, legend, fills and log axes),
// or all of them overlaid with a viewport fitted to all their objects and
// the settings they share. The view's graph settings change the view only.
#pragma once

#include <memory>
#include <vector>

#include "frames/plotframe.h"

class TbasketForm;

class TbasketmergeForm : public Tplotframe {
    Q_OBJECT
  public:
    // owner: the basket window, whose graphics the view shows.
    explicit TbasketmergeForm(QWidget *owner);

    // Shows basket graphic index (from 0), or all of them for -1, in a new
    // context with the graphics' settings; the basket is read now, later changes
    // reach the view only through the next execute.
    void execute(int index);
    Tplotdrawing plotdrawing() override;

    int indx = -1;

  protected:
    // The view takes no selection from the sheet.
    bool takeselection(Tsheetservice &) override { return false; }

  private:
    TbasketForm *basketform_;
    // Copies of the graphics the view shows, as they were at execute.
    std::shared_ptr<const std::vector<grcontextP>> graphics_;
};
