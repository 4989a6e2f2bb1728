/*
 * Draws rows of three parts as points in a triangle of side 1, with optional labels, hulls and
 * density map, and a fourth column as bubbles or as a gridded map. takeselection checks the sheet
 * block and keeps it in arr, where setupcontrols and plotdrawing find it. plotdrawing copies the
 * options at once and returns a function that draws later from those copies, so no control is read
 * while it runs. What a gridded map has to report travels in a shared Tmapnote: the drawing fills
 * it, then drawingshown stores its point count in M2 and shows any refusal.
 */
#include "plots/ternaryUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphsymbols.h"
#include "graph/graphtexts.h"
#include "graph/grouphulls.h"
#include "numlib/descriptive.h"
#include "platform/dialogs.h"
#include "platform/widgets.h"
#include "plots/bubbleplotUnit.h"
#include "plots/ternarygrid.h"
#include "sheet/sheetservice.h"

namespace {

constexpr Tplotframespec ternaryframe{"ternaryForm", "Ternary plot", 392, 360, true, false};
// Height of the triangle, about 0.866. ternarypoint puts a row of pure column 1 at the apex (0.5,
// s), pure column 2 at (0, 0) and pure column 3 at (1, 0); grid and labels below follow that
// layout.
const double s = std::sqrt(3.0) / 2;

void gridline(grcontext &g, double x1, double y1, double x2, double y2, TAlphaColor colour) {
    addline(g, x1, y1, x2, y2, 1, colour, TStrokeDash::Solid, -1);
}

// The outline, and the 50 % or 10 % grid with its percentages.
void addtrianglegrid(grcontext &g, bool fine) {
    gridline(g, 0, 0, 0.5, s, claBlack);
    gridline(g, 0.5, s, 1, 0, claBlack);
    gridline(g, 0, 0, 1, 0, claBlack);
    if (fine) {
        for (int i = 1; i <= 9; ++i) {
            // Step i draws one line per column. For i = 2 they run from (0.1, 0.2 s) to (0.2, 0),
            // where column 2 is 80 %; from (0.1, 0.2 s) to (0.9, 0.2 s), where column 1 is 20 %;
            // and from (0.2, 0) to (0.6, 0.8 s), where column 3 is 20 %.
            const double h = i * s / 10;
            gridline(g, i / 20.0, h, i / 10.0, 0, claGray);
            gridline(g, i / 20.0, h, 1 - i / 20.0, h, claGray);
            gridline(g, i / 10.0, 0, i / 20.0 + 0.5, (10 - i) * s / 10, claGray);
            if (i % 2 == 0) {
                const std::string t = std::to_string(i * 10);
                // The base carries column 2's percentages, the left side column 1's and the right
                // side column 3's. On the base they rise towards the left: "20" stands near x =
                // 0.8, where column 2 is 20 %. The small offsets move the text off the outline.
                addtext(g, (10 - i) / 10.0 - 0.01, -0.005, 2, claBlack, t, true);
                addtext(g, i / 20.0 - 0.075, h + 0.02, 2, claBlack, t, true);
                addtext(g, i / 20.0 + 0.51, (10 - i) * s / 10 + 0.02, 2, claBlack, t, true);
            }
        }
    } else {
        // The three lines join the midpoints of the sides, and along each of them one column is 50
        // %.
        gridline(g, 0.25, s / 2, 0.75, s / 2, claGray);
        gridline(g, 0.25, s / 2, 0.5, 0, claGray);
        gridline(g, 0.5, 0, 0.75, s / 2, claGray);
        addtext(g, 0.48, -0.005, 2, claBlack, "50", true);
        addtext(g, 0.15, s / 2 + 0.02, 2, claBlack, "50", true);
        addtext(g, 0.76, s / 2 + 0.02, 2, claBlack, "50", true);
    }
}

} // namespace

TternaryForm::TternaryForm(QWidget *owner) : Tplotframe(owner, ternaryframe) {
    finegridCheck = check("finegridCheck", "Fine grid");
    labelsCheck = check("labelsCheck", "Row labels");
    grouplabelsCheck = check("grouplabelsCheck", "Group labels");
    convexCheck = check("convexCheck", "Convex hulls");
    densityCheck = check("densityCheck", "Density map");
    for (QCheckBox *c : {finegridCheck, labelsCheck, grouplabelsCheck, convexCheck, densityCheck}) {
        options()->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    }
    GroupBox1 = named(new QGroupBox(qs("Fourth column as")), "GroupBox1");
    new QVBoxLayout(GroupBox1);
    bubblesRadio = radio(GroupBox1, "bubblesRadio", "Bubbles", true);
    mapRadio = radio(GroupBox1, "mapRadio", "Gridded map");
    options()->addWidget(GroupBox1);
    // Choosing "Gridded map" unchecks "Bubbles", whose handler re-plots.
    connect(bubblesRadio, &QRadioButton::toggled, this, [this] { columnsplot(); });
    Label1 = named(new QLabel(qs("Bubble size")), "Label1");
    bubbleComboTrackBar = bubblesizecontrol();
    subtractCheck = check("subtractCheck", "Subtract minimum");
    options()->addWidget(Label1);
    options()->addWidget(bubbleComboTrackBar);
    options()->addWidget(subtractCheck);
    connect(bubbleComboTrackBar, &QDoubleSpinBox::valueChanged, this, [this] { columnsplot(); });
    connect(subtractCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    adjustSize();
}

bool TternaryForm::takeselection(Tsheetservice &sheet) {
    TmyarrayP a;
    if (!sheet.getarray(a, false))
        return false;
    // The column count must be settled before the loop below, which reads columns 1 to 3 of each
    // row.
    if (a->numcolumns != 3 && a->numcolumns != 4) {
        dialogs().error("3 or 4 columns required");
        return false;
    }
    // A row of three zeros has no place in the triangle: refused before the
    // window opens, naming the row, not after an empty plot is on show.
    for (int i = 1; i <= a->numrows; ++i)
        if (a->arr[i][1] == 0 && a->arr[i][2] == 0 && a->arr[i][3] == 0) {
            // Only three exact zeros are refused. A row such as 1, -1, 0 passes, and the drawing
            // leaves it out because its sum is 0.
            dialogs().error("A row contains all zeros (row " + nameat(a->rownames, i) + ")");
            return false;
        }
    // arr is replaced only after the checks have passed, so a refused selection leaves the earlier
    // one in place.
    arr = std::move(a);
    return true;
}

// Called from setupcontrols for a new selection and from plotdrawing when the choice between
// bubbles and map may have changed.
void TternaryForm::showbubblecontrols(bool shown) {
    Label1->setVisible(shown);
    bubbleComboTrackBar->setVisible(shown);
    subtractCheck->setVisible(shown);
}

// Needs arr, so takeselection must have succeeded first. With four columns the bubble controls are
// shown whichever radio button is on; plotdrawing then hides them if the map is chosen.
void TternaryForm::setupcontrols() {
    const bool four = arr->numcolumns == 4;
    GroupBox1->setVisible(four);
    showbubblecontrols(four);
}

void TternaryForm::setupgraph(grcontext &g) {
    g.axes = true;
    g.ternary = true;
    g.frame = false;
}

// The paint box is kept square to the window's width, less the option panel.
void TternaryForm::resizeEvent(QResizeEvent *event) {
    Tplotframe::resizeEvent(event);
    // 181 is the width taken off for the option panel: a window 573 wide gives a minimum height of
    // 392. The lower bound of 1 keeps the height positive in a window narrower than the panel.
    PaintBox1->setMinimumHeight(std::max(1, event->size().width() - 181));
}

// What a drawing learns of its gridded map, told once it is on show.
struct TternaryForm::Tmapnote {
    int distinct = -1; // distinct points gridded; -1: no map was asked for
    std::string refusal;
};

namespace {

// The gridded map of the fourth column over the triangle, or the reason
// there is none in note (the rest of the graph is drawn all the same).
void addgriddedmap(grcontext &g, const Tmyarray &a, TternaryForm::Tmapnote &note) {
    const int M = a.numrows;
    TarrayE x(M + 1), y(M + 1), z(M + 1);
    // Usable rows are packed into places 1 to n, since gridspline takes its points without gaps.
    // Rows with no fourth value or no place in the triangle are dropped.
    int n = 0;
    // MISSING is a huge number, so it and its negative serve as starting values that the first
    // usable z replaces.
    double zmin = MISSING, zmax = -MISSING;
    for (int i = 1; i <= M; ++i) {
        double px = 0, py = 0;
        if (a.arr[i][4] == MISSING || !ternarypoint(a.arr[i][1], a.arr[i][2], a.arr[i][3], px, py))
            continue;
        ++n;
        x[n] = px;
        y[n] = py;
        z[n] = a.arr[i][4];
        zmin = std::min(zmin, z[n]);
        zmax = std::max(zmax, z[n]);
    }
    // mergecoincident takes the number of points from the vectors' length, so the unused tail has
    // to go first.
    x.setlength(n + 1);
    y.setlength(n + 1);
    z.setlength(n + 1);
    mergecoincident(x, y, z);
    // Recorded before the checks below, so that M2 gets the count even when the map is refused.
    note.distinct = x.length() - 1;
    // Three points are the least that can fix the linear trend a0 + a1 u + a2 v in gridspline.
    if (note.distinct <= 2) {
        note.refusal = "Need at least 3 unique points for gridding";
        return;
    }
    TarrayDD grid(ternarygridrows + 1, ternarygridcolumns + 1);
    if (!gridspline(grid, x, y, z, note.distinct)) {
        note.refusal = "Gridding failed - the points lie on one line";
        return;
    }
    // The interpolation can overshoot between points, so values are held to the range of the data.
    // This also lifts the zeros that gridspline leaves above the triangle: with data from 5 to 9
    // they become 5. The range comes from the rows before merging, so coincident values 2 and 6
    // count as 2 and 6 here, though the merged point is 4.
    for (int r = 1; r <= ternarygridrows; ++r)
        for (int j = 1; j <= ternarygridcolumns; ++j)
            grid[r][j] = std::clamp(grid[r][j], zmin, zmax);
    addmatrix(g, grid, 0, 0, 1, s, 0, 2, true);
    g.colorscalemin = zmin;
    g.colorscalemax = zmax;
}

} // namespace

TternaryForm::Tplotdrawing TternaryForm::plotdrawing() {
    if (!arr)
        return {};
    const bool four = arr->numcolumns == 4;
    struct Toptions {
        bool density, bubbles, map, finegrid, labels, hulls, grouplabels, subtract;
        double size;
    };
    // The initialisers follow the order of Toptions' members, eight of them bool, so a swap would
    // compile without complaint.
    const Toptions o{densityCheck->isChecked(),  four && bubblesRadio->isChecked(), four && mapRadio->isChecked(),
                     finegridCheck->isChecked(), labelsCheck->isChecked(),          convexCheck->isChecked(),
                     grouplabelsCheck->isChecked(), subtractCheck->isChecked(),     bubbleComboTrackBar->value()};
    if (four)
        showbubblecontrols(o.bubbles);
    // Each drawing gets its own note. An earlier drawing that is still running goes on writing to
    // the one it captured and cannot disturb what drawingshown reads.
    mapnote_ = std::make_shared<Tmapnote>();
    // The kept selection, whole until the hand-back, and values: the drawing
    // reads nothing else of the window, which may go meanwhile.
    return [a = arr.get(), note = mapnote_, o, four](grcontext &g, const Trunhooks &hooks) {
        const int M = a->numrows;
        g.colorscale = four ? !o.bubbles : o.density;
        setscale(g);
        // colnames counts from 0, while the columns of arr count from 1.
        g.ternarylabel1 = a->colnames[0];
        g.ternarylabel2 = a->colnames[1];
        g.ternarylabel3 = a->colnames[2];
        addtrianglegrid(g, o.finegrid);

        // Bubbles: large ones first, so that small ones lie on top.
        TarrayE order(M + 1);
        for (int i = 1; i <= M; ++i)
            order[i] = i;
        double f = 0, zmin = 0;
        if (o.bubbles) {
            // The radius factor grows tenfold for every 25 steps of the control: 0.001 at 50 and
            // 0.01 at 75. At 50 a value of 20 gives a radius of 0.02, a fiftieth of the triangle's
            // side.
            f = std::pow(10.0, (o.size - 50) / 25) * 0.001;
            TarrayE key(M + 1);
            double smallest = MISSING;
            for (int i = 1; i <= M; ++i) {
                const double z = a->arr[i][4];
                // Negated keys make the sort put large values first: 3, 8, 5 become -3, -8, -5 and
                // the order 2, 3, 1. Missing values go to the front, where it does not matter, as
                // they get no bubble.
                key[i] = z == MISSING ? -MISSING : -z;
                smallest = std::min(smallest, z);
            }
            if (o.subtract)
                zmin = smallest;
            heapsortvec2(M, key, order);
        }
        // A false answer from goon ends the drawing early; it is asked again between the costly
        // steps below.
        if (!hooks.goon(-1))
            return;

        // A row of three zeros was refused with the selection: a row with no
        // point here has a missing part or a sum of 0.
        TarrayE X(M + 1), Y(M + 1);
        // X and Y are indexed by row, not by drawing order, because the hulls and group labels
        // match them with group1nums. MISSING marks a row without a point.
        for (int i = 1; i <= M; ++i)
            X[i] = Y[i] = MISSING;
        for (int k = 1; k <= M; ++k) {
            // Asks only once in 65,536 rows, to keep the loop cheap.
            if ((k & 65535) == 0 && !hooks.goon(-1))
                return;
            const int i = static_cast<int>(order[k]);
            double x = 0, y = 0;
            if (!ternarypoint(a->arr[i][1], a->arr[i][2], a->arr[i][3], x, y))
                continue;
            X[i] = x;
            Y[i] = y;
            if (!o.bubbles) {
                addsymbol(g, x, y, 2, a->rowsymbols[static_cast<std::size_t>(i - 1)], a->rowcolors[i]);
            } else if (a->arr[i][4] != MISSING) {
                // A radius is never negative, below the minimum included.
                const double r = std::max(0.0, (a->arr[i][4] - zmin) * f);
                addbubble(g, x, y, r, a->rowcolors[i], 0, false, 0);
            }
            // Outside the branches above: a row whose fourth value is missing has no bubble, but
            // it keeps its label and counts for hulls and group labels.
            addtext(g, x, y, 2, claBlack, a->rownames[static_cast<std::size_t>(i - 1)], o.labels);
        }
        if (!hooks.goon(-1))
            return;

        // The density map takes precedence. If it is on, no gridded map is made, the note's count
        // stays at -1 and M2 keeps its value.
        if (o.density) {
            TarrayE px(M + 1), py(M + 1);
            int n = 0;
            for (int i = 1; i <= M; ++i)
                if (X[i] != MISSING) {
                    ++n;
                    px[n] = X[i];
                    py[n] = Y[i];
                }
            const TarrayDD grid = tridensity(px, py, n);
            // The scale spans the whole rectangular grid, nodes outside the triangle included. The
            // density is a sum over the points, not a mean, so its upper end tends to rise with
            // the number of rows.
            double lo = grid[1][1], hi = grid[1][1];
            for (int r = 1; r <= ternarygridrows; ++r)
                for (int j = 1; j <= ternarygridcolumns; ++j) {
                    lo = std::min(lo, grid[r][j]);
                    hi = std::max(hi, grid[r][j]);
                }
            g.colorscalemin = lo;
            g.colorscalemax = hi;
            addmatrix(g, grid, 0, 0, 1, s, 0, 2, true);
        } else if (o.map) {
            addgriddedmap(g, *a, *note);
        }
        if (!hooks.goon(-1))
            return;

        if (o.hulls)
            addconvexhulls(g, X, Y, a->group1nums, a->numgroups1, a->rowcolors, false);
        if (o.grouplabels)
            addgrouplabels(g, X, Y, a->group1nums, a->group1names, false);
        // An equilateral triangle: one scale on both axes.
        g.equalscales = true;
        g.xscalestart = 0;
        g.xscaleend = 1;
        g.yscalestart = 0;
        g.yscaleend = 1;
        // Has to come after equalscales and the limits are set, as the earlier call ran without
        // them.
        setscale(g);
    };
}

void TternaryForm::drawingshown() {
    // The local copy keeps the note alive even if another drawing replaces mapnote_ meanwhile.
    const std::shared_ptr<Tmapnote> note = mapnote_;
    if (!note)
        return;
    // A count of -1 means this drawing made no map, so the count of the last one stands.
    if (note->distinct >= 0)
        M2 = note->distinct;
    if (!note->refusal.empty())
        dialogs().error(note->refusal);
}
