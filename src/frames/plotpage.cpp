#include "frames/plotpage.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

#include "graph/graphexport.h"
#include "graph/graphprefUnit.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"

Tpaintbox::Tpaintbox(QSize preferred, QWidget *parent) : QWidget(parent), preferred_(preferred) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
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

Tplotpage::Tplotpage(QWidget *owner, const char *paintboxname, int width, int height)
    : bitmap(width, height, QImage::Format_ARGB32_Premultiplied), paintbox(new Tpaintbox(QSize(width, height))),
      owner_(owner), shownsize_(std::make_shared<std::atomic<std::uint64_t>>(0)) {
    bitmap.fill(Qt::white);
    noteshownsize();
    paintbox->setObjectName(QString::fromLatin1(paintboxname));
    paintbox->onpaint = [this] { paint(); };
    paintbox->onresize = [this] { resized(); };
    paintbox->page = this;
}

Tplotpage::~Tplotpage() {
    // The paint box may outlive the page by a moment while the window's
    // children go: it must not call back into a page that is gone.
    paintbox->onpaint = nullptr;
    paintbox->onresize = nullptr;
    paintbox->page = nullptr;
    if (grc)
        freegraph(grc);
}

grcontext &startcontext(grcontextP &grc, QImage &bitmap, QWidget *paintbox, QWidget *owner,
                        const std::function<void(grcontext &)> &setup) {
    if (grc) {
        cleargraph(*grc);
    } else {
        grc = creategraph(&bitmap, paintbox, owner);
        if (setup)
            setup(*grc);
    }
    return *grc;
}

grcontext &Tplotpage::start(const std::function<void(grcontext &)> &setup, bool scale) {
    // Counted before anything can fail: a start that fails has still
    // emptied the context.
    ++started_;
    unfinished_ = true;
    startcontext(grc, bitmap, paintbox, owner_, setup);
    if (scale)
        setscale(*grc);
    return *grc;
}

void Tplotpage::finish() {
    try {
        // A paint box shown before the first drawing had its resize while
        // there was nothing to draw: the drawing takes its size now, rather
        // than leaving the graph at the initial size until the next resize.
        if (paintbox->isVisible() && paintbox->width() > 0 && paintbox->height() > 0 &&
            bitmap.size() != paintbox->size())
            fitbitmap();
        drawgraph(*grc);
    } catch (...) {
        // Part of the drawing may be in the bitmap.
        blank();
        throw;
    }
    blank_ = false;
    unfinished_ = false;
    paintbox->update();
}

void Tplotpage::showsettings() {
    // Nothing to set up for a drawing that never ended.
    if (!grc || unfinished_)
        return;
    showgraphsettings(*grc);
}

void Tplotpage::blank() {
    if (grc)
        cleargraph(*grc);
    bitmap.fill(Qt::white);
    blank_ = true;
    unfinished_ = false;
    paintbox->update();
}

QSize Tplotpage::drawsize() const {
    if (paintbox->isVisible() && paintbox->width() > 0 && paintbox->height() > 0)
        return paintbox->size();
    return bitmap.size();
}

void Tplotpage::paint() {
    noteshownsize();
    // A drawing made while the paint box was hidden at a size it no longer
    // has (its page looked at before the first drawing, which had its resize
    // then): drawn again at the size on show, not shown small in a corner.
    if (grc && !blank_ && paintbox->width() > 0 && paintbox->height() > 0 && bitmap.size() != paintbox->size()) {
        if (redrawaside) {
            redrawaside();
        } else {
            fitbitmap();
            if (redraw)
                redraw();
            else
                drawgraph(*grc);
        }
    }
    QPainter painter(paintbox);
    painter.fillRect(paintbox->rect(), Qt::white);
    painter.drawImage(QPointF(0, 0), bitmap);
}

void Tplotpage::resized() {
    noteshownsize();
    if (!grc || paintbox->width() <= 0 || paintbox->height() <= 0)
        return;
    if (redrawaside && !blank_ && !unfinished_) {
        redrawaside();
        return;
    }
    fitbitmap();
    if (blank_ || unfinished_) {
        bitmap.fill(Qt::white);
        paintbox->update();
        return;
    }
    if (redraw) {
        redraw(); // laid out again at the bitmap's new size
        return;
    }
    drawgraph(*grc);
    paintbox->update();
}

void Tplotpage::fitbitmap() {
    if (bitmap.size() != paintbox->size()) {
        bitmap = QImage(paintbox->size(), QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::white);
    }
    setscale(*grc);
}

void Tplotpage::noteshownsize() {
    const QSize s = drawsize();
    shownsize_->store(static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.width())) << 32 |
                      static_cast<std::uint32_t>(s.height()));
}

std::shared_ptr<Tplotdraft> Tplotpage::draft(const std::function<void(grcontext &)> &setup) {
    auto d = std::make_shared<Tplotdraft>();
    if (grc) {
        // Only the settings are wanted: the objects on show stay out of the
        // copy, which costs this thread nothing then.
        std::vector<grobject> shown;
        shown.swap(grc->grobjects);
        try {
            d->copy_ = exportcopy(*grc);
        } catch (...) {
            shown.swap(grc->grobjects);
            throw;
        }
        shown.swap(grc->grobjects);
        cleargraph(d->copy_->grc);
        d->rendered_ = grc->thumbnail.cacheKey();
    } else {
        d->copy_ = std::make_unique<Texportcopy>();
        d->copy_->grc.bitmap = &d->copy_->page;
        if (setup)
            setup(d->copy_->grc);
        d->fresh_ = true;
    }
    d->setup_ = setup;
    noteshownsize();
    d->shownsize_ = shownsize_;
    d->started_ = started_;
    d->settings_ = settings_;
    return d;
}

std::shared_ptr<Tplotdraft> Tplotpage::redraft() {
    if (!grc || blank_ || unfinished_)
        return nullptr;
    auto d = std::make_shared<Tplotdraft>();
    d->copy_ = exportcopy(*grc);
    d->copy_->grc.grobjects = grc->grobjects;
    d->keepsobjects_ = true;
    d->rendered_ = grc->thumbnail.cacheKey();
    noteshownsize();
    d->shownsize_ = shownsize_;
    d->started_ = started_;
    d->settings_ = settings_;
    return d;
}

bool Tplotpage::adopt(Tplotdraft &d) {
    if (!d.finished_ || d.size_ != drawsize() || d.started_ != started_ || d.fresh_ != !grc ||
        d.settings_ != settings_)
        return false;
    if (grc && grc->thumbnail.cacheKey() != d.rendered_)
        return false;
    ++started_;
    unfinished_ = true;
    if (!grc)
        startcontext(grc, bitmap, paintbox, owner_, d.setup_);
    // The draft's context whole, but for the parts that are the window's.
    grcontext &c = *grc;
    QObject *box = c.paintbox;
    std::unique_ptr<Tgraphprefs> prefs = std::move(c.prefForm);
    std::function<void()> callback = std::move(c.plotcallback);
    std::function<void()> aside = std::move(c.renderaside);
    c = std::move(d.copy_->grc);
    c.bitmap = &bitmap;
    c.paintbox = box;
    c.prefForm = std::move(prefs);
    c.plotcallback = std::move(callback);
    c.renderaside = std::move(aside);
    bitmap.swap(d.copy_->page);
    d.finished_ = false;
    if (c.prefForm)
        c.prefForm->showviewport(c.xscalestart, c.xscaleend, c.yscalestart, c.yscaleend);
    blank_ = false;
    unfinished_ = false;
    ++adopted_;
    paintbox->update();
    return true;
}

Tplotdraft::Tplotdraft() = default;
Tplotdraft::~Tplotdraft() = default;

grcontext &Tplotdraft::start() {
    const std::uint64_t s = shownsize_->load();
    size_ = QSize(static_cast<int>(s >> 32), static_cast<int>(s & 0xffffffffu));
    finished_ = false;
    copy_->page = QImage(size_, QImage::Format_ARGB32_Premultiplied);
    grcontext &g = copy_->grc;
    if (!keepsobjects_)
        cleargraph(g);
    setscale(g);
    return g;
}

bool Tplotdraft::finish(const Trunhooks *hooks) {
    finished_ = false;
    if (!hooks) {
        drawgraph(copy_->grc);
        finished_ = true;
        return true;
    }
    if (!hooks->goon(0))
        return false;
    Tpassprogress progress;
    progress.goon = [&progress, hooks] {
        const long long total = progress.total.load(std::memory_order_relaxed);
        const long long done = progress.done.load(std::memory_order_relaxed);
        return hooks->goon(total > 0 ? static_cast<int>(std::min<long long>(100, done * 100 / total)) : -1);
    };
    finished_ = drawgraph(copy_->grc, &progress);
    return finished_;
}

QWidget *graphpage(Tplotpage &plot, QWidget *panel) {
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->addWidget(plot.paintbox, 1);
    row->addWidget(panel);
    return page;
}
