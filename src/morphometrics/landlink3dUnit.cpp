#include "morphometrics/landlink3dUnit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/listeditor.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"
#include "sheet/sheetservice.h"

namespace {

// The panels stand one below the other at fixed places in the scroll box.
constexpr int panelleft = 2;
constexpr int panelstep = 50;
constexpr int paneltop = 4;
constexpr int landlink3dpanelwidth = 520;
constexpr int landlink3dpanelheight = 48;

} // namespace

namespace landlink {

landlink::Tcpanel::Tcpanel(QWidget *parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    addpointLabel = named(new QLabel(qs("Add landmark"), this), "addpointLabel");
    addpointLabel->move(4, 2);
    addpointCombo = named(new QComboBox(this), "addpointCombo");
    addpointCombo->setGeometry(4, 20, 100, addpointCombo->sizeHint().height());
    deletebutton = button("deletebutton", "Delete polygon");
    deletebutton->setParent(this);
    deletebutton->setGeometry(120, 12, 120, deletebutton->sizeHint().height());
    listeditor = named(new Tlisteditor(this), "listeditor");
    listeditor->setGeometry(260, 4, 250, 40);
}

void landlink::Tcpanel::place() { setGeometry(panelleft, panelstep * (index - 1) + paneltop, landlink3dpanelwidth, landlink3dpanelheight); }

} // namespace landlink

Tlandlink3dForm::Tlandlink3dForm(QWidget *owner) : Tform(owner) {
    setObjectName(QStringLiteral("landlink3dForm"));
    setWindowTitle(qs("Edit landmark lines/polygons"));
    auto *layout = new QVBoxLayout(this);
    ScrollBox1 = named(new QScrollArea, "ScrollBox1");
    content_ = named(new QWidget, "ScrollBoxContent");
    ScrollBox1->setWidget(content_);
    ScrollBox1->setWidgetResizable(false);
    layout->addWidget(ScrollBox1, 1);
    addButton = button("addButton", "Add line/polygon");
    closeButton = button("closeButton", "Update and close");
    helpButton = button("helpButton", "Help");
    layout->addLayout(buttonrow({addButton, closeButton, helpButton}));
    connect(addButton, &QPushButton::clicked, this, &Tlandlink3dForm::addButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &Tlandlink3dForm::closeButtonClick);
    connect(helpButton, &QPushButton::clicked, this, &Tlandlink3dForm::helpButtonClick);
    resizecontent();
    resize(landlink3dpanelwidth + 50, 320);
}

void Tlandlink3dForm::execute(int dims) {
    Tsheetservice *sheet = sheetservice();
    if (!sheet)
        return;
    TmyarrayP extracted;
    if (!sheet->getarray(extracted, false) || !extracted)
        return;
    // Called again while open: what the panels hold is kept before they are
    // rebuilt for the new selection, as closing would keep it; when that is
    // refused the window stays as it is.
    if (editing_ && isVisible() && !writeback())
        return;
    arr = std::move(extracted);
    d = dims;
    K = arr->numcolumns / d;
    clearpanels();
    // The links belong to the document they were read from, whose owner
    // has them written before that document is saved or let go.
    sheet->registerpending(*this);
    readlinks_ = sheet->landmarklinks();
    fillpanels(readlinks_);
    editing_ = true;
    show();
    raise();
}

void Tlandlink3dForm::clearpanels() {
    for (landlink::Tcpanel *p : cpanels)
        delete p;
    cpanels.clear();
    N = 0;
    resizecontent();
}

// A stored number beyond the landmarks of this selection is shown as it is:
// the links may have been made for a larger configuration.
void Tlandlink3dForm::fillpanels(const std::vector<std::vector<int>> &stored) {
    for (const std::vector<int> &link : stored) {
        landlink::Tcpanel *p = addpanel();
        for (int landmark : link)
            p->listeditor->additem(QString::number(landmark), landmark);
    }
}

landlink::Tcpanel *Tlandlink3dForm::addpanel() {
    ++N;
    auto *p = new landlink::Tcpanel(content_);
    p->index = N;
    p->place();
    for (int k = 1; k <= K; ++k)
        p->addpointCombo->addItem(QString::number(k));
    p->addpointCombo->setCurrentIndex(-1);
    // A choice counts each time it is made, also when the list already shows
    // that number: a polygon may pass a landmark twice.
    connect(p->addpointCombo, &QComboBox::activated, this,
            [this, p](int position) { addpointComboChange(p, position); });
    connect(p->deletebutton, &QPushButton::clicked, this, [this, p] { deleteButtonClick(p); });
    cpanels.push_back(p);
    resizecontent();
    p->show();
    return p;
}

void Tlandlink3dForm::addButtonClick() {
    landlink::Tcpanel *p = addpanel();
    ScrollBox1->ensureWidgetVisible(p, 0, 0);
}

void Tlandlink3dForm::addpointComboChange(landlink::Tcpanel *panel, int position) {
    if (position < 0)
        return;
    const int landmark = position + 1;
    panel->listeditor->additem(QString::number(landmark), landmark);
    panel->addpointCombo->setCurrentIndex(-1);
}

void Tlandlink3dForm::deleteButtonClick(landlink::Tcpanel *panel) {
    const auto at = std::find(cpanels.begin(), cpanels.end(), panel);
    if (at == cpanels.end())
        return;
    cpanels.erase(at);
    // The panel's own button is still delivering this click.
    panel->hide();
    panel->deleteLater();
    for (std::size_t i = 0; i < cpanels.size(); ++i) {
        cpanels[i]->index = static_cast<int>(i) + 1;
        cpanels[i]->place();
    }
    --N;
    resizecontent();
}

void Tlandlink3dForm::helpButtonClick() { showhelppage(*this, "landlink.html"); }

void Tlandlink3dForm::closeButtonClick() { close(); }

std::vector<std::vector<int>> Tlandlink3dForm::links() const {
    std::vector<std::vector<int>> result;
    for (const landlink::Tcpanel *p : cpanels)
        if (p->listeditor->count() >= 2)
            result.push_back(p->listeditor->tags());
    return result;
}

bool Tlandlink3dForm::writeback() {
    Tsheetservice *sheet = sheetservice();
    if (!sheet || !arr)
        return true;
    if (sheet->writelandmarklinks(links(), readlinks_, arr->read) == Tsheetservice::Tlinkswrite::held)
        return false;
    // Written, or refused for good (another document is open, and the
    // message said the links were let go): nothing is pending any more.
    readlinks_ = links();
    return true;
}

void Tlandlink3dForm::closeEvent(QCloseEvent *e) {
    // Links the sheet's owner refused (a script run holds it) stay in the
    // window, which stays open.
    if (editing_ && !writeback()) {
        e->ignore();
        return;
    }
    editing_ = false;
    Tform::closeEvent(e);
}

bool Tlandlink3dForm::haspending() const {
    if (!editing_)
        return false;
    // The panels show no line of fewer than two landmarks: without them the
    // links are still as read.
    std::vector<std::vector<int>> shown;
    for (const std::vector<int> &link : readlinks_)
        if (link.size() >= 2)
            shown.push_back(link);
    return links() != shown && links() != readlinks_;
}

void Tlandlink3dForm::resizecontent() {
    content_->resize(panelleft + landlink3dpanelwidth + 4, std::max(1, panelstep * N + paneltop));
}
