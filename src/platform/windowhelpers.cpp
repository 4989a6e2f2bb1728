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

void printform(QWidget &layout) {
    const QPixmap shot = layout.grab();
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(1200);
    QPrintDialog dialog(&printer, &layout);
    if (dialog.exec() != QDialog::Accepted || shot.isNull())
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // From 20 % of the page's width and height, 60 % of its width wide.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double left = 0.2 * page.width(), top = 0.2 * page.height(), width = 0.6 * page.width();
    const double height = width * shot.height() / shot.width();
    painter.drawPixmap(QRectF(left, top, width, height), shot, QRectF(shot.rect()));
    painter.end();
}

ThelpForm *showhelppage(QWidget &owner, const std::string &page) {
    auto *help = new ThelpForm(&owner);
    help->execute(page);
    return help;
}
