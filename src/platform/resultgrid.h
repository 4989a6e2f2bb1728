// The result table of the analysis windows: texts addressed (column, row) from
// 0 like the data sheet, with fixed header rows and columns drawn as headers.
#pragma once

#include <QColor>
#include <QPalette>
#include <QTableView>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/colornames.h"

class QPainter;
class QRect;
class QStyleOptionViewItem;
class Tresultdelegate;
class Tresultmodel;

// The text of a grid cell as painted in its text rectangle, shown whole: a
// number too wide for it rounded to the digits that fit (never cut off with
// an ellipsis, which would read as another number), a text that fits as it
// is; nullopt for a text that is not a number and does not fit, left to the
// style to elide or clip.
std::optional<std::string> fittedcelltext(const QStyleOptionViewItem &opt);

// Paints over a cell after the grid has drawn it: the painter, the cell's
// rectangle, its column and row.
using Tcellpainter = std::function<void(QPainter &, const QRect &, int col, int row)>;
// The code a cell carries, for grids painted by code; -1 for a cell that is
// not painted.
using Tcellcode = std::function<int(int col, int row)>;

// The colour a grid paints for a colour of a table of codes (presences and
// absences) under the palette of the grid: white stands for the grid's
// background (Base), black for its text (Text) and the grey 0xFF808080 for
// the middle of the two, so that the table reads the same way under a dark
// desktop theme as under a light one, where these are the colours
// themselves; any other colour is painted as given.
QColor themedcodecolour(TAlphaColor colour, const QPalette &palette);

class Tresultgrid : public QTableView {
    Q_OBJECT
  public:
    explicit Tresultgrid(QWidget *parent = nullptr);

    int colcount() const;
    int rowcount() const;
    void setcolcount(int n);
    void setrowcount(int n);
    int fixedcols() const;
    int fixedrows() const;
    void setfixedcols(int n);
    void setfixedrows(int n);
    std::string cells(int col, int row) const;
    // How many cell texts the grid holds stored: colcount x rowcount for a
    // grid written with setcells, 0 for one whose texts are made as they
    // are shown (setcelltext).
    std::size_t storedcells() const;
    // The text a cell shows at its column's present width: a number too
    // wide for it rounded to the digits that fit (never cut off with an
    // ellipsis), any other text as it is, for the grid to elide.
    std::string shown(int col, int row) const;
    void setcells(int col, int row, const std::string &text);
    void setcolwidth(int col, int width);
    // Empties every cell, keeping the size and the cell colours.
    void clearcells();
    // A cell's own background colour; 0 (the default) leaves the grid's.
    TAlphaColor cellcolor(int col, int row) const;
    void setcellcolor(int col, int row, TAlphaColor color);
    void setrowheight(int row, int height);
    // Called after every cell is drawn; empty (the default) for none.
    void setcellpainter(Tcellpainter painter);
    // Header cells of the fixed rows above the data columns written bottom
    // to top (rotated by -90 degrees), starting at the cell's bottom edge.
    void setrotatedheaders(bool on);
    // Title rows: each one's text (in column 0) spans all columns, bold and
    // centred. Replaces the earlier title rows.
    void settitlerows(const std::vector<int> &rows);

    // Painting by code: after a cell is drawn, the rectangle from (1, 1) to
    // (width - 2, height - 2) of a cell whose code k has an entry in colours
    // is filled with colours[k] as the grid's palette shows it
    // (themedcodecolour), hiding its text. An empty code function paints nothing.
    void setcodepainting(Tcellcode code, std::vector<TAlphaColor> colours);
    // The colour painted over a cell; 0 for none.
    TAlphaColor codecolor(int col, int row) const;

    // What the grid shows (its size, fixed and title rows, cells, colours
    // and links), kept so that a run that fails part way can put it back.
    // Keeping costs little: the cells are shared until either side writes.
    struct Tkept;
    std::shared_ptr<Tkept> keep() const;
    // The grid as it was kept; the kept record is spent.
    void putback(Tkept &kept);

    // A link cell shows its text as a link; a click on it reports target
    // through linkclicked. The links stay where they are until clearlinks.
    void setlinkcell(int col, int row, int target);
    void clearlinks();
    // The target of the link in a cell, -1 for none.
    int linktarget(int col, int row) const;

  signals:
    void linkclicked(int target);

  private:
    Tresultmodel *model_;
    Tresultdelegate *delegate_;
};

// All cells of the grid, fixed rows and columns included: a TAB between the
// cells of a row and CR LF after every row, the last one too.
std::string gridtotext(const Tresultgrid &grid);
