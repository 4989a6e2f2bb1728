/*
 * Builds and runs the window that draws a chart of side-by-side panels from a sheet's columns, and
 * turns its set-up into stored state and back. An edit goes from a control's handler through
 * changesetup into setup, then redrawchart paints the bitmap that the view shows scaled. The
 * strips in graphs run parallel to setup.panels, and a strip's index is its position in both, so
 * adding, deleting and moving must change both. Stored state passes through preparestate,
 * takeprepared and showsetup in that order, so that the part that can fail works beside the
 * window's own data. Exports work on a copy of the chart, so the window can change meanwhile.
 */
#include "stratigraphy/stratchartUnit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QBuffer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <string>

#include "graph/glyphoutlines.h"
#include "graph/graphexport.h"
#include "graph/graphprefUnit.h"
#include "platform/background.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "stratigraphy/stratchartexport.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "sheet/sheetedit.h"
#include "sheet/sheetservice.h"

namespace {

std::string ss(const QString &s) { return s.toStdString(); }

QLabel *labelat(QWidget *parent, const char *text, int x, int y) {
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->move(x, y);
    return l;
}

// Hands the same widget back, so that a control can be made, named and placed in one expression.
// Callers that give no size get 70 by 18, the size of the edits and combos on a strip.
template <class W> W *at(W *w, const char *name, int x, int y, int width = 70, int height = 18) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    return w;
}

QToolButton *toolbutton(const char *name, const char *text, const char *tip, QWidget *parent = nullptr) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(tip));
    return b;
}

// The step is one pixel more than the width, so neighbouring strips do not touch: strip 2 starts
// at 602, while strip 1 covers 301 to 600.
constexpr int stripwidth = 300, stripheight = 158, stripstep = 301;

} // namespace

// ---- the panel strip ----

Tspanel::Tspanel(QWidget *parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    resize(stripwidth, stripheight);
    deletebutton = toolbutton("deletebutton", "\u2715", "Delete panel", this);
    leftbutton = toolbutton("leftbutton", "\u2190", "Move left", this);
    rightbutton = toolbutton("rightbutton", "\u2192", "Move right", this);
    deletebutton->setGeometry(0, 0, 25, 25);
    leftbutton->setGeometry(30, 0, 25, 25);
    rightbutton->setGeometry(60, 0, 25, 25);
    labelat(this, "Width:", 4, 31);
    widthEdit = at(new QLineEdit(QStringLiteral("100"), this), "widthEdit", 70, 30);
    labelat(this, "Title:", 160, 31);
    titleEdit = at(new QLineEdit(this), "titleEdit", 220, 30);
    labelat(this, "Level:", 4, 56);
    depthCombo = at(new QComboBox(this), "depthCombo", 70, 55);
    labelat(this, "Data start:", 4, 81);
    dataCombo = at(new QComboBox(this), "dataCombo", 70, 80);
    labelat(this, "Data end:", 4, 106);
    data2combo = at(new QComboBox(this), "data2combo", 70, 105);
    labelat(this, "Type:", 160, 56);
    typecombo = at(new QComboBox(this), "typecombo", 220, 55);
    // The position in this list is what the panel stores as typeindex, so the order of
    // paneltypenames must not change without regard to stored charts.
    for (const char *t : paneltypenames)
        typecombo->addItem(QString::fromLatin1(t));
    labelat(this, "X start:", 160, 81);
    xstartEdit = at(new QLineEdit(QStringLiteral("100"), this), "xstartEdit", 220, 80);
    labelat(this, "X end:", 160, 106);
    xendEdit = at(new QLineEdit(QStringLiteral("100"), this), "xendEdit", 220, 105);
    levelsCheck = new QCheckBox(QStringLiteral("Levels left"), this);
    levelsCheck->setObjectName(QStringLiteral("levelsCheck"));
    levelsCheck->move(4, 132);
    levelsrCheck = new QCheckBox(QStringLiteral("Levels right"), this);
    levelsrCheck->setObjectName(QStringLiteral("levelsrCheck"));
    levelsrCheck->move(160, 132);
}

// ---- the chart view ----

Tchartview::Tchartview(const QImage &bitmap, const double &scale, QWidget *parent)
    : QWidget(parent), bitmap_(bitmap), scale_(scale) {}

// The painter is scaled, not the image: zooming leaves the chart's own pixels as they are, and
// copying or exporting gives the chart at its own size whatever the zoom.
void Tchartview::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.scale(scale_, scale_);
    p.drawImage(0, 0, bitmap_);
}

// ---- the bitmap canvas ----

Timagechartcanvas::~Timagechartcanvas() {
    // A painter must be ended before the image it paints on goes away, also when drawing was cut
    // short between begin and end.
    if (painter_.isActive())
        painter_.end();
}

// Must come before any other drawing or measuring call: it sets up the painter, the font and the
// metrics that the others use.
void Timagechartcanvas::begin(int width, int height, const std::string &fontname, double fontsize) {
    // The image is replaced only when the size differs, and this happens before the painter starts
    // on it. With the same size the old pixels remain, which is why the white fill below is needed
    // each time.
    if (image_.width() != width || image_.height() != height)
        image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::white);
    painter_.begin(&image_);
    // Lines and edges are drawn without smoothing so that they stay crisp, while the letters are
    // smoothed.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    // The stored name is kept; a family the system lacks is drawn with
    // its substitute.
    font_ = QFont(qs(fontname));
    // QFont does not take a point size of zero or less, so such a size falls back to 9.
    font_.setPointSizeF(fontsize > 0 ? fontsize : 9);
    painter_.setFont(font_);
    // The metrics are made for this image as the paint device, so that measured widths agree with
    // the text drawn on it at its resolution.
    metrics_.emplace(font_, &image_);
}

void Timagechartcanvas::end() { painter_.end(); }

void Timagechartcanvas::setstroke(TAlphaColor colour, double width) {
    // The colour is read with its alpha, as Qt's 0xAARRGGBB, so a half-transparent stroke stays
    // half-transparent.
    QPen pen{QColor::fromRgba(colour)};
    pen.setWidthF(width);
    painter_.setPen(pen);
}

// The brush set here serves fillpolygon, fillrect and filled circles, and its colour is also the
// colour of rotatedtext.
void Timagechartcanvas::setfill(TAlphaColor colour) { painter_.setBrush(QColor::fromRgba(colour)); }

void Timagechartcanvas::line(double x1, double y1, double x2, double y2) {
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void Timagechartcanvas::polyline(std::span<const Tchartpoint> points) {
    QPolygonF poly;
    for (const auto &p : points)
        poly << QPointF(p.x, p.y);
    painter_.drawPolyline(poly);
}

// Without a pen the outline adds nothing to the area, so the polygon covers just its points. The
// save and restore give the caller's stroke back afterwards.
void Timagechartcanvas::fillpolygon(std::span<const Tchartpoint> points) {
    QPolygonF poly;
    for (const auto &p : points)
        poly << QPointF(p.x, p.y);
    painter_.save();
    painter_.setPen(Qt::NoPen);
    painter_.drawPolygon(poly);
    painter_.restore();
}

// QPainter::fillRect does not use the pen, so unlike fillpolygon this needs no save and restore.
void Timagechartcanvas::fillrect(double left, double top, double right, double bottom) {
    painter_.fillRect(QRectF(QPointF(left, top), QPointF(right, bottom)), painter_.brush());
}

void Timagechartcanvas::strokerect(double left, double top, double right, double bottom) {
    painter_.save();
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    painter_.restore();
}

// The outline uses the current stroke in both cases. For a hollow circle the brush is taken away
// only until the restore, so the fill set by the caller still holds for the next shape.
void Timagechartcanvas::circle(double cx, double cy, double r, bool filled) {
    painter_.save();
    if (!filled)
        painter_.setBrush(Qt::NoBrush);
    painter_.drawEllipse(QPointF(cx, cy), r, r);
    painter_.restore();
}

void Timagechartcanvas::text(const Tcharttext &t) {
    // The rectangle only aligns the text. With TextDontClip a text wider or taller than it is
    // drawn in full instead of being cut off.
    int flags = Qt::TextDontClip | (t.vcentre ? Qt::AlignVCenter : Qt::AlignTop);
    flags |= t.horizontal == Tchartalign::center  ? Qt::AlignHCenter
             : t.horizontal == Tchartalign::right ? Qt::AlignRight
                                                  : Qt::AlignLeft;
    painter_.save();
    // Texts are black whatever stroke is set, and the restore keeps this from changing the colour
    // of later lines.
    painter_.setPen(Qt::black);
    painter_.drawText(QRectF(QPointF(t.left, t.top), QPointF(t.right, t.bottom)), flags, qs(t.text));
    painter_.restore();
}

void Timagechartcanvas::rotatedtext(const std::string &s, double x, double y, double angle) {
    painter_.save();
    // Text is drawn with the pen, so the fill colour is copied into it for this one call.
    painter_.setPen(painter_.brush().color());
    // Moving the origin before turning makes the text rotate about its own top left corner at (x,
    // y). In the other order the offset would be rotated too and the text would land elsewhere.
    // Positive angles turn clockwise, as y grows downwards.
    painter_.translate(x, y);
    painter_.rotate(angle);
    // The one-pixel rectangle is just an anchor at the new origin; the text runs out of it
    // unclipped.
    painter_.drawText(QRectF(0, 0, 1, 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, qs(s));
    painter_.restore();
}

// Reads the metrics that begin makes, so measuring before the first begin is not allowed.
double Timagechartcanvas::textwidth(const std::string &s) const { return metrics_->horizontalAdvance(qs(s)); }

// The height is that of the font, the same for each text, so lines with and without descenders are
// spaced alike.
double Timagechartcanvas::textheight(const std::string &) const { return metrics_->height(); }

// ---- the window ----

TstratchartForm::TstratchartForm() : Tform(nullptr, Closing::hide) {
    setObjectName(QStringLiteral("stratchartForm"));
    setWindowTitle(QStringLiteral("Stratigraphic chart"));
    resize(711, 640);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFixedHeight(81);
    addgraphButton = new QPushButton(QStringLiteral("Add panel"), top);
    addgraphButton->setObjectName(QStringLiteral("addgraphButton"));
    heightEdit = new QLineEdit(QStringLiteral("375"), top);
    heightEdit->setObjectName(QStringLiteral("heightEdit"));
    bottomlevelEdit = new QLineEdit(QStringLiteral("0"), top);
    bottomlevelEdit->setObjectName(QStringLiteral("bottomlevelEdit"));
    toplevelEdit = new QLineEdit(QStringLiteral("0"), top);
    toplevelEdit->setObjectName(QStringLiteral("toplevelEdit"));
    depthCheck = new QCheckBox(QStringLiteral("Levels are depths"), top);
    depthCheck->setObjectName(QStringLiteral("depthCheck"));
    leveltickSpinBox = new QSpinBox(top);
    leveltickSpinBox->setObjectName(QStringLiteral("leveltickSpinBox"));
    // The same bounds of 1 to 25 are applied in preparestate to a value from a file. A wider range
    // here would let the user store a number that is refused when the file is opened.
    leveltickSpinBox->setRange(1, 25);
    leveltickSpinBox->setValue(11);
    FontNamePicker1 = new QFontComboBox(top);
    FontNamePicker1->setObjectName(QStringLiteral("FontNamePicker1"));
    FontNamePicker1->setCurrentFont(QFont(QStringLiteral("Segoe UI")));
    FontSizePicker1 = new QComboBox(top);
    FontSizePicker1->setObjectName(QStringLiteral("FontSizePicker1"));
    for (int size : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72})
        FontSizePicker1->addItem(QString::number(size));
    FontSizePicker1->setCurrentText(QStringLiteral("9"));
    expImageButton = new QPushButton(QStringLiteral("Save as..."), top);
    expImageButton->setObjectName(QStringLiteral("expImageButton"));
    ComboBox1 = new QComboBox(top);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The position in this list is the export format number. It must match exportextensions entry
    // by entry, and the two vector formats must stay first because writechartexport tells them
    // apart by number.
    for (const char *f : {"SVG", "PDF", "JPG", "TIF", "GIF", "PNG", "BMP"})
        ComboBox1->addItem(QString::fromLatin1(f));
    // These four buttons are made without a parent. They get one when their row is added to the
    // layout of the top panel, so a button left out of the rows would be owned by nobody.
    copyButton = toolbutton("copyButton", "Copy", "Copy the chart");
    zoominButton = toolbutton("zoominButton", "+", "Zoom in");
    zoomoutButton = toolbutton("zoomoutButton", "\u2212", "Zoom out");
    closeButton = toolbutton("closeButton", "Close", "Close");

    auto *row1 = new QHBoxLayout;
    row1->addWidget(addgraphButton);
    row1->addWidget(new QLabel(QStringLiteral("Chart height:")));
    row1->addWidget(heightEdit);
    row1->addWidget(new QLabel(QStringLiteral("Bottom level:")));
    row1->addWidget(bottomlevelEdit);
    row1->addWidget(new QLabel(QStringLiteral("Top level:")));
    row1->addWidget(toplevelEdit);
    row1->addWidget(depthCheck);
    row1->addStretch();
    auto *row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("Level tick marks")));
    row2->addWidget(leveltickSpinBox);
    row2->addWidget(new QLabel(QStringLiteral("Font")));
    row2->addWidget(FontNamePicker1);
    row2->addWidget(FontSizePicker1);
    row2->addWidget(expImageButton);
    row2->addWidget(ComboBox1);
    row2->addWidget(copyButton);
    row2->addWidget(zoominButton);
    row2->addWidget(zoomoutButton);
    row2->addWidget(closeButton);
    row2->addStretch();
    auto *toplayout = new QVBoxLayout(top);
    toplayout->setContentsMargins(4, 4, 4, 4);
    toplayout->addLayout(row1);
    toplayout->addLayout(row2);
    for (QLineEdit *e : {heightEdit, bottomlevelEdit, toplevelEdit})
        e->setMaximumWidth(80);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // No parent is needed, as setWidget below hands the view to the scroll area, which then owns
    // it.
    PaintBox1 = new Tchartview(bitmap, chartscale, nullptr);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    ScrollBox1->setWidget(PaintBox1);
    ScrollBox1->setBackgroundRole(QPalette::Dark);

    ScrollBox2 = new QScrollArea(this);
    ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    ScrollBox2->setFixedHeight(174);
    stripbox_ = new QWidget;
    stripbox_->resize(1, stripheight);
    ScrollBox2->setWidget(stripbox_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(ScrollBox2);

    // A white bitmap of the right size gives the view something to show before the first chart is
    // drawn. resizeview uses PaintBox1, so it can only run once the view exists.
    bitmap = QImage(setup.chartwidth(), setup.chartheight, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::white);
    resizeview();

    // The connections come after the controls have their first values, so that setting those
    // values runs no handler.
    connect(addgraphButton, &QPushButton::clicked, this, &TstratchartForm::addgraphButtonClick);
    // editingFinished is used rather than textChanged, so a half-typed number such as the 3 of 375
    // is not taken. It also fires when the field merely loses the focus, and so the handlers first
    // compare the text with the value already held.
    connect(heightEdit, &QLineEdit::editingFinished, this, &TstratchartForm::heightEditChange);
    connect(bottomlevelEdit, &QLineEdit::editingFinished, this, &TstratchartForm::bottomlevelEditChange);
    connect(toplevelEdit, &QLineEdit::editingFinished, this, &TstratchartForm::toplevelEditChange);
    connect(depthCheck, &QCheckBox::toggled, this, &TstratchartForm::depthCheckChange);
    connect(leveltickSpinBox, &QSpinBox::valueChanged, this, [this](int v) {
        // std::exchange stores the new value and returns the old one, so the lambda both makes the
        // change and tells whether there was one: from 11 to 12 it gives true, from 12 to 12
        // false.
        if (changesetup([&] { return std::exchange(setup.leveltick, v) != v; }))
            redrawchart(false);
    });
    connect(FontNamePicker1, &QFontComboBox::currentFontChanged, this, [this](const QFont &f) {
        const std::string name = ss(f.family());
        if (changesetup([&] { return std::exchange(setup.fontname, name) != name; }))
            redrawchart(false);
    });
    connect(FontSizePicker1, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        double v;
        // The text is checked before changesetup is called, so an unreadable size, or one outside
        // the range above 0 up to 1000, touches neither the set-up nor the chart. preparestate
        // uses the same range.
        if (trystrtofloat(ss(t), v) && v > 0 && v <= 1000 &&
            changesetup([&] { return std::exchange(setup.fontsize, v) != v; }))
            redrawchart(false);
    });
    connect(copyButton, &QToolButton::clicked, this, &TstratchartForm::copyButtonClick);
    connect(expImageButton, &QPushButton::clicked, this, &TstratchartForm::expImageButtonClick);
    connect(zoominButton, &QToolButton::clicked, this, &TstratchartForm::zoominButtonClick);
    connect(zoomoutButton, &QToolButton::clicked, this, &TstratchartForm::zoomoutButtonClick);
    connect(closeButton, &QToolButton::clicked, this, &TstratchartForm::closeButtonClick);
}

TstratchartForm::~TstratchartForm() {
    // Asks a running export to stop. writechartexport looks at this flag after the bytes are made
    // and before it writes them, so an export caught in time leaves the target file alone.
    if (exporting_)
        exporting_->stop.store(true);
}

// Takes the selected columns of the active sheet and shows the chart drawn from them. The new
// columns stay in a local until nothing more can refuse them, so each early return leaves the old
// columns and the panels as they were.
void TstratchartForm::execute() {
    // The strips must match setup.panels before fillcolumncombos and redrawchart go through them
    // and look up each one's model.
    syncstrips();
    Tsheetservice *service = sheetservice();
    const Tsheet *sheet = service ? service->activesheet() : nullptr;
    if (!sheet)
        return;
    TcolumnsP taken;
    // Texts that are no numbers are missing here, not an error: a chart
    // column may hold zone names beside the numbers.
    if (!getcolumns(*sheet, taken, true))
        return;
    if (taken->columnlist.empty()) {
        dialogs().error("No data selected");
        return;
    }
    // The panels index the selection's columns: another selection binds them
    // to other columns, a change of the set-up the document keeps, made only
    // when the user says so. Otherwise the chart shows as it is.
    const auto names = [](const Tcolumns *c) {
        std::vector<std::string> out;
        if (c)
            for (const auto &column : c->columnlist)
                out.push_back(column->name);
        return out;
    };
    // The names are compared in order, because panels hold positions: A, B against B, A counts as
    // another selection. With no columns held yet the old list is empty, so a set-up that has
    // panels asks here as well.
    if (!setup.panels.empty() && names(columns.get()) != names(taken.get())) {
        if (dialogs().confirm(chartrebindquestion, false) != Tanswer::yes) {
            show();
            raise();
            activateWindow();
            return;
        }
        // The change itself does nothing but say yes. What alters is the set of columns the panels
        // point into, which is replaced below once the change is allowed.
        if (!changesetup([] { return true; }))
            return;
    }
    columns = std::move(taken);
    orders_.clear(); // the level orders belong to the columns they came from
    fillcolumncombos();
    redrawchart(true);
    show();
    raise();
    activateWindow();
}

// The panels go on indexing the new selection's columns, so their lists show
// its names: a panel keeps its level and data columns by position.
void TstratchartForm::fillcolumncombos() {
    for (Tspanel *p : graphs) {
        const Tchartpanel &m = model(p);
        const int indices[] = {m.depthindex, m.dataindex, m.data2index};
        QComboBox *boxes[] = {p->depthCombo, p->dataCombo, p->data2combo};
        for (std::size_t k = 0; k < 3; ++k) {
            // Clearing and refilling a combo moves its current index. Without the blocker the
            // handlers would write those passing values, such as -1, into the set-up being shown.
            const QSignalBlocker b(boxes[k]);
            boxes[k]->clear();
            if (columns)
                for (const auto &c : columns->columnlist)
                    boxes[k]->addItem(qs(c->name));
            // A position past the end of the new selection shows as blank while the model keeps
            // it: index 4 with three columns gives -1 in the box and still 4 in the panel.
            boxes[k]->setCurrentIndex(indices[k] < boxes[k]->count() ? indices[k] : -1);
        }
    }
}

void TstratchartForm::addgraph() {
    // A new panel proposes the first data column against the level column,
    // over the range of its data, rather than the level column against
    // itself over the edits' 100 to 100 (one flat line).
    Tchartpanel m;
    if (columns) {
        m.dataindex = m.data2index = firstdatacolumn(*columns);
        double xs, xe;
        if (panelxrange(m, *columns, xs, xe)) {
            m.xstart = xs;
            m.xend = xe;
            m.xstarttext = chartgeneral(xs, 5);
            m.xendtext = chartgeneral(xe, 5);
        }
    }
    // Room is made in both lists first, so the later push_back calls need no new memory. A strip
    // that makestrip has already released can then not be lost to a failing append.
    graphs.reserve(graphs.size() + 1);
    setup.panels.reserve(setup.panels.size() + 1);
    setup.panels.push_back(std::move(m));
    try {
        // The model goes in before the strip, as makestrip reads the panel at that index. If
        // making the strip fails, the panel is taken out again and the two lists stay the same
        // length.
        graphs.push_back(makestrip(static_cast<int>(setup.panels.size()) - 1));
    } catch (...) {
        setup.panels.pop_back();
        throw;
    }
    placestrips();
    resizeview();
}

// Needs setup.panels to hold entry i already, because showpanel reads it. The unique_ptr deletes
// the half-made strip if anything throws; on success the caller gets a plain pointer and stripbox_
// is its Qt parent.
Tspanel *TstratchartForm::makestrip(int i) {
    auto strip = std::make_unique<Tspanel>(stripbox_);
    Tspanel *p = strip.get();
    p->index = i;
    // The combos get their entries before showpanel runs, as an index can only be selected in a
    // list that already has it.
    if (columns)
        for (const auto &c : columns->columnlist)
            for (QComboBox *box : {p->depthCombo, p->dataCombo, p->data2combo})
                box->addItem(qs(c->name));
    showpanel(p);

    // The handlers come after the values, so making a strip fires none.
    connect(p->deletebutton, &QToolButton::clicked, this, [this, p] { deleteButtonClick(p); });
    // The handlers hold the strip and not its position, because deleting and moving renumber the
    // strips. p->index is read only when a handler runs.
    connect(p->leftbutton, &QToolButton::clicked, this, [this, p] { moveButtonClick(p, -1); });
    connect(p->rightbutton, &QToolButton::clicked, this, [this, p] { moveButtonClick(p, 1); });
    connect(p->widthEdit, &QLineEdit::editingFinished, this, [this, p] { widthEditChange(p); });
    connect(p->titleEdit, &QLineEdit::editingFinished, this, [this, p] {
        const std::string title = ss(p->titleEdit->text());
        // A title that has not changed is caught before changesetup, so passing through the field
        // with the Tab key does not count as a change of the document.
        if (model(p).title == title || !changesetup([&] {
                model(p).title = title;
                return true;
            }))
            return;
        redrawchart(false);
    });
    connect(p->xstartEdit, &QLineEdit::editingFinished, this, [this, p] { xEditChange(p, false); });
    connect(p->xendEdit, &QLineEdit::editingFinished, this, [this, p] { xEditChange(p, true); });
    connect(p->levelsCheck, &QCheckBox::toggled, this, [this, p](bool on) {
        if (changesetup([&] { return std::exchange(model(p).levelsleft, on) != on; }))
            redrawchart(false);
    });
    connect(p->levelsrCheck, &QCheckBox::toggled, this, [this, p](bool on) {
        if (changesetup([&] { return std::exchange(model(p).levelsright, on) != on; }))
            redrawchart(false);
    });
    connect(p->depthCombo, &QComboBox::currentIndexChanged, this, [this, p] { depthComboChange(p); });
    connect(p->dataCombo, &QComboBox::currentIndexChanged, this, [this, p] { dataComboChange(p); });
    connect(p->data2combo, &QComboBox::currentIndexChanged, this, [this, p](int k) {
        // Choices of what is plotted ask redrawchart to reset the scale. Titles, level marks and
        // other matters of look pass false.
        if (changesetup([&] { return std::exchange(model(p).data2index, k) != k; }))
            redrawchart(true);
    });
    connect(p->typecombo, &QComboBox::currentIndexChanged, this, [this, p](int k) {
        if (changesetup([&] { return std::exchange(model(p).typeindex, k) != k; }))
            redrawchart(true);
    });
    p->show();
    return strip.release();
}

void TstratchartForm::rebuildstrips() {
    // The flag is raised first and lowered on the last line. If making a strip throws halfway, it
    // stays up and the next syncstrips builds the strips again.
    stripsstale_ = true;
    for (Tspanel *p : graphs)
        delete p;
    graphs.clear();
    graphs.reserve(setup.panels.size());
    for (std::size_t i = 0; i < setup.panels.size(); ++i) {
        if (makingstrip)
            makingstrip(i);
        graphs.push_back(makestrip(static_cast<int>(i)));
    }
    placestrips();
    showtopbar();
    stripsstale_ = false;
}

void TstratchartForm::showtopbar() {
    // The top bar shows the set-up; none of its handlers runs.
    const QSignalBlocker b1(heightEdit), b2(depthCheck), b3(FontNamePicker1), b4(FontSizePicker1),
        b5(leveltickSpinBox);
    heightEdit->setText(QString::number(setup.chartheight));
    // The level edits need no blocker: setText does not emit editingFinished, which is the only
    // signal of theirs that is connected.
    writelevels();
    depthCheck->setChecked(setup.depth);
    FontNamePicker1->setCurrentFont(QFont(qs(setup.fontname)));
    FontSizePicker1->setCurrentText(qs(chartgeneral(setup.fontsize, 15)));
    leveltickSpinBox->setValue(setup.leveltick);
}

// Copies one panel's model into its controls and never the other way. The blockers keep the writes
// from coming back through the handlers as if the user had made them.
void TstratchartForm::showpanel(Tspanel *p) {
    const Tchartpanel &m = model(p);
    const QSignalBlocker b1(p->depthCombo), b2(p->dataCombo), b3(p->data2combo), b4(p->typecombo),
        b5(p->widthEdit), b6(p->titleEdit), b7(p->xstartEdit), b8(p->xendEdit), b9(p->levelsCheck),
        b10(p->levelsrCheck);
    // An index the list does not have shows as no choice: with three entries 2 is selected, while
    // 3 and -1 both leave the box blank.
    const auto show = [](QComboBox *box, int k) { box->setCurrentIndex(k >= 0 && k < box->count() ? k : -1); };
    show(p->depthCombo, m.depthindex);
    show(p->dataCombo, m.dataindex);
    show(p->data2combo, m.data2index);
    show(p->typecombo, m.typeindex);
    p->widthEdit->setText(QString::number(m.graphwidth));
    p->titleEdit->setText(qs(m.title));
    // The range is shown from its stored text and not from the number, so that it stays as the
    // user or the file wrote it.
    p->xstartEdit->setText(qs(m.xstarttext));
    p->xendEdit->setText(qs(m.xendtext));
    p->levelsCheck->setChecked(m.levelsleft);
    p->levelsrCheck->setChecked(m.levelsright);
}

// Brings the controls back to what the set-up holds. changesetup calls it when a change is
// refused, since by then the control already shows the refused value.
void TstratchartForm::showcontrols() {
    syncstrips();
    for (Tspanel *p : graphs)
        showpanel(p);
    showtopbar();
}

// The way by which the edit handlers alter the set-up. On false the controls have been put back
// already and the caller must return without drawing. Without a sheet service the result is true
// even when the change itself said no, so callers that can refuse a value keep that answer in a
// variable of their own.
bool TstratchartForm::changesetup(const std::function<bool()> &change) {
    Tsheetservice *service = sheetservice();
    if (!service) {
        change();
        return true;
    }
    if (service->changedocumentpart(change))
        return true;
    showcontrols();
    return false;
}

void TstratchartForm::syncstrips() {
    // The count alone would miss one set-up being replaced by another with as many panels;
    // takeprepared raises the flag for that case.
    if (stripsstale_ || graphs.size() != setup.panels.size())
        rebuildstrips();
}

void TstratchartForm::redrawchart(bool resetscale) {
    Timagechartcanvas canvas(bitmap);
    // The leading colons pick the free function; without them the name would mean this method. It
    // may be given no columns, and what it has to say is collected and shown only when the drawing
    // is done.
    const std::vector<std::string> messages =
        ::redrawchart(setup, ticks, columns.get(), canvas, resetscale, &orders_);
    for (const std::string &m : messages)
        dialogs().error(m);
    for (Tspanel *p : graphs) {
        const Tchartpanel &m = model(p);
        // The X texts are written back because drawing can change them in the model. The blockers
        // keep this from being taken for typing.
        const QSignalBlocker b1(p->xstartEdit), b2(p->xendEdit);
        p->xstartEdit->setText(qs(m.xstarttext));
        p->xendEdit->setText(qs(m.xendtext));
    }
    // The view follows the chart's size, which may have changed with a panel's width, the chart
    // height or the number of panels.
    resizeview();
    PaintBox1->update();
}

// ---- set-up kept in the data file ----

Tstratchartstate TstratchartForm::takestate() const {
    const Tsheetservice *service = sheetservice();
    const Tsheet *sheet = service ? service->activesheet() : nullptr;
    if (!sheet) {
        // With no sheet open an empty one takes its place, so the other settings of the panels can
        // still be returned.
        const Tsheet none;
        return takestate(none);
    }
    return takestate(*sheet);
}

Tstratchartstate TstratchartForm::takestate(const Tsheet &sheet) const {
    Tstratchartstate st;
    // Without panels there is no chart to keep: the state goes back as constructed, and the
    // height, levels and font of the top bar are not stored.
    if (setup.panels.empty())
        return st;
    st.present = true;
    st.height = std::to_string(setup.chartheight);
    // Levels are written with the same 15 as in writelevels, so the file holds the text that the
    // edits show.
    st.bottomlevel = chartgeneral(setup.bottomlevel, 15);
    st.toplevel = chartgeneral(setup.toplevel, 15);
    st.depth = setup.depth;
    st.fontname = setup.fontname;
    st.fontsize = chartgeneral(setup.fontsize, 15);
    st.leveltick = std::to_string(setup.leveltick);
    // A file opened builds its chart on the whole sheet: each column goes
    // by its place there, and by name, not by its place in the selection
    // the panel was made on.
    const std::vector<int> listed = chartcolumnsof(sheet);
    // A panel may point past the current selection, as fillcolumncombos leaves its index alone.
    // Such an index, or having no columns at all, gives a null column instead of a read outside
    // the list.
    const auto column = [this](int i) -> const Tcolumn * {
        if (!columns || i < 0 || i >= static_cast<int>(columns->columnlist.size()))
            return nullptr;
        return columns->columnlist[static_cast<std::size_t>(i)].get();
    };
    for (const Tchartpanel &p : setup.panels) {
        Tstratpanelstate ps;
        ps.width = std::to_string(p.graphwidth);
        ps.title = p.title;
        // Each column is stored by both name and place, and preparestate hands both to bindcolumn
        // when the file comes back.
        const Tcolumnref level = columnref(sheet, listed, column(p.depthindex));
        const Tcolumnref first = columnref(sheet, listed, column(p.dataindex));
        const Tcolumnref last = columnref(sheet, listed, column(p.data2index));
        ps.depthindex = level.place;
        ps.dataindex = first.place;
        ps.data2index = last.place;
        ps.depthname = level.name;
        ps.dataname = first.name;
        ps.data2name = last.name;
        ps.typeindex = p.typeindex;
        ps.levelsleft = p.levelsleft;
        ps.levelsright = p.levelsright;
        ps.xstart = p.xstarttext;
        ps.xend = p.xendtext;
        st.panels.push_back(std::move(ps));
    }
    return st;
}

namespace {

std::string panelcount(long long n) { return std::to_string(n) + (n == 1 ? " panel" : " panels"); }

// Names in quotes, the first few of them.
std::string stratchartnamelist(const std::vector<std::string> &names) {
    std::string out;
    // At most five names are listed: seven missing columns give five in quotes and then "and 2
    // more".
    const std::size_t shown = std::min<std::size_t>(names.size(), 5);
    for (std::size_t k = 0; k < shown; ++k)
        out += (k == 0 ? "" : ", ") + ("\"" + names[k] + "\"");
    if (names.size() > shown)
        out += " and " + std::to_string(names.size() - shown) + " more";
    return out;
}

} // namespace

// Works out a whole new chart beside the window's own and changes nothing in the window, so a
// failure here costs nothing. The sheet is changed in one respect: all of it becomes selected.
// Whatever had to be refused or dropped is gathered into one message for showsetup.
Tpreparedchart TstratchartForm::preparestate(const Tstratchartstate &state, Tsheet &sheet) const {
    Tpreparedchart next;
    Tchartsetup &s = next.setup;
    // The window's own values stay where the file has none.
    s.chartheight = setup.chartheight;
    s.bottomlevel = setup.bottomlevel;
    s.toplevel = setup.toplevel;
    s.depth = setup.depth;
    s.leveltick = setup.leveltick;
    s.fontname = setup.fontname;
    s.fontsize = setup.fontsize;
    if (!state.present)
        return next; // none: no panels, no columns
    next.shown = true;

    std::vector<std::string> said, refused;
    const auto say = [&said](std::string line) { said.push_back(std::move(line)); };
    int v;
    double x;
    // An empty text means that the file gives no value, and the window's value stays without a
    // word. A text that is there but cannot be used is named in the message.
    if (!state.height.empty()) {
        // The height has to be settled before the panels are read, because roomfornewpanel and
        // maxpanelwidth work on this same set-up. It still has no panels when the limit is asked
        // for here.
        if (trystrtoint(state.height, v) && v >= minchartheight && v <= maxchartheight(s))
            s.chartheight = v;
        else
            refused.emplace_back("Chart height");
    }
    if (!state.bottomlevel.empty()) {
        if (readchartnumber(state.bottomlevel, x))
            s.bottomlevel = x;
        else
            refused.emplace_back("Bottom level");
    }
    if (!state.toplevel.empty()) {
        if (readchartnumber(state.toplevel, x))
            s.toplevel = x;
        else
            refused.emplace_back("Top level");
    }
    s.depth = state.depth;
    if (!state.fontname.empty())
        s.fontname = state.fontname;
    if (!state.fontsize.empty()) {
        if (readchartnumber(state.fontsize, x) && x > 0 && x <= 1000)
            s.fontsize = x;
        else
            refused.emplace_back("Font size");
    }
    if (!state.leveltick.empty()) {
        if (trystrtoint(state.leveltick, v) && v >= 1 && v <= 25)
            s.leveltick = v;
        else
            refused.emplace_back("Level tick marks");
    }
    if (!refused.empty()) {
        // Joins the names as a sentence would: one stands alone, two become "Chart height and Font
        // size", three become "Chart height, Top level and Font size".
        std::string names;
        for (std::size_t k = 0; k < refused.size(); ++k)
            names += (k == 0 ? "" : k + 1 == refused.size() ? " and " : ", ") + refused[k];
        say("Kept the stratigraphic chart's " + names + " as " + (refused.size() == 1 ? "it was" : "they were") +
            ": the file's " + (refused.size() == 1 ? "value is" : "values are") + " out of range");
    }
    if (state.incompletepanels > 0)
        say("Dropped " + panelcount(state.incompletepanels) +
            " of the stratigraphic chart whose lines in the file are incomplete");

    // The chart of a file is drawn from the whole sheet. What would keep its
    // columns from being taken is found first, so that nothing is shown now:
    // the panels are then dropped with a word in the chart's message.
    selectall(sheet);
    const std::vector<int> listed = chartcolumnsof(sheet);
    int groups = 0;
    // Counts the columns of type Group that hold at least one filled cell. The break stops at the
    // first such cell, so a column counts once, and an entirely empty group column does not count.
    for (int c = firstdatacol; c < sheet.colcount(); ++c)
        if (sheet.cell(c, typerow) == "Group")
            for (int r = firstdatarow; r < sheet.rowcount(); ++r)
                if (!sheet.cellempty(c, r)) {
                    ++groups;
                    break;
                }
    std::string cannot;
    // The order matters: getcolumns runs only when the two cheaper checks have found nothing
    // against it.
    if (listed.empty())
        cannot = "the sheet holds no data for them";
    else if (groups > 2)
        cannot = "the sheet has more than two group columns";
    else if (!getcolumns(sheet, next.columns, true))
        cannot = "their columns could not be taken";
    if (!cannot.empty()) {
        // A failed getcolumns may have left something behind, so the columns are cleared. The
        // prepared chart then has neither panels nor columns and the window is not brought up, but
        // the message is still given.
        next.columns.reset();
        next.shown = false;
        // Counts the panels read together with those past the limit, since all of them are lost
        // here.
        const std::size_t lost = state.panels.size() + static_cast<std::size_t>(state.panelsbeyondlimit);
        if (lost > 0)
            say("Dropped " + panelcount(static_cast<long long>(lost)) + " of the stratigraphic chart: " + cannot);
    } else {
        // Panel by panel: a panel whose columns the sheet does not hold has
        // nothing to draw and is dropped; one whose width or type the chart
        // cannot take keeps the default; one beyond the room for panels is
        // dropped.
        const Tcolumns &cols = *next.columns;
        long long dropped = 0, noroom = 0, badwidth = 0, badtype = 0, byplace = 0;
        std::vector<std::string> missing;
        // The cap keeps a very long list in the file from reserving a huge block at once. Past
        // 4096 the vector simply grows.
        s.panels.reserve(std::min<std::size_t>(state.panels.size(), 4096));
        for (const Tstratpanelstate &ps : state.panels) {
            bool notfound = false;
            const int level = bindcolumn(cols, ps.depthname, ps.depthindex, notfound);
            bool firstnotfound = false, lastnotfound = false;
            const int first = bindcolumn(cols, ps.dataname, ps.dataindex, firstnotfound);
            const int last = bindcolumn(cols, ps.data2name, ps.data2index, lastnotfound);
            // One missing column out of the three is enough to drop the panel. This comes before
            // the check for room, so a panel without columns uses up no space and is counted under
            // one reason only.
            if (level < 0 || first < 0 || last < 0) {
                ++dropped;
                continue;
            }
            if (!roomfornewpanel(s)) {
                ++noroom;
                continue;
            }
            // Reached only by panels that are kept. byplace counts panels and not columns, and a
            // name that several panels miss is listed once.
            if (notfound || firstnotfound || lastnotfound) {
                ++byplace;
                const std::pair<bool, const std::string *> names[] = {
                    {notfound, &ps.depthname}, {firstnotfound, &ps.dataname}, {lastnotfound, &ps.data2name}};
                for (const auto &[lost, name] : names)
                    if (lost && std::find(missing.begin(), missing.end(), *name) == missing.end())
                        missing.push_back(*name);
            }
            // The panel joins the list before its width is checked, because maxpanelwidth is asked
            // about a position in s.panels that must exist.
            s.panels.emplace_back();
            Tchartpanel &m = s.panels.back();
            int width;
            const int at = static_cast<int>(s.panels.size()) - 1;
            // The tests run from left to right: width has a value only once trystrtoint has
            // succeeded, so the comparisons must come after it.
            if (!ps.badwidth && trystrtoint(ps.width, width) && width >= minpanelwidth &&
                width <= maxpanelwidth(s, at)) {
                m.graphwidth = width;
                m.widthtext = ps.width;
            } else {
                // Nothing is assigned here, so the panel keeps the width that a new Tchartpanel
                // has. The message below reads the number from the same place.
                ++badwidth;
            }
            if (ps.badtype || ps.typeindex < 0 || ps.typeindex >= paneltypecount)
                ++badtype;
            else
                m.typeindex = ps.typeindex;
            m.title = ps.title;
            m.depthindex = level;
            m.dataindex = first;
            m.data2index = last;
            m.levelsleft = ps.levelsleft;
            m.levelsright = ps.levelsright;
            // The X range as stored; what the file does not give (older
            // files give no X end) comes from the data.
            double xs, xe;
            if (panelxrange(m, cols, xs, xe)) {
                m.xstart = xs;
                m.xend = xe;
                m.xstarttext = chartgeneral(xs, 5);
                m.xendtext = chartgeneral(xe, 5);
            }
            // The data's range was filled in first, so a file that gives only the start keeps its
            // own start and takes the end from the data.
            if (!ps.xstart.empty())
                m.xstarttext = ps.xstart;
            if (!ps.xend.empty())
                m.xendtext = ps.xend;
        }
        if (dropped > 0)
            say("Dropped " + panelcount(dropped) + " of the stratigraphic chart whose columns are not in the sheet");
        if (byplace > 0)
            say("The sheet has no column named " + stratchartnamelist(missing) + ": " + panelcount(byplace) +
                " of the stratigraphic chart took the column at the place the file gives instead");
        if (badwidth > 0)
            say("Set the width of " + panelcount(badwidth) + " of the stratigraphic chart to " +
                std::to_string(Tchartpanel{}.graphwidth) + ": theirs was out of range (from " +
                std::to_string(minpanelwidth) + " to what the chart has room for)");
        if (badtype > 0)
            say("Drew " + panelcount(badtype) + " of the stratigraphic chart as Line: the file gives no type of the " +
                std::to_string(paneltypecount) + " for them");
        if (state.panelsbeyondlimit > 0)
            say("Dropped " + panelcount(state.panelsbeyondlimit) + " of the stratigraphic chart past the first " +
                std::to_string(maxchartpanels) + ", the most a data file holds");
        if (noroom > 0)
            say("Dropped " + panelcount(noroom) + " of the stratigraphic chart beyond the room for panels: the chart " +
                "would pass " + std::to_string(maxchartpixels) + " pixels or its bitmap " +
                std::to_string(maxbitmappixels) + " pixels");
    }
    // One line for each remark, with a line break between them but none in front of the first.
    for (const std::string &line : said)
        next.message += (next.message.empty() ? "" : "\n") + line;
    return next;
}

// Only swaps and assignments, so it cannot fail halfway and leave a new set-up with old columns.
// The former contents move into next and go away with it. The strips are out of date until
// showsetup runs.
void TstratchartForm::takeprepared(Tpreparedchart &next) noexcept {
    std::swap(setup, next.setup);
    columns.swap(next.columns);
    orders_.clear(); // the level orders belong to the columns they came from
    pendingmessage_.swap(next.message);
    showpending_ = next.shown;
    stripsstale_ = true;
}

// The strips are rebuilt first, because redrawchart reads a model for each strip. The scale is not
// reset, so a range stored in the file survives.
void TstratchartForm::showsetup() {
    rebuildstrips();
    resizeview();
    redrawchart(false);
    if (showpending_) {
        showpending_ = false;
        show();
        raise();
        activateWindow();
    }
    if (!pendingmessage_.empty()) {
        // The message is taken out of the member before the dialog opens. The dialog can let other
        // events run, and a second call meanwhile would otherwise show the same text again.
        std::string said;
        said.swap(pendingmessage_);
        dialogs().error(said);
    }
}

// Runs the three steps in their required order. If the first throws, the window still has its
// former chart.
void TstratchartForm::applystate(const Tstratchartstate &state, Tsheet &sheet) {
    Tpreparedchart next = preparestate(state, sheet);
    takeprepared(next);
    showsetup();
}

// ---- handlers ----

bool TstratchartForm::takeheight(const std::string &text) {
    int v;
    // A text that is no whole number is refused without a dialog, and heightEditChange puts the
    // old value back. Only a number out of range is explained to the user.
    if (!readinteger(text, v))
        return false;
    const int most = maxchartheight(setup);
    if (v < minchartheight || v > most) {
        dialogs().error("Chart height must be from " + std::to_string(minchartheight) + " to " +
                        std::to_string(most));
        return false;
    }
    setup.chartheight = v;
    return true;
}

// The level is written only after the whole text has been read as a number, so a refused text
// leaves the set-up's value alone.
bool TstratchartForm::takelevel(const std::string &text, double &level, QLineEdit *) {
    double v;
    if (!readchartnumber(text, v)) {
        dialogs().error("'" + text + "' is not a valid floating point value");
        return false;
    }
    level = v;
    return true;
}

// Says which way it went instead of showing a dialog itself. The upper limit is asked for the
// panel's own position, so p->index must be up to date.
TstratchartForm::Twidth TstratchartForm::setwidth(Tspanel *p, const std::string &text) {
    int v;
    if (!readinteger(text, v))
        return Twidth::notnumber;
    if (v < minpanelwidth || v > maxpanelwidth(setup, p->index))
        return Twidth::outofrange;
    model(p).graphwidth = v;
    return Twidth::taken;
}

// Explains a number out of range, while a text that is no whole number is refused silently.
bool TstratchartForm::takewidth(Tspanel *p, const std::string &text) {
    const Twidth w = setwidth(p, text);
    if (w == Twidth::outofrange)
        dialogs().error("Panel width must be from " + std::to_string(minpanelwidth) + " to " +
                        std::to_string(maxpanelwidth(setup, p->index)));
    return w == Twidth::taken;
}

void TstratchartForm::heightEditChange() {
    const std::string text = ss(heightEdit->text());
    if (text.empty() || text == std::to_string(setup.chartheight))
        return;
    // Kept apart from the result of changesetup, which can be true although takeheight refused the
    // text. If changesetup gives false, the edit has already been restored; if only taken is
    // false, it is restored below.
    bool taken = false;
    if (!changesetup([&] { return taken = takeheight(text); }))
        return;
    if (!taken) {
        heightEdit->setText(QString::number(setup.chartheight));
        return;
    }
    redrawchart(false);
}

void TstratchartForm::bottomlevelEditChange() {
    const std::string text = ss(bottomlevelEdit->text());
    // The comparison uses the same text form that writelevels puts into the edit, so a field that
    // was entered and left again does not count as changed.
    if (text.empty() || text == chartgeneral(setup.bottomlevel, 15))
        return;
    bool taken = false;
    if (!changesetup([&] { return taken = takelevel(text, setup.bottomlevel, bottomlevelEdit); }))
        return;
    if (!taken) {
        writelevels();
        return;
    }
    redrawchart(false);
}

void TstratchartForm::toplevelEditChange() {
    const std::string text = ss(toplevelEdit->text());
    if (text.empty() || text == chartgeneral(setup.toplevel, 15))
        return;
    bool taken = false;
    if (!changesetup([&] { return taken = takelevel(text, setup.toplevel, toplevelEdit); }))
        return;
    // Puts both level edits back from the set-up, as takelevel has already told the user why.
    if (!taken) {
        writelevels();
        return;
    }
    redrawchart(false);
}

// Turning the levels into depths or back changes which end is the bottom, so the two levels are
// worked out again as part of the same change.
void TstratchartForm::depthCheckChange() {
    if (!changesetup([&] {
            setup.depth = depthCheck->isChecked();
            bracket();
            return true;
        }))
        return;
    redrawchart(false);
}

void TstratchartForm::addgraphButtonClick() {
    // addgraph appends to both the panels and the strips, so the two must be in step before it
    // starts.
    syncstrips();
    // Another document came in (File > Open, New) without a chart: the
    // columns the window drew were the other document's.
    if (!columns) {
        dialogs().error(chartnocolumnsmessage);
        return;
    }
    if (!roomfornewpanel(setup)) {
        dialogs().error("No room for another panel: the chart would pass " + std::to_string(maxchartpixels) +
                        " pixels or its bitmap " + std::to_string(maxbitmappixels) + " pixels");
        return;
    }
    if (!changesetup([&] {
            addgraph();
            // The first panel sets the levels from its own data. Later ones only go through
            // extendlevels, so that the levels already in use are not worked out from scratch.
            // Either way this belongs to the same change as the new panel.
            if (graphs.size() == 1)
                bracket();
            else {
                extendlevels(setup, *columns);
                writelevels();
            }
            return true;
        }))
        return;
    redrawchart(false);
}

void TstratchartForm::widthEditChange(Tspanel *p) {
    const std::string text = ss(p->widthEdit->text());
    if (text.empty() || text == std::to_string(model(p).graphwidth))
        return;
    bool taken = false;
    if (!changesetup([&] { return taken = takewidth(p, text); }))
        return;
    if (!taken) {
        p->widthEdit->setText(QString::number(model(p).graphwidth));
        return;
    }
    redrawchart(false);
}

// Serves both ends of the X range. Only the text is kept; the number is read just to check that
// the text is one.
void TstratchartForm::xEditChange(Tspanel *p, bool end) {
    QLineEdit *e = end ? p->xendEdit : p->xstartEdit;
    // Refers straight into the panel's model, so it holds only as long as setup.panels is neither
    // resized nor reordered.
    std::string &kept = end ? model(p).xendtext : model(p).xstarttext;
    const std::string text = ss(e->text());
    double v;
    if (text == kept || !readchartnumber(text, v))
        return; // not a number (yet): nothing is drawn from it
    if (!changesetup([&] {
            kept = text;
            return true;
        }))
        return;
    redrawchart(false);
}

// Another level column may cover other levels, so the bottom and top are worked out anew before
// the chart is drawn.
void TstratchartForm::depthComboChange(Tspanel *p) {
    if (!changesetup([&] {
            model(p).depthindex = p->depthCombo->currentIndex();
            bracket();
            return true;
        }))
        return;
    redrawchart(true);
}

void TstratchartForm::dataComboChange(Tspanel *p) {
    const int i = p->dataCombo->currentIndex();
    if (!changesetup([&] {
            // Choosing a new start moves the end to the same column, so the panel shows one column
            // until the user picks a later end.
            model(p).dataindex = i;
            model(p).data2index = i;
            return true;
        }))
        return;
    {
        // The model already has this value. Without the blocker the combo's own handler would make
        // a second change and draw the chart twice.
        const QSignalBlocker b(p->data2combo);
        p->data2combo->setCurrentIndex(i);
    }
    redrawchart(true);
}

void TstratchartForm::deleteButtonClick(Tspanel *p) {
    // Permission comes first and the removal after it, so a refusal leaves the lists and the strip
    // untouched.
    if (!changesetup([] { return true; }))
        return;
    const auto at = static_cast<std::size_t>(p->index);
    setup.panels.erase(setup.panels.begin() + static_cast<std::ptrdiff_t>(at));
    // The level orders are parallel to the panels but may be fewer, for instance right after they
    // were cleared, so the position is checked first.
    if (at < orders_.size())
        orders_.erase(orders_.begin() + static_cast<std::ptrdiff_t>(at));
    graphs.erase(graphs.begin() + static_cast<std::ptrdiff_t>(at));
    p->hide();
    // The click of a button on this very strip is still being handled, so deleting the strip at
    // once would pull it from under the running signal. It is hidden now and deleted when control
    // is back in the event loop.
    p->deleteLater();
    // Closes the gap in the numbering: after strip 1 of 0, 1 and 2 is gone, the former 2 becomes
    // 1. placestrips and model depend on this, so it comes before both.
    for (std::size_t i = 0; i < graphs.size(); ++i)
        graphs[i]->index = static_cast<int>(i);
    placestrips();
    // With no panel left there are no data to take levels from, and the last ones stay.
    if (!graphs.empty())
        bracket();
    redrawchart(false);
}

void TstratchartForm::moveButtonClick(Tspanel *p, int by) {
    const int other = p->index + by;
    // At either end there is no neighbour, so the first strip cannot move left nor the last one
    // right.
    if (other >= 0 && other < static_cast<int>(graphs.size())) {
        if (!changesetup([] { return true; }))
            return;
        const auto a = static_cast<std::size_t>(p->index), b = static_cast<std::size_t>(other);
        // Strips, panels and level orders are exchanged together and the two strips renumbered;
        // leaving one out would pair a strip with another panel's settings.
        std::swap(graphs[a], graphs[b]);
        std::swap(setup.panels[a], setup.panels[b]);
        if (a < orders_.size() && b < orders_.size())
            std::swap(orders_[a], orders_[b]);
        graphs[a]->index = static_cast<int>(a);
        graphs[b]->index = static_cast<int>(b);
        placestrips();
    }
    redrawchart(false);
}

void TstratchartForm::zoominButtonClick() {
    // The limit is tested before the step, so the scale can end somewhat above 50 but not beyond
    // 62.5. Zooming out likewise ends no lower than 0.016.
    if (chartscale > 50)
        return;
    chartscale *= 1.25;
    resizeview();
}

void TstratchartForm::zoomoutButtonClick() {
    if (chartscale < 0.02)
        return;
    chartscale /= 1.25;
    resizeview();
}

void TstratchartForm::copyButtonClick() {
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(bitmap);
}

void TstratchartForm::closeButtonClick() { hide(); }

namespace {

// Indexed by the format number, in the order of the entries of ComboBox1. The raster names also
// serve as the format names that QImage::save is given.
const char *const exportextensions[] = {"svg", "pdf", "jpg", "tif", "gif", "png", "bmp"};

// The selection's columns as an export's own copy, every field of it.
TcolumnsP copycolumns(const Tcolumns &c) {
    // The list holds owning pointers, so each column is cloned and the export shares none with the
    // window. A field added to Tcolumns has to be added here too, or exports will lack it.
    auto copy = std::make_unique<Tcolumns>();
    copy->columnlist.reserve(c.columnlist.size());
    for (const TcolumnP &column : c.columnlist)
        copy->columnlist.push_back(std::make_unique<Tcolumn>(*column));
    copy->rownames = c.rownames;
    copy->rowsymbols = c.rowsymbols;
    copy->group1names = c.group1names;
    copy->group2names = c.group2names;
    copy->group1nums = c.group1nums;
    copy->group2nums = c.group2nums;
    copy->rowcolors = c.rowcolors;
    copy->firstrow = c.firstrow;
    copy->firstcol = c.firstcol;
    copy->numrows = c.numrows;
    copy->numcolumns = c.numcolumns;
    copy->numgroups = c.numgroups;
    copy->numgroups1 = c.numgroups1;
    copy->numgroups2 = c.numgroups2;
    copy->lettercolumns = c.lettercolumns;
    copy->read = c.read;
    return copy;
}

// The write function that giflib calls with each block of output. UserData is the string given to
// EGifOpen, and returning the full length tells giflib that all of it was written.
int appendgifbytes(GifFileType *gif, const GifByteType *data, int length) {
    static_cast<std::string *>(gif->UserData)->append(reinterpret_cast<const char *>(data),
                                                      static_cast<std::size_t>(length));
    return length;
}

// The chart as a GIF: Qt reduces it to at most 256 colours and giflib writes
// it (Qt has no GIF writer). False when giflib fails.
bool gifbytes(const QImage &image, std::string &bytes) {
    // Indexed8 holds one byte per pixel, which is also how giflib takes a line, so the rows can be
    // passed on as they are.
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QList<QRgb> table = indexed.colorTable();
    int bits = 1;
    // Finds the smallest power of two that holds the table, as a GIF colour map must have such a
    // size: 5 colours need 3 bits, 200 need 8, and 1 or 2 need 1. The entries left over stay
    // black.
    while ((1 << bits) < table.size())
        ++bits;
    std::vector<GifColorType> colours(static_cast<std::size_t>(1) << bits, GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < table.size(); ++i)
        colours[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(qRed(table[i])),
                                                static_cast<GifByteType>(qGreen(table[i])),
                                                static_cast<GifByteType>(qBlue(table[i]))};
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, appendgifbytes, &error);
    if (!gif)
        return false;
    ColorMapObject *map = GifMakeMapObject(1 << bits, colours.data());
    // Each step runs only if the one before succeeded. The colour map goes with the screen, and
    // the image passes none of its own.
    bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    if (map)
        GifFreeMapObject(map);
    // The close comes first in the condition, so that it runs and frees the handle even when an
    // earlier step failed.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

} // namespace

void TstratchartForm::expImageButtonClick() {
    const int format = std::clamp(ComboBox1->currentIndex(), 0, 6);
    const std::string ext = exportextensions[format];
    Tfilerequest request;
    request.filters.push_back({ss(ComboBox1->currentText()) + " (*." + ext + ")", "*." + ext});
    const std::optional<Tfilechoice> choice = filedialogs().savefilename(request);
    if (!choice)
        return;
    const QFileInfo info(qs(choice->path));
    // Replaces the last suffix by that of the chosen format, so name and content agree: "chart"
    // and "chart.svg" both become "chart.png" for PNG, and "a.b.svg" becomes "a.b.png".
    const QString path = info.dir().filePath(info.completeBaseName() + "." + QString::fromLatin1(ext.c_str()));
    exportchart(ss(path), format);
}

// Works only from the job and never from the window. SVG and PDF are drawn anew as shapes and
// letters; the other formats encode the bitmap as it was when the export began.
Texportoutcome writechartexport(Tchartexportjob &job, Tpassprogress &progress, std::vector<std::string> &messages) {
    Texportoutcome outcome;
    std::string bytes;
    if (job.format <= 1) {
        // The page only measures the texts as the window's bitmap does; the
        // file is the writer's.
        QImage page;
        Timagechartcanvas canvas(page);
        Tchartwriter writer(job.format == 0 ? Tchartformat::svg : Tchartformat::pdf, canvas,
                            job.format == 0 ? nullptr : installedglyphs());
        Tteecanvas both(canvas, writer);
        messages = ::redrawchart(job.setup, job.ticks, job.columns.get(), both, false);
        bytes = writer.document();
        outcome.missing = writer.missingletters();
    } else {
        const char *ext = exportextensions[job.format];
        bool made = false;
        if (std::string(ext) == "gif") {
            made = gifbytes(job.bitmap, bytes);
        } else {
            QByteArray data;
            QBuffer buffer(&data);
            // Saving goes to memory first, so a picture that cannot be encoded is reported before
            // the target file is touched.
            made = buffer.open(QIODevice::WriteOnly) && job.bitmap.save(&buffer, ext);
            bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
        }
        if (!made) {
            outcome.error = "Could not save the chart as " + job.formatname + " to " + job.path;
            return outcome;
        }
    }
    // The last chance to stop: past this point the file is written.
    if (progress.stop.load()) {
        outcome.stopped = true;
        return outcome;
    }
    outcome.written = savewholefile(job.path, bytes, outcome.error);
    return outcome;
}

// True means only that the export has started; its outcome arrives later in lastexport_. False
// means that one is already running or that this one could not be started.
bool TstratchartForm::exportchart(const std::string &path, int format) {
    if (exporting_)
        return false;
    format = std::clamp(format, 0, 6);
    try {
        // What the pass reads, copied here: the window may draw, change or
        // take another selection while the file is written.
        auto job = std::make_shared<Tchartexportjob>();
        job->setup = setup;
        job->ticks = ticks;
        job->columns = columns ? copycolumns(*columns) : nullptr;
        job->bitmap = bitmap;
        job->format = format;
        job->path = path;
        job->formatname = ss(ComboBox1->itemText(format));
        auto messages = std::make_shared<std::vector<std::string>>();
        auto progress = std::make_shared<Tpassprogress>();
        // The first function does the work and touches only the job and the message list. The
        // second deals with the window once the outcome is known, and both share the message list,
        // which lives as long as either needs it.
        startexporttask(
            this, progress,
            [job, messages](Tpassprogress &p) { return writechartexport(*job, p, *messages); },
            [this, messages](const Texportoutcome &outcome) {
                // Cleared before the dialogs, so that the window is ready for another export while
                // messages are still on the screen.
                exporting_.reset();
                expImageButton->setEnabled(true);
                for (const std::string &m : *messages)
                    dialogs().error(m);
                lastexport_ = tellexport(outcome);
            },
            "The chart could not be saved");
        // Set only when the task has been started, so a failure on the way here leaves no export
        // marked as running and the button enabled.
        exporting_ = std::move(progress);
    } catch (...) {
        tellcurrentfailure();
        return false;
    }
    expImageButton->setEnabled(false);
    return true;
}

// ---- helpers ----

void TstratchartForm::bracket() {
    if (columns) {
        double b, t;
        // The levels are replaced only if bracketlevels finds some; otherwise the former ones
        // stay. The edits are written in either case.
        if (bracketlevels(setup, *columns, b, t)) {
            setup.bottomlevel = b;
            setup.toplevel = t;
        }
    }
    writelevels();
}

void TstratchartForm::writelevels() {
    bottomlevelEdit->setText(qs(chartgeneral(setup.bottomlevel, 15)));
    toplevelEdit->setText(qs(chartgeneral(setup.toplevel, 15)));
}

void TstratchartForm::placestrips() {
    // Places each strip by its index and not by its turn in the list, so the indices must be right
    // before this is called. Three strips stand at 0, 301 and 602 in a box 903 wide; without
    // strips the box keeps a width of 1.
    for (Tspanel *p : graphs)
        p->move(stripstep * p->index, 0);
    stripbox_->resize(std::max(1, stripstep * static_cast<int>(graphs.size())), stripheight);
}

void TstratchartForm::resizeview() {
    // Rounded to whole pixels: a height of 375 at a scale of 1.25 is 468.75 and gives 469. The
    // scroll area adapts to the new size, and the chart itself is not drawn again.
    PaintBox1->resize(static_cast<int>(std::lround(setup.chartwidth() * chartscale)),
                      static_cast<int>(std::lround(setup.chartheight * chartscale)));
    PaintBox1->update();
}
