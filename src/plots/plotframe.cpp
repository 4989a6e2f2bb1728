/*
 * Builds the window shared by plot forms: a paint box showing an off-screen image, an option panel
 * beside it and a row of buttons below. execute takes the selection and calls columnsplot;
 * startplot supplies the context grc, which is created on bitmap, and finishplot renders it and
 * asks for a repaint. Painting only copies bitmap to the screen, so a change in the context stays
 * invisible until drawgraph runs. grc is null until the first startplot.
 */
#include "plots/plotframe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/mainUnit.h"
#include "graph/graphprefUnit.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "platform/windowhelpers.h"

Tpaintbox::Tpaintbox(QSize preferred, QWidget *parent) : QWidget(parent), preferred_(preferred) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Qt then does not clear the background before a paint event, so the handler must cover the
    // whole box; PaintBox1Paint fills it white first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Tpaintbox::paintEvent(QPaintEvent *) {
    if (onpaint)
        onpaint();
}

void Tpaintbox::resizeEvent(QResizeEvent *) {
    if (onresize)
        onresize();
}

Tplotframe::Tplotframe(QWidget *owner, const Tplotframespec &spec) : Tform(owner, Closing::free), spec_(spec) {
    setObjectName(QString::fromLatin1(spec.objectname));
    setWindowTitle(QString::fromUtf8(spec.caption));
    bitmap = QImage(spec.bitmapwidth, spec.bitmapheight, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::white);

    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    PaintBox1 = new Tpaintbox(QSize(spec.bitmapwidth, spec.bitmapheight));
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->onpaint = [this] { PaintBox1Paint(); };
    PaintBox1->onresize = [this] { FormResize(); };

    Panel2 = new QWidget;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    options_ = new QVBoxLayout(Panel2);
    options_->setAlignment(Qt::AlignTop);

    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(Panel1);
    auto button = [this, buttons](const char *name, const char *caption, void (Tplotframe::*handler)()) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    closeButton = button("closeButton", "Close", &Tplotframe::closeButtonClick);
    copyButton = button("copyButton", "Copy", &Tplotframe::copyButtonClick);
    graphsetButton = button("graphsetButton", "Graph settings", &Tplotframe::graphsetButtonClick);
    printButton = button("printButton", "Print", &Tplotframe::printButtonClick);
    // The stretch has to stay the last item: TradarForm inserts its Help button just before it.
    buttons->addStretch();

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(PaintBox1, 1);
    top->addWidget(Panel2);
    auto *content = new QVBoxLayout(Layout1);
    content->setContentsMargins(0, 0, 0, 0);
    content->addLayout(top, 1);
    content->addWidget(Panel1);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(Layout1);
}

Tplotframe::~Tplotframe() {
    // The context goes first: its preferences window is one of this window's
    // children, and the context's handle frees it.
    if (grc)
        freegraph(grc);
}

TmainForm *Tplotframe::mainwindow() const {
    // The owner need not be the main window; the global mainForm then serves, and execute still
    // checks the result for null.
    if (auto *main = dynamic_cast<TmainForm *>(parentWidget()))
        return main;
    return mainForm;
}

void Tplotframe::execute() {
    TmainForm *main = mainwindow();
    // A refused selection returns before freegraph, so execute leaves the context of an earlier
    // plot in place.
    if (!main || !takeselection(*main))
        return;
    // A fresh context has the default settings again; its preferences
    // window goes with the old one.
    if (spec_.freshcontext && grc)
        freegraph(grc);
    setupcontrols();
    columnsplot();
    show();
}

grcontext &Tplotframe::startplot() {
    // An existing context is emptied and reused, so setupgraph and the callback assignment run
    // once per context, not once per plot. A new one is made only when grc is null, which execute
    // counts on after freegraph.
    if (grc) {
        cleargraph(*grc);
        return *grc;
    }
    grc = creategraph(&bitmap, PaintBox1, this);
    setupgraph(*grc);
    if (spec_.plotcallback)
        grc->plotcallback = [this] { columnsplot(); };
    return *grc;
}

void Tplotframe::finishplot() {
    drawgraph(*grc);
    PaintBox1->update();
}

void Tplotframe::PaintBox1Paint() {
    QPainter painter(PaintBox1);
    painter.fillRect(PaintBox1->rect(), Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), bitmap);
}

void Tplotframe::FormResize() {
    // The layout can resize the box before the first plot, when there is no context to draw.
    if (!grc || PaintBox1->width() <= 0 || PaintBox1->height() <= 0)
        return;
    if (bitmap.size() != PaintBox1->size()) {
        // The context holds the address of bitmap, so the image is replaced inside the same
        // object. A new QImage starts with undefined pixels, hence the fill.
        bitmap = QImage(PaintBox1->size(), QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::white);
    }
    // The plot's objects are kept and only scaled and drawn again; columnsplot is not run for a
    // new size.
    setscale(*grc);
    drawgraph(*grc);
    PaintBox1->update();
}

void Tplotframe::graphsetButtonClick() {
    if (!grc)
        return;
    showgraphsettings(*grc);
}

void Tplotframe::copyButtonClick() {
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(bitmap);
}

void Tplotframe::printButtonClick() { printform(*Layout1); }

void Tplotframe::closeButtonClick() { close(); }
