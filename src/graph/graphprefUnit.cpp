/*
 * Lets the user change how a graph looks and save the graph to a file. The window keeps the
 * settings in the shared grcontext, not in itself: a setting's handler reads its control, writes
 * the value there and then has the graph drawn again, after a new scale where the viewport
 * changed. The opposite way, init and showviewport load the controls with their signals blocked,
 * so loading never sets off a handler. Saving goes through runexport, which starts a background
 * task, polls the Tpassprogress it shares with that task and gets the outcome back by callback.
 * installgraphprefs has to run before a context can make its window through the factory, and
 * stopgraphexports winds up the exports still running.
 */
#include "graph/graphprefUnit.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "graph/graphexport.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"
#include "platform/background.h"
#include "platform/dialogs.h"
#include "platform/widgets.h"
#include "platform/fileio.h"
#include "platform/numformat.h"
#include "platform/widgets.h"

namespace {

// One row of the export list. Its position is the type number that the combo box, exporttypename,
// exporttypeextension and saveimagefile all use.
struct Texporttype {
    const char *name;
    const char *extension;
    const char *qtformat; // nullptr: written by the engine (SVG, PDF) or by giflib
};

// The order is part of the contract: ComboBox1 is filled from this array, expImageButtonClick
// takes 0 and 1 as the vector types, saveimagefile refuses numbers below 2, and gifindex points at
// the GIF row. Moving a row means changing those places too.
constexpr std::array<Texporttype, exporttypecount> exporttypes{{
    {"SVG", ".svg", nullptr},
    {"PDF", ".pdf", nullptr},
    {"JPG", ".jpg", "jpg"},
    {"TIF", ".tif", "tiff"},
    {"GIF", ".gif", nullptr},
    {"PNG", ".png", "png"},
    {"BMP", ".bmp", "bmp"},
}};

// Must equal the position of the GIF row above, because saveimagefile compares the type number
// with it to choose giflib instead of QImageWriter.
constexpr int gifindex = 4;

// A name's position is the number stored in the context's colorscheme, so inserting or reordering
// names changes what a stored number means. The list below has the same tie to
// discretecolorscheme.
const char *const gradientnames[] = {"Cold-hot", "Grayscale", "Flame", "Autumn", "Correlation", "Blue-yellow"};
const char *const schemenames[] = {"Blue-yellow", "Pastels", "Primaries", "Grays"};
// The sizes offered at first. A context may hold another size, which init then adds to the combo
// box.
const int fontsizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The context's end of the window. The context owns it; the window may also
// go with its owner window first, so it is held weakly.
class Tprefhandle : public Tgraphprefs {
  public:
    // The form keeps a pointer to grc, so the context has to outlive it; this holds as long as the
    // context is what owns the handle.
    Tprefhandle(grcontext &grc, QWidget *owner) : form_(new TgraphprefForm(grc, owner)) {}
    // The weak pointer is null once the owner window has destroyed the form, and deleting null
    // does nothing, so the form is destroyed once whichever side goes first.
    ~Tprefhandle() override { delete form_.data(); }
    // With a copy, the form would go as soon as either handle did, leaving the other one without
    // its window.
    Tprefhandle(const Tprefhandle &) = delete;
    Tprefhandle &operator=(const Tprefhandle &) = delete;

    void showviewport(double xstart, double xend, double ystart, double yend) override {
        if (form_)
            form_->showviewport(xstart, xend, ystart, yend);
    }
    TgraphprefForm *form() const { return form_.data(); }

  private:
    // Becomes null when the form is destroyed, so form() can return null while the handle still
    // exists, and its callers have to test for that.
    QPointer<TgraphprefForm> form_;
};

// Blocking the signals keeps textChanged from the edit handlers, which would parse the rounded
// text and write it back over the exact value in the context.
void settext(QLineEdit *edit, const std::string &text) {
    const QSignalBlocker block(edit);
    edit->setText(qs(text));
}

// GIF through giflib, which Qt cannot write: the image is reduced to 256
// colours by median cut (giflib's quantizer) and written into memory.
int gifoutput(GifFileType *gif, const GifByteType *data, int length) {
    // giflib hands back, as UserData, the pointer given to EGifOpen: here the string that collects
    // the file. Returning the full length reports success; giflib takes a different count as a
    // failed write.
    static_cast<std::string *>(gif->UserData)->append(reinterpret_cast<const char *>(data),
                                                      static_cast<std::size_t>(length));
    return length;
}

// Splits the image into three colour planes, lets giflib reduce them to palette indexes, then
// writes those row by row. On false, error is set and bytes may hold the beginning of a file, so
// the caller must not use it.
bool encodegif(const QImage &image, std::string &bytes, std::string &error) {
    // RGB888 fixes the layout at three bytes per pixel in the order red, green, blue, which the
    // indexing below relies on whatever format the image came in.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<GifByteType> red(n), green(n), blue(n), index(n);
    for (int y = 0; y < h; ++y) {
        // Each row is fetched by itself because QImage pads rows to a multiple of four bytes,
        // while the planes are packed. With w = 5 a row has 15 bytes of pixels but takes 16, and
        // pixel x = 2, y = 1 goes to k = 1 * 5 + 2 = 7.
        const uchar *line = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            red[k] = line[3 * x];
            green[k] = line[3 * x + 1];
            blue[k] = line[3 * x + 2];
        }
    }
    // Goes in as the largest number of colours allowed; the quantizer writes back the number it
    // made.
    int colours = 256;
    // The map has 256 entries to match the 8 bits per pixel announced in EGifPutScreenDesc, and it
    // keeps that size even if the quantizer needs fewer colours.
    ColorMapObject *map = GifMakeMapObject(256, nullptr);
    if (!map) {
        error = "Out of memory while writing the GIF image";
        return false;
    }
    bool ok = GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &colours, red.data(),
                                green.data(), blue.data(), index.data(), map->Colors) == GIF_OK;
    // Stays 0 when quantizing fails, because EGifOpen is then not called. GifErrorString has no
    // text for 0 and returns null, hence the fallback words at the end.
    int code = 0;
    GifFileType *gif = ok ? EGifOpen(&bytes, gifoutput, &code) : nullptr;
    // The && chain stops at the first failure, and a null gif makes ok false, so the row loop
    // below runs only with an open file and a written header.
    ok = gif && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, index.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w) == GIF_OK;
    // Closing also happens after a failed row, since it releases what EGifOpen allocated. It
    // writes the end of the file as well, so a failure here spoils an image whose rows all went
    // through.
    if (gif && EGifCloseFile(gif, &code) != GIF_OK)
        ok = false;
    // EGifPutScreenDesc made its own copy of the map, so this one still has to be freed here, on
    // success and on failure.
    GifFreeMapObject(map);
    if (!ok) {
        const char *why = GifErrorString(code);
        error = std::string("The GIF image could not be made: ") + (why ? why : "unknown error");
    }
    return ok;
}

// The box takes over the layout, and the controls in it become the box's children, so Qt destroys
// them along with the box.
QGroupBox *group(const char *title, QLayout *layout) {
    auto *box = new QGroupBox(QString::fromUtf8(title));
    box->setLayout(layout);
    return box;
}

QLabel *label(const char *text) { return new QLabel(QString::fromUtf8(text)); }

} // namespace

// An index outside the table gives an empty string rather than null, so the result can go straight
// into a std::string.
const char *exporttypename(int index) {
    return index >= 0 && index < exporttypecount ? exporttypes[static_cast<std::size_t>(index)].name : "";
}

const char *exporttypeextension(int index) {
    return index >= 0 && index < exporttypecount ? exporttypes[static_cast<std::size_t>(index)].extension : "";
}

// Replaces everything from the last dot of the file name, or appends ext, which must bring its own
// dot. With ".png", "graph.v2" becomes "graph.png". A dot in a folder name does not count:
// "a/b.c/plot" has its last dot before the name starts and becomes "a/b.c/plot.png". A dot that
// opens the name is kept too: ".plot" becomes ".plot.png".
std::string forceextension(const std::string &path, const std::string &ext) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t namestart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && dot > namestart)
        return path.substr(0, dot) + ext;
    return path + ext;
}

// Handles the bitmap types only; SVG and PDF, types 0 and 1, are refused here and go through
// writeexport. The file is encoded completely before savewholefile is called, so a failed encoding
// never touches path. It runs on the export task's thread, which is why it reports through error
// and opens no dialog.
bool saveimagefile(const QImage &image, const std::string &path, int typeindex, std::string &error) {
    if (image.isNull() || typeindex < 2 || typeindex >= exporttypecount) {
        error = "There is no graph to save";
        return false;
    }
    std::string bytes;
    if (typeindex == gifindex) {
        if (!encodegif(image, bytes, error))
            return false;
    } else {
        // Not null at this point: the two vector rows were refused above and GIF took the other
        // branch.
        const char *format = exporttypes[static_cast<std::size_t>(typeindex)].qtformat;
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        // No format here keeps an alpha channel on purpose: the graph is
        // painted on white.
        if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
            error = "The " + std::string(exporttypename(typeindex)) +
                    " image could not be made: " + writer.errorString().toStdString();
            return false;
        }
        bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    }
    return savewholefile(path, bytes, error);
}

// One null result covers three cases: the context has no preferences object, the object is of
// another class, or the window has already been destroyed with its owner.
TgraphprefForm *prefwindow(const grcontext &grc) {
    auto *handle = dynamic_cast<Tprefhandle *>(grc.prefForm.get());
    return handle ? handle->form() : nullptr;
}

void showgraphsettings(const grcontext &grc) {
    if (TgraphprefForm *pref = prefwindow(grc)) {
        // Loaded before it is shown, because the context may have changed since the window was
        // last open. Without a window the function does nothing.
        pref->init();
        pref->show();
        pref->raise();
    }
}

namespace {
// Empty until setbasketadd is called, so it must be tested before use. As a local static it is
// built on first use, whatever the order in which other static objects are set up.
Tbasketadd &basketadd() {
    static Tbasketadd add;
    return add;
}
} // namespace

void setbasketadd(Tbasketadd add) { basketadd() = std::move(add); }

// An owner that is not a widget turns into null in the qobject_cast. The form is then made without
// an owner window, and resizeowner returns early for lack of a parent.
void installgraphprefs() {
    setgraphprefsfactory([](grcontext &grc, QObject *owner) -> std::unique_ptr<Tgraphprefs> {
        return std::make_unique<Tprefhandle>(grc, qobject_cast<QWidget *>(owner));
    });
}

// Builds the controls, lays them out and connects the handlers last, so that the setValue and
// addItem calls on the way cannot write into the context or draw. The values set here stand only
// until init loads those of the context.
TgraphprefForm::TgraphprefForm(grcontext &grc, QWidget *owner) : Tform(owner, Closing::hide), mygrc(&grc) {
    setObjectName(QStringLiteral("graphprefForm"));
    setWindowTitle(QStringLiteral("Graph preferences"));
    resize(577, 495);
    auto name = [](QObject *o, const char *n) { o->setObjectName(QString::fromLatin1(n)); };

    // Appearance.
    colorsCheck = new QCheckBox(QStringLiteral("Colors"));
    thickCheck = new QCheckBox(QStringLiteral("Thick lines"));
    filledregionsCheck = new QCheckBox(QStringLiteral("Filled regions"));
    frameCheck = new QCheckBox(QStringLiteral("Frame"));
    pointCheck = new QCheckBox(QStringLiteral("Point symbols"));
    FontNamePicker1 = new QFontComboBox;
    FontSizePicker1 = new QComboBox;
    // The number is stored as item data, always as a double: init looks it up with findData, and
    // the handler reads it back without parsing the item's text.
    for (int s : fontsizes)
        FontSizePicker1->addItem(QString::number(s), static_cast<double>(s));
    // The box shows twice the context's symbolsize: 5 in the box is stored as 2.5, and init
    // doubles it again for display.
    symbolsizeSpin = numberspin("symbolsizeSpin", 0, 15, 0.5, 1, 3.0);
    rotationSpin = new QSpinBox;
    rotationSpin->setRange(0, 90);
    rotationSpin->setValue(90);
    ellipseSpin = new QSpinBox;
    ellipseSpin->setRange(1, 99);
    ellipseSpin->setValue(95);
    name(colorsCheck, "colorsCheck");
    name(thickCheck, "thickCheck");
    name(filledregionsCheck, "filledregionsCheck");
    name(frameCheck, "frameCheck");
    name(pointCheck, "pointCheck");
    name(FontNamePicker1, "FontNamePicker1");
    name(FontSizePicker1, "FontSizePicker1");
    name(rotationSpin, "rotationSpin");
    name(ellipseSpin, "ellipseSpin");
    auto *appearance = new QGridLayout;
    appearance->addWidget(colorsCheck, 0, 0);
    appearance->addWidget(thickCheck, 0, 1);
    appearance->addWidget(filledregionsCheck, 0, 2);
    appearance->addWidget(frameCheck, 0, 3);
    appearance->addWidget(pointCheck, 0, 4);
    appearance->addWidget(label("Font"), 1, 0);
    appearance->addWidget(FontNamePicker1, 1, 1, 1, 2);
    appearance->addWidget(FontSizePicker1, 1, 3);
    appearance->addWidget(label("Symbol size:"), 2, 0);
    appearance->addWidget(symbolsizeSpin, 2, 1);
    appearance->addWidget(label("Font rotation:"), 2, 2);
    appearance->addWidget(rotationSpin, 2, 3);
    appearance->addWidget(label("Conc. ellipse %:"), 3, 0);
    appearance->addWidget(ellipseSpin, 3, 1);

    // Viewport.
    xstartEdit = new QLineEdit;
    xendEdit = new QLineEdit;
    ystartEdit = new QLineEdit;
    yendEdit = new QLineEdit;
    equalButton = new QPushButton(QStringLiteral("Equal axes"));
    name(xstartEdit, "xstartEdit");
    name(xendEdit, "xendEdit");
    name(ystartEdit, "ystartEdit");
    name(yendEdit, "yendEdit");
    name(equalButton, "equalButton");
    auto *viewport = new QFormLayout;
    viewport->addRow(QStringLiteral("X start:"), xstartEdit);
    viewport->addRow(QStringLiteral("X end:"), xendEdit);
    viewport->addRow(QStringLiteral("Y start:"), ystartEdit);
    viewport->addRow(QStringLiteral("Y end:"), yendEdit);
    viewport->addRow(equalButton);

    // Axes.
    axesCheck = new QCheckBox(QStringLiteral("Axes"));
    centerAxCheck = new QCheckBox(QStringLiteral("Centered axes"));
    gridCheck = new QCheckBox(QStringLiteral("Grid"));
    logxCheck = new QCheckBox(QStringLiteral("Log x"));
    logyCheck = new QCheckBox(QStringLiteral("Log y"));
    xtickSpinBox = new QSpinBox;
    xtickSpinBox->setRange(1, 25);
    xtickSpinBox->setValue(11);
    ytickSpinBox = new QSpinBox;
    ytickSpinBox->setRange(1, 25);
    ytickSpinBox->setValue(11);
    xlabelEdit = new QLineEdit;
    ylabelEdit = new QLineEdit;
    name(axesCheck, "axesCheck");
    name(centerAxCheck, "centerAxCheck");
    name(gridCheck, "gridCheck");
    name(logxCheck, "logxCheck");
    name(logyCheck, "logyCheck");
    name(xtickSpinBox, "xtickSpinBox");
    name(ytickSpinBox, "ytickSpinBox");
    name(xlabelEdit, "xlabelEdit");
    name(ylabelEdit, "ylabelEdit");
    auto *checks = new QGridLayout;
    checks->addWidget(axesCheck, 0, 0);
    checks->addWidget(centerAxCheck, 0, 1);
    checks->addWidget(gridCheck, 0, 2);
    checks->addWidget(logxCheck, 1, 0);
    checks->addWidget(logyCheck, 1, 1);
    auto *axes = new QFormLayout;
    axes->addRow(checks);
    axes->addRow(QStringLiteral("Minimal tick marks x:"), xtickSpinBox);
    axes->addRow(QStringLiteral("Minimal tick marks y:"), ytickSpinBox);
    axes->addRow(QStringLiteral("X label:"), xlabelEdit);
    axes->addRow(QStringLiteral("Y label:"), ylabelEdit);

    // Size, colour gradient, colour scheme, export.
    widthNumberBox = new QSpinBox;
    widthNumberBox->setRange(1, 2000);
    widthNumberBox->setValue(150);
    heightNumberBox = new QSpinBox;
    heightNumberBox->setRange(150, 8000);
    heightNumberBox->setValue(150);
    name(widthNumberBox, "widthNumberBox");
    name(heightNumberBox, "heightNumberBox");
    auto *size = new QFormLayout;
    size->addRow(QStringLiteral("Width:"), widthNumberBox);
    size->addRow(QStringLiteral("Height:"), heightNumberBox);

    colorCombo = new QComboBox;
    for (const char *g : gradientnames)
        colorCombo->addItem(QString::fromUtf8(g));
    colorminEdit = new QLineEdit;
    colormaxEdit = new QLineEdit;
    name(colorCombo, "colorCombo");
    name(colorminEdit, "colorminEdit");
    name(colormaxEdit, "colormaxEdit");
    auto *gradient = new QFormLayout;
    gradient->addRow(colorCombo);
    gradient->addRow(QStringLiteral("Min:"), colorminEdit);
    gradient->addRow(QStringLiteral("Max:"), colormaxEdit);

    schemeCombo = new QComboBox;
    for (const char *s : schemenames)
        schemeCombo->addItem(QString::fromUtf8(s));
    name(schemeCombo, "schemeCombo");
    auto *scheme = new QVBoxLayout;
    scheme->addWidget(schemeCombo);
    scheme->addStretch();

    ComboBox1 = new QComboBox;
    for (const Texporttype &t : exporttypes)
        ComboBox1->addItem(QString::fromLatin1(t.name));
    expImageButton = new QPushButton(QStringLiteral("Save as..."));
    basketButton = new QPushButton(QStringLiteral("Put in basket"));
    expEllipsButton = new QPushButton(QStringLiteral("Save ellipses"));
    name(ComboBox1, "ComboBox1");
    name(expImageButton, "expImageButton");
    name(basketButton, "basketButton");
    name(expEllipsButton, "expEllipsButton");
    exportBar = new QProgressBar;
    exportBar->setRange(0, 100);
    exportBar->setFormat(QStringLiteral("Saving %p%"));
    exportBar->hide();
    name(exportBar, "exportBar");
    // The progress bar is polled instead of being told. The task only changes counters on its own
    // thread, and this timer reads them on the user-interface thread, where widgets have to be
    // handled.
    exporttimer_ = new QTimer(this);
    exporttimer_->setInterval(100);
    connect(exporttimer_, &QTimer::timeout, this, [this] {
        if (!exporting_)
            return;
        // Relaxed loads are enough, since the two counts only feed the bar and no other data is
        // read on the strength of them.
        const long long total = exporting_->total.load(std::memory_order_relaxed);
        const long long done = exporting_->done.load(std::memory_order_relaxed);
        // The test avoids a division by zero while there is no total, and min caps the bar at 100
        // if done runs past it. Multiplying first keeps the percentage: 30 of 400 gives 3000 / 400
        // = 7, where 30 / 400 * 100 would give 0.
        exportBar->setValue(total > 0 ? static_cast<int>(100 * std::min(done, total) / total) : 0);
    });
    auto *exporting = new QVBoxLayout;
    exporting->addWidget(ComboBox1);
    exporting->addWidget(expImageButton);
    exporting->addWidget(exportBar);
    exporting->addWidget(basketButton);
    exporting->addWidget(expEllipsButton);

    closeButton = new QToolButton;
    closeButton->setText(QStringLiteral("Close"));
    closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    closeButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    name(closeButton, "closeButton");

    auto *middle = new QHBoxLayout;
    middle->addWidget(group("Viewport", viewport), 1);
    middle->addWidget(group("Axes", axes), 1);
    auto *lower = new QHBoxLayout;
    lower->addWidget(group("Size (pixels)", size));
    lower->addWidget(group("Color gradient", gradient));
    lower->addWidget(group("Color scheme", scheme));
    lower->addWidget(group("Export", exporting));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(closeButton);
    auto *all = new QVBoxLayout(this);
    all->addWidget(group("Appearance", appearance));
    all->addLayout(middle);
    all->addLayout(lower);
    all->addStretch();
    all->addLayout(bottom);

    // The handlers take no arguments: Qt lets a slot drop those of the signal, so a handler reads
    // the value from its control. The same goes for the four helpers below.
    auto check = [this](QCheckBox *box, void (TgraphprefForm::*handler)()) {
        connect(box, &QCheckBox::toggled, this, handler);
    };
    auto edit = [this](QLineEdit *e, void (TgraphprefForm::*handler)()) {
        connect(e, &QLineEdit::textChanged, this, handler);
    };
    auto spin = [this](QSpinBox *s, void (TgraphprefForm::*handler)()) {
        connect(s, &QSpinBox::valueChanged, this, handler);
    };
    auto combo = [this](QComboBox *c, void (TgraphprefForm::*handler)()) {
        connect(c, &QComboBox::currentIndexChanged, this, handler);
    };
    auto click = [this](QAbstractButton *b, void (TgraphprefForm::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, handler);
    };
    check(colorsCheck, &TgraphprefForm::colorsCheckChange);
    check(thickCheck, &TgraphprefForm::thickCheckChange);
    check(filledregionsCheck, &TgraphprefForm::filledregionsCheckChange);
    check(frameCheck, &TgraphprefForm::frameCheckChange);
    check(pointCheck, &TgraphprefForm::pointCheckChange);
    connect(FontNamePicker1, &QFontComboBox::currentFontChanged, this,
            &TgraphprefForm::FontNamePicker1FontNameSelected);
    combo(FontSizePicker1, &TgraphprefForm::FontSizePicker1FontSizeSelected);
    connect(symbolsizeSpin, &QDoubleSpinBox::valueChanged, this, &TgraphprefForm::symbolsizeSpinChange);
    spin(rotationSpin, &TgraphprefForm::rotationSpinChange);
    spin(ellipseSpin, &TgraphprefForm::ellipseSpinChange);
    edit(xstartEdit, &TgraphprefForm::xstartEditChange);
    edit(xendEdit, &TgraphprefForm::xendEditChange);
    edit(ystartEdit, &TgraphprefForm::ystartEditChange);
    edit(yendEdit, &TgraphprefForm::yendEditChange);
    click(equalButton, &TgraphprefForm::equalButtonClick);
    check(axesCheck, &TgraphprefForm::axesCheckChange);
    check(centerAxCheck, &TgraphprefForm::centerAxCheckChange);
    check(gridCheck, &TgraphprefForm::gridCheckChange);
    check(logxCheck, &TgraphprefForm::logxCheckChange);
    check(logyCheck, &TgraphprefForm::logyCheckChange);
    spin(xtickSpinBox, &TgraphprefForm::xtickSpinBoxChange);
    spin(ytickSpinBox, &TgraphprefForm::ytickSpinBoxChange);
    edit(xlabelEdit, &TgraphprefForm::xlabelEditChange);
    edit(ylabelEdit, &TgraphprefForm::ylabelEditChange);
    // The size follows the value while it is typed or stepped (tracking) and
    // once more when it is committed (Enter, leaving the box).
    spin(widthNumberBox, &TgraphprefForm::widthNumberBoxChangeTracking);
    spin(heightNumberBox, &TgraphprefForm::heightNumberBoxChangeTracking);
    connect(widthNumberBox, &QAbstractSpinBox::editingFinished, this, &TgraphprefForm::widthNumberBoxChange);
    connect(heightNumberBox, &QAbstractSpinBox::editingFinished, this, &TgraphprefForm::heightNumberBoxChange);
    combo(colorCombo, &TgraphprefForm::colorComboChange);
    edit(colorminEdit, &TgraphprefForm::colorminEditChange);
    edit(colormaxEdit, &TgraphprefForm::colormaxEditChange);
    combo(schemeCombo, &TgraphprefForm::schemeComboChange);
    click(expImageButton, &TgraphprefForm::expImageButtonClick);
    click(basketButton, &TgraphprefForm::basketButtonClick);
    click(expEllipsButton, &TgraphprefForm::expEllipsButtonClick);
    click(closeButton, &TgraphprefForm::closeButtonClick);
}

// Can be called again at any time to bring the controls in line with the context. It leaves the
// four viewport boxes alone; showviewport fills those.
void TgraphprefForm::init() {
    grcontext &g = *mygrc;
    // Every control is loaded with its handler detached: loading must neither
    // write a rounded value back nor re-render, and the colour scheme's
    // handler would even rebuild the owner's graph.
    auto setcheck = [](QCheckBox *box, bool on) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    };
    // Generic because it serves QSpinBox and QDoubleSpinBox alike. A QSpinBox takes an int, so
    // 95.7 shows as 95, and either kind clamps to its range. With the signals blocked, neither
    // change reaches the context.
    auto setspin = [](auto *s, double v) {
        const QSignalBlocker block(s);
        s->setValue(v);
    };
    // A number the list does not have clears the selection instead of leaving the previous entry
    // on show.
    auto setindex = [](QComboBox *c, int i) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
    };
    setcheck(gridCheck, g.grid);
    setcheck(axesCheck, g.axes);
    setcheck(centerAxCheck, g.centerAx);
    setcheck(logxCheck, g.logx);
    setcheck(logyCheck, g.logy);
    setspin(xtickSpinBox, g.mintick);
    setspin(ytickSpinBox, g.mintick2);
    settext(xlabelEdit, g.xlabeltext);
    settext(ylabelEdit, g.ylabeltext);
    setcheck(colorsCheck, g.colors);
    // Any width other than 1 counts as thick. A width of 3 therefore shows as ticked and is kept
    // until the box is toggled, which writes 1 or 2.
    setcheck(thickCheck, g.penwidth != 1);
    setcheck(filledregionsCheck, g.filledpoly);
    setcheck(frameCheck, g.frame);
    setspin(symbolsizeSpin, 2 * g.symbolsize);
    setcheck(pointCheck, g.pointsymbols);
    setspin(rotationSpin, g.vertfontrotation);
    setspin(ellipseSpin, g.ellipselevel);
    // Without a bitmap the two boxes keep the numbers they already show.
    if (g.bitmap) {
        setspin(widthNumberBox, g.bitmap->width());
        setspin(heightNumberBox, g.bitmap->height());
    }
    {
        const QSignalBlocker block(FontNamePicker1);
        FontNamePicker1->setCurrentFont(QFont(qs(g.font)));
    }
    {
        const QSignalBlocker block(FontSizePicker1);
        // A size missing from the list, such as 13, is appended and selected. It stays in the
        // combo box, so the next init finds it and does not add it twice.
        int i = FontSizePicker1->findData(static_cast<double>(g.fontsize));
        if (i < 0) {
            FontSizePicker1->addItem(QString::number(static_cast<double>(g.fontsize)), static_cast<double>(g.fontsize));
            i = FontSizePicker1->count() - 1;
        }
        FontSizePicker1->setCurrentIndex(i);
    }
    settext(colorminEdit, floattostr(g.colorscalemin));
    settext(colormaxEdit, floattostr(g.colorscalemax));
    setindex(colorCombo, g.colorscheme);
    setindex(schemeCombo, g.discretecolorscheme);
}

// Only displays the numbers. If the signals were not blocked, viewportedit would read the rounded
// text back, clear equalscales and render once more.
void TgraphprefForm::showviewport(double xstart, double xend, double ystart, double yend) {
    settext(xstartEdit, floattostr(xstart));
    settext(xendEdit, floattostr(xend));
    settext(ystartEdit, floattostr(ystart));
    settext(yendEdit, floattostr(yend));
}

// A context with a renderaside function gets its drawing and repainting from there. Otherwise the
// graph is drawn here at once, before update(), which merely queues a repaint of the box. A
// context whose paintbox is not a widget is drawn all the same.
void TgraphprefForm::render() {
    if (mygrc->renderaside) {
        mygrc->renderaside();
        return;
    }
    drawgraph(*mygrc);
    if (auto *box = qobject_cast<QWidget *>(mygrc->paintbox))
        box->update();
}

// For changes to the viewport limits: setscale has to come first, so that render draws with the
// scale that belongs to the new limits.
void TgraphprefForm::scaleandrender() {
    setscale(*mygrc);
    render();
}

void TgraphprefForm::colorsCheckChange() {
    mygrc->colors = colorsCheck->isChecked();
    render();
}

void TgraphprefForm::thickCheckChange() {
    mygrc->penwidth = thickCheck->isChecked() ? 2 : 1;
    render();
}

void TgraphprefForm::filledregionsCheckChange() {
    mygrc->filledpoly = filledregionsCheck->isChecked();
    render();
}

void TgraphprefForm::frameCheckChange() {
    mygrc->frame = frameCheck->isChecked();
    render();
}

void TgraphprefForm::pointCheckChange() {
    mygrc->pointsymbols = pointCheck->isChecked();
    render();
}

void TgraphprefForm::FontNamePicker1FontNameSelected() {
    mygrc->font = FontNamePicker1->currentFont().family().toStdString();
    render();
}

void TgraphprefForm::FontSizePicker1FontSizeSelected() {
    // With nothing selected the item data is an invalid QVariant, and the size in the context is
    // kept.
    const QVariant size = FontSizePicker1->currentData();
    if (!size.isValid())
        return;
    mygrc->fontsize = static_cast<float>(size.toDouble());
    render();
}

void TgraphprefForm::symbolsizeSpinChange() {
    mygrc->symbolsize = symbolsizeSpin->value() / 2;
    render();
}

void TgraphprefForm::rotationSpinChange() {
    mygrc->vertfontrotation = rotationSpin->value();
    render();
}

void TgraphprefForm::ellipseSpinChange() {
    mygrc->ellipselevel = ellipseSpin->value();
    render();
}

// Returns true only for text that is ready to use; on false the callers leave the context as it
// was. An empty box, "5.", "1," and also ".5" are refused here, while "-1.5" is passed on to be
// parsed.
bool TgraphprefForm::editnumber(const QLineEdit *edit, double &value) {
    const std::string text = edit->text().toStdString();
    if (text.empty())
        return false;
    // A separator at either end: the user is still typing.
    const char first = text.front(), last = text.back();
    if (first == '.' || first == ',' || last == '.' || last == ',')
        return false;
    // Either decimal mark, as the sheet's cells take it.
    return trystrtofloat(text, value);
}

// The field is a reference into the context, written only once the text parses. This runs at every
// change of the text, so typing 12 first applies 1 and then 12.
void TgraphprefForm::viewportedit(const QLineEdit *edit, double &field) {
    double v;
    if (!editnumber(edit, v))
        return;
    field = v;
    // A viewport typed here is shown as typed: a drawing of shapes gives up
    // its equal scales, which would otherwise rewrite the boxes while they
    // are being typed in.
    mygrc->equalscales = false;
    scaleandrender();
}

// Like viewportedit, but the colour range has no bearing on the axes, so the graph is drawn
// without a new setscale.
void TgraphprefForm::colouredit(const QLineEdit *edit, double &field) {
    double v;
    if (!editnumber(edit, v))
        return;
    field = v;
    render();
}

void TgraphprefForm::xstartEditChange() { viewportedit(xstartEdit, mygrc->xscalestart); }
void TgraphprefForm::xendEditChange() { viewportedit(xendEdit, mygrc->xscaleend); }
void TgraphprefForm::ystartEditChange() { viewportedit(ystartEdit, mygrc->yscalestart); }
void TgraphprefForm::yendEditChange() { viewportedit(yendEdit, mygrc->yscaleend); }
void TgraphprefForm::colorminEditChange() { colouredit(colorminEdit, mygrc->colorscalemin); }
void TgraphprefForm::colormaxEditChange() { colouredit(colormaxEdit, mygrc->colorscalemax); }

// Makes a unit equally long on both axes by widening one axis around its centre. Neither axis is
// narrowed, so what was in view stays in view. What remains of the width after 120 and of the
// height after 70 and topmargin counts as the plot area.
void TgraphprefForm::equalButtonClick() {
    grcontext &g = *mygrc;
    double pw = 0, ph = 0;
    if (auto *box = qobject_cast<QWidget *>(g.paintbox)) {
        pw = box->width();
        ph = box->height();
    } else if (g.bitmap) {
        pw = g.bitmap->width();
        ph = g.bitmap->height();
    }
    const double dx = g.xscaleend - g.xscalestart, dy = g.yscaleend - g.yscalestart;
    // Without a plot area or a viewport there is no ratio to match.
    if (pw <= 120 || ph <= 70 + g.topmargin || !(dx > 0) || !(dy > 0))
        return;
    const double p = (pw - 120) / (ph - 70 - g.topmargin);
    // The plot area is wider than the viewport, so x grows. An area of 500 by 400 gives p = 1.25;
    // with x and y both 0..10, k = 1.25 and x becomes -1.25..11.25, so 12.5 / 500 and 10 / 400 are
    // both 0.025 units per pixel.
    if (p > dx / dy) {
        const double c = (g.xscalestart + g.xscaleend) / 2, k = p / (dx / dy);
        g.xscalestart = c - k * dx / 2;
        g.xscaleend = c + k * dx / 2;
    } else {
        // The opposite case: with p = 1.25 and a viewport 20 wide and 10 high, k = 2 / 1.25 = 1.6
        // and the height becomes 16, as 20 / 16 = 1.25. If the ratios already agree, k is 1 and
        // nothing moves.
        const double c = (g.yscalestart + g.yscaleend) / 2, k = (dx / dy) / p;
        g.yscalestart = c - k * dy / 2;
        g.yscaleend = c + k * dy / 2;
    }
    scaleandrender();
}

void TgraphprefForm::axesCheckChange() {
    mygrc->axes = axesCheck->isChecked();
    render();
}

void TgraphprefForm::centerAxCheckChange() {
    mygrc->centerAx = centerAxCheck->isChecked();
    render();
}

void TgraphprefForm::gridCheckChange() {
    mygrc->grid = gridCheck->isChecked();
    render();
}

// A log axis switched on or off is scaled afresh; the other axis keeps the
// viewport it had (ticking "Log y" reset an x axis of 1..12 to 0..20).
void TgraphprefForm::logaxischange(bool xaxis) {
    grcontext &g = *mygrc;
    // Saved before autoscale runs, because that call may change the limits of both axes.
    const double keepstart = xaxis ? g.yscalestart : g.xscalestart;
    const double keepend = xaxis ? g.yscaleend : g.xscaleend;
    auto keep = [&] {
        (xaxis ? g.yscalestart : g.xscalestart) = keepstart;
        (xaxis ? g.yscaleend : g.xscaleend) = keepend;
        g.equalheld = false;
        setscale(g);
    };
    autoscale(g, true, false);
    // The order matters: the kept axis is put back and the scale recomputed first, so that
    // leaveroomforsymbols works from the viewport that will really be shown.
    keep();
    leaveroomforsymbols(g);
    keep(); // the room was made on the other axis before
    render();
}

void TgraphprefForm::logxCheckChange() {
    // The flag has to be set before logaxischange, so that autoscale picks limits for the new kind
    // of axis.
    mygrc->logx = logxCheck->isChecked();
    logaxischange(true);
}

void TgraphprefForm::logyCheckChange() {
    mygrc->logy = logyCheck->isChecked();
    logaxischange(false);
}

void TgraphprefForm::xtickSpinBoxChange() {
    mygrc->mintick = xtickSpinBox->value();
    render();
}

void TgraphprefForm::ytickSpinBoxChange() {
    mygrc->mintick2 = ytickSpinBox->value();
    render();
}

void TgraphprefForm::xlabelEditChange() {
    mygrc->xlabeltext = xlabelEdit->text().toStdString();
    render();
}

void TgraphprefForm::ylabelEditChange() {
    mygrc->ylabeltext = ylabelEdit->text().toStdString();
    render();
}

// Resizes the owner window by (dw, dh) pixels; the owner's layout then
// resizes the paint box, whose resize handling resizes the bitmap and
// re-renders.
void TgraphprefForm::resizeowner(int dw, int dh) {
    QWidget *owner = parentWidget();
    if (!owner || (dw == 0 && dh == 0))
        return;
    // The sums are formed in double, where adding two ints cannot overflow. If toint rejects one
    // of them, the window keeps its size.
    int w, h;
    if (!toint(static_cast<double>(owner->width()) + dw, w) || !toint(static_cast<double>(owner->height()) + dh, h))
        return;
    // Neither side goes below one pixel, however large the reduction asked for.
    owner->resize(std::max(w, 1), std::max(h, 1));
    // Lays the window out now instead of at the next event, because the callers render straight
    // after this and the paint box should have its new size by then.
    if (QLayout *layout = owner->layout())
        layout->activate();
}

void TgraphprefForm::widthNumberBoxChange() {
    if (auto *box = qobject_cast<QWidget *>(mygrc->paintbox)) {
        if (QWidget *owner = parentWidget())
            owner->setUpdatesEnabled(false);
        // The box is only part of the owner window, so the window changes by the difference: 700
        // asked for and a box of 640 make the window 60 pixels wider. This counts on the layout
        // passing the whole change on to the box. Updates are off meanwhile, so the window is not
        // painted halfway through.
        resizeowner(widthNumberBox->value() - box->width(), 0);
        if (QWidget *owner = parentWidget())
            owner->setUpdatesEnabled(true);
    }
    render();
}

// The size the graph is drawn at: its paint box's, where it has one (a
// window that renders on a task's thread has its bitmap catch up with the
// box only when that rendering comes), else the bitmap's.
QSize TgraphprefForm::drawnsize() const {
    if (auto *box = qobject_cast<QWidget *>(mygrc->paintbox))
        return box->size();
    // An empty QSize has a width and height of -1, which would spoil the difference taken by the
    // callers; they ask only when there is a bitmap.
    return mygrc->bitmap ? mygrc->bitmap->size() : QSize();
}

// Runs at every step of the value. Where there is no paint box it measures against the bitmap,
// through drawnsize, whereas the handler for the committed value resizes only for a paint box.
void TgraphprefForm::widthNumberBoxChangeTracking() {
    if (mygrc->bitmap) {
        if (QWidget *owner = parentWidget())
            owner->setUpdatesEnabled(false);
        resizeowner(widthNumberBox->value() - drawnsize().width(), 0);
        if (QWidget *owner = parentWidget())
            owner->setUpdatesEnabled(true);
    }
    render();
}

void TgraphprefForm::heightNumberBoxChange() {
    if (auto *box = qobject_cast<QWidget *>(mygrc->paintbox))
        resizeowner(0, heightNumberBox->value() - box->height());
    render();
}

// The counterpart of the width's tracking handler, changing only the height of the owner window.
void TgraphprefForm::heightNumberBoxChangeTracking() {
    if (mygrc->bitmap)
        resizeowner(0, heightNumberBox->value() - drawnsize().height());
    render();
}

void TgraphprefForm::colorComboChange() {
    mygrc->colorscheme = colorCombo->currentIndex();
    render();
}

void TgraphprefForm::schemeComboChange() {
    mygrc->discretecolorscheme = schemeCombo->currentIndex();
    // No render here: applying the scheme is the job of plotcallback, which rebuilds the graph.
    // Without a callback the choice is merely stored.
    if (mygrc->plotcallback)
        mygrc->plotcallback();
}

void TgraphprefForm::expImageButtonClick() {
    const int type = ComboBox1->currentIndex();
    if (type < 0 || type >= exporttypecount)
        return;
    const Texporttype &t = exporttypes[static_cast<std::size_t>(type)];
    Tfilerequest request;
    request.filters = {{std::string(t.name) + " (*" + t.extension + ")", std::string("*") + t.extension}};
    const std::optional<Tfilechoice> choice = filedialogs().savefilename(request);
    if (!choice)
        return;
    // With PNG selected, a chosen name of "plot.jpg" becomes "plot.png". If that file exists, the
    // question below has to be asked separately, and an answer other than yes drops the export.
    const std::string path = forceextension(choice->path, t.extension);
    // The dialog asked about the name the user chose; the name actually
    // written may be another file.
    if (path != choice->path && QFileInfo::exists(qs(path)) &&
        dialogs().confirm(QFileInfo(qs(path)).fileName().toStdString() +
                              " already exists. Do you want to replace it?",
                          false) != Tanswer::yes)
        return;
    // The vector types draw the objects again from a copy, while the others encode the bitmap
    // already drawn.
    if (type == 0 || type == 1) {
        startvectorexport(path, type == 0 ? Texportkind::svg : Texportkind::pdf);
        return;
    }
    startbitmapexport(path, type);
}

// Asks a running export to stop but does not wait for it. The task holds its own reference to the
// progress object, so the flag outlives this window.
TgraphprefForm::~TgraphprefForm() {
    if (exporting_)
        exporting_->stop.store(true);
}

namespace {

// The exports started, for quitting to stop; on the user-interface thread.
std::vector<std::weak_ptr<Tpassprogress>> &runningexports() {
    // Weak pointers, so the list does not keep the progress of a finished export alive. There is
    // no lock, so starting and stopping exports must stay on the one thread.
    static std::vector<std::weak_ptr<Tpassprogress>> running;
    return running;
}

} // namespace

// Runs work in the background and brings either ending to done: the outcome that work returned,
// or, after an exception, one whose error consists of failed and the exception's text. The
// progress is listed before the task starts, so stopgraphexports can already find it.
void startexporttask(QObject *owner, std::shared_ptr<Tpassprogress> progress,
                     std::function<Texportoutcome(Tpassprogress &)> work,
                     std::function<void(const Texportoutcome &)> done, const std::string &failed) {
    std::vector<std::weak_ptr<Tpassprogress>> &running = runningexports();
    // Drops the entries of exports that are gone; without this the list would grow with every
    // save.
    std::erase_if(running, [](const std::weak_ptr<Tpassprogress> &p) { return p.expired(); });
    running.push_back(progress);
    runinbackground<Texportoutcome>(
        owner,
        [work = std::move(work), progress]() mutable {
            // What the work holds (the copy it draws) goes here, on the
            // task's thread, before quitting hears that the export ended.
            std::function<Texportoutcome(Tpassprogress &)> w = std::move(work);
            Texportoutcome outcome;
            try {
                outcome = w(*progress);
            } catch (...) {
                w = nullptr;
                // Also set on failure: otherwise stopgraphexports would wait for a failed export
                // until its time ran out.
                progress->ended.store(true);
                // Passed on so that the error callback below can turn it into an outcome for done.
                throw;
            }
            w = nullptr;
            progress->ended.store(true);
            return outcome;
        },
        [done](Texportoutcome outcome) { done(outcome); },
        [done, failed](std::exception_ptr e) {
            Texportoutcome outcome;
            outcome.error = failed + ": " + exceptiontext(e);
            done(outcome);
        });
}

// Returns false if the graph is refused; the user has then been told, no task was started and done
// is not called. On true the outcome arrives through done.
bool startgraphexport(QObject *owner, const grcontext &grc, const std::string &path, Texportkind kind,
                      std::shared_ptr<Tpassprogress> progress, std::function<void(const Texportoutcome &)> done) {
    if (const std::string refusal = exportrefusal(grc); !refusal.empty()) {
        dialogs().error(refusal);
        return false;
    }
    // The copy is what the user-interface thread pays: the objects the pass
    // draws, copied once. The task frees it on its own thread.
    std::shared_ptr<Texportcopy> copy = exportcopy(grc);
    // The copy sits in a shared_ptr because std::function needs a callable that can be copied. It
    // is moved into the task, so this thread keeps no reference that could make the last release
    // happen here.
    startexporttask(
        owner, std::move(progress),
        [copy = std::move(copy), path, kind](Tpassprogress &p) { return writeexport(*copy, path, kind, &p); },
        std::move(done), "The graph could not be saved");
    return true;
}

// Tells every export to stop before waiting for the first, so that they wind down side by side.
// The strong references in waiting keep the progress objects valid while their tasks finish.
void stopgraphexports() {
    std::vector<std::shared_ptr<Tpassprogress>> waiting;
    for (const std::weak_ptr<Tpassprogress> &p : runningexports())
        if (std::shared_ptr<Tpassprogress> alive = p.lock()) {
            alive->stop.store(true);
            waiting.push_back(std::move(alive));
        }
    runningexports().clear();
    // A pass hears the stop within a few thousand objects; a file being
    // written is let go as soon as its write returns.
    QElapsedTimer clock;
    // Started once for all exports: the 5000 ms are a limit on the whole wait, not on each export.
    // After that the function returns even if one is still running.
    clock.start();
    for (const std::shared_ptr<Tpassprogress> &p : waiting)
        while (!p->ended.load() && clock.elapsed() < 5000)
            QThread::msleep(5);
}

void TgraphprefForm::startvectorexport(const std::string &path, Texportkind kind) {
    // Capturing by reference works because runexport calls this function before it returns;
    // startgraphexport puts its own copies of path and kind into the task.
    runexport([&](std::shared_ptr<Tpassprogress> progress, std::function<void(const Texportoutcome &)> finished) {
        return startgraphexport(this, *mygrc, path, kind, std::move(progress), std::move(finished));
    });
}

void TgraphprefForm::startbitmapexport(const std::string &path, int type) {
    if (!mygrc->bitmap || mygrc->bitmap->isNull()) {
        dialogs().error("There is no graph to save");
        return;
    }
    // The image is shared, not copied: a graph drawn again meanwhile gets
    // pixels of its own, and the file holds the graph as it was asked for.
    const QImage image = *mygrc->bitmap;
    // The task itself captures image, path and type by value, since it goes on after this function
    // has returned. It does not look at the progress object, so a stop request does not cut the
    // encoding short.
    runexport([&](std::shared_ptr<Tpassprogress> progress, std::function<void(const Texportoutcome &)> finished) {
        startexporttask(
            this, std::move(progress),
            [image, path, type](Tpassprogress &) {
                // Encoded whole in memory, then written aside and renamed:
                // a failed write keeps the earlier file.
                Texportoutcome outcome;
                outcome.written = saveimagefile(image, path, type, outcome.error);
                return outcome;
            },
            std::move(finished), "The graph could not be saved");
        return true;
    });
}

// Runs one export at a time for this window. start receives the progress object and the callback
// for the end, and must return true only if a task was really started, as only that callback
// brings the controls back.
void TgraphprefForm::runexport(
    const std::function<bool(std::shared_ptr<Tpassprogress>, std::function<void(const Texportoutcome &)>)> &start) {
    if (exporting_)
        return;
    auto progress = std::make_shared<Tpassprogress>();
    // Undoes what the end of runexport sets up. The outcome is reported last, when the window is
    // ready for another export.
    auto finished = [this](const Texportoutcome &outcome) {
        exporttimer_->stop();
        exporting_.reset();
        exportBar->hide();
        expImageButton->setEnabled(true);
        tellexport(outcome);
    };
    // A refusal or an exception leaves nothing to undo, because exporting_, the button and the bar
    // are changed only after start has succeeded.
    try {
        if (!start(progress, finished))
            return;
    } catch (...) {
        tellcurrentfailure();
        return;
    }
    // Relies on finished not being called until start has returned. Called earlier, it would clear
    // exporting_ before this line sets it, and the button would stay disabled.
    exporting_ = std::move(progress);
    expImageButton->setEnabled(false);
    exportBar->setValue(0);
    exportBar->show();
    exporttimer_->start();
}

// Cancelling keeps the old name. An accepted name is stored in the context even when no basket
// function has been set.
void TgraphprefForm::basketButtonClick() {
    std::string answer = mygrc->name;
    if (!dialogs().inputquery("Add to basket", "Name of graphic:", answer))
        return;
    mygrc->name = answer;
    if (basketadd())
        basketadd()(*mygrc);
}

// Writes one line per ellipse, with x1, y1, the two semi-axes and r separated by spaces and ended
// by CR LF. If no ellipse qualifies, the file is written empty.
void TgraphprefForm::expEllipsButtonClick() {
    Tfilerequest request;
    request.filters = {{"Text (*.txt)", "*.txt"}};
    const std::optional<Tfilechoice> choice = filedialogs().savefilename(request);
    if (!choice)
        return;
    std::string text;
    for (const grobject &o : mygrc->grobjects) {
        // Written as !(a1 > 0) so that a NaN is skipped together with zero and negative values.
        if (o.otyp != otype::Ellipse || !(o.more().a1 > 0))
            continue;
        double a, b;
        // An ellipse without a finite shape is not drawn either.
        if (!ellipsesemiaxes(*mygrc, o, a, b))
            continue;
        text += floattostr(o.x1) + " " + floattostr(o.y1) + " " + floattostrg(a, 6) + " " + floattostrg(b, 6) +
                " " + floattostr(o.r) + "\r\n";
    }
    std::string error;
    if (!savewholefile(choice->path, text, error))
        dialogs().error(error);
}

void TgraphprefForm::closeButtonClick() { close(); }
