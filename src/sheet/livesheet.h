// The document in place: the one data sheet the program shows, with what
// says what it is (its undo history, the file it is saved to and whether
// that file holds it, the document it belongs to) and the hold a script run
// keeps on it.
//
// The sheet is handed out read-only. Its cells and its structure change only
// through a draft, a copy that shares the sheet's columns, and one of the
// commits below. A commit first prepares everything that can fail (the undo
// step it takes, with the document and the content it records), then puts
// the draft in place, pushes the step and moves the saved state with steps
// that cannot fail: after an exception the sheet, its history, its file and
// its saved state are exactly as they were. While a script run holds the
// sheet, every commit but the run's own is refused.
//
// Every state of the history records the content it gives the sheet (a
// serial number) and the document it belongs to (Tdocumentfile, shared by
// the document's states): its file, the content that file holds and, while
// another document is in place, the document's other parts. So Undo and Redo
// across File > Open bring back the document's name and saved state, and a
// state the file holds counts as saved.
//
// What the grid keeps about its own look (the selection, the focused cell,
// row heights, the attribute columns' widths, fixed rows and columns) is no
// data: it changes through the narrow Tview, which reaches nothing else,
// takes no undo step and changes no saved state. Only a command that moves
// rows (Sort, Insert, Delete) moves the data rows' heights with them; its
// step keeps the heights from just before it, so Undo puts each height back
// on the row it was on, and Redo where the command put it. The data columns'
// widths are part of the document (its file keeps them): the user's change
// of one counts as unsaved (setcolwidth), and a command that inserts or
// removes columns moves them with their columns, back and forth with Undo
// and Redo as the heights.
//
// A draft is taken on the sheet as it is and committed before anything else
// changes it: a draft older than the sheet (another commit came between) is
// refused rather than undo that commit's work.
//
// A window reads the sheet at one time and writes later what it computed
// from that read, by the rows and columns it read. Its draft carries where
// it read (read(): the document and the content), and the commit refuses it
// as it refuses a stale draft when another document or other content is in
// place now: nothing lands in rows that hold other samples now, or in
// another document.
//
// A cheaper commit: a draft may carry, instead of a work copy, a change
// prepared to be made on the sheet in place (sheet/inplace.h: the columns it
// writes reserved, a scratch column for a permutation). On a sheet the
// history keeps snapshots of, commit() makes it on a work copy and commits
// that as any other draft (the columns an undo snapshot shares are copied
// before they are written); on a sheet beyond the undo limit, which keeps
// no snapshot, it prepares the step, then the change on the sheet itself,
// then applies it without allocating: the change costs the columns it
// writes, not a second copy of them, and still fails whole.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sheet/document.h"
#include "sheet/inplace.h"
#include "sheet/pendinginput.h"
#include "sheet/sheet.h"
#include "sheet/sheetread.h"
#include "sheet/undo.h"

class Tlivesheet {
  public:
    // A change of the sheet being made: work() is a copy of the sheet that
    // shares its columns until they are written.
    class Tdraft {
      public:
        Tsheet &work() { return work_; }
        const Tsheet &work() const { return work_; }
        // Made in place only: the work copy's update bracket stays with it.
        Tdraft(const Tdraft &) = delete;
        Tdraft &operator=(const Tdraft &) = delete;

      private:
        friend class Tlivesheet;
        explicit Tdraft(const Tlivesheet &owner);
        Tdraft(const Tlivesheet &owner, std::unique_ptr<Tinplacechange> change);
        Tdraft(const Tlivesheet &owner, const Tsheetread &read);
        const Tlivesheet *owner_;
        long version_;
        Tsheet work_;
        // A change to be made in place; work_ is then empty.
        std::unique_ptr<Tinplacechange> change_;
        // The state of the history Undo or Redo laid into work_; -1 for
        // any other draft, which stepto() refuses.
        int target_ = -1;
        // A write computed from an earlier read: where that read was.
        bool fromread_ = false;
        Tsheetread read_;
        // Undo or Redo of a step that moved rows or columns: the step
        // (heightstep_) and the data rows' heights and data columns' widths
        // now, which it keeps for the way back.
        int heightstep_ = -1;
        std::vector<int> heights_;
        std::vector<int> widths_;
    };

    // The hold of a script run; only its holder has one.
    class Thold {
      public:
        Thold(Thold &&) = default;
        Thold &operator=(Thold &&) = default;

      private:
        friend class Tlivesheet;
        explicit Thold(long id) : id_(id) {}
        long id_;
    };

    // Why a commit or a step was not made.
    enum class Trefusal {
        none,     // it was made
        held,     // a script run holds the sheet
        stale,    // the draft is older than the sheet
        changed,  // the draft's read was of another document or content
        nothing,  // Undo at the oldest state, Redo at the newest
        pruned,   // Undo: the states before were dropped to keep ten snapshots
        toolarge, // Undo: a sheet beyond the undo limit dropped the states before
    };

    // How the end of a hold left the run's writes.
    enum class Tholdend { unchanged, kept, takenback };

    Tlivesheet();
    Tlivesheet(const Tlivesheet &) = delete;
    Tlivesheet &operator=(const Tlivesheet &) = delete;

    const Tsheet &sheet() const { return sheet_; }

    // ---- the document ----
    // The file Save writes to; "Untitled" (or empty) when there is none.
    const std::string &path() const { return file_->path; }
    // Unsaved changes: the sheet's content is not the one its file holds,
    // or a part of the document besides the sheet changed since the save.
    bool dirty() const { return file_->changedaside || file_->savedserial != serial_; }
    // The number of the document the sheet holds (one per open, New, import).
    int document() const { return file_->number; }
    // Where a read of the sheet now is: the document and its content.
    Tsheetread read() const { return {file_->number, serial_}; }
    // Whether `read` was of the document in place (its content may have
    // changed since), for the parts of the document besides the sheet.
    bool samedocument(const Tsheetread &read) const { return read.document == file_->number; }
    const std::vector<undostateT> &history() const { return states_; }
    int historypos() const { return undopt_; }
    bool held() const { return holdid_ != 0; }

    // The file `path` now holds the document (Save, Save as in the native
    // format): it is the document's file in every state of the document.
    void marksaved(std::string path) noexcept;
    // A part of the document besides the sheet (the landmark links, the
    // symbol images) changed: unsaved until the next save.
    void markchanged() noexcept {
        file_->changedaside = true;
        ++asideedits_;
    }
    // Counts every change of the document in place, of any part of it, and
    // every other document taking its place: a question about unsaved
    // changes asked at one count covers what was there then, and no more.
    long edits() const { return version_ + asideedits_; }
    // The windows' input not yet in the document (sheet/pendinginput.h):
    // written before the document is saved or let go.
    Tpendingregistry &pending() { return pending_; }
    const Tpendingregistry &pending() const { return pending_; }
    // A change of a part of the document besides the sheet that the data
    // file keeps (the chart set-up, the landmark links, the symbol images,
    // the decimals shown): `change` makes it and says whether anything
    // changed, which then counts as unsaved until the next save. While a
    // script run holds the document it is refused (held) and `change` is not
    // run, as every commit of the sheet is.
    template <class Change> Trefusal changeaside(Change &&change) {
        if (holdid_ != 0)
            return Trefusal::held;
        if (change())
            markchanged();
        return Trefusal::none;
    }
    // The user set the width of column `col` (a header dragged). A data
    // column's width is a part of the document, changed as changeaside
    // changes one: unsaved until the next save, refused (held) while a
    // script run holds the document. An attribute column's is the view's.
    Trefusal setcolwidth(int col, int w);

    // ---- drafts and commits ----
    Tdraft draft() const { return Tdraft(*this); }
    // A draft that carries a change to be made in place (sheet/inplace.h),
    // committed by commit(); the other commits refuse it as stale.
    Tdraft draft(std::unique_ptr<Tinplacechange> change) const { return Tdraft(*this, std::move(change)); }
    // A draft of a write computed from what was read at `read`: its commit
    // is refused (changed) unless the sheet still holds that document and
    // that content.
    Tdraft draft(const Tsheetread &read) const { return Tdraft(*this, read); }
    // Tests: called once a change to be made in place on the sheet itself
    // is prepared, before it is applied.
    std::function<void()> preparedinplace;
    // A command: the draft becomes the sheet as one undo step, a snapshot of
    // the whole sheet (bound: its record's extent from boundgrid).
    Trefusal commit(Tdraft &draft, bool bound, const Tundoview &view);
    // A typed cell (with what its typing set beside it, the colour of a
    // colour cell): the draft becomes the sheet with a record of cell
    // (col, row) as its undo step.
    Trefusal committyped(Tdraft &draft, int col, int row, const Tundoview &view);
    // A write of the run that holds the sheet: no step of its own; the run
    // becomes one step when its hold ends.
    Trefusal commitrun(Tdraft &draft, const Thold &hold);

    // ---- a document built aside takes the sheet's place ----
    // File > Open, New and the text import, prepared and then put in place
    // by a step that cannot fail. Its snapshot joins the history after the
    // current state, so Undo brings the document before back, and it gets a
    // file record of its own: `path`, and whether that file holds it.
    // Made by preparereplace only: replace() takes nothing else.
    class Tprepared {
      public:
        Trefusal refusal() const { return refusal_; }

      private:
        friend class Tlivesheet;
        Trefusal refusal_ = Trefusal::none;
        Tpreparedsnapshot step;
        std::shared_ptr<Tdocumentfile> file;
        bool saved = false;
    };
    Tprepared preparereplace(const Tsheet &next, std::string path, bool saved, const Tundoview &view);
    // Takes `next` in place of the sheet (`next` is left with the old one);
    // `leaving` is the outgoing document's other parts, kept with it. The
    // listener is not told: the caller announces the new document
    // (view().announceall()) once it has taken the rest of it.
    void replace(Tprepared &prepared, Tsheet &next, Tdocumentextras &leaving) noexcept;

    // ---- undo and redo ----
    // In two steps: prepare lays the state into `draft` (it may throw, and
    // changes nothing) and names it in `target`; stepto puts it in place and
    // returns it. A step into another document keeps `leaving` with the
    // document left, and the caller takes the other parts of the document
    // come back from the returned state's file record. Only a draft that
    // prepare laid for `target`, on the sheet as it still is, is put in
    // place: any other is refused (nullptr), so that no draft reaches the
    // sheet through here without its undo step or past the hold.
    Trefusal prepareundo(Tdraft &draft, int &target) const;
    Trefusal prepareredo(Tdraft &draft, int &target) const;
    // Whether the state `target` belongs to another document than the sheet's.
    bool crossesdocument(int target) const { return states_[static_cast<std::size_t>(target)].file != file_; }
    const undostateT *stepto(Tdraft &draft, int target, Tdocumentextras &leaving) noexcept;

    // ---- the hold of a script run ----
    // Takes the hold, keeping what its end needs to take the run back; when
    // that cannot be had it throws, and nothing is held.
    Thold hold();
    // Ends the hold: the run's writes become one undo step (a snapshot bound
    // to the filled part), or, when `keep` is false or that step cannot be
    // had, are taken back whole. Cannot fail.
    Tholdend release(const Thold &hold, bool keep, const Tundoview &view) noexcept;

    // ---- the view's own state ----
    class Tview {
      public:
        void selectcells(const TgridRect &r) { s().selectcells(r); }
        void selectcolumns(const std::vector<int> &cols) { s().selectcolumns(cols); }
        void selectrows(const std::vector<int> &rows) { s().selectrows(rows); }
        void setfocus(int col, int row) { s().setfocus(col, row); }
        // Everything from (1, 1) to the last cell, the focus on (1, 1).
        void selectall();
        // The attribute columns only (shown or hidden by the view's own
        // switch); a data column's width is the document's (setcolwidth).
        void setcolwidth(int col, int w) {
            if (col < firstdatacol)
                s().setcolwidth(col, w);
        }
        void setrowheight(int row, int h) { s().setrowheight(row, h); }
        void setfixedrows(int n) { s().setfixedrows(n); }
        void setfixedcols(int n) { s().setfixedcols(n); }
        void setlistener(Tsheetlistener *l) { s().setlistener(l); }
        // Tells the listener that everything changed; when it cannot take
        // that now, the next change tells it.
        void announceall() noexcept;
        // The changes made while the result lives reach the listener once.
        Tsheetupdate update() { return Tsheetupdate(s()); }

      private:
        friend class Tlivesheet;
        explicit Tview(Tlivesheet &o) : owner_(o) {}
        Tsheet &s() { return owner_.sheet_; }
        Tlivesheet &owner_;
    };
    Tview view() { return Tview(*this); }

  private:
    Trefusal mayapply(const Tdraft &draft, const Thold *by) const;
    // Undo or Redo of the step `step`: when it moved rows or columns, lays
    // the heights and widths it keeps into the draft's work, and those now
    // into the draft.
    void prepareheights(Tdraft &draft, int step) const;
    // commit() of a draft carrying a change in place: true when made on the
    // sheet itself; false when the draft's work now holds it instead (a
    // sheet the history keeps), to be committed as any other draft.
    bool commitinplace(Tdraft &draft);
    // Puts the draft in place; the content gets the serial `serial`.
    void apply(Tdraft &draft, long serial) noexcept;
    // After a push: whether it cut the history (a sheet beyond the limit).
    void pushed(bool kept) noexcept;
    void announceall() noexcept;

    Tsheet sheet_;
    std::vector<undostateT> states_;
    int undopt_ = -1;
    std::shared_ptr<Tdocumentfile> file_;
    long serial_ = 0;     // the content the sheet holds now
    long lastserial_ = 0; // the last serial given out
    long version_ = 0;    // counts every change of the sheet's content or structure
    long asideedits_ = 0; // counts the changes of the document's other parts
    int lastdocument_ = 0;
    // A sheet beyond the undo limit cut the history: the cut is pending
    // until a state is pushed again, whose serial then marks the cut.
    bool cutpending_ = false;
    long cutserial_ = -1;
    // The hold: its id (0: none) and what its end needs to take the run
    // back (nothing else changes the history or the file meanwhile).
    long holdid_ = 0;
    long lasthold_ = 0;
    Tsheet holdbase_;
    long holdbaseserial_ = 0;
    // Last, so that it goes first and lets go of the windows still in it.
    Tpendingregistry pending_;
};

// The hold's refusal, shown by whoever asked for the commit.
inline constexpr const char *sheetheldmessage =
    "A script is running: the sheet cannot be changed until the run has ended.";
