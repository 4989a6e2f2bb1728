/*
 * Runs the window that converts the selected columns from one coordinate format into another and
 * shows the resulting texts in a grid. A new selection is checked for a minimum width and both
 * list boxes return to their first format. goButtonClick then checks the chosen formats against
 * the sheet, has a task call convertposition row by row, and gives the finished rows to the grid's
 * text function. List rows and the format table are tied together by position alone, so their
 * orders must agree.
 */
#include "spatial/coordtransUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "spatial/coordtrans.h"

namespace {

const Tanalysisspec coordtransspec{"coordtransForm", "Map coordinate transformation", "coordtrans.html",
                                   Tanalysisdata::array};

// The items carry no key: selectedformat takes a list row as the index in coordformats(), so the
// list must stay unsorted.
QListWidget *formatlist(const char *name) {
    auto *l = named(new QListWidget, name);
    for (const Tcoordformatrow &f : coordformats())
        l->addItem(qs(f.listtext));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

// The format selected in a list box, or nothing.
const Tcoordformatrow *selectedformat(const QListWidget &l) {
    const QList<QListWidgetItem *> items = l.selectedItems();
    if (items.isEmpty())
        return nullptr;
    // Points into a table with static storage, so the task and the grid's text function can keep
    // the pointer after this call.
    return &coordformats()[static_cast<std::size_t>(l.row(items.front()))];
}

} // namespace

TcoordtransForm::TcoordtransForm(QWidget *owner) : Tanalysisframe(owner, coordtransspec) {
    fromListBox = formatlist("fromListBox");
    toListBox = formatlist("toListBox");
    goButton = button("goButton", "Convert");
    auto *panel = new QHBoxLayout;
    panel->addWidget(labelled("Convert from", fromListBox));
    panel->addWidget(named(new QLabel("--->"), "arrowLabel"));
    panel->addWidget(labelled("Convert to", toListBox));
    panel->addWidget(goButton, 0, Qt::AlignVCenter);
    body()->addLayout(panel);

    outGrid = named(new Tresultgrid, "outGrid");
    outGrid->setSelectionMode(QAbstractItemView::NoSelection);
    outGrid->horizontalHeader()->setDefaultSectionSize(90);
    body()->addWidget(outGrid, 1);
    setcopysource({outGrid});

    addcomputecontrol(goButton);
    connect(goButton, &QPushButton::clicked, this, &TcoordtransForm::goButtonClick);
    resize(474, 480);
}

TcoordtransForm::~TcoordtransForm() = default;

// Two is the narrowest input of the formats (decimal degrees and RT90). The exact count depends on
// the source format, so goButtonClick compares it on each click.
bool TcoordtransForm::checkselection() {
    if (arr->numcolumns < 2) {
        dialogs().error("At least two columns required");
        return false;
    }
    return true;
}

// The conversion waits for "Convert".
bool TcoordtransForm::computeresults() {
    computesonrequest();
    fromListBox->setCurrentRow(0);
    toListBox->setCurrentRow(0);
    return true;
}

// The positions converted as the window's task, then shown.
void TcoordtransForm::goButtonClick() {
    if (processing)
        return;
    const Tcoordformatrow *from = selectedformat(*fromListBox), *to = selectedformat(*toListBox);
    if (!from || !to) {
        dialogs().error("Please select source and target formats");
        return;
    }
    if (!arr)
        return;
    const int numcols = arr->numcolumns;
    // The width must match exactly, as readcells would accept a wider row and ignore the extra
    // cells. With Deg/min/sec as the source, 4 columns are refused with "expected 6".
    if (numcols != from->columns) {
        dialogs().error("Incorrect number of input columns; expected " + std::to_string(from->columns));
        return;
    }
    using Trows = std::vector<std::vector<std::string>>;
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Trows>(
        [a = arr.get(), from, to](const Trunhooks &) {
            // Sheet rows and columns count from 1, these vectors from 0.
            Trows rows(static_cast<std::size_t>(a->numrows));
            std::vector<double> cells(static_cast<std::size_t>(a->numcolumns));
            for (int r = 1; r <= a->numrows; ++r) {
                for (int j = 1; j <= a->numcolumns; ++j)
                    cells[static_cast<std::size_t>(j - 1)] = a->arr[r][j];
                // A refused row comes back as empty texts and is not left out, so rows[r - 1]
                // still belongs to sheet row r and its name.
                rows[static_cast<std::size_t>(r - 1)] = convertposition(from->format, to->format, cells);
            }
            return rows;
        },
        [this, to](Trows &rows) {
            const int M = static_cast<int>(rows.size());
            Tresultgrid &g = *outGrid;
            // A row per position, handed to the grid whole: the grid's text
            // function holds the converted positions and the names (copied:
            // a new selection replaces the kept one while the grid shows
            // these), instead of the grid copying them cell by cell.
            std::vector<std::string> names = arr->rownames;
            // One column more for the names and one row more for the headers: 50 positions in a
            // UTM format, with its 3 columns, make a grid of 4 by 51. M is taken before rows is
            // moved away.
            setcelltext(g, to->columns + 1, M + 1,
                        [to, names = std::move(names), rows = std::move(rows)](int col, int r) -> std::string {
                            if (r == 0)
                                return col == 0 ? std::string() : std::string(to->headers[col - 1]);
                            const auto i = static_cast<std::size_t>(r - 1);
                            if (col == 0)
                                return i < names.size() ? names[i] : std::string();
                            const std::vector<std::string> &row = rows[i];
                            return static_cast<std::size_t>(col - 1) < row.size() ? row[static_cast<std::size_t>(col - 1)]
                                                                                  : std::string();
                        });
            g.setfixedcols(1);
            g.setfixedrows(1);
        });
}
