#include "plots/basketUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

#include "graph/basketfile.h"
#include "graph/graphprefUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"
#include "sheet/filedispatch.h"
#include "plots/basketmergeUnit.h"

namespace {

constexpr int thumbnailsize = 80;
// The selector shows 3 rows of 8 thumbnails with their names before it scrolls.
constexpr int cellwidth = 100;
constexpr int cellheight = 110;

} // namespace

TbasketForm::TbasketForm() : Tform(nullptr, Closing::hide) {
    setObjectName(QStringLiteral("basketForm"));
    setWindowTitle(QStringLiteral("Graphic basket"));

    TMSFMXBitmapSelector1 = named(new QListWidget, "TMSFMXBitmapSelector1");
    TMSFMXBitmapSelector1->setViewMode(QListView::IconMode);
    TMSFMXBitmapSelector1->setIconSize(QSize(thumbnailsize, thumbnailsize));
    TMSFMXBitmapSelector1->setGridSize(QSize(cellwidth, cellheight));
    TMSFMXBitmapSelector1->setResizeMode(QListView::Adjust);
    TMSFMXBitmapSelector1->setMovement(QListView::Static);
    TMSFMXBitmapSelector1->setSelectionMode(QAbstractItemView::SingleSelection);
    TMSFMXBitmapSelector1->setMinimumSize(8 * cellwidth + 24, 3 * cellheight + 8);

    Label1 = named(new QLabel(QStringLiteral("Selected graphic:")), "Label1");
    showButton = button("showButton", "Show");
    deleteButton = button("deleteButton", "Delete");
    Label2 = named(new QLabel(QStringLiteral("All graphics:")), "Label2");
    mergeButton = button("mergeButton", "Show merged");
    loadButton = button("loadButton", "Load");
    saveButton = button("saveButton", "Save");
    closeButton = named(new QToolButton, "closeButton");
    closeButton->setText(QStringLiteral("Close"));
    closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    closeButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto *buttons = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, showButton, deleteButton})
        buttons->addWidget(w);
    buttons->addSpacing(24);
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, mergeButton, loadButton, saveButton})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto *all = new QVBoxLayout(this);
    all->addWidget(TMSFMXBitmapSelector1, 1);
    all->addLayout(buttons);

    connect(showButton, &QPushButton::clicked, this, &TbasketForm::showButtonClick);
    connect(deleteButton, &QPushButton::clicked, this, &TbasketForm::deleteButtonClick);
    connect(mergeButton, &QPushButton::clicked, this, &TbasketForm::mergeButtonClick);
    connect(loadButton, &QPushButton::clicked, this, &TbasketForm::loadButtonClick);
    connect(saveButton, &QPushButton::clicked, this, &TbasketForm::saveButtonClick);
    connect(closeButton, &QToolButton::clicked, this, &TbasketForm::closeButtonClick);

    setbasketadd([this](const grcontext &gr) { add(gr); });
}

TbasketForm::~TbasketForm() { setbasketadd(nullptr); }

void TbasketForm::add(const grcontext &gr) {
    grcontextP copy = basketcopy(gr);
    // A copy is never drawn; it must not keep a way back into the window of
    // the graph it came from, which may be gone long before the basket.
    copy->plotcallback = nullptr;
    TMSFMXBitmapSelector1->setUpdatesEnabled(false);
    TMSFMXBitmapSelector1->addItem(
        new QListWidgetItem(QIcon(QPixmap::fromImage(copy->thumbnail)), QString::fromStdString(copy->name)));
    TMSFMXBitmapSelector1->setUpdatesEnabled(true);
    basket.push_back(std::move(copy));
}

int TbasketForm::selectedindex() const {
    const QList<QListWidgetItem *> selected = TMSFMXBitmapSelector1->selectedItems();
    return selected.isEmpty() ? -1 : TMSFMXBitmapSelector1->row(selected.front());
}

void TbasketForm::showButtonClick() {
    const int i = selectedindex();
    if (basket.empty() || i < 0)
        return;
    openform<TbasketmergeForm>(this)->execute(i);
}

void TbasketForm::mergeButtonClick() { openform<TbasketmergeForm>(this)->execute(-1); }

void TbasketForm::deleteButtonClick() {
    const int i = selectedindex();
    if (i < 0)
        return;
    delete TMSFMXBitmapSelector1->takeItem(i);
    basket.erase(basket.begin() + i);
}

void TbasketForm::saveButtonClick() {
    const std::optional<Tfilechoice> choice = filedialogs().savefilename(Tfilerequest{});
    if (!choice)
        return;
    // Written beside the old file and put in its place only when complete,
    // so a failed save leaves the old basket file as it was.
    std::string error;
    if (!savewholefile(choice->path, writebasket(basket), error))
        dialogs().error(error);
}

namespace {

// A basket holds the graphs of sheets of up to a data file's size.
constexpr Treadbound basketfilebound{static_cast<std::size_t>(maxdatafilebytes), "a basket file"};

} // namespace

void TbasketForm::loadButtonClick() {
    const std::optional<Tfilechoice> choice = filedialogs().openfilename(Tfilerequest{});
    if (!choice)
        return;
    std::string bytes;
    Treadfailure failure;
    if (!readwholefile(choice->path, bytes, basketfilebound, failure)) {
        dialogs().error(failure.refusal.empty() ? "Could not open file" : failure.refusal);
        return;
    }
    Tbasketread read = readbasket(bytes);
    // Each graphic read is released once its copy is in the basket, and the
    // file's bytes before that, so a large basket is held about once.
    bytes = std::string();
    // Graphics read completely before an error stay, after those already here.
    for (grcontextP &g : read.graphics) {
        add(*g);
        g.reset();
    }
    if (!read.error.empty())
        dialogs().error(read.error);
}

void TbasketForm::closeButtonClick() { close(); }
