// The Edit > Rearrange commands and the Transform menu's in-place commands on
// the main window: ask for what they need, call the sheet's rearranging and
// transform functions, and make each finished command one undo step that
// marks the sheet changed.
#include "app/mainUnit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/freedmemory.h"
#include "sheet/rearrange.h"
#include "sheet/transforms.h"

namespace {

// The group size typed into a prompt that starts empty; -1 when the prompt
// was cancelled or the answer is no integer.
int askgroupsize(const char *caption, const char *prompt) {
    std::string value;
    if (!dialogs().inputquery(caption, prompt, value))
        return -1;
    return parsegroupsize(value);
}

// Runs a rearranging change computed from what the command read at `read`
// (its selection or the filled part, read before it asked the user): a
// finished one marks the sheet changed and takes its snapshot of the whole
// sheet; a sheet that changed while the question was up is refused with the
// message of every window that writes what it read. What the change has to
// tell (why it was refused, what it dropped) is said once the sheet is whole
// again. The counter's counts were written before the read.
template <class Change> void rearrange(TmainForm &form, const Tsheetread &read, Change change) {
    Trearranged result = Trearranged::done;
    std::string note;
    form.changesheet(read, "Choose the command again to read the sheet as it is now.", false, [&](Tsheet &work) {
        result = change(work, note);
        return result == Trearranged::done;
    });
    if (result == Trearranged::toolarge)
        dialogs().error(toolargetext());
    else if (result == Trearranged::refused && !note.empty())
        dialogs().error(note);
    else if (result == Trearranged::done && !note.empty())
        dialogs().message(note);
}

// The names of the columns a command would clear, as a list for a question.
std::string namelist(const std::vector<std::string> &names) {
    std::string text;
    const std::size_t shown = std::min<std::size_t>(names.size(), 5);
    for (std::size_t i = 0; i < shown; ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > shown)
        text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

// Takes the selection, transforms it and writes it back as one undo step. A
// refused transform shows why and leaves the sheet as it was. The transform
// computes in the selection's own numbers, which then hold what the cells
// will: on a long selection no second matrix of its size is made, and
// nothing is read for every row but the numbers unless the transform names
// a row (`parts`).
void runtransform(TmainForm &form, Ttransformed (*transform)(const Tmyarray &, TarrayDD),
                  Tarrayparts parts = Tarrayparts::numbers) {
    TmyarrayP a;
    if (!::getarray(form.sheet, a, false, parts))
        return;
    Ttransformed t = transform(*a, std::move(a->arr));
    if (!t.error.empty()) {
        dialogs().error(t.error);
        return;
    }
    // What the transform sorted or summed aside goes back before the
    // layout of the cells takes its memory.
    givebackfreedmemory();
    const std::string note = t.note;
    // Marked changed also on a sheet beyond the undo limit, which gets no
    // snapshot: quitting must still warn about the change.
    const bool written = form.changeinplace(transformchange(*a, std::move(t)), true);
    // What was filled before the transform, said once it is in the sheet.
    if (written && !note.empty())
        dialogs().message("Missing values: " + note + "; they are written back with the others");
}

// Log, Row percentage and Convert to ranks read the selection's cells
// again as they write them: neither a matrix of the selection nor one of
// its results is made.
void runrecomputed(TmainForm &form,
                   std::unique_ptr<Tinplacechange> (*change)(const Tsheet &, const Tmyarray &, std::string &)) {
    TmyarrayP a;
    if (!::getarray(form.sheet, a, false, Tarrayparts::shape))
        return;
    std::string error;
    std::unique_ptr<Tinplacechange> recomputed = change(form.sheet, *a, error);
    if (!error.empty()) {
        dialogs().error(error);
        return;
    }
    // Marked changed also on a sheet beyond the undo limit, as runtransform.
    form.changeinplace(std::move(recomputed), true);
}

} // namespace

void TmainForm::MenuItemGroupcolMultiClick() {
    endcounting();
    const Tsheetread read = live_.read();
    int maxrow = 0, maxcol = 0;
    boundgrid(maxrow, maxcol);
    if (maxrow < firstdatarow || maxcol < firstdatacol)
        return;
    const int k = askgroupsize("Enter number of columns per group", "Cols/group:");
    rearrange(*this, read,
              [&](Tsheet &work, std::string &note) { return groupcolumnstomultivar(work, maxrow, maxcol, k, &note); });
}

void TmainForm::MenuItemGrouprowMultivarClick() {
    endcounting();
    const Tsheetread read = live_.read();
    int maxrow = 0, maxcol = 0;
    boundgrid(maxrow, maxcol);
    if (maxrow < firstdatarow || maxcol < firstdatacol)
        return;
    const int k = askgroupsize("Enter number of rows per group", "Rows/group:");
    rearrange(*this, read,
              [&](Tsheet &work, std::string &note) { return grouprowstomultivar(work, maxrow, maxcol, k, &note); });
}

void TmainForm::MenuItemNomtoContingClick() {
    endcounting();
    TmyarrayP a;
    if (!getarray(a, false))
        return;
    if (a->numcolumns != 2) {
        dialogs().error(twocolumnstext(*a));
        return;
    }
    // The table replaces the whole data area: data beside the two columns
    // are cleared only when the user agrees.
    if (const std::vector<std::string> lost = datalostbycontingency(sheet, *a); !lost.empty()) {
        const std::string question = "The contingency table replaces the whole data area: the data outside the "
                                     "selection (column" +
                                     std::string(lost.size() == 1 ? " " : "s ") + namelist(lost) +
                                     ") will be cleared. Continue?";
        if (dialogs().confirm(question, false) != Tanswer::yes)
            return;
    }
    rearrange(*this, a->read, [&](Tsheet &work, std::string &note) { return observationstocontingency(work, *a, &note); });
}

void TmainForm::MenuItemStackGroupsClick() {
    endcounting();
    TmyarrayP a;
    if (!getarray(a, false))
        return;
    rearrange(*this, a->read, [&](Tsheet &work, std::string &) { return stackgroupedrows(work, *a); });
}

void TmainForm::MenuItemValuePairsClick() {
    endcounting();
    const Tsheetread read = live_.read();
    int maxrow = 0, maxcol = 0;
    boundgrid(maxrow, maxcol);
    rearrange(*this, read, [&](Tsheet &work, std::string &note) { return valuepairstomatrix(work, maxrow, &note); });
}

void TmainForm::MenuItemLogtransClick() { runrecomputed(*this, logchange); }
void TmainForm::MenuItemSubtractmeanClick() { runtransform(*this, intovalues::subtractmean); }
void TmainForm::MenuItemRemovetrendClick() { runtransform(*this, intovalues::removetrend); }
void TmainForm::MenuItemRankClick() { runrecomputed(*this, rankchange); }
void TmainForm::MenuItemRowpercClick() { runrecomputed(*this, rowpercentagechange); }
void TmainForm::MenuItemRownormalizeClick() { runtransform(*this, intovalues::rownormalize); }
// A refusal names the row whose landmarks coincide.
void TmainForm::MenuItemBooksteinClick() { runtransform(*this, intovalues::booksteinfit, Tarrayparts::all); }
