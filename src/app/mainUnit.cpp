#include "app/mainUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/counterUnit.h"
#include "app/mainmenu.h"
#include "sheet/rearrange.h"
#include "sheet/sheetcommands.h"
#include "sheet/sheetdisplay.h"
#include "sheet/sheetedit.h"
#include "app/sheetgrid.h"
#include "app/windowregistry.h"
#include "frames/analysisframe.h"
#include "frames/frame3d.h"
#include "frames/plotframe.h"
#include "graph/graphUnit.h"
#include "graph/graphprefUnit.h"
#include "numlib/random.h"
#include "platform/colornames.h"
#include "platform/dialogs.h"
#include "platform/outofmemory.h"
#include "platform/form.h"
#include "platform/scopedvalue.h"
#include "scripting/scriptUnit.h"

TmainForm *mainForm = nullptr;


TmainForm::TmainForm() : sheet(live_.sheet()) {
    setObjectName(QStringLiteral("mainForm"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);
    buildtoolbar();
    layout->addWidget(findChild<QWidget *>(QStringLiteral("ToolBar1")));
    MainGrid = new Tsheetgrid(live_, symbitmaps, central);
    layout->addWidget(MainGrid, 1);
    MainGrid->sheetmodel().ontyped = [this](int col, int row, const std::string &text) {
        return celltyped(col, row, text);
    };
    connect(MainGrid, &Tsheetgrid::columndropped, this, &TmainForm::columndropped);
    connect(MainGrid, &Tsheetgrid::rowdropped, this, &TmainForm::rowdropped);
    connect(MainGrid, &Tsheetgrid::filesdropped, this, &TmainForm::filesdropped);
    connect(MainGrid, &Tsheetgrid::clearrequested, this, &TmainForm::clearselectedClick);
    buildmenu();
    // Graphs draw the image symbols "Image 1".."Image 8" from these bitmaps.
    setsymbolimages(&symbitmaps);
    // The windows take the selection of the newest main window's sheet.
    setsheetservice(this);
    resize(768, 576 + menuBar()->sizeHint().height());
    FormCreate();
}

TmainForm::~TmainForm() {
    // The grid reads the sheet until it is gone; the sheet, a member, would be
    // destroyed before the base class frees the child widgets.
    delete MainGrid;
    MainGrid = nullptr;
    setsymbolimages(nullptr);
    dropsheetservice(this);
    if (mainForm == this)
        mainForm = nullptr;
}

void TmainForm::buildtoolbar() {
    auto *bar = new QWidget(centralWidget());
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // 73 units high, or as high as its two rows of captions need with the
    // platform's fonts: a fixed height clipped them.
    bar->setMinimumHeight(73);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);

    auto group = [&](const char *name, const char *caption) {
        auto *g = new QGroupBox(QString::fromUtf8(caption), bar);
        g->setObjectName(QString::fromLatin1(name));
        row->addWidget(g);
        return g;
    };
    // Two compact rows in each group keep the bar close to its 73 units.
    auto compact = [](QLayout *l) {
        l->setContentsMargins(6, 2, 6, 2);
        l->setSpacing(2);
    };

    QGroupBox *show = group("gridGroupBox", "Show");
    auto *showl = new QVBoxLayout(show);
    compact(showl);
    rowAttribCheck = new QCheckBox(QStringLiteral("Row attributes"), show);
    rowAttribCheck->setObjectName(QStringLiteral("rowAttribCheck"));
    colAttribCheck = new QCheckBox(QStringLiteral("Column attributes"), show);
    colAttribCheck->setObjectName(QStringLiteral("colAttribCheck"));
    showl->addWidget(rowAttribCheck);
    showl->addWidget(colAttribCheck);

    QGroupBox *mode = group("selGroup", "Click mode");
    auto *model = new QVBoxLayout(mode);
    compact(model);
    selectRadio = new QRadioButton(QStringLiteral("Select"), mode);
    selectRadio->setObjectName(QStringLiteral("selectRadio"));
    selectRadio->setChecked(true);
    dragRadio = new QRadioButton(QStringLiteral("Drag rows/columns"), mode);
    dragRadio->setObjectName(QStringLiteral("dragRadio"));
    model->addWidget(selectRadio);
    model->addWidget(dragRadio);

    QGroupBox *edit = group("editGroupBox", "Edit");
    auto *editl = new QGridLayout(edit);
    compact(editl);
    auto speed = [&](QToolButton *&b, const char *name, const char *caption, const char *icon, int r, int c) {
        b = new QToolButton(edit);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        b->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        editl->addWidget(b, r, c);
    };
    speed(cutButton, "cutButton", " Cut", "edit-cut", 0, 0);
    speed(copyButton, "copyButton", " Copy", "edit-copy", 0, 1);
    speed(pasteButton, "pasteButton", " Paste", "edit-paste", 1, 0);
    speed(selectallButton, "selectallButton", " Select all", "edit-select-all", 1, 1);
    connect(cutButton, &QToolButton::clicked, this, &TmainForm::cutButtonClick);
    connect(copyButton, &QToolButton::clicked, this, &TmainForm::copyButtonClick);
    connect(pasteButton, &QToolButton::clicked, this, &TmainForm::pasteButtonClick);
    connect(selectallButton, &QToolButton::clicked, this, &TmainForm::selectallButtonClick);

    QGroupBox *view = group("viewGroupBox", "View");
    auto *viewl = new QGridLayout(view);
    compact(viewl);
    bandCheck = new QCheckBox(QStringLiteral("Bands"), view);
    bandCheck->setObjectName(QStringLiteral("bandCheck"));
    squareCheck = new QCheckBox(QStringLiteral("Binary"), view);
    squareCheck->setObjectName(QStringLiteral("squareCheck"));
    recoverButton = new QPushButton(QStringLiteral("Recover windows"), view);
    recoverButton->setObjectName(QStringLiteral("recoverButton"));
    auto *declabel = new QLabel(QStringLiteral("Decimals:"), view);
    decimalCombo = new QComboBox(view);
    decimalCombo->setObjectName(QStringLiteral("decimalCombo"));
    decimalCombo->addItems({"-", "0", "1", "2", "3", "4"});
    viewl->addWidget(bandCheck, 0, 0);
    viewl->addWidget(squareCheck, 1, 0);
    viewl->addWidget(recoverButton, 0, 1);
    viewl->addWidget(declabel, 1, 1);
    viewl->addWidget(decimalCombo, 1, 2);
    row->addStretch(1);

    connect(selectRadio, &QRadioButton::toggled, this, &TmainForm::selectRadioChange);
    connect(dragRadio, &QRadioButton::toggled, this, &TmainForm::dragRadioChange);
    connect(rowAttribCheck, &QCheckBox::toggled, this, &TmainForm::rowAttribCheckChange);
    connect(colAttribCheck, &QCheckBox::toggled, this, &TmainForm::colAttribCheckChange);
    connect(bandCheck, &QCheckBox::toggled, this, &TmainForm::bandCheckChange);
    connect(squareCheck, &QCheckBox::toggled, this, &TmainForm::squareCheckChange);
    connect(decimalCombo, &QComboBox::currentIndexChanged, this, &TmainForm::decimalComboChosen);
    connect(recoverButton, &QPushButton::clicked, this, &TmainForm::recoverButtonClick);
}

void TmainForm::buildmenu() {
    buildmainmenu(*this);
    for (const std::string &name : sheetcommandnames())
        if (auto *action = findChild<QAction *>(QString::fromStdString(name)))
            heldactions_.push_back(action);
}

void TmainForm::FormCreate() {
    dictionarynum = 0;
    pasting = false;
    getcolumns_silent = false;
    // The start-up sheet is the first state of the history: untitled and
    // unchanged, so quitting at once asks nothing.
    initializeGrid();
    // The library's generator starts the same way in every run, so randomised
    // results can be reproduced by repeating the same steps.
    setrandomseed(-2);
    resetgaussrandom(0);
    landmarkpolygons.clear();
    for (int i = 1; i <= 8; ++i) {
        symbitmaps[static_cast<std::size_t>(i)] = QImage();
        symbitmapnames[static_cast<std::size_t>(i)].clear();
    }
    findstartcol = rowAttribCheck->isChecked() ? 1 : 4;
    findstartrow = colAttribCheck->isChecked() ? 1 : 3;
}

void TmainForm::initializeGrid() {
    Tincomingdocument next;
    initializesheet(next.sheet);
    next.pathname = "Untitled";
    replacedocument(next);
}

// The records carry where they were read, for a window that writes back
// what it computed from them.
bool TmainForm::getarray(TmyarrayP &arr, bool acceptempty) {
    if (!::getarray(sheet, arr, acceptempty))
        return false;
    arr->read = live_.read();
    return true;
}

bool TmainForm::getcolumns(TcolumnsP &columns) {
    if (!::getcolumns(sheet, columns, getcolumns_silent))
        return false;
    columns->read = live_.read();
    return true;
}

int TmainForm::boundselected(int &toprow, int &botrow, int &leftcol, int &rightcol) const {
    return ::boundselected(sheet, toprow, botrow, leftcol, rightcol);
}

void TmainForm::updatecaption() {
    const std::string &path = pathname();
    if (path.empty() || path == "Untitled")
        setWindowTitle(QStringLiteral("Untitled"));
    else
        setWindowTitle(QFileInfo(QString::fromStdString(path)).fileName());
}

void TmainForm::rowAttribCheckChange() {
    const bool on = rowAttribCheck->isChecked();
    Tlivesheet::Tview view = sheetview();
    const Tsheetupdate update = view.update();
    for (int c = colorcol; c <= namecol && c < sheet.colcount(); ++c)
        view.setcolwidth(c, on ? 100 : 0);
    view.setfixedcols(on ? 1 : 4);
    findstartcol = on ? 1 : 4;
}

void TmainForm::colAttribCheckChange() {
    const bool on = colAttribCheck->isChecked();
    Tlivesheet::Tview view = sheetview();
    const Tsheetupdate update = view.update();
    for (int r = typerow; r <= colnamerow && r < sheet.rowcount(); ++r)
        view.setrowheight(r, on ? Tsheet::defaultrowheight : 0);
    view.setfixedrows(on ? 1 : 3);
    findstartrow = on ? 1 : 3;
}

void TmainForm::bandCheckChange() { MainGrid->setAlternatingRowColors(bandCheck->isChecked()); }

void TmainForm::squareCheckChange() { MainGrid->setbinary(squareCheck->isChecked()); }

void TmainForm::decimalComboChange() {
    const int k = decimalCombo->currentIndex();
    MainGrid->sheetmodel().setdecimals(k > 0 ? k - 1 : -1);
}

void TmainForm::decimalComboChosen() {
    if (changedocumentpart([] { return true; })) {
        decimalComboChange();
        return;
    }
    // Refused: the selector shows the decimals the sheet is shown with.
    const QSignalBlocker b(decimalCombo);
    decimalCombo->setCurrentIndex(MainGrid->sheetmodel().decimals() + 1);
}

void TmainForm::recoverButtonClick() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) {
            w->raise();
            w->activateWindow();
        }
}

void TmainForm::MenuExitClick() { close(); }

void TmainForm::setVisible(bool visible) {
    if (visible && !isVisible())
        placeonscreen(*this);
    QMainWindow::setVisible(visible);
}

namespace {

// The counter window, while one is open.
TcounterForm *counterwindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *counter = qobject_cast<TcounterForm *>(w))
            return counter;
    return nullptr;
}

} // namespace

bool TmainForm::writecounts() {
    TcounterForm *counter = counterwindow();
    return counter && counter->writecounts();
}

void TmainForm::closecounter() {
    if (TcounterForm *counter = counterwindow())
        counter->close();
}

void TmainForm::endcounting() {
    writecounts();
    closecounter();
}

void TmainForm::closeEvent(QCloseEvent *e) {
    // A running script is asked about before anything is touched: No (or
    // Cancel) leaves it running and the program as it was. Yes stops it, and
    // what it wrote goes with the other unsaved changes the question names.
    auto *script = qobject_cast<TscriptForm *>(startupwindow(Tstartupwindow::script));
    if (script && script->running()) {
        if (dialogs().confirm("A script is running. Quitting stops it, and the changes not saved are lost. Do you "
                              "really want to quit?",
                              false) != Tanswer::yes ||
            !script->maydiscard("The script has been changed. Do you really want to quit?")) {
            e->ignore();
            return;
        }
        script->stopandwait();
        e->accept();
        Tanalysisframe::stopall();
        Tplotframe::stopall();
        T3dframe::stopall();
        stopgraphexports();
        emit closed();
        return;
    }
    // Input the windows hold (counts, links) is a change of the document
    // too: written now, it is asked about with the rest.
    writepending();
    if (dirty() &&
        dialogs().confirm("There are unsaved changes. Do you really want to quit?", false) == Tanswer::no) {
        e->ignore();
        return;
    }
    // The script being written is the user's work too.
    if (script && !script->maydiscard("The script has been changed. Do you really want to quit?")) {
        e->ignore();
        return;
    }
    e->accept();
    // No analysis window's computation outlives the program, nor a graph's
    // export its file.
    Tanalysisframe::stopall();
    Tplotframe::stopall();
    T3dframe::stopall();
    stopgraphexports();
    emit closed();
}

TmainForm *startzorv(const QStringList &arguments) {
    installgraphprefs();
    auto *main = new TmainForm();
    mainForm = main;
    createstartupwindows();
    main->show();
    // The command-line file is opened once every start-up window exists, since
    // a data file may carry settings of those windows. Further arguments are
    // ignored.
    if (arguments.size() > 1)
        main->openfile(arguments.at(1).toStdString());
    return main;
}

void stopzorv(TmainForm *main) {
    destroystartupwindows();
    delete main;
}

int runzorv(QApplication &app) {
    TmainForm *main = startzorv(QApplication::arguments());
    QObject::connect(main, &TmainForm::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    const int code = app.exec();
    stopzorv(main);
    return code;
}

void TmainForm::copyButtonClick() { QGuiApplication::clipboard()->setText(QString::fromStdString(selectiontext(sheet))); }

void TmainForm::cutButtonClick() {
    copyButtonClick();
    changeinplace(clearselectionchange(sheet));
}

// A paste too large for the memory left says so in its own words (it is no
// computation); the sheet stays as it was.
void TmainForm::pasteButtonClick() try {
    // The clipboard's text is converted once and parsed where it lies.
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    if (text.isEmpty())
        return;
    MainGrid->closePersistentEditor(MainGrid->currentIndex());
    int col = sheet.focuscol(), row = sheet.focusrow();
    // The focus can rest on a hidden attribute cell (as it does at start-up):
    // then paste where the selection starts, never into hidden cells.
    if (col < sheet.fixedcols() || row < sheet.fixedrows()) {
        col = std::max(sheet.selection().left, sheet.fixedcols());
        row = std::max(sheet.selection().top, sheet.fixedrows());
    }
    const Tscopedvalue busy(pasting, true);
    bool toolarge = false;
    std::string note;
    auto change = pastechange(sheet, col, row,
                              std::string_view(text.constData(), static_cast<std::size_t>(text.size())), toolarge,
                              &note);
    if (toolarge)
        dialogs().error(toolargetext());
    else if (changeinplace(std::move(change)) && !note.empty())
        dialogs().message(note); // numbers that read two ways, read with the block's own mark
} catch (const std::bad_alloc &) {
    outofmemory("to paste the clipboard's text");
}

void TmainForm::clearselectedClick() {
    if (sheetheld())
        return;
    long long cleared = 0;
    auto change = clearchange(sheet, cleared);
    if (cleared > 0)
        changeinplace(std::move(change));
}

void TmainForm::selectallButtonClick() {
    sheetview().selectall();
    MainGrid->scrolltotopleft(1, 1);
}

void TmainForm::selectRadioChange() {
    if (selectRadio->isChecked())
        MainGrid->setdragmode(false);
}

void TmainForm::dragRadioChange() {
    if (!dragRadio->isChecked())
        return;
    MainGrid->setdragmode(true);
    sheetview().selectcells(TgridRect{0, 0, -1, -1});
}

void TmainForm::sortrowsclick(bool ascending) {
    int top, bottom, left, right;
    if (::boundselected(sheet, top, bottom, left, right) == 0) {
        dialogs().error("No data columns selected");
        return;
    }
    endcounting();
    changeinplace(reorderchange(firstdatarow, sortorder(sheet, std::max(left, firstdatacol), ascending)));
}

void TmainForm::sortascMenuItemClick() { sortrowsclick(true); }

void TmainForm::MenuItemSortdescClick() { sortrowsclick(false); }

void TmainForm::columndropped(int from, int to) {
    if (sheetheld())
        return;
    if (from != to)
        endcounting();
    changesheet(true, [&](Tsheet &work) { return movedatacolumn(work, from, to); });
}

void TmainForm::rowdropped(int from, int to) {
    if (sheetheld() || from < firstdatarow || to < firstdatarow)
        return;
    endcounting();
    changesheet(false, [&](Tsheet &work) {
        work.moverow(from, to);
        return true;
    });
}

void TmainForm::filesdropped(const QStringList &paths) {
    if (!sheetheld() && !paths.isEmpty() && mayreplacesheet())
        openfile(paths.first().toStdString());
}
