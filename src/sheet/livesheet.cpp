#include "sheet/livesheet.h"

#include <stdexcept>

#include "sheet/sheetedit.h"

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The heights of the data rows, which a command that moves rows moves with
// them; those of the attribute rows above are the view's, shown or hidden
// by its own switch, and no step takes them back.
std::vector<int> dataheights(const Tsheet &s) {
    std::vector<int> h;
    for (int r = firstdatarow; r < s.rowcount(); ++r)
        h.push_back(s.rowheight(r));
    return h;
}

bool sameheights(const Tsheet &a, const Tsheet &b) {
    if (a.rowcount() != b.rowcount())
        return false;
    for (int r = firstdatarow; r < a.rowcount(); ++r)
        if (a.rowheight(r) != b.rowheight(r))
            return false;
    return true;
}

// Lays `heights` into the data rows; rows beyond them get the default.
void layheights(Tsheet &s, const std::vector<int> &heights) {
    for (int r = firstdatarow; r < s.rowcount(); ++r) {
        const std::size_t k = at(r - firstdatarow);
        s.setrowheight(r, k < heights.size() ? heights[k] : Tsheet::defaultrowheight);
    }
}

// The widths of the data columns, which the native file keeps and a command
// that inserts or removes columns moves with them; the attribute columns'
// are the view's, as the attribute rows' heights.
std::vector<int> datawidths(const Tsheet &s) {
    std::vector<int> w;
    for (int c = firstdatacol; c < s.colcount(); ++c)
        w.push_back(s.colwidth(c));
    return w;
}

bool samewidths(const Tsheet &a, const Tsheet &b) {
    if (a.colcount() != b.colcount())
        return false;
    for (int c = firstdatacol; c < a.colcount(); ++c)
        if (a.colwidth(c) != b.colwidth(c))
            return false;
    return true;
}

void laywidths(Tsheet &s, const std::vector<int> &widths) {
    for (int c = firstdatacol; c < s.colcount(); ++c) {
        const std::size_t k = at(c - firstdatacol);
        s.setcolwidth(c, k < widths.size() ? widths[k] : Tsheet::defaultcolwidth);
    }
}

} // namespace

Tlivesheet::Tdraft::Tdraft(const Tlivesheet &owner) : owner_(&owner), version_(owner.version_), work_(owner.sheet_) {
    // What the work's changes touch is announced once, at the commit.
    work_.beginupdate();
}

Tlivesheet::Tdraft::Tdraft(const Tlivesheet &owner, std::unique_ptr<Tinplacechange> change)
    : owner_(&owner), version_(owner.version_), change_(std::move(change)) {
    work_.beginupdate();
}

Tlivesheet::Tdraft::Tdraft(const Tlivesheet &owner, const Tsheetread &read) : Tdraft(owner) {
    fromread_ = true;
    read_ = read;
}

Tlivesheet::Tlivesheet() : file_(std::make_shared<Tdocumentfile>()) { file_->savedserial = serial_; }

void Tlivesheet::marksaved(std::string path) noexcept {
    file_->path.swap(path);
    file_->savedserial = serial_;
    file_->changedaside = false;
}

Tlivesheet::Trefusal Tlivesheet::mayapply(const Tdraft &draft, const Thold *by) const {
    if (holdid_ != 0 ? !by || by->id_ != holdid_ : by != nullptr)
        return Trefusal::held;
    if (draft.owner_ != this || draft.version_ != version_)
        return Trefusal::stale;
    if (draft.fromread_ && !(draft.read_ == read()))
        return Trefusal::changed;
    return Trefusal::none;
}

void Tlivesheet::apply(Tdraft &draft, long serial) noexcept {
    const unsigned what = draft.work_.pending_;
    draft.work_.pending_ = 0;
    sheet_.swapcontents(draft.work_, what);
    ++version_;
    serial_ = serial;
}

void Tlivesheet::pushed(bool kept) noexcept {
    if (!kept) {
        cutpending_ = true;
        return;
    }
    if (cutpending_ && !states_.empty()) {
        cutserial_ = states_.back().serial;
        cutpending_ = false;
    }
}

Tlivesheet::Trefusal Tlivesheet::commit(Tdraft &draft, bool bound, const Tundoview &view) {
    if (const Trefusal r = mayapply(draft, nullptr); r != Trefusal::none)
        return r;
    if (draft.change_ && commitinplace(draft))
        return Trefusal::none;
    Tpreparedsnapshot step = preparesnapshot(states_, undopt_, draft.work_, bound, view);
    step.state.serial = lastserial_ + 1;
    step.state.file = file_;
    if (step.fits && !sameheights(sheet_, draft.work_))
        step.state.rowheights = dataheights(sheet_);
    if (step.fits && !samewidths(sheet_, draft.work_))
        step.state.colwidths = datawidths(sheet_);
    // Nothing from here on can fail.
    apply(draft, ++lastserial_);
    pushed(pushprepared(states_, undopt_, std::move(step)));
    return Trefusal::none;
}

Tlivesheet::Trefusal Tlivesheet::setcolwidth(int col, int w) {
    if (col < firstdatacol) {
        sheet_.setcolwidth(col, w);
        return Trefusal::none;
    }
    return changeaside([&] {
        if (col >= sheet_.colcount() || sheet_.colwidth(col) == w)
            return false;
        sheet_.setcolwidth(col, w);
        return true;
    });
}

bool Tlivesheet::commitinplace(Tdraft &draft) {
    Tinplacechange &change = *draft.change_;
    if ((change.rowsafter(sheet_) <= undosizelimit && change.colsafter(sheet_) <= undosizelimit) ||
        !change.inplace(sheet_)) {
        // The history keeps a snapshot of the result, which must not be the
        // sheet changed in place (or the change cannot be made in place):
        // made on a work copy instead.
        Tsheet work(sheet_);
        draft.work_.swap(work);
        makechange(draft.work_, change);
        draft.change_.reset();
        return false;
    }
    // Beyond the undo limit the step keeps nothing and cuts the history.
    Tpreparedsnapshot step;
    change.prepare(sheet_);
    if (preparedinplace)
        preparedinplace();
    // Nothing from here on can fail.
    sheet_.beginupdate();
    change.apply(sheet_);
    ++version_;
    serial_ = ++lastserial_;
    pushed(pushprepared(states_, undopt_, std::move(step)));
    sheet_.endupdate();
    return true;
}

Tlivesheet::Trefusal Tlivesheet::committyped(Tdraft &draft, int col, int row, const Tundoview &view) {
    if (const Trefusal r = mayapply(draft, nullptr); r != Trefusal::none)
        return r;
    // A change to be made in place has no work copy to put in place.
    if (draft.change_)
        return Trefusal::stale;
    Tpreparedsnapshot step = preparecellstate(states_, undopt_, draft.work_, col, row, view);
    step.state.serial = lastserial_ + 1;
    step.state.file = file_;
    // Nothing from here on can fail.
    apply(draft, ++lastserial_);
    if (step.fits) {
        pushpreparedcell(states_, undopt_, std::move(step));
        pushed(true);
    }
    return Trefusal::none;
}

Tlivesheet::Trefusal Tlivesheet::commitrun(Tdraft &draft, const Thold &hold) {
    if (const Trefusal r = mayapply(draft, &hold); r != Trefusal::none)
        return r;
    if (draft.change_)
        return Trefusal::stale;
    apply(draft, ++lastserial_);
    return Trefusal::none;
}

Tlivesheet::Tprepared Tlivesheet::preparereplace(const Tsheet &next, std::string path, bool saved,
                                                 const Tundoview &view) {
    Tprepared p;
    if (held()) {
        p.refusal_ = Trefusal::held;
        return p;
    }
    p.file = std::make_shared<Tdocumentfile>();
    p.file->number = lastdocument_ + 1;
    p.file->path = std::move(path);
    p.saved = saved;
    p.step = preparesnapshot(states_, undopt_, next, false, view);
    p.step.state.file = p.file;
    // The widths of the document left go back with it on Undo.
    if (p.step.fits && !samewidths(sheet_, next))
        p.step.state.colwidths = datawidths(sheet_);
    return p;
}

void Tlivesheet::replace(Tprepared &prepared, Tsheet &next, Tdocumentextras &leaving) noexcept {
    if (prepared.refusal_ != Trefusal::none || !prepared.file)
        return;
    file_->extras = std::move(leaving);
    const long serial = ++lastserial_;
    sheet_.swap(next);
    ++version_;
    serial_ = serial;
    file_ = prepared.file;
    file_->savedserial = prepared.saved ? serial : -1;
    lastdocument_ = file_->number;
    prepared.step.state.serial = serial;
    pushed(pushprepared(states_, undopt_, std::move(prepared.step)));
    prepared.file.reset();
}

Tlivesheet::Trefusal Tlivesheet::prepareundo(Tdraft &draft, int &target) const {
    if (const Trefusal r = mayapply(draft, nullptr); r != Trefusal::none)
        return r;
    // The oldest state left is where a sheet beyond the undo limit cut the
    // history: that, not the ten snapshots, is why nothing before it comes back.
    const bool cut = cutpending_ || (!states_.empty() && states_.front().serial == cutserial_);
    if (undopt_ <= 0 || undopt_ >= static_cast<int>(states_.size()))
        return cut ? Trefusal::toolarge : Trefusal::nothing;
    target = undopt_ - 1;
    if (!rebuildstate(states_, target, draft.work_))
        return cut ? Trefusal::toolarge : Trefusal::pruned;
    prepareheights(draft, undopt_);
    draft.target_ = target;
    return Trefusal::none;
}

Tlivesheet::Trefusal Tlivesheet::prepareredo(Tdraft &draft, int &target) const {
    if (const Trefusal r = mayapply(draft, nullptr); r != Trefusal::none)
        return r;
    if (!rebuildnext(states_, undopt_, draft.work_))
        return Trefusal::nothing;
    target = undopt_ + 1;
    prepareheights(draft, target);
    draft.target_ = target;
    return Trefusal::none;
}

void Tlivesheet::prepareheights(Tdraft &draft, int step) const {
    const std::vector<int> &heights = states_[at(step)].rowheights;
    const std::vector<int> &widths = states_[at(step)].colwidths;
    if (!heights.empty()) {
        draft.heights_ = dataheights(sheet_);
        layheights(draft.work_, heights);
        draft.heightstep_ = step;
    }
    if (!widths.empty()) {
        draft.widths_ = datawidths(sheet_);
        laywidths(draft.work_, widths);
        draft.heightstep_ = step;
    }
}

const undostateT *Tlivesheet::stepto(Tdraft &draft, int target, Tdocumentextras &leaving) noexcept {
    if (mayapply(draft, nullptr) != Trefusal::none || draft.target_ != target || target < 0 ||
        target >= static_cast<int>(states_.size()) || draft.change_)
        return nullptr;
    const undostateT &state = states_[at(target)];
    if (state.file != file_)
        file_->extras = std::move(leaving);
    // The step keeps the heights and widths it took the rows and columns
    // from, for the way back (none where it moved none).
    if (draft.heightstep_ >= 0 && draft.heightstep_ < static_cast<int>(states_.size())) {
        undostateT &moved = states_[at(draft.heightstep_)];
        if (!moved.rowheights.empty())
            moved.rowheights.swap(draft.heights_);
        if (!moved.colwidths.empty())
            moved.colwidths.swap(draft.widths_);
    }
    apply(draft, state.serial);
    undopt_ = target;
    file_ = state.file;
    return &state;
}

Tlivesheet::Thold Tlivesheet::hold() {
    if (held())
        throw std::logic_error("the sheet is held already");
    Tsheet base(sheet_);
    // Nothing from here on can fail.
    holdbase_.swap(base);
    holdbaseserial_ = serial_;
    holdid_ = ++lasthold_;
    return Thold(holdid_);
}

Tlivesheet::Tholdend Tlivesheet::release(const Thold &hold, bool keep, const Tundoview &view) noexcept {
    if (holdid_ == 0 || hold.id_ != holdid_)
        return Tholdend::unchanged;
    // The run's writes each copied the columns they wrote: a sheet whose
    // columns are all still the base's own holds what it held before.
    bool same = holdbase_.rowcount() == sheet_.rowcount() && holdbase_.colcount() == sheet_.colcount();
    for (int c = 0; same && c < sheet_.colcount(); ++c)
        same = &holdbase_.columncells(c) == &sheet_.columncells(c);
    Tholdend end = Tholdend::unchanged;
    if (same) {
        serial_ = holdbaseserial_;
    } else {
        bool kept = false;
        if (keep) {
            try {
                Tpreparedsnapshot step = preparesnapshot(states_, undopt_, sheet_, true, view);
                step.state.serial = serial_;
                step.state.file = file_;
                if (step.fits && !sameheights(holdbase_, sheet_))
                    step.state.rowheights = dataheights(holdbase_);
                if (step.fits && !samewidths(holdbase_, sheet_))
                    step.state.colwidths = datawidths(holdbase_);
                pushed(pushprepared(states_, undopt_, std::move(step)));
                kept = true;
            } catch (...) {
            }
        }
        if (!kept) {
            sheet_.swapcontents(holdbase_, Tsheet::everythingchanged);
            ++version_;
            serial_ = holdbaseserial_;
        }
        end = kept ? Tholdend::kept : Tholdend::takenback;
    }
    Tsheet none;
    holdbase_.swap(none);
    holdid_ = 0;
    return end;
}

void Tlivesheet::announceall() noexcept { sheet_.changed(Tsheet::everythingchanged); }

void Tlivesheet::Tview::selectall() { ::selectall(s()); }

void Tlivesheet::Tview::announceall() noexcept { owner_.announceall(); }
