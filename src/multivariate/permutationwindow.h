// What the windows of the permutation tests (ANOSIM, PERMANOVA, Mantel)
// share: the reading of "Permutation N:", the hooks that move the progress
// bar, a line of the report, and the pairwise grid.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class Treporttext;
class Tresultgrid;

// The index list ("Euclidean" first) as a combo box.
QComboBox *indexcombo(const char *name);

// A report with a column of options at its right (in parent when given).
QHBoxLayout *reportandoptions(QWidget *report, std::initializer_list<QWidget *> options, QWidget *parent = nullptr);

// The report ("Computing ..." until the first result) with the options at
// its right: "Similarity index" over corrCombo (the index list, at
// "Euclidean"), "Permutation N:" over NEdit ("9999"), the window's own
// controls, then "Recompute".
// A window holds the controls as its own (it derives from the record);
// the function makes them and returns the page.
struct Tpermutationcontrols {
    Treporttext *TMSFMXHTMLText1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QComboBox *corrCombo = nullptr;
    QLineEdit *NEdit = nullptr;
    QPushButton *recomputeButton = nullptr;
};
QWidget *permutationpanel(Tpermutationcontrols &p, std::initializer_list<QWidget *> own = {});

// Shows a refusal's message; true when there was none.
bool accepted(const std::string &refusal);

// The count of "Permutation N:": a text that is not an integer gives the
// conversion error, a count outside 0..maxreplicates the count rule's
// message; nothing after either.
std::optional<int> readpermutations(const QLineEdit &NEdit);

// A report line: the bold label, the tab stop at x, the value.
std::string reportline(const char *label, const std::string &value, int x);

// The report line naming the index the shown results were computed with, so
// that a later change of the combo box is never read as theirs.
std::string indexline(int32_t index, int x);

// Runs its action on every way out of a scope.
struct Tonexit {
    std::function<void()> action;
    ~Tonexit() { action(); }
};

// The k x k pairwise grid with the group names in row 0 and column 0, in
// view 0..3 of fillpairs (statistics with statdigits digits); a pair whose
// p is PAIR_UNTESTED shows an empty white cell in every view.
void fillpairgrid(Tresultgrid &g, const Tstrings &names, int k, int view, const TarrayDD &pvals,
                  const TarrayDD &bonfvals, const TarrayDD &stat, const std::vector<std::vector<bool>> &seq,
                  int statdigits);
