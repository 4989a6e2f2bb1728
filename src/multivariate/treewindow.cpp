/*
 * Helpers for the tree windows: bootstrap draws, saving a tree, checking a selection and laying
 * out the picture page. They keep no state and work on the window, page or panel passed in.
 * copywholepicture leaves a reference to the page in the button connections, so the page must live
 * as long as these can fire.
 */
#include "multivariate/treewindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

#include "numlib/random.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"

Trunhooks boothooks(Trunhooks run) {
    // A uniform value of 0.73 and a range of 10 give index 7; resamplecolumns adds 1 to it.
    run.randomindex = [](int32_t range) { return static_cast<int32_t>(std::trunc(uniformrandom() * range)); };
    return run;
}

void savetreefile(const std::string &text) {
    const std::optional<Tfilechoice> choice = filedialogs().savefilename(Tfilerequest{});
    if (!choice)
        return;
    std::string error;
    if (!savewholefile(choice->path, text, error))
        dialogs().error(error);
}

bool treerowsok(const Tmyarray &data) {
    if (data.numrows < 2) {
        dialogs().error("At least 2 rows required");
        return false;
    }
    return true;
}

void copywholepicture(Tanalysisframe &window, Tscrollplotpage &page) {
    // Disconnecting must come first, since the new connections also have window as their receiver
    // and would be cut too.
    QObject::disconnect(window.copyButton, nullptr, &window, nullptr);
    QObject::disconnect(window.printButton, nullptr, &window, nullptr);
    QObject::connect(window.copyButton, &QPushButton::clicked, &window, [&page] { page.copypicture(); });
    QObject::connect(window.printButton, &QPushButton::clicked, &window,
                     [&window, &page] { page.printpicture(*window.Layout1); });
}

void fittreepicture(Tscrollplotpage &page, double width, double height) {
    Tscrollbox &box = *page.scrollbox;
    const QSize room = box.maximumViewportSize();
    const double w = std::max<double>(room.width(), width);
    double h = std::max<double>(room.height(), height);
    // A 500 x 300 box, a width of 800 and a bar 15 high give a page of 800 x 285.
    if (height <= 0 && w > room.width())
        h -= box.horizontalScrollBar()->sizeHint().height();
    const double limit = 16777215; // the largest widget
    page.setsize(static_cast<int>(std::min(w, limit)), static_cast<int>(std::clamp(h, 1.0, limit)));
}

QHBoxLayout *treepagerow(Tscrollplotpage &page, QVBoxLayout *panel, int width) {
    // The stretch goes below what the panel already holds, so the controls must be added before
    // this call.
    panel->addStretch();
    auto *side = new QWidget;
    side->setLayout(panel);
    side->setFixedWidth(width);
    auto *row = new QHBoxLayout;
    row->addWidget(page.scrollbox, 1);
    row->addWidget(side);
    return row;
}
