/*
 * Keeps one pointer to the print service in force and puts clipboard, printing, window raising and
 * help behind plain functions. Printing runs in a fixed order: printform grabs the window as an
 * image, printimage asks the current service to set up the printer, and a painter then draws the
 * image on a single page. A Tprinttopdf takes the place of Qt's dialog by changing that same
 * pointer.
 */
#include "platform/windowhelpers.h"

#include <QClipboard>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QGuiApplication>

#include "platform/dialogs.h"
#include "platform/helpUnit.h"

void copytexttoclipboard(const std::string &text) {
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(QString::fromStdString(text));
}

namespace {

class Tqtprintdialogs : public Tprintdialogs {
  public:
    bool chooseprinter(QPrinter &printer, QWidget &parent) override {
        QPrintDialog dialog(&printer, &parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

Tqtprintdialogs qtprintdialogs_;
Tprintdialogs *printdialogs_ = nullptr;

} // namespace

Tprintdialogs &printdialogs() { return printdialogs_ ? *printdialogs_ : qtprintdialogs_; }

void setprintdialogs(Tprintdialogs *service) { printdialogs_ = service; }

// previous_ is read before the body installs this object, so instances can be nested. They must be
// destroyed in the reverse order of their creation, or the pointer is left on the wrong service.
Tprinttopdf::Tprinttopdf(std::string path) : path_(std::move(path)), previous_(printdialogs_) {
    setprintdialogs(this);
}

Tprinttopdf::~Tprinttopdf() { setprintdialogs(previous_); }

bool Tprinttopdf::chooseprinter(QPrinter &printer, QWidget &) {
    // Counted before the path is checked, so a cancelled request counts too.
    ++asked;
    if (path_.empty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path_));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    return true;
}

void printform(QWidget &layout) {
    QImage shot = layout.grab().toImage();
    // Pixels of the picture, whatever the screen's scaling.
    shot.setDevicePixelRatio(1);
    printimage(shot, layout);
}

void printimage(const QImage &shot, QWidget &layout) {
    QPrinter printer(QPrinter::HighResolution);
    // The service is asked even for a null picture. Stopping here keeps a width of zero out of the
    // division for the height below.
    if (!printdialogs().chooseprinter(printer, layout) || shot.isNull())
        return;
    // Set after the dialog, so it overrides a resolution chosen there, and before begin, since the
    // page rectangle is measured with it.
    printer.setResolution(1200);
    // Page coordinates from the corner of the sheet, not of its printable
    // area, so the picture sits where the proportions say.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        dialogs().error("The window could not be printed.");
        return;
    }
    const QRectF page = printer.pageLayout().fullRectPixels(printer.resolution());
    // An A4 page at this resolution is about 9900 pixels wide, so the picture starts near 1980 and
    // is about 5940 wide; one of 800 by 600 becomes about 4455 high.
    const double left = 0.2 * page.width(), top = 0.2 * page.height(), width = 0.6 * page.width();
    const double height = width * shot.height() / shot.width();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(left, top, width, height), shot, QRectF(shot.rect()));
    const bool failed = printer.printerState() == QPrinter::Error;
    if (failed)
        printer.abort();
    painter.end();
    // Ending the painter can itself fail, so the state is read again; either way the user gets a
    // single message.
    if (failed || printer.printerState() == QPrinter::Error)
        dialogs().error("The window could not be printed.");
}

void bringtofront(QWidget &window) {
    if (window.isMinimized())
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.raise();
    if (window.isVisible())
        window.activateWindow();
}

ThelpForm *showhelppage(QWidget &owner, const std::string &page) {
    auto *help = new ThelpForm(&owner);
    help->execute(page);
    return help;
}
