// Every enabled menu command on a plain sheet, on the first selection it
// takes (the groups with all columns, then one, two or three columns, then
// two group columns with the rest or with one column, then the outlines of
// a sheet of shapes for the landmark and outline windows), run
// as it stands, multiplied by 2^600 and by 2^-600 (and by 2^10, which tells
// the power of the scale each number shown carries). Each run's result
// grids, reports and graphs are visible inside the window, and the scaled runs
// give what the plain run gives: the same messages, the same p values and
// scale-free statistics, results that carry units scaled by a power of
// 2^600 or, where a double cannot hold them, "NA" (never a 0 that reads as a
// value), or the same refusal. A second sweep draws every graph as the
// program does, with its preferences window, and finds every point symbol
// whole inside the graph's frame. New windows join the sweeps by being in the
// menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "graph/graphprefUnit.h"
#include "numlib/distances.h"
#include "numlib/random.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/rtlrandom.h"
#include "support/framedsymbols.h"
#include "support/mainformfixture.h"
#include "support/menusweep.h"

namespace {

// Three groups of five rows; whole positive numbers, so that count analyses
// take them too, in columns that neither coincide nor lie on a line.
const char *const groups[] = {"a", "a", "a", "a", "a", "b", "b", "b", "b", "b", "c", "c", "c", "c", "c"};
const int plain[4][15] = {
    {12, 15, 9, 14, 11, 22, 19, 25, 21, 18, 30, 27, 33, 29, 35},
    {3, 7, 4, 6, 5, 9, 12, 8, 11, 10, 4, 6, 3, 7, 5},
    {40, 38, 45, 41, 37, 30, 33, 29, 35, 31, 20, 24, 22, 19, 26},
    {5, 2, 8, 3, 6, 7, 4, 9, 1, 6, 8, 3, 5, 2, 7},
};
constexpr int nrows = 15;
const int groupcol = firstdatacol, col0 = firstdatacol + 1, col1 = firstdatacol + 4;

// What a window shows, in the order of its outputs: the cells of its grids
// and the text of its reports.
struct Tshown {
    std::string window;
    std::vector<std::vector<std::string>> texts;
};

struct Toutcome {
    std::vector<Tshown> shown; // windows that show results
    bool refused = false;      // a window the command made stayed hidden
    std::vector<std::string> problems;
    std::string said; // the messages shown, for the report of a difference
};

// A second factor for the windows that take two group columns: the first
// data column becomes it, crossed with the groups without replication (five
// levels in each group) or with it (two, two and one rows of three levels).
enum class Tfactorb { none, unreplicated, replicated };

void fillplain(Tsheet &s, int scaleexponent, Tfactorb b = Tfactorb::none) {
    s.setcell(groupcol, colnamerow, "Group");
    s.setcell(groupcol, typerow, "Group");
    for (int j = 0; j < 4; ++j) {
        s.setcell(col0 + j, colnamerow, std::string(1, static_cast<char>('A' + j)));
        for (int i = 0; i < nrows; ++i) {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", std::ldexp(plain[j][i], scaleexponent));
            s.setcell(col0 + j, firstdatarow + i, text);
        }
    }
    for (int i = 0; i < nrows; ++i)
        s.setcell(groupcol, firstdatarow + i, groups[i]);
    if (b == Tfactorb::none)
        return;
    const char *const unreplicated[] = {"v", "w", "x", "y", "z"};
    const char *const replicated[] = {"x", "x", "y", "y", "z"};
    const char *const *levels = b == Tfactorb::unreplicated ? unreplicated : replicated;
    s.setcell(col0, colnamerow, "B");
    s.setcell(col0, typerow, "Group");
    for (int i = 0; i < nrows; ++i)
        s.setcell(col0, firstdatarow + i, levels[i % 5]);
}

// Shapes for the landmark and outline windows: a size, then twelve points
// of each row's outline (x and y in turn), which serve as twelve 2D or
// eight 3D landmarks too: lobed closed curves about centres that move from
// row to row, their size and their lobes varying with the row, so that
// neither two shapes nor two points coincide.
constexpr int shapepoints = 12;
const int sizecol = firstdatacol + 1, shapecol0 = firstdatacol + 2, shapecol1 = shapecol0 + 2 * shapepoints - 1;

void fillshapes(Tsheet &s, int scaleexponent) {
    s.setcolcount(std::max(s.colcount(), shapecol1 + 1));
    s.setcell(groupcol, colnamerow, "Group");
    s.setcell(groupcol, typerow, "Group");
    s.setcell(sizecol, colnamerow, "Size");
    for (int j = 0; j < 2 * shapepoints; ++j)
        s.setcell(shapecol0 + j, colnamerow, (j % 2 ? "y" : "x") + std::to_string(j / 2 + 1));
    auto put = [&](int col, int row, double v) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", std::ldexp(std::round(v * 1e4) / 1e4, scaleexponent));
        s.setcell(col, row, text);
    };
    for (int i = 0; i < nrows; ++i) {
        const int row = firstdatarow + i;
        s.setcell(groupcol, row, groups[i]);
        const double size = 5 + 0.7 * i + (i % 3);
        const double lobe = 0.3 + 0.02 * ((i * 7) % 5), twist = 0.04 * ((i * 3) % 5 - 2);
        const double cx = 20 + 3 * (i % 4), cy = 30 + 2 * (i % 3);
        put(sizecol, row, size);
        for (int j = 0; j < shapepoints; ++j) {
            const double t = 2 * 3.141592653589793 * j / shapepoints;
            const double r = size * (1 + lobe * std::cos(2 * t) + twist * std::sin(3 * t));
            put(shapecol0 + 2 * j, row, cx + r * std::cos(t));
            put(shapecol0 + 2 * j + 1, row, cy + r * std::sin(t));
        }
    }
}

// A text cut into words at blanks, tabs, line ends and "=".
std::vector<std::string> words(const std::string &text) {
    std::vector<std::string> out;
    std::string w;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '=') {
            if (!w.empty())
                out.push_back(std::move(w));
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty())
        out.push_back(std::move(w));
    return out;
}

// The number a word shows, if it is one, brackets and trailing marks aside.
bool wordnumber(std::string w, double &v) {
    while (!w.empty() && std::strchr("([", w.front()))
        w.erase(w.begin());
    while (!w.empty() && std::strchr(")],;:%", w.back()))
        w.pop_back();
    if (w.empty())
        return false;
    char *end = nullptr;
    v = std::strtod(w.c_str(), &end);
    return end == w.c_str() + w.size() && std::isfinite(v);
}

// The relative rounding a number shown as `w` may carry: half a unit of
// its last significant digit, and never less than 2e-3.
double shownrounding(const std::string &w) {
    int digits = 0;
    bool leading = true;
    for (char c : w) {
        if (c == 'e' || c == 'E')
            break;
        if (c >= '1' && c <= '9')
            leading = false;
        if (c >= '0' && c <= '9' && !leading)
            ++digits;
    }
    return std::max(2e-3, 0.5 * std::pow(10.0, 1 - std::max(digits, 1)));
}

// Equal to `tolerance` relative, the rounding of the words compared.
bool close(double a, double b, double tolerance) {
    return a == b || std::fabs(a - b) <= tolerance * std::max(std::fabs(a), std::fabs(b)) || std::fabs(a - b) < 1e-12;
}

// The power of the scale a number carries, from the plain run's value and
// the mildly scaled run's (by 2^mildk): 0 for a scale-free number, 1 for a
// mean, 2 for a variance, 4 for a sum of squared variances, 0.5 for a root;
// NaN when it carries none of these (it then has to be the same).
double unitpower(double plainvalue, double mild, int mildk, double tolerance) {
    if (close(plainvalue, mild, tolerance))
        return 0;
    for (double m : {1.0, 2.0, 3.0, 4.0, 0.5, -1.0, -2.0, -0.5})
        if (close(std::ldexp(plainvalue, static_cast<int>(m * mildk)), mild, tolerance))
            return m;
    return std::nan("");
}

// What a number of the plain run becomes at scale 2^k, if a double can hold
// it.
bool representable(double plainvalue, double power, int k, double &expected) {
    if (std::isnan(power))
        power = 0;
    expected = std::ldexp(plainvalue, static_cast<int>(power * k));
    return plainvalue == 0 || (std::isfinite(expected) && std::fabs(expected) >= 2.2250738585072014e-308);
}

// A fitted equation written as one word ("-0.038x2+1.64x-8.56"): its
// coefficients carry the units of the terms they multiply, and the numbers
// beside it show them one by one.
bool formula(const std::string &w) {
    const bool digit = w.find_first_of("0123456789") != std::string::npos;
    return digit && w.find('x') != std::string::npos && w.find_first_of("+-", 1) != std::string::npos;
}

// The label of an information criterion ("Akaike IC:", "AICc:").
bool informationcriterion(const std::string &w) {
    for (const char *end : {"IC:", "ICc:"})
        if (w.size() >= std::strlen(end) && w.compare(w.size() - std::strlen(end), std::string::npos, end) == 0)
            return true;
    return false;
}

// The name of a label that shows a log likelihood or an information
// criterion ("loglikeLabel", "lhoodLabel", "akaikeLabel", "aiccLabel").
bool ofdataunits(const std::string &name) {
    for (const char *part : {"lik", "lhood", "aka", "aic"})
        if (name.find(part) != std::string::npos)
            return true;
    return false;
}

// A word shown for a value that a double cannot hold: "NA" (or a dash or
// question mark), never a 0 or a number that would read as a value.
bool shownasnotheld(const std::string &w) {
    double v;
    return w == "NA" || w == "-" || w == "?" || (wordnumber(w, v) && !std::isfinite(v));
}

// Commands whose data are counts, codes or angles: multiplied by 2^600 they
// are other data, not the same data in other units (a diversity index or a
// chi-square depends on how many individuals were counted, and 2^-600 of an
// individual is none). They still join the visible-results check.
const std::set<std::string> countcommands{
    "MenuItemDivind",        // individuals per taxon
    "MenuItemDistinct",      // individuals per taxon
    "MenuItemRarefactInd",   // individuals per taxon
    "MenuItemSHE",           // individuals per taxon
    "MenuItemContingency",   // counts of a contingency table
    "MenuItemParsimony",     // character states
    "MenuItemSurvival",      // event codes (1 an event, 0 censored) beside the times
    "MenuItemGenetic",       // nucleotide codes
    "MenuItemSeriation",     // presences and absences
    "MenuItemQuadratcounts", // individuals per quadrat
    "MenuItemComparediv",    // individuals per taxon
    "MenuItemDiversityT",    // individuals per taxon
    "MenuItemMultipleProps", // percentages and sample sizes
    "MenuItemAutoassoc",     // states
    "MenuItemMarkov",        // states
    "MenuItemCircOne",       // angles, whose scale is the circle's
    "MenuItemCircTwo",       // angles
    "MenuItemCircCorr",      // angles
    "MenuItemSpherical",     // angles
    "MenuItemAbundance",     // individuals per taxon
};

// Windows whose runs at 2^600 or 2^-600 still differ from the plain run
// through faults that are being mended on their own, with why. Their
// differences are printed, not failed; a known difference that is gone
// fails, so that its entry goes with its mend.
const std::map<std::string, std::string> knowndifferences{};

// Records the dialogs, answers a question with its default and a prompt with
// the number it proposes, or 2 where it proposes none (two clusters, two
// variables in a block), so that the windows that ask run too.
class Tproposalrecorder : public Tdialogrecorder {
  public:
    Tanswer confirm(const std::string &text, bool defaultyes) override {
        Tdialogrecorder::confirm(text, defaultyes);
        return defaultyes ? Tanswer::yes : Tanswer::no;
    }
    bool inputquery(const std::string &caption, const std::string &prompt, std::string &value) override {
        Tdialogrecorder::inputquery(caption, prompt, value);
        if (value.empty())
            value = "2";
        return true;
    }
};

class ScaleSweepTest : public MainFormFixture {
  protected:
    Toutcome run(QAction &a, int firstcol, int lastcol, int scaleexponent) {
        Toutcome out;
        draftof(*form)->restore(start_);
        if (shapes_)
            fillshapes(*draftof(*form), scaleexponent);
        else
            fillplain(*draftof(*form), scaleexponent, factorb_);
        marksaved(*form);
        selectcells(firstcol, firstdatarow, lastcol, firstdatarow + nrows - 1);
        const std::set<QWidget *> before = toplevelwindows();
        Tproposalrecorder rec;
        Tfiledialogrecorder files;
        // Every run draws the same random numbers, so that Monte Carlo p
        // values compare too.
        setrandomseed(-2);
        resetgaussrandom(0);
        setrandseed(2);
        triggerclosingmodals(a);
        const std::vector<QPointer<Tform>> made = madesince(before);
        waitforresults(made);
        for (const Trecordingdialogs::Shown &m : rec.shown())
            out.said += "\"" + m.text + "\" ";
        for (const QPointer<Tform> &f : made) {
            if (!f)
                continue;
            if (!f->isVisible()) {
                out.refused = true;
                continue;
            }
            Tshown s;
            s.window = f->objectName().toStdString();
            for (QWidget *o : resultoutputs(*f)) {
                if (const std::string why = unseen(*f, *o); !why.empty())
                    out.problems.push_back(s.window + ": " + why);
                std::vector<std::string> texts;
                if (auto *g = qobject_cast<Tresultgrid *>(o)) {
                    for (int r = 0; r < g->rowcount(); ++r)
                        for (int c = 0; c < g->colcount(); ++c)
                            texts.push_back(g->cells(c, r));
                } else if (auto *t = qobject_cast<Treporttext *>(o)) {
                    texts.push_back(t->plaintext());
                }
                s.texts.push_back(std::move(texts));
            }
            if (inspect_ && scaleexponent == 0)
                inspect_(*f, out.problems);
            // The figures a window shows in labels beside its grids (an
            // eigenvalue, a chi-square), one cell each; but for a log
            // likelihood or an information criterion, which adds counts or
            // logarithms to figures in the data's units, and is at another
            // scale another number by its definition.
            std::vector<std::string> labels;
            for (const QLabel *l : f->findChildren<QLabel *>())
                if (!ofdataunits(l->objectName().toLower().toStdString()))
                    labels.push_back(l->text().toStdString());
            s.texts.push_back(std::move(labels));
            out.shown.push_back(std::move(s));
        }
        for (const QPointer<Tform> &f : made)
            if (f)
                delete f.data();
        return out;
    }

    // The plain run on the first of the selections the command takes, and
    // that selection's columns.
    Toutcome firstrun(QAction &a, int &first, int &last) {
        // The first of the selections the command takes: the groups with
        // all columns, then one, two and three columns.
        first = groupcol;
        last = col1;
        factorb_ = Tfactorb::none;
        shapes_ = false;
        Toutcome p = run(a, first, last, 0);
        for (int n = 1; n <= 3 && p.refused; ++n) {
            Toutcome q = run(a, col0, col0 + n - 1, 0);
            if (!q.refused) {
                first = col0;
                last = col0 + n - 1;
                p = std::move(q);
            }
        }
        // Then the two group columns with the other three columns, or one.
        for (Tfactorb b : {Tfactorb::unreplicated, Tfactorb::replicated})
            for (int lastcol : {col1, col0 + 1}) {
                if (!p.refused)
                    break;
                factorb_ = b;
                Toutcome q = run(a, groupcol, lastcol, 0);
                if (q.refused) {
                    factorb_ = Tfactorb::none;
                } else {
                    first = groupcol;
                    last = lastcol;
                    p = std::move(q);
                }
            }
        // Then the shapes: their coordinates, with the size before them,
        // and with the groups.
        for (int firstcol : {shapecol0, sizecol, groupcol}) {
            if (!p.refused)
                break;
            shapes_ = true;
            Toutcome q = run(a, firstcol, shapecol1, 0);
            if (q.refused) {
                shapes_ = false;
            } else {
                first = firstcol;
                last = shapecol1;
                p = std::move(q);
            }
        }
        return p;
    }

    Tsheet::Cells start_;
    Tfactorb factorb_ = Tfactorb::none;
    // Looks at each window of a plain run that shows results, adding what is
    // wrong to the problems.
    std::function<void(Tform &, std::vector<std::string> &)> inspect_;
    bool shapes_ = false; // the shapes instead of the plain columns
};

constexpr int mildk = 10;

// The differences between what the plain run shows and what a run at scale
// 2^k shows; `mild` is the run at scale 2^mildk, which tells the power of
// the scale each number carries.
std::vector<std::string> differences(const Toutcome &p, const Toutcome &mild, const Toutcome &s, int k) {
    std::vector<std::string> out;
    if (p.refused != s.refused || p.shown.size() != s.shown.size()) {
        out.push_back(std::string("plain ") + (p.refused ? "refused" : "ran") + ", scaled " +
                      (s.refused ? "refused" : "ran") + "; plain said " + p.said + "scaled said " + s.said);
        return out;
    }
    // The same messages: a scaled run that warns where the plain run does
    // not (a zero variance of values whose squares underflow) shows a
    // failure of the arithmetic, not of the data.
    if (p.said != s.said)
        out.push_back("plain said " + p.said + "; scaled said " + s.said);
    const bool powers = mild.shown.size() == p.shown.size() && !mild.refused;
    for (std::size_t w = 0; w < p.shown.size(); ++w) {
        const Tshown &a = p.shown[w], &b = s.shown[w];
        if (a.texts.size() != b.texts.size()) {
            out.push_back(a.window + ": other outputs");
            continue;
        }
        for (std::size_t o = 0; o < a.texts.size(); ++o) {
            if (a.texts[o].size() != b.texts[o].size()) {
                out.push_back(a.window + ": output " + std::to_string(o) + " of another size");
                continue;
            }
            const bool mildhere = powers && mild.shown[w].texts.size() == a.texts.size() &&
                                  mild.shown[w].texts[o].size() == a.texts[o].size();
            for (std::size_t c = 0; c < a.texts[o].size(); ++c) {
                const std::vector<std::string> x = words(a.texts[o][c]), y = words(b.texts[o][c]);
                std::vector<std::string> m;
                if (mildhere)
                    m = words(mild.shown[w].texts[o][c]);
                std::string why;
                if (x.size() != y.size())
                    why = "other words";
                for (std::size_t i = 0; why.empty() && i < x.size(); ++i) {
                    double xv, yv, mv, expected;
                    if (!wordnumber(x[i], xv)) {
                        if (x[i] != y[i] && !formula(x[i]))
                            why = "\"" + x[i] + "\" becomes \"" + y[i] + "\"";
                        continue;
                    }
                    // A number this near zero is the rounding left of a zero,
                    // and its size means nothing.
                    if (std::fabs(xv) < 1e-13)
                        continue;
                    // An information criterion adds a count of parameters to
                    // a sum of squares in the data's units: at another scale
                    // it is another number, by its definition.
                    if (i > 0 && informationcriterion(x[i - 1]))
                        continue;
                    const double power =
                        m.size() == x.size() && wordnumber(m[i], mv)
                            ? unitpower(xv, mv, mildk, std::max(shownrounding(x[i]), shownrounding(m[i])))
                            : std::nan("");
                    const double tolerance = std::max(shownrounding(x[i]), shownrounding(y[i]));
                    // Compared in the plain run's units, so that numbers
                    // near 2^-600 are not all within the absolute slack.
                    const int back = -static_cast<int>((std::isnan(power) ? 0 : power) * k);
                    if (representable(xv, power, k, expected)) {
                        if (!wordnumber(y[i], yv) || !close(xv, std::ldexp(yv, back), tolerance))
                            why = x[i] + " becomes " + y[i];
                    } else if (!shownasnotheld(y[i]) &&
                               !(wordnumber(y[i], yv) && close(xv, std::ldexp(yv, back), tolerance))) {
                        why = x[i] + " becomes " + y[i];
                    }
                }
                if (!why.empty())
                    out.push_back(a.window + ": output " + std::to_string(o) + " cell " + std::to_string(c) + ": " +
                                  why + " in \"" + a.texts[o][c].substr(0, 60) + "\"");
            }
        }
    }
    return out;
}

TEST_F(ScaleSweepTest, EveryCommandShowsItsResultsAndGivesThemAtEveryScale) {
    start_ = form->sheet.snapshot();
    std::vector<QAction *> items;
    menuleaves(form->menuBar()->actions(), items);
    int compared = 0;
    for (QAction *a : items) {
        const std::string name = a->objectName().toStdString();
        if (!a->isEnabled() || name == "MenuExit" || name == "MenuNew" || name == "MenuOpen" || name == "MenuSave" ||
            name == "MenuSaveAs")
            continue;
        // ZORV_SWEEP_ONLY=MenuItemPCA runs one command, while mending it.
        if (const char *only = std::getenv("ZORV_SWEEP_ONLY"); only && name != only)
            continue;
        SCOPED_TRACE(name);
        int first = 0, last = 0;
        Toutcome p = firstrun(*a, first, last);
        if (std::getenv("ZORV_SWEEP_ONLY"))
            std::printf("%s %s on %s columns %d-%d; said %s\n", name.c_str(), p.refused ? "refused" : "ran",
                        shapes_ ? "shape" : "plain", first, last, p.said.c_str());
        for (const std::string &problem : p.problems)
            ADD_FAILURE() << problem;
        if (p.shown.empty() && !p.refused)
            continue; // a sheet command, not an analysis window
        if (countcommands.count(name))
            continue;
        ++compared;
        const Toutcome mild = run(*a, first, last, mildk);
        const auto known = knowndifferences.find(name);
        bool differed = false;
        for (int k : {600, -600}) {
            const Toutcome s = run(*a, first, last, k);
            for (const std::string &d : differences(p, mild, s, k)) {
                differed = true;
                if (known == knowndifferences.end())
                    ADD_FAILURE() << "times 2^" << k << ": " << d;
                else if (std::getenv("ZORV_SWEEP_ONLY"))
                    std::printf("known: times 2^%d: %s\n", k, d.c_str());
            }
        }
        if (known != knowndifferences.end() && !differed)
            ADD_FAILURE() << "gives the plain results at every scale now: take it off knowndifferences (\""
                          << known->second << "\")";
    }
    if (!std::getenv("ZORV_SWEEP_ONLY")) {
        EXPECT_GE(compared, 20);
    }
    draftof(*form)->restore(start_);
}


// Every analysis window the menu opens computes on a task's thread, off the
// user-interface thread, as the frame records it for the window's run; a
// window that computes only on its "Compute" button is run by it too. That
// the task ran on its thread does not show that the heavy work was in it: a
// window may compute part of it here before starting the task (a distance
// matrix before its permutations). So no command of the menu, its windows'
// "Compute" included, may begin a distance matrix on this thread.
TEST_F(ScaleSweepTest, EveryWindowComputesOffTheUserInterfaceThread) {
    std::map<std::string, Tanalysisframe::Tcomputedon> seen;
    inspect_ = [&seen](Tform &f, std::vector<std::string> &) {
        auto *a = qobject_cast<Tanalysisframe *>(&f);
        if (!a)
            return;
        const std::string name = f.objectName().toStdString();
        seen[name] = a->lastrunthread();
        if (seen[name] != Tanalysisframe::Tcomputedon::nothing)
            return;
        for (QPushButton *b : a->findChildren<QPushButton *>())
            if (b->text() == "Compute" && b->isVisible() && b->isEnabled()) {
                b->click();
                waitforresults({QPointer<Tform>(&f)});
                seen[name] = a->lastrunthread();
            }
    };
    start_ = form->sheet.snapshot();
    std::vector<QAction *> items;
    menuleaves(form->menuBar()->actions(), items);
    for (QAction *a : items) {
        const std::string name = a->objectName().toStdString();
        if (!a->isEnabled() || name == "MenuExit" || name == "MenuNew" || name == "MenuOpen" || name == "MenuSave" ||
            name == "MenuSaveAs")
            continue;
        if (const char *only = std::getenv("ZORV_SWEEP_ONLY"); only && name != only)
            continue;
        int first = 0, last = 0;
        const int64_t matrices = matricesbegunonthisthread();
        firstrun(*a, first, last);
        EXPECT_EQ(matricesbegunonthisthread(), matrices)
            << name << " began a distance matrix on the user-interface thread";
    }
    inspect_ = nullptr;
    draftof(*form)->restore(start_);
    using enum Tanalysisframe::Tcomputedon;
    for (const auto &[window, on] : seen) {
        SCOPED_TRACE(window);
        EXPECT_NE(on, userinterface) << "computes on the user-interface thread";
    }
    // The sweep's data open nearly every window of the menu.
    if (!std::getenv("ZORV_SWEEP_ONLY"))
        EXPECT_GE(seen.size(), 110u);
}

// Windows whose symbols still meet the frame through faults being mended on
// their own, with why. Their faults are printed, not failed; a known fault
// that is gone fails, so that its entry goes with its mend.
const std::map<std::string, std::string> knownframedsymbols{};

TEST_F(ScaleSweepTest, EveryPlottedPointSymbolIsDrawnWholeInsideItsFrame) {
    // The graphs get their preferences windows, as in the program, which is
    // how their contexts are found; the factory goes with the test.
    installgraphprefs();
    struct Tnoprefs {
        ~Tnoprefs() { setgraphprefsfactory({}); }
    } noprefs;
    inspect_ = [](Tform &f, std::vector<std::string> &problems) {
        // Every page brought up in turn, as a user looks at it.
        for (QWidget *o : resultoutputs(f))
            unseen(f, *o);
        for (const TgraphprefForm *pref : f.findChildren<TgraphprefForm *>())
            if (const std::string why = symbolframefault(*pref->mygrc); !why.empty())
                problems.push_back(f.objectName().toStdString() + ": " + why);
    };
    start_ = form->sheet.snapshot();
    std::vector<QAction *> items;
    menuleaves(form->menuBar()->actions(), items);
    for (QAction *a : items) {
        const std::string name = a->objectName().toStdString();
        if (!a->isEnabled() || name == "MenuExit" || name == "MenuNew" || name == "MenuOpen" || name == "MenuSave" ||
            name == "MenuSaveAs")
            continue;
        if (const char *only = std::getenv("ZORV_SWEEP_ONLY"); only && name != only)
            continue;
        SCOPED_TRACE(name);
        int first = 0, last = 0;
        const Toutcome p = firstrun(*a, first, last);
        const auto known = knownframedsymbols.find(name);
        bool faulty = false;
        for (const std::string &problem : p.problems) {
            if (problem.find("the symbol at") == std::string::npos) {
                ADD_FAILURE() << problem;
                continue;
            }
            faulty = true;
            if (known == knownframedsymbols.end())
                ADD_FAILURE() << problem;
            else
                std::printf("known: %s\n", problem.c_str());
        }
        if (known != knownframedsymbols.end() && !faulty)
            ADD_FAILURE() << "draws its symbols whole now: take it off knownframedsymbols (\"" << known->second
                          << "\")";
    }
    inspect_ = nullptr;
    draftof(*form)->restore(start_);
}

} // namespace
