// The data sheet on screen: a Qt table model over Tsheet and the table view
// that paints row symbols, type icons and the "Binary" squares.
//
// Model coordinates are the sheet's less the header row and column: sheet row 0
// is the horizontal header, sheet column 0 the vertical header, so model
// (row, column) is sheet (column + 1, row + 1).
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTableView>

#include <array>
#include <functional>
#include <vector>

#include "sheet/livesheet.h"

class Tsheetmodel : public QAbstractTableModel, public Tsheetlistener {
    Q_OBJECT
  public:
    explicit Tsheetmodel(Tlivesheet &live, QObject *parent = nullptr);
    ~Tsheetmodel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Decimals shown in numeric data cells; -1 shows the texts as typed.
    void setdecimals(int decimals);
    int decimals() const { return decimals_; }

    // The user typed a new text into cell (col, row): the receiver changes
    // the sheet (true) or refuses (false, the cell keeps its text).
    std::function<bool(int col, int row, const std::string &text)> ontyped;

    const Tsheet &sheet() const { return sheet_; }

    void sheetchanged(unsigned what) override;
    void sheetcellchanged(int col, int row) override;

  signals:
    void geometrychanged();
    void selectionset();

  private:
    Tlivesheet &live_;
    const Tsheet &sheet_;
    int decimals_ = -1;
};

// The column header: the column's type icon and its name, a name longer
// than the section elided at its end with "…", so that its start, which
// tells it apart, shows.
class Tcolumnheader : public QHeaderView {
    Q_OBJECT
  public:
    explicit Tcolumnheader(QWidget *parent);
    // The text section logicalIndex shows at its present width.
    QString shownname(int logicalIndex) const;

  protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
};

// The row header: the row name with the row symbol drawn at its right, in
// the row's colour (the default black in the header's text colour, so that
// it shows under a dark theme too); a name that would run into the symbol
// is elided at its end with "…".
class Trowheader : public QHeaderView {
    Q_OBJECT
  public:
    Trowheader(const Tsheet &sheet, const std::array<QImage, 9> &images, QWidget *parent);
    // The text section logicalIndex shows at its present size.
    QString shownname(int logicalIndex) const;
    // The pixels at the right of section logicalIndex that its symbol takes,
    // with a gap before it; 0 for a row without a symbol.
    int symbolroom(int logicalIndex) const;

  protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
    // The name's room and the symbol's.
    QSize sectionSizeFromContents(int logicalIndex) const override;

  private:
    const Tsheet &sheet_;
    const std::array<QImage, 9> &images_;
};

// Draws row symbol `symbol` (0..23) for a cell of width w and height h whose
// top left corner is the painter's origin. Image symbols 16..23 use images[1..8];
// an empty image draws nothing.
void drawrowsymbol(QPainter &p, int w, int h, int symbol, QColor color, const std::array<QImage, 9> &images);

// The sheet view.
class Tsheetgrid : public QTableView {
    Q_OBJECT
  public:
    // The view of the sheet in place: it reads the sheet and sets only what
    // the view keeps in it (selection, focus, widths), through live.view().
    Tsheetgrid(Tlivesheet &live, const std::array<QImage, 9> &images, QWidget *parent = nullptr);

    Tsheetmodel &sheetmodel() { return *model_; }
    void setbinary(bool on);
    bool binary() const { return binary_; }
    // "Drag rows/columns": data rows and columns can be dragged by their headers.
    void setdragmode(bool on);

    // Scroll position in sheet coordinates: the first visible row and column,
    // and scrolling so that (col, row) is the top left visible cell.
    int firstvisiblerow() const;
    int firstvisiblecol() const;
    void scrolltotopleft(int col, int row);

    // Applies the sheet's widths, heights and hidden rows and columns.
    void applygeometry();
    // Shows the selection and focused cell that the program set in the sheet.
    void applyselection();
    // Ends a cell edit in progress, keeping what was typed.
    void endcelledit() { stopediting(); }
    // While read-only no cell editor opens (an open one is ended, keeping
    // what was typed); the view still scrolls and selects.
    void setreadonly(bool on);
    bool readonly() const { return readonly_; }

  signals:
    // A data column or row was dragged from sheet index `from` and dropped at `to`;
    // the view itself moves nothing, the receiver moves it in the sheet.
    void columndropped(int from, int to);
    void rowdropped(int from, int to);
    void filesdropped(const QStringList &paths);
    // Delete or Backspace outside a cell edit: the selected cells are to be
    // emptied.
    void clearrequested();

  protected:
    void keyPressEvent(QKeyEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

  private:
    // Clicks on the headers pick whole columns or rows: the first click in
    // another mode starts a disjoint selection, further clicks add or remove
    // a column (row), and dragging over the headers adds those passed over.
    // In "Drag rows/columns" mode they select nothing.
    void headerpressed(Qt::Orientation o, int section);
    void headerentered(Qt::Orientation o, int section);
    void picklines(Qt::Orientation o, std::vector<int> lines);
    void stopediting();
    void selectionfromview();
    void sectionmoved(Qt::Orientation o, int logical, int from, int to);

    Tlivesheet &live_;
    const Tsheet &sheet_;
    Tsheetmodel *model_;
    bool binary_ = false;
    bool syncing_ = false;
    bool dragmode_ = false;
    bool readonly_ = false;
    int headeranchor_ = -1;           // sheet index of the header pressed last
    std::vector<int> headerbase_;     // the lines picked right after that press
};
