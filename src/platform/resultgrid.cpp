/*
 * Shows a table of texts in a Qt table view, with header cells, title rows, links, cell colours
 * and a painter supplied by the window. The grid passes changes to its model, which either stores
 * the texts or asks a function for them, and the delegate reads the model as it paints. Stored
 * texts sit behind a shared pointer: keep() makes a record without copying them, and a later write
 * makes the copy. Cells are addressed as (column, row), while Qt's index() takes the row first.
 */
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include <QAbstractTableModel>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyledItemDelegate>

#include "platform/numformat.h"

// The texts of a grid's cells, row by row; shared with a kept record of
// the grid until one of them writes.
using Tcells = std::vector<std::string>;

// Everything a model holds.
struct Tgriddata {
    // Tresultmodel::kept() fills this struct by position, so the order of the members must match
    // the list there.
    int cols = 0, rows = 0, fixedcols = 1, fixedrows = 1;
    std::vector<int> titlerows;
    std::map<std::pair<int, int>, int> links; // (column, row) -> target
    std::shared_ptr<Tcells> cells = std::make_shared<Tcells>();
    // Empty while no cell has been coloured, otherwise one entry for each cell, row by row.
    std::vector<TAlphaColor> colours;
    // When set, this function supplies the texts and the stored cells are left empty.
    Tcelltext text;
};

struct Tresultgrid::Tkept {
    Tgriddata data;
};

// Holds the grid's contents in one of two modes: stored texts, with cells_ holding cols_ * rows_
// strings, or a text function, with cells_ empty. resize() leads back from the second mode to the
// first. The grid changes some members directly and then has to repaint the view itself, since no
// signal is sent for them.
class Tresultmodel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // A table's cells have no children, so a valid parent has no rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : cols_; }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid())
            return {};
        const bool fixed = index.row() < fixedrows_ || index.column() < fixedcols_;
        if (role == Qt::DisplayRole)
            return QString::fromStdString(cell(index.column(), index.row()));
        // Links are tested before titles: a link in a title row is underlined, not bold, though
        // still centred.
        if (islink(index.column(), index.row())) {
            if (role == Qt::ForegroundRole)
                return QColor(Qt::blue);
            if (role == Qt::FontRole) {
                QFont f;
                f.setUnderline(true);
                return f;
            }
        }
        if (istitle(index.row())) {
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
        }
        if (role == Qt::BackgroundRole) {
            // The header colour wins over a colour set for the same cell.
            if (fixed)
                return QPalette().color(QPalette::Button);
            if (const TAlphaColor c = colour(index.column(), index.row()))
                return QColor::fromRgba(c);
        }
        return {};
    }

    std::string cell(int col, int row) const {
        // Both bounds are needed: in a grid of 3 columns, column 3 of row 0 would otherwise read
        // entry 3, the first cell of row 1.
        if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
            return {};
        if (text_)
            return text_(col, row);
        // With 3 columns, column 1 of row 2 is entry 2 * 3 + 1 = 7.
        return (*cells_)[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + col];
    }

    // Counts the strings held in memory, not the cells shown: 0 when a function supplies the
    // texts.
    std::size_t stored() const { return text_ ? 0 : cells_->size(); }

    // 0 where no colour was set (the grid's own background).
    TAlphaColor colour(int col, int row) const {
        if (colours_.empty() || col < 0 || row < 0 || col >= cols_ || row >= rows_)
            return 0;
        return colours_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + col];
    }

    void setcolour(int col, int row, TAlphaColor c) {
        if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
            return;
        // Most grids never colour a cell: the table is made on first use.
        if (colours_.empty())
            colours_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), 0);
        colours_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + col] = c;
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i, {Qt::BackgroundRole});
    }

    void setcell(int col, int row, const std::string &text) {
        // Ignored as well while a function supplies the texts, since there is no stored cell to
        // write to.
        if (col < 0 || row < 0 || col >= cols_ || row >= rows_ || text_)
            return;
        // Goes through ownedcells(), or the write would also change a kept record.
        ownedcells()[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + col] = text;
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    }

    // Keeps the texts and colours of the cells inside both the old and the new size; new cells
    // start empty. Negative sizes count as 0. The parameters are copies, so clear() can pass cols_
    // and rows_ although they are set to 0 below.
    void resize(int cols, int rows) {
        cols = std::max(cols, 0);
        rows = std::max(rows, 0);
        beginResetModel();
        if (text_) {
            // Nothing stored to carry over: the cells start empty.
            text_ = nullptr;
            cells_ = std::make_shared<Tcells>();
            cols_ = rows_ = 0;
        }
        // A changed column count moves the entries: going from 2 to 3 columns, column 1 of row 1
        // moves from entry 3 to entry 4. That is why a new table is filled cell by cell.
        auto n = std::make_shared<Tcells>(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
        // Shared cells are copied, owned ones moved.
        const bool shared = cells_.use_count() > 1;
        for (int r = 0; r < std::min(rows, rows_); ++r)
            for (int c = 0; c < std::min(cols, cols_); ++c) {
                // Old entries are found with the old cols_, new ones with the parameter cols, so
                // the members may change only after both copy loops.
                std::string &from = (*cells_)[static_cast<std::size_t>(r) * cols_ + c];
                (*n)[static_cast<std::size_t>(r) * cols + c] = shared ? from : std::move(from);
            }
        cells_.swap(n);
        if (!colours_.empty()) {
            // Sized from the swapped-in cells, so colours and texts keep the same number of
            // entries.
            std::vector<TAlphaColor> k(cells_->size(), 0);
            for (int r = 0; r < std::min(rows, rows_); ++r)
                for (int c = 0; c < std::min(cols, cols_); ++c)
                    k[static_cast<std::size_t>(r) * cols + c] = colours_[static_cast<std::size_t>(r) * cols_ + c];
            colours_.swap(k);
        }
        cols_ = cols;
        rows_ = rows;
        endResetModel();
    }

    void clear() {
        if (text_) {
            // A resize to the same size drops the text function and leaves empty stored cells.
            resize(cols_, rows_);
            return;
        }
        // A kept record still needs the shared texts, so the grid takes a new table instead of
        // emptying the old one.
        if (cells_.use_count() > 1)
            cells_ = std::make_shared<Tcells>(cells_->size());
        else
            for (auto &c : *cells_)
                c.clear();
        // An empty grid has no first or last cell to name in the signal.
        if (rows_ > 0 && cols_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
    }

    // Nothing is called or copied here: the function is asked for a text whenever a cell is read.
    // Whatever it refers to must therefore live as long as the grid or a kept record holds it. Old
    // texts and colours go, while links, title rows and the fixed counts stay.
    void settext(int cols, int rows, Tcelltext text) {
        beginResetModel();
        cols_ = std::max(cols, 0);
        rows_ = std::max(rows, 0);
        cells_ = std::make_shared<Tcells>();
        colours_.clear();
        text_ = std::move(text);
        endResetModel();
    }

    bool istitle(int row) const { return std::find(titlerows_.begin(), titlerows_.end(), row) != titlerows_.end(); }
    bool islink(int col, int row) const { return links_.count({col, row}) > 0; }

    // A copy of everything the model holds; the cells are shared.
    Tgriddata kept() const {
        return {cols_, rows_, fixedcols_, fixedrows_, titlerows_, links_, cells_, colours_, text_};
    }
    // Takes everything from d (swapped, so that nothing can fail halfway).
    void putback(Tgriddata &d) {
        beginResetModel();
        std::swap(cols_, d.cols);
        std::swap(rows_, d.rows);
        std::swap(fixedcols_, d.fixedcols);
        std::swap(fixedrows_, d.fixedrows);
        titlerows_.swap(d.titlerows);
        links_.swap(d.links);
        cells_.swap(d.cells);
        colours_.swap(d.colours);
        text_.swap(d.text);
        endResetModel();
    }

    int cols_ = 0, rows_ = 0, fixedcols_ = 1, fixedrows_ = 1;
    std::vector<int> titlerows_;
    std::map<std::pair<int, int>, int> links_; // (column, row) -> target

  private:
    // The cells to write into: a copy of their own while a kept record
    // shares them.
    Tcells &ownedcells() {
        // A count above 1 means that a kept record, too, points to these cells. The copy leaves
        // the record with the old texts; later writes find a count of 1 and copy nothing.
        if (cells_.use_count() > 1)
            cells_ = std::make_shared<Tcells>(*cells_);
        return *cells_;
    }

    std::shared_ptr<Tcells> cells_ = std::make_shared<Tcells>();
    std::vector<TAlphaColor> colours_;
    Tcelltext text_;
};

// Needs an option whose text, font and rectangle are already filled in. Gives the text unchanged
// when it fits, a shortened number when it does not, and nullopt when the text is too wide and
// could not be shortened.
std::optional<std::string> fittedcelltext(const QStyleOptionViewItem &opt) {
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // The style draws the text inside its text rectangle less a margin on each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // A text rectangle 60 pixels wide with a margin of 3 leaves 60 - 2 * 3 = 54 pixels for the
    // text.
    const int width = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).width() - 2 * margin;
    const QFontMetrics metrics(opt.font);
    const std::string text = opt.text.toStdString();
    std::string shown = fitnumbertext(
        text, width, [&](const std::string &t) { return metrics.horizontalAdvance(QString::fromStdString(t)); });
    if (shown == text && metrics.horizontalAdvance(opt.text) > width)
        return std::nullopt; // not a number
    return shown;
}

// Draws a cell as the grid does, then hands it to the window's painter; draws
// the rotated header texts itself.
class Tresultdelegate : public QStyledItemDelegate {
  public:
    Tresultdelegate(Tresultmodel *model, QObject *parent) : QStyledItemDelegate(parent), model_(model) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const int col = index.column(), row = index.row();
        // The corner, where fixed rows and fixed columns meet, keeps its upright text.
        if (rotated && row < model_->fixedrows_ && col >= model_->fixedcols_) {
            const QRect r = option.rect;
            painter->save();
            painter->fillRect(r, QPalette().color(QPalette::Button));
            painter->setPen(option.palette.color(QPalette::Text));
            // QRect's bottom is the last row inside the cell, hence the 1 added to reach its lower
            // edge. After the turn x runs up the cell and y runs to the right.
            painter->translate(r.bottomLeft() + QPoint(0, 1));
            painter->rotate(-90);
            // Width and height change places: a cell 30 wide and 100 high gives a text area 98
            // long and 30 across, starting 2 pixels above the lower edge.
            painter->drawText(QRect(2, 0, r.height() - 2, r.width()), Qt::AlignLeft | Qt::AlignVCenter,
                              QString::fromStdString(model_->cell(col, row)));
            painter->restore();
        } else {
            QStyleOptionViewItem opt = option;
            // Fills in the text and font from the model, which fitnumber() then measures.
            initStyleOption(&opt, index);
            fitnumber(opt);
            const QWidget *widget = opt.widget;
            QStyle *style = widget ? widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        }
        // Painted after the cell's text and so over it, leaving one pixel free on each side.
        if (const TAlphaColor c = codecolor(col, row))
            painter->fillRect(option.rect.adjusted(1, 1, -1, -1), themedcodecolour(c, option.palette));
        if (painter_) {
            // Saved and restored so that a pen or brush set by the window's painter does not carry
            // over to the next cell.
            painter->save();
            painter_(*painter, option.rect, col, row);
            painter->restore();
        }
    }

    // A number too wide for its cell shows rounded to the digits that fit;
    // other texts too wide are elided as the style does.
    static void fitnumber(QStyleOptionViewItem &opt) {
        if (!opt.features.testFlag(QStyleOptionViewItem::HasDisplay))
            return;
        if (const std::optional<std::string> shown = fittedcelltext(opt)) {
            opt.text = QString::fromStdString(*shown);
            // The text already fits, so the style must not cut it again with an ellipsis.
            opt.textElideMode = Qt::ElideNone;
        }
    }

    // The text of a cell as painted at the column's present width.
    std::string shown(const QStyleOptionViewItem &option, const QModelIndex &index) const {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        fitnumber(opt);
        return opt.text.toStdString();
    }

    TAlphaColor codecolor(int col, int row) const {
        if (!code_)
            return 0;
        const int k = code_(col, row);
        // With 3 colours the codes 0 to 2 pick one; -1 or 3 gives 0, which paints nothing.
        return k >= 0 && static_cast<std::size_t>(k) < colours_.size() ? colours_[static_cast<std::size_t>(k)] : 0;
    }

    Tcellpainter painter_;
    Tcellcode code_;
    std::vector<TAlphaColor> colours_;
    bool rotated = false;

  private:
    Tresultmodel *model_;
};

// White, black and middle grey follow the palette, so that code cells suit a dark theme too; other
// colours are used as given.
QColor themedcodecolour(TAlphaColor colour, const QPalette &palette) {
    const QColor base = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
    switch (colour) {
    case 0xFFFFFFFFu: return base;
    case 0xFF000000u: return text;
    case 0xFF808080u:
        // The mean of background and text colour, rounded up: 255 and 0 give (255 + 0 + 1) / 2 =
        // 128, the same grey again on a black and white palette.
        return QColor((base.red() + text.red() + 1) / 2, (base.green() + text.green() + 1) / 2,
                      (base.blue() + text.blue() + 1) / 2);
    default: return QColor::fromRgba(colour);
    }
}

// Model and delegate get the grid as their parent, so Qt deletes them with it.
Tresultgrid::Tresultgrid(QWidget *parent) : QTableView(parent), model_(new Tresultmodel(this)) {
    setModel(model_);
    delegate_ = new Tresultdelegate(model_, this);
    setItemDelegate(delegate_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        const int target = linktarget(i.column(), i.row());
        // linktarget() gives -1 for a cell without a link, so targets must be 0 or more to be
        // reported.
        if (target >= 0)
            emit linkclicked(target);
    });
}

int Tresultgrid::colcount() const { return model_->cols_; }
int Tresultgrid::rowcount() const { return model_->rows_; }
void Tresultgrid::setcolcount(int n) { model_->resize(n, model_->rows_); }
void Tresultgrid::setrowcount(int n) { model_->resize(model_->cols_, n); }
int Tresultgrid::fixedcols() const { return model_->fixedcols_; }
int Tresultgrid::fixedrows() const { return model_->fixedrows_; }

void Tresultgrid::setfixedcols(int n) {
    model_->fixedcols_ = n;
    // The model sends no signal for this change, so the repaint is asked for here.
    viewport()->update();
}

void Tresultgrid::setfixedrows(int n) {
    model_->fixedrows_ = n;
    viewport()->update();
}

std::string Tresultgrid::cells(int col, int row) const { return model_->cell(col, row); }

// Gives the text as painted, with a number rounded to the present column width, where cells()
// gives the full text.
std::string Tresultgrid::shown(int col, int row) const {
    const QModelIndex index = model_->index(row, col);
    if (!index.isValid())
        return {};
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    // The rounding depends on the cell's width, so the rectangle must be set before the delegate
    // is asked.
    opt.rect = visualRect(index);
    return delegate_->shown(opt, index);
}
std::size_t Tresultgrid::storedcells() const { return model_->stored(); }
void Tresultgrid::setcells(int col, int row, const std::string &text) { model_->setcell(col, row, text); }
void Tresultgrid::setcolwidth(int col, int width) { setColumnWidth(col, width); }
void Tresultgrid::clearcells() { model_->clear(); }
void Tresultgrid::setrowheight(int row, int height) { setRowHeight(row, height); }

void Tresultgrid::setcellpainter(Tcellpainter painter) {
    delegate_->painter_ = std::move(painter);
    viewport()->update();
}

void Tresultgrid::setrotatedheaders(bool on) {
    delegate_->rotated = on;
    viewport()->update();
}

// Spans belong to the view and are made for the present number of columns, so call this after the
// grid has its size. Rows outside the grid stay in the list but get no span.
void Tresultgrid::settitlerows(const std::vector<int> &rows) {
    clearSpans();
    model_->titlerows_ = rows;
    for (int r : rows)
        if (r >= 0 && r < model_->rows_ && model_->cols_ > 1)
            setSpan(r, 0, 1, model_->cols_);
    viewport()->update();
}

void Tresultgrid::setcodepainting(Tcellcode code, std::vector<TAlphaColor> colours) {
    delegate_->code_ = std::move(code);
    delegate_->colours_ = std::move(colours);
    viewport()->update();
}

TAlphaColor Tresultgrid::codecolor(int col, int row) const { return delegate_->codecolor(col, row); }

void Tresultgrid::setlinkcell(int col, int row, int target) {
    // A second link set on the same cell replaces the first.
    model_->links_[{col, row}] = target;
    viewport()->update();
}

void Tresultgrid::clearlinks() {
    model_->links_.clear();
    viewport()->update();
}

int Tresultgrid::linktarget(int col, int row) const {
    const auto it = model_->links_.find({col, row});
    return it == model_->links_.end() ? -1 : it->second;
}

// The record shares the stored texts and copies the rest. The cell painter, the code painting and
// the column widths are not part of it.
std::shared_ptr<Tresultgrid::Tkept> Tresultgrid::keep() const {
    return std::make_shared<Tkept>(Tkept{model_->kept()});
}

// Swaps, so the record afterwards holds what the grid showed before, and a second call with it
// brings that back.
void Tresultgrid::putback(Tkept &kept) {
    model_->putback(kept.data);
    // The swap reaches only the model; the merged title cells have to be made again for the
    // restored rows and columns.
    settitlerows(model_->titlerows_);
}

void setcelltext(Tresultgrid &grid, int cols, int rows, Tcelltext text) {
    // Does nothing when the grid has been given another kind of model.
    if (auto *model = dynamic_cast<Tresultmodel *>(grid.model()))
        model->settext(cols, rows, std::move(text));
}

TAlphaColor Tresultgrid::cellcolor(int col, int row) const { return model_->colour(col, row); }
void Tresultgrid::setcellcolor(int col, int row, TAlphaColor color) { model_->setcolour(col, row, color); }

// Takes the full texts, not the rounded ones on screen. Two rows of two cells give "a", tab, "b",
// line end, "c", tab, "d", line end; the last row is ended too, and a grid without columns gives
// an empty string.
std::string gridtotext(const Tresultgrid &grid) {
    std::string out;
    for (int r = 0; r < grid.rowcount(); ++r)
        for (int c = 0; c < grid.colcount(); ++c) {
            out += grid.cells(c, r);
            out += c + 1 < grid.colcount() ? "\t" : "\r\n";
        }
    return out;
}
