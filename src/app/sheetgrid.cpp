#include "app/sheetgrid.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include <QApplication>
#include <QHash>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOption>
#include <QIcon>
#include <QItemSelection>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/scopedvalue.h"
#include "sheet/sheetdisplay.h"
#include "sheet/extraction.h"
#include "platform/colornames.h"
#include "platform/widgets.h"

namespace {

// What opens a cell editor: a double click, F2, or typing.
constexpr QAbstractItemView::EditTriggers celledittriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

// The five column type icons: a small blue tile with the type's initial.
QIcon typeicon(const std::string &name) {
    // Icons are kept for the life of the program under the full type name, so headers repaint
    // without drawing the tile again. The tile itself carries just the first letter: "Group" gives
    // "G". An empty name gets a null icon and is not cached.
    static QHash<QString, QIcon> cache;
    if (name.empty())
        return {};
    const QString key = qs(name);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x5f, 0xbf));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, key.left(1));
    // The painter has to let go of the pixmap before an icon is made from it.
    p.end();
    QIcon icon(pm);
    cache.insert(key, icon);
    return icon;
}

// The colour a row's symbol is drawn in, read from the text of its colour cell. A text that names
// no colour, an empty cell included, falls back to black.
QColor rowcolor(const Tsheet &sheet, int row) {
    TAlphaColor c;
    if (!stringtoalphacolor(sheet.cell(colorcol, row), c))
        c = blackcolor;
    return QColor::fromRgba(c);
}

// The choices for a type cell. The order matters for the first entry: setEditorData falls back to
// index 0, so a cell whose text is not in the list opens on "-".
const char *const columntypes[] = {"-", "Group", "Ordinal", "Nominal", "Binary", "String"};

// The colour, symbol and type cells are edited by picking from a list.
bool isdropdowncell(int col, int row) {
    // Arguments are sheet numbers, not model indexes. The colour and symbol columns count from the
    // first data row down and the type row from the first data column on, so the attribute cells
    // where they cross keep the line editor.
    return ((col == colorcol || col == symbolcol) && row >= firstdatarow) || (row == typerow && col >= firstdatacol);
}

// The cell editors (drop-down lists for the colour, symbol and type cells, a
// line editor elsewhere) and the "Binary" squares drawn over data cells.
class Tsheetdelegate : public QStyledItemDelegate {
  public:
    // The grid is both the parent, which deletes the delegate, and the source of the binary flag
    // that paint reads.
    Tsheetdelegate(Tsheetgrid *grid, const Tsheet &sheet) : QStyledItemDelegate(grid), grid_(grid), sheet_(sheet) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        const int col = index.column() + 1, row = index.row() + 1;
        QComboBox *box = nullptr;
        if (!isdropdowncell(col, row))
            return QStyledItemDelegate::createEditor(parent, option, index);
        if (col == colorcol) {
            box = new QComboBox(parent);
            for (const std::string &name : colornamelist()) {
                // The name comes from the program's own colour list; c starts at 0 so that the
                // swatch has a defined value whatever the conversion returns.
                TAlphaColor c = 0;
                stringtoalphacolor(name, c);
                QPixmap swatch(12, 12);
                swatch.fill(QColor::fromRgba(c));
                box->addItem(QIcon(swatch), qs(name));
            }
        } else if (col == symbolcol) {
            box = new QComboBox(parent);
            for (const char *name : symbolnames)
                box->addItem(QString::fromLatin1(name));
        } else {
            box = new QComboBox(parent);
            for (const char *name : columntypes)
                box->addItem(QString::fromLatin1(name));
        }
        box->setMaxVisibleItems(24);
        // The list opens as the editor does, once it stands over its cell.
        QTimer::singleShot(0, box, [box] {
            if (box->isVisible())
                box->showPopup();
        });
        return box;
    }

    // The match ignores case, so "group" finds "Group" at index 1. Text that matches no entry
    // gives -1 and the first entry is shown instead; committing the editor then stores that entry,
    // since setModelData writes whatever the box shows.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            const QString text = index.data(Qt::EditRole).toString();
            int i = box->findText(text, Qt::MatchFixedString);
            box->setCurrentIndex(i >= 0 ? i : 0);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // Stores the entry's text rather than its index, because the sheet holds names. The text goes
    // through Tsheetmodel::setData, which ignores a choice equal to what the cell already has.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    // Draws the cell through the style directly instead of calling the base paint, which would
    // fill the option again from the model and lose the text fitnumber put there. The binary
    // square is laid over the finished cell, so the background and selection stay visible around
    // it.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const int col = index.column() + 1, row = index.row() + 1;
        fitnumber(opt, col, row);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (!grid_->binary() || col < firstdatacol || row < firstdatarow)
            return;
        // A negative result means the cell has no binary reading, and its ordinary text stays.
        // Otherwise 0 gives a white square and any other value a black one.
        const int b = binaryvalue(sheet_.cell(col, row));
        if (b < 0)
            return;
        // Both corners of a QRect belong to it, so a cell from x = 10 to 29 gets a square from 12
        // to 26: two pixels free at the left and three at the right, where the grid line runs.
        const QRect r = option.rect;
        painter->fillRect(QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.right() - 3, r.bottom() - 3)),
                          b ? Qt::black : Qt::white);
    }

  private:
    // A number in a data cell too narrow for it shows rounded to the digits
    // that fit rather than cut off with an ellipsis, which would read as a
    // different number ("1000…" for 1E15). Names and strings are clipped.
    void fitnumber(QStyleOptionViewItem &opt, int col, int row) const {
        // Attribute cells and cells without display text are left as they are.
        if (col < firstdatacol || row < firstdatarow || !opt.features.testFlag(QStyleOptionViewItem::HasDisplay))
            return;
        // The column's type decides, not the look of the text: a specimen code such as 1000 in a
        // "Group" or "String" column must not be rounded.
        const std::string &type = sheet_.cell(col, typerow);
        if (type == "Group" || type == "String")
            return;
        const std::optional<std::string> shown = fittedcelltext(opt);
        if (!shown)
            return; // not a number: the style clips it
        // The text now fits as it is, so eliding is switched off; otherwise the style could still
        // replace its last digits with an ellipsis.
        opt.text = qs(*shown);
        opt.textElideMode = Qt::ElideNone;
    }

    Tsheetgrid *grid_;
    const Tsheet &sheet_;
};

} // namespace

// Registers as the view's listener, so from here on sheetchanged and sheetcellchanged are called
// on this object. The destructor takes the registration back; without that the view would call a
// deleted model.
Tsheetmodel::Tsheetmodel(Tlivesheet &live, QObject *parent)
    : QAbstractTableModel(parent), live_(live), sheet_(live.sheet()) {
    live_.view().setlistener(this);
}

Tsheetmodel::~Tsheetmodel() { live_.view().setlistener(nullptr); }

// Sheet row 0 is the header's, hence one row less, and a sheet without rows gives 0 rather than
// -1. A valid parent gives 0 because table cells have no children; columnCount follows the same
// rules.
int Tsheetmodel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : std::max(sheet_.rowcount() - 1, 0);
}

int Tsheetmodel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : std::max(sheet_.colcount() - 1, 0);
}

// Display and edit texts differ on purpose: the first is formatted with the chosen number of
// decimals, the second is the stored text. An edit therefore starts from the full value and does
// not write a rounded one back.
QVariant Tsheetmodel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const int col = index.column() + 1, row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return qs(screentext(sheet_, col, row, decimals_));
    case Qt::EditRole:
        return qs(sheet_.cell(col, row));
    case Qt::BackgroundRole: {
        const TAlphaColor c = sheet_.cellcolor(col, row);
        // Colour 0 stands for a cell without its own colour; the empty result lets the view use
        // its palette. ForegroundRole makes the same test, so background and text colour are set
        // together or not at all.
        if (c == 0)
            return {};
        return QColor::fromRgba(c);
    }
    case Qt::ForegroundRole: {
        const TAlphaColor c = sheet_.cellcolor(col, row);
        if (c == 0)
            return {};
        // Keep the text readable on a dark colour cell.
        return QColor::fromRgba(c).lightness() < 110 ? QColor(Qt::white) : QColor(Qt::black);
    }
    default:
        return {};
    }
}

// Column names come from sheet row 0 and row names from sheet column 0. The bounds are checked
// against the sheet itself, because a header may still ask for a section the sheet has just lost.
// Both directions pass -1 where cells pass decimals_, so setdecimals has no header to refresh.
QVariant Tsheetmodel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        const int col = section + 1;
        if (col >= sheet_.colcount())
            return {};
        if (role == Qt::DisplayRole)
            return qs(screentext(sheet_, col, 0, -1));
        if (role == Qt::DecorationRole && col >= firstdatacol)
            return typeicon(typeiconname(sheet_.cell(col, typerow)));
        return {};
    }
    const int row = section + 1;
    if (row >= sheet_.rowcount())
        return {};
    if (role == Qt::DisplayRole)
        return qs(screentext(sheet_, 0, row, -1));
    return {};
}

// Cells within the sheet's fixed rows and columns can be selected but not edited. The grid's click
// handler reads this flag too before it opens a drop-down.
Qt::ItemFlags Tsheetmodel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int col = index.column() + 1, row = index.row() + 1;
    if (col >= sheet_.fixedcols() && row >= sheet_.fixedrows())
        f |= Qt::ItemIsEditable;
    return f;
}

// The model does not write the sheet; ontyped does, and its answer is returned. Text equal to the
// stored one returns false before the call, so leaving an editor without a change does not count
// as an edit. No dataChanged is emitted here: the view is refreshed by the listener calls.
bool Tsheetmodel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int col = index.column() + 1, row = index.row() + 1;
    const std::string text = value.toString().toStdString();
    if (text == sheet_.cell(col, row) || !ontyped)
        return false;
    return ontyped(col, row, text);
}

// Only the formatting changes, so a repaint of the display texts is enough. The test for an empty
// model is needed because index(0, 0) would be invalid there.
void Tsheetmodel::setdecimals(int decimals) {
    if (decimals == decimals_)
        return;
    decimals_ = decimals;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

// The argument is a set of bits and several may be handled in one call. The order counts: the
// reset comes first, since it drops the view's selection and section states, and the geometry and
// selection signals that follow make the grid restore them for the new number of lines. That is
// why a structure change also emits those two.
void Tsheetmodel::sheetchanged(unsigned what) {
    if (what & structureChanged) {
        // The sheet has already changed: a reset makes every view ask afresh.
        beginResetModel();
        endResetModel();
    } else if (what & cellsChanged) {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
    if (what & (structureChanged | geometryChanged))
        emit geometrychanged();
    if (what & (structureChanged | selectionChanged))
        emit selectionset();
}

// The cheap path for one cell. A cell in sheet row 0 or column 0 has no model index, so it is kept
// out of the dataChanged part.
void Tsheetmodel::sheetcellchanged(int col, int row) {
    if (col >= 1 && row >= 1) {
        const QModelIndex i = index(row - 1, col - 1);
        emit dataChanged(i, i);
    }
    // Attribute cells show in the headers.
    if ((row == typerow || row == colnamerow) && col >= 1)
        emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    // The row header shows the name and draws the symbol in the row's colour, so a change in any
    // of these three columns has to repaint its section.
    if ((col == namecol || col == colorcol || col == symbolcol) && row >= 1)
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
}

namespace {

// The text of section logical of header h as it shows: elided at its end to
// the room its label has beside its icon, less reserved pixels at its right.
void elidesection(const QHeaderView &h, QStyleOptionHeader &opt, int logical, int reserved) {
    // The rectangle is set first because the style works out the label's room from it. An option
    // filled by initFrom still holds the rectangle of the whole header, which would leave far too
    // much room.
    const int at = h.sectionViewportPosition(logical), size = h.sectionSize(logical);
    opt.rect = h.orientation() == Qt::Horizontal ? QRect(at, 0, size, h.height()) : QRect(0, at, h.width(), size);
    const QStyle *style = h.style();
    // With a label 80 pixels wide, an icon of 16 and nothing reserved, 80 - (16 + 2) = 62 pixels
    // remain for the text. The result can fall below zero in a narrow section and is raised to 0
    // before eliding.
    int room = style->subElementRect(QStyle::SE_HeaderLabel, &opt, &h).width() - reserved;
    if (!opt.icon.isNull())
        room -= style->pixelMetric(QStyle::PM_SmallIconSize, &opt, &h) + 2;
    // A selected section's label is bold.
    QFont font = h.font();
    if (opt.state & QStyle::State_On)
        font.setBold(true);
    opt.text = QFontMetrics(font).elidedText(opt.text, Qt::ElideRight, std::max(room, 0));
}

// Returns the text a section would show, by running the same option set-up the painting uses. The
// set-up comes in as a callable because initStyleOptionForIndex is a protected member that a free
// function cannot call.
QString shownsection(const QHeaderView &h, int logical,
                     const std::function<void(QStyleOptionHeader *, int)> &init) {
    QStyleOptionHeaderV2 opt;
    opt.initFrom(&h);
    init(&opt, logical);
    return opt.text;
}

} // namespace

Tcolumnheader::Tcolumnheader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
    // As the table view's own header.
    setSectionsClickable(true);
    setHighlightSections(true);
}

// The base class fills in text, icon and state first; elidesection needs all three.
void Tcolumnheader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    elidesection(*this, *option, logicalIndex, 0);
}

QString Tcolumnheader::shownname(int logicalIndex) const {
    return shownsection(*this, logicalIndex,
                        [this](QStyleOptionHeader *o, int i) { initStyleOptionForIndex(o, i); });
}

Trowheader::Trowheader(const Tsheet &sheet, const std::array<QImage, 9> &images, QWidget *parent)
    : QHeaderView(Qt::Vertical, parent), sheet_(sheet), images_(images) {}

// Width in pixels to keep free at the right of a row's header for its symbol. It must agree with
// where drawrowsymbol draws, and both the section's wanted size and the eliding of its name use
// it, so a change in one place has to be made in the other.
int Trowheader::symbolroom(int logicalIndex) const {
    const int row = logicalIndex + 1;
    if (row < firstdatarow || row >= sheet_.rowcount())
        return 0;
    const int symbol = symbolindex(sheet_.cell(symbolcol, row));
    if (symbol < 16)
        return 12; // drawn from 10 pixels before the right edge
    // Symbols from 16 on are images, and images_ is used from index 1: symbol 16 is image 1 and
    // symbol 23 is image 8. An image that is not loaded takes no room, as nothing is drawn for it.
    const QImage &img = images_[static_cast<std::size_t>(symbol - 15)];
    if (img.isNull() || img.height() == 0)
        return 0;
    const double a = double(img.width()) / img.height();
    // The image is scaled to the section's height less one and keeps its proportions. An image of
    // 40 x 20 in a section 20 high has a = 2, so 2 * 19 = 38 pixels plus 3 to spare: 41.
    return static_cast<int>(std::ceil(a * (sectionSize(logicalIndex) - 1))) + 3;
}

// Adds the symbol's room to the width the name needs, so that a header sized to its contents shows
// both in full.
QSize Trowheader::sectionSizeFromContents(int logicalIndex) const {
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    size.rwidth() += symbolroom(logicalIndex);
    return size;
}

void Trowheader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    elidesection(*this, *option, logicalIndex, symbolroom(logicalIndex));
}

QString Trowheader::shownname(int logicalIndex) const {
    return shownsection(*this, logicalIndex,
                        [this](QStyleOptionHeader *o, int i) { initStyleOptionForIndex(o, i); });
}

// The base class draws the section with its shortened name, then the symbol goes into the room
// left at the right. The painter is saved around both steps so that the state set by one does not
// leak into the other or into the next section.
void Trowheader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const int row = logicalIndex + 1;
    if (row < firstdatarow || row >= sheet_.rowcount())
        return;
    // The default black is the header's text colour: the symbol shows on a
    // dark header as on a light one.
    QColor colour = rowcolor(sheet_, row);
    if (colour == QColor(Qt::black))
        colour = palette().color(QPalette::ButtonText);
    painter->save();
    // drawrowsymbol works from an origin at the section's top left corner and gets just a width
    // and a height.
    painter->translate(rect.topLeft());
    drawrowsymbol(*painter, rect.width(), rect.height(), symbolindex(sheet_.cell(symbolcol, row)), colour, images_);
    painter->restore();
}

// Draws symbol number `symbol` at the right end of an area w by h, vertically centred. Numbers 0
// to 15 are drawn as shapes and those from 16 on as images, for which the colour is not used; a
// number without a shape draws nothing.
void drawrowsymbol(QPainter &p, int w, int h, int symbol, QColor color, const std::array<QImage, 9> &images) {
    if (symbol >= 16) {
        const QImage &img = images[static_cast<std::size_t>(symbol - 15)];
        if (img.isNull() || img.height() == 0)
            return; // no image loaded: nothing to draw
        const double a = double(img.width()) / img.height();
        p.drawImage(QRectF(QPointF(w - a * (h - 1), 1), QPointF(w - 1, h - 1)), img);
        return;
    }
    // The shapes share a box of 6 x 6 pixels that ends 4 pixels before the right edge. With w = 60
    // and h = 20 it runs from (50, 7) to (56, 13), with its centre at (53, 10).
    const double l = w - 10, r = w - 4, t = h / 2.0 - 3, b = h / 2.0 + 3, cx = w - 7, cy = h / 2.0;
    const QRectF box(QPointF(l, t), QPointF(r, b));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1));
    p.setBrush(Qt::NoBrush);
    // Sets the brush for the filled shapes; the outlined ones rely on the NoBrush set above.
    auto filled = [&](const QPolygonF &poly) {
        p.setBrush(color);
        p.drawPolygon(poly);
    };
    const QPolygonF triangle{{cx, t}, {l, b}, {r, b}};
    const QPolygonF invtriangle{{l, t}, {r, t}, {cx, b}};
    const QPolygonF diamond{{cx, t}, {r, cy}, {cx, b}, {l, cy}};
    switch (symbol) {
    case 0: // Dot
        p.setBrush(color);
        p.drawEllipse(box);
        break;
    case 1: // Plus
        p.drawLine(QPointF(l, cy), QPointF(r, cy));
        p.drawLine(QPointF(cx, t), QPointF(cx, b));
        break;
    case 2: // Square
        p.drawRect(box);
        break;
    case 3: // Fill square
        p.fillRect(box, color);
        break;
    case 4: // X
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.bottomLeft(), box.topRight());
        break;
    case 5: // O
        p.drawEllipse(box);
        break;
    case 6: // Diamond
        p.drawPolygon(diamond);
        break;
    case 7: // Star
        p.drawLine(QPointF(l, cy), QPointF(r, cy));
        p.drawLine(QPointF(cx, t), QPointF(cx, b));
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.bottomLeft(), box.topRight());
        break;
    case 8: // Triangle
        p.drawPolygon(triangle);
        break;
    case 9: // Dash
        p.fillRect(QRectF(l, cy - 1, 6, 2), color);
        break;
    case 10: // Bar
        p.fillRect(QRectF(cx - 1, t, 2, 6), color);
        break;
    case 11: // Oval
        p.drawEllipse(QRectF(cx - 2, cy - 3, 4, 6));
        break;
    case 12: // Fill triang
        filled(triangle);
        break;
    case 13: // Inv. triang
        p.drawPolygon(invtriangle);
        break;
    case 14: // Fill inv. tri
        filled(invtriangle);
        break;
    case 15: // Fill diamond
        filled(diamond);
        break;
    default:
        break;
    }
}

// The model is built in the initialiser list and so listens to the live sheet before the grid has
// any connections; the applygeometry call at the end of the constructor brings in the sizes the
// sheet already has.
Tsheetgrid::Tsheetgrid(Tlivesheet &live, const std::array<QImage, 9> &images, QWidget *parent)
    : QTableView(parent), live_(live), sheet_(live.sheet()), model_(new Tsheetmodel(live, this)) {
    setObjectName(QStringLiteral("MainGrid"));
    // Both headers are replaced before the signals below are handled, since setting a header is
    // what connects its clicks to the table view.
    setHorizontalHeader(new Tcolumnheader(this));
    setVerticalHeader(new Trowheader(sheet_, images, this));
    setModel(model_);
    setItemDelegate(new Tsheetdelegate(this, sheet_));
    setAcceptDrops(true);
    // The headers' clicks are the sheet's own (headerpressed), not the view's,
    // whose plain click would replace the columns picked so far.
    for (QHeaderView *h : {horizontalHeader(), verticalHeader()}) {
        const Qt::Orientation o = h->orientation();
        const bool horizontal = o == Qt::Horizontal;
        disconnect(h, SIGNAL(sectionPressed(int)), this, horizontal ? SLOT(selectColumn(int)) : SLOT(selectRow(int)));
        disconnect(h, SIGNAL(sectionEntered(int)), this,
                   horizontal ? SLOT(_q_selectColumn(int)) : SLOT(_q_selectRow(int)));
        connect(h, &QHeaderView::sectionPressed, this, [this, o](int section) { headerpressed(o, section); });
        connect(h, &QHeaderView::sectionEntered, this, [this, o](int section) { headerentered(o, section); });
    }
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int logical, int from, int to) { sectionmoved(Qt::Horizontal, logical, from, to); });
    connect(verticalHeader(), &QHeaderView::sectionMoved, this,
            [this](int logical, int from, int to) { sectionmoved(Qt::Vertical, logical, from, to); });
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(celledittriggers);
    // Pixel scrolling keeps the scroll position exact with hidden attribute rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setDefaultSectionSize(Tsheet::defaultrowheight);
    horizontalHeader()->setDefaultSectionSize(Tsheet::defaultcolwidth);
    verticalHeader()->setMinimumWidth(60);

    // A drop-down cell opens at once on a click, not on a double click.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // edit(index) opens an editor whatever the edit triggers are, so read-only mode has to be
        // tested here as well. The test of state() keeps a click from opening a second editor
        // while one is open.
        if (!readonly_ && index.isValid() && isdropdowncell(index.column() + 1, index.row() + 1) &&
            (model_->flags(index) & Qt::ItemIsEditable) && state() != EditingState)
            edit(index);
    });
    connect(model_, &Tsheetmodel::geometrychanged, this, &Tsheetgrid::applygeometry);
    connect(model_, &Tsheetmodel::selectionset, this, &Tsheetgrid::applyselection);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // The unique connection can be asked for again after each reset without adding up, so
        // selectionfromview still runs once per change.
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &Tsheetgrid::selectionfromview,
                Qt::UniqueConnection);
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &Tsheetgrid::selectionfromview,
            Qt::UniqueConnection);
    // A data column's width is the document's: while a script run holds it,
    // the header goes back to the width the sheet has.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Widths set by the grid itself arrive with syncing_ on and are not sent back to the
        // sheet. A refused width is undone under the same flag, because setColumnWidth emits this
        // very signal again.
        if (syncing_ || live_.setcolwidth(section + 1, size) == Tlivesheet::Trefusal::none)
            return;
        const Tscopedvalue syncing(syncing_, true);
        setColumnWidth(section, sheet_.colwidth(section + 1));
    });
    applygeometry();
}

// rowAt gives -1 when no row lies at the top, and the result is then 1; model row 4 gives sheet
// row 5. firstvisiblecol works the same way.
int Tsheetgrid::firstvisiblerow() const { return std::max(rowAt(0), 0) + 1; }

int Tsheetgrid::firstvisiblecol() const { return std::max(columnAt(0), 0) + 1; }

// Takes sheet numbers and pulls them into range: row 50 of a model with 10 rows becomes index 9.
// The section positions are in pixels and suit the scroll bars only because both scroll modes are
// ScrollPerPixel.
void Tsheetgrid::scrolltotopleft(int col, int row) {
    if (model_->rowCount() == 0 || model_->columnCount() == 0)
        return;
    const int r = std::clamp(row - 1, 0, model_->rowCount() - 1);
    const int c = std::clamp(col - 1, 0, model_->columnCount() - 1);
    verticalScrollBar()->setValue(verticalHeader()->sectionPosition(r));
    horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(c));
}

void Tsheetgrid::setreadonly(bool on) {
    // An open editor is committed before the mode changes, so the text typed so far is not
    // dropped.
    if (on)
        stopediting();
    readonly_ = on;
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers : celledittriggers);
}

// In this mode the headers move sections, and headerpressed and headerentered leave the selection
// alone so that a drag does not also pick lines.
void Tsheetgrid::setdragmode(bool on) {
    dragmode_ = on;
    horizontalHeader()->setSectionsMovable(on);
    verticalHeader()->setSectionsMovable(on);
}

// Turns a dragged header section into a request to move the line in the sheet. The numbers are
// visual positions, which match the sheet's order because each move is undone here: a drag from
// position 2 to 0 is reported as 3 to 1.
void Tsheetgrid::sectionmoved(Qt::Orientation o, int logical, int from, int to) {
    if (syncing_)
        return;
    // Put the header back as it was: the sheet, not the view, holds the order.
    {
        // Moving the section back emits sectionMoved once more, and the flag ends that call at the
        // top. The inner block releases the flag before the signals below: while it is set,
        // applyselection would ignore what the receiver changes in the sheet.
        const Tscopedvalue syncing(syncing_, true);
        QHeaderView *h = o == Qt::Horizontal ? horizontalHeader() : verticalHeader();
        h->moveSection(to, from);
    }
    Q_UNUSED(logical);
    if (o == Qt::Horizontal)
        emit columndropped(from + 1, to + 1);
    else
        emit rowdropped(from + 1, to + 1);
}

void Tsheetgrid::stopediting() {
    if (state() != EditingState)
        return;
    // The commit comes before the close, since closing alone would discard the text. NoHint keeps
    // the view from opening an editor in a neighbouring cell.
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Sorts the lines and removes doubles, as the callers may add the same line twice: with base {3}
// and a drag from 3 to 5 the list arrives as 3, 3, 4, 5 and becomes 3, 4, 5.
void Tsheetgrid::picklines(Qt::Orientation o, std::vector<int> lines) {
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    if (o == Qt::Horizontal)
        live_.view().selectcolumns(lines);
    else
        live_.view().selectrows(lines);
}

// In the disjunct mode of the pressed header's direction a press toggles the line: with 2 and 5
// picked, pressing 7 gives 2, 5, 7 and pressing 5 gives 2. In the other modes the pressed line
// replaces the selection.
void Tsheetgrid::headerpressed(Qt::Orientation o, int section) {
    // Cleared before the drag mode test, so that a press made in that mode leaves no old anchor
    // for headerentered to extend from.
    headeranchor_ = -1;
    if (dragmode_)
        return;
    stopediting();
    const int line = section + 1;
    const bool columns = o == Qt::Horizontal;
    std::vector<int> picked;
    if (sheet_.selmode() == (columns ? TselMode::disjunctcolumn : TselMode::disjunctrow)) {
        const int count = columns ? sheet_.colcount() : sheet_.rowcount();
        for (int i = 0; i < count; ++i)
            if (i != line && (columns ? sheet_.colselected(i) : sheet_.rowselected(i)))
                picked.push_back(i);
        if (!(columns ? sheet_.colselected(line) : sheet_.rowselected(line)))
            picked.push_back(line);
    } else {
        picked.push_back(line);
    }
    // The anchor and the lines picked at the press are kept as the starting point for
    // headerentered.
    headeranchor_ = line;
    headerbase_ = picked;
    picklines(o, std::move(picked));
}

void Tsheetgrid::headerentered(Qt::Orientation o, int section) {
    if (dragmode_ || headeranchor_ < 0)
        return;
    // Each step starts again from the lines picked at the press, so the range shrinks when the
    // pointer comes back: from anchor 3 to 6 and back to 4 leaves 3 and 4 picked.
    std::vector<int> picked = headerbase_;
    const int line = section + 1;
    for (int i = std::min(line, headeranchor_); i <= std::max(line, headeranchor_); ++i)
        picked.push_back(i);
    picklines(o, std::move(picked));
}

void Tsheetgrid::keyPressEvent(QKeyEvent *e) {
    const bool clearkey = e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace;
    // The keypad modifier is masked out so that the keypad's Delete counts too. With Shift, Ctrl
    // or Alt, or while an editor is open, the key goes on to the table view.
    if (clearkey && state() != EditingState && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit clearrequested();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

// Files can be dropped only if both the enter and the move event accept them; the table view's own
// handling would turn down data its model does not take.
void Tsheetgrid::dragEnterEvent(QDragEnterEvent *e) {
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        QTableView::dragEnterEvent(e);
}

void Tsheetgrid::dragMoveEvent(QDragMoveEvent *e) {
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        QTableView::dragMoveEvent(e);
}

void Tsheetgrid::dropEvent(QDropEvent *e) {
    if (!e->mimeData()->hasUrls()) {
        QTableView::dropEvent(e);
        return;
    }
    // Web addresses and other URLs that are not local files are left out. The signal carries all
    // paths of the drop at once and is not sent when none remain.
    QStringList paths;
    for (const QUrl &u : e->mimeData()->urls())
        if (u.isLocalFile())
            paths << u.toLocalFile();
    e->acceptProposedAction();
    if (!paths.isEmpty())
        emit filesdropped(paths);
}

void Tsheetgrid::setbinary(bool on) {
    // The delegate asks for this flag at each paint, so a repaint is enough and the model's data
    // stay as they are.
    binary_ = on;
    viewport()->update();
}

void Tsheetgrid::applygeometry() {
    const Tscopedvalue syncing(syncing_, true);
    // A header that draws finds, for each section it resizes, where that
    // section starts, a walk over all sections after any resize: a sheet of
    // 300,000 columns of set widths took minutes. Held from drawing, the
    // headers only take the sizes, without a signal per section, and the
    // view's geometry and picture are brought up to date once at the end.
    QHeaderView *const headers[] = {horizontalHeader(), verticalHeader()};
    for (QHeaderView *h : headers) {
        h->setUpdatesEnabled(false);
        h->blockSignals(true);
    }
    for (int c = 1; c < sheet_.colcount(); ++c) {
        const int w = sheet_.colwidth(c);
        // The column is unhidden before its width is compared, because columnWidth gives 0 for a
        // hidden one. A width of 0 or less in the sheet means hidden.
        setColumnHidden(c - 1, w <= 0);
        if (w > 0 && columnWidth(c - 1) != w)
            setColumnWidth(c - 1, w);
    }
    for (int r = 1; r < sheet_.rowcount(); ++r) {
        const int h = sheet_.rowheight(r);
        if (h <= 0)
            setRowHidden(r - 1, true);
        else if (isRowHidden(r - 1))
            setRowHidden(r - 1, false);
        if (h > 0 && h != Tsheet::defaultrowheight && rowHeight(r - 1) != h)
            setRowHeight(r - 1, h);
    }
    for (QHeaderView *h : headers) {
        h->blockSignals(false);
        h->setUpdatesEnabled(true);
    }
    updateGeometries();
    viewport()->update();
}

// Copies the sheet's selection and focus into the view. It does nothing while syncing_ is set,
// which is the case when the change came from selectionfromview, and sets the flag itself so that
// its own changes are not reported back.
void Tsheetgrid::applyselection() {
    if (syncing_ || !selectionModel())
        return;
    const Tscopedvalue syncing(syncing_, true);
    QItemSelection sel;
    const int rows = model_->rowCount(), cols = model_->columnCount();
    auto add = [&](int c0, int r0, int c1, int r1) {
        // Clips to the cells the model has and drops what is left empty. Columns 0 to 3 become 1
        // to 3, and the empty rectangle 0, 0, -1, -1 becomes 1 to -1 and adds nothing.
        c0 = std::max(c0, 1);
        r0 = std::max(r0, 1);
        c1 = std::min(c1, cols);
        r1 = std::min(r1, rows);
        if (c0 <= c1 && r0 <= r1)
            sel.select(model_->index(r0 - 1, c0 - 1), model_->index(r1 - 1, c1 - 1));
    };
    const TgridRect &r = sheet_.selection();
    switch (sheet_.selmode()) {
    case TselMode::cellrange:
        add(r.left, r.top, r.right, r.bottom);
        break;
    case TselMode::disjunctcolumn:
        for (int c = 1; c < sheet_.colcount(); ++c)
            if (sheet_.colselected(c))
                add(c, 1, c, rows);
        break;
    case TselMode::disjunctrow:
        for (int rr = 1; rr < sheet_.rowcount(); ++rr)
            if (sheet_.rowselected(rr))
                add(1, rr, cols, rr);
        break;
    }
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    const int fc = sheet_.focuscol(), fr = sheet_.focusrow();
    // A focus outside the model leaves the view's current cell alone. NoUpdate moves the current
    // cell without touching the selection made just above.
    if (fc >= 1 && fr >= 1 && fc <= cols && fr <= rows)
        selectionModel()->setCurrentIndex(model_->index(fr - 1, fc - 1), QItemSelectionModel::NoUpdate);
}

// Carries a selection made in the cells over to the sheet. The shape of the marked ranges decides
// whether it counts as columns, rows or one rectangle, and the focus follows last, as the view's
// current cell.
void Tsheetgrid::selectionfromview() {
    if (syncing_)
        return;
    const Tscopedvalue syncing(syncing_, true);
    const QItemSelection sel = selectionModel()->selection();
    const int rows = model_->rowCount(), cols = model_->columnCount();
    // Both start false for an empty selection and stay true while each range spans the full height
    // or width. In a sheet of 10 rows, ranges over rows 0 to 9 in columns 0 and 2 give sheet
    // columns 1 and 3. When both hold, the whole sheet is marked and it is taken as a rectangle.
    bool allcolumns = !sel.isEmpty(), allrows = !sel.isEmpty();
    for (const QItemSelectionRange &r : sel) {
        allcolumns = allcolumns && r.top() == 0 && r.bottom() == rows - 1;
        allrows = allrows && r.left() == 0 && r.right() == cols - 1;
    }
    if (allcolumns && !allrows) {
        std::vector<int> picked;
        for (const QItemSelectionRange &r : sel)
            for (int c = r.left(); c <= r.right(); ++c)
                picked.push_back(c + 1);
        live_.view().selectcolumns(picked);
    } else if (allrows && !allcolumns) {
        std::vector<int> picked;
        for (const QItemSelectionRange &r : sel)
            for (int rr = r.top(); rr <= r.bottom(); ++rr)
                picked.push_back(rr + 1);
        live_.view().selectrows(picked);
    } else if (!sel.isEmpty()) {
        // A cell selection is one rectangle: the bounding box of what is marked.
        TgridRect box{cols + 1, rows + 1, -1, -1};
        for (const QItemSelectionRange &r : sel) {
            box.left = std::min(box.left, r.left() + 1);
            box.top = std::min(box.top, r.top() + 1);
            box.right = std::max(box.right, r.right() + 1);
            box.bottom = std::max(box.bottom, r.bottom() + 1);
        }
        live_.view().selectcells(box);
    } else {
        // An inverted rectangle stands for no selection; applyselection adds no range for it.
        live_.view().selectcells(TgridRect{0, 0, -1, -1});
    }
    const QModelIndex cur = selectionModel()->currentIndex();
    if (cur.isValid())
        live_.view().setfocus(cur.column() + 1, cur.row() + 1);
}
