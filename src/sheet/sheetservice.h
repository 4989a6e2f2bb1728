// The data sheet as the analysis and plot windows see it.
//
// A window asks this service for the active sheet's selection and never
// reaches for the main window, so the windows stay below the application
// shell that owns the sheet. The main window implements the service and
// installs itself when it is created; tests may install their own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sheet/cellwrite.h"
#include "sheet/datumfile.h"
#include "sheet/extraction.h"
#include "sheet/pendinginput.h"

class Tsheet;

// A text for one cell of the sheet, as a script writes it.
struct Ttextcell {
    int col = 0;
    int row = 0;
    std::string text;
};

class Tsheetservice {
  public:
    virtual ~Tsheetservice() = default;

    // The selection as a numeric matrix; on failure the message has been
    // shown, arr is empty and the result is false.
    virtual bool getarray(TmyarrayP &arr, bool acceptempty) = 0;
    // The selection as separate columns; on failure as getarray.
    virtual bool getcolumns(TcolumnsP &columns) = 0;
    // The active sheet itself, read-only, for a window that reads the
    // selection's cell texts; nullptr where the service has none.
    virtual const Tsheet *activesheet() const { return nullptr; }
    // A window's values written back into the sheet as one undoable change
    // that marks the sheet changed. Nothing is written, and the result is
    // false after a message, when the sheet changed since w.read (another
    // document or other content), a cell is no longer inside the sheet, a
    // value is not finite or a script run holds the sheet.
    virtual bool writecells(const Tsheetwrite &w) {
        (void)w;
        return false;
    }
    // A script's text written into cell (col, row) of the active sheet as it
    // is, the sheet grown when the cell lies beyond it and marked changed;
    // the failure's message, empty on success. Only during a run (beginrun).
    virtual std::string writecelltext(int col, int row, const std::string &text) {
        (void)col, (void)row, (void)text;
        return "There is no data sheet";
    }
    // The cells written in order, each as writecelltext writes it, as one
    // change of the sheet (its views are told once). Writing stops at the
    // first cell that fails: its message, empty when every cell was written.
    virtual std::string writecelltexts(const std::vector<Ttextcell> &cells) {
        for (const Ttextcell &c : cells)
            if (std::string error = writecelltext(c.col, c.row, c.text); !error.empty())
                return error;
        return {};
    }
    // A script run that may write into the sheet begins: the sheet is held
    // for it until endrun, so that nothing else changes it (every other
    // change is refused) and its writes land whole, in the sheet they began
    // in. What the end needs is prepared here: when that cannot be had this
    // throws, and nothing is held.
    virtual void beginrun() {}
    // The run has ended and its writes have landed: they become one undo
    // step, or, when that step cannot be had or not all of them could land
    // (`landed` false), are taken back whole; the sheet is released either
    // way. Cannot fail: the message to show when the writes were taken back,
    // nullptr otherwise.
    virtual const char *endrun(bool landed = true) noexcept {
        (void)landed;
        return nullptr;
    }
    // The landmark links of the data set: lists of 1-based landmark numbers
    // that the landmark drawings join, kept with the data file.
    virtual std::vector<std::vector<int>> landmarklinks() const { return {}; }
    // Replaces the links; a change marks the sheet changed. False, after
    // the owner's message, when the change was refused (a script run holds
    // the sheet).
    virtual bool setlandmarklinks(const std::vector<std::vector<int>> &links) {
        (void)links;
        return true;
    }
    // A change of a part of the document besides the sheet that the data
    // file keeps (the stratigraphic chart's set-up): `change` makes it and
    // says whether anything changed, which then counts as unsaved. False,
    // after the owner's message and without running `change`, when it is
    // refused (a script run holds the document).
    virtual bool changedocumentpart(const std::function<bool()> &change) {
        change();
        return true;
    }
    // What became of a window's links written back.
    enum class Tlinkswrite {
        written,  // in the document (or nothing to change)
        held,     // refused for now, after the hold's message: try again later
        elsewhere // refused for good, after a message: the document read is no longer in place
    };
    // The links a window built from the links it read at `read`: written
    // only into that document, and only when they differ from what it read
    // (`readlinks`); into another document nothing is written, and the user
    // is told when anything was edited.
    virtual Tlinkswrite writelandmarklinks(const std::vector<std::vector<int>> &links,
                                           const std::vector<std::vector<int>> &readlinks, const Tsheetread &read) {
        (void)readlinks, (void)read;
        return setlandmarklinks(links) ? Tlinkswrite::written : Tlinkswrite::held;
    }
    // A window that holds input not yet written into the document (links
    // being edited) registers it here, once: the document's owner has it
    // written before the document is saved or let go (sheet/pendinginput.h).
    virtual void registerpending(Tpendinginput &input) { (void)input; }
    // The taxon dictionary read with the last biostratigraphic datum file
    // (code and full name per entry); empty without one.
    virtual std::vector<Tdictionaryentry> dictionary() const { return {}; }
};

// The installed service; nullptr while there is none.
Tsheetservice *sheetservice();
// Installs s (nullptr removes it).
void setsheetservice(Tsheetservice *s);
// Removes s if it is the installed one (a service that goes away calls it).
void dropsheetservice(Tsheetservice *s);
