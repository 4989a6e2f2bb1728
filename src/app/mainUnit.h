// The main window: the data sheet, its tool bar and menu, and the sheet
// services that every analysis calls (getarray, getcolumns, writecells, ...).
#pragma once

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sheet/document.h"
#include "sheet/extraction.h"
#include "sheet/livesheet.h"
#include "sheet/sheet.h"
#include "sheet/sheetedit.h"
#include "sheet/undo.h"
#include "sheet/sheetservice.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QToolButton;
class QApplication;

class Tsheetgrid;
struct Tpreparedchart;

// A document built aside to take the place of the window's (a file opened, a
// text imported). Its parts come whole: none is carried over from the
// document it replaces (the folder of Open and a dictionary left unset stay
// as the window has them: they are the window's, not the document's).
struct Tincomingdocument {
    Tsheet sheet;         // as read, fixed up
    std::string pathname; // the file Save writes to; "Untitled" or "" for none
    std::optional<std::string> opendir;
    bool dirty = false; // unsaved once taken
    // The decimals shown (-1: as typed) and the image symbols' file paths of
    // a native file; none for any other, so that one document's images or
    // decimals are never shown with, or saved into, another.
    int decimals = -1;
    std::array<std::string, 9> symbitmapnames;
    // The landmark links of a native file; none otherwise, so that no Save
    // writes one document's links into another's file.
    std::vector<std::vector<int>> landmarkpolygons;
    // The chart set-up of a native file; unset, the document has none (the
    // chart's panels never pass from one document to another).
    std::optional<Tstratchartstate> chart;
    // The dictionary of a datum file (code and name of each entry).
    std::optional<std::vector<Tdictionaryentry>> dictionary;
};

// What became of a change a command made on a draft of the sheet.
struct Tchanged {
    enum Kind { made, unchanged, held, changed } kind = unchanged;
    // True when the change is in the sheet.
    operator bool() const { return kind == made; }
    // Refused (a script run holds the sheet, or the sheet changed since the
    // window read it): the window said so already.
    bool refused() const { return kind == held || kind == changed; }
};

class TmainForm : public QMainWindow, public Tsheetservice {
    Q_OBJECT
    // The sheet in place with its history, file, saved state and hold.
    Tlivesheet live_;

  public:
    TmainForm();
    ~TmainForm() override;

    // The sheet, read-only: it changes only through a draft and its commit
    // (changesheet, and the owner's commits reached through live()).
    const Tsheet &sheet;
    Tlivesheet &live() { return live_; }
    const Tlivesheet &live() const { return live_; }
    // The grid's own state in the sheet: selection, focus, widths.
    Tlivesheet::Tview sheetview() { return live_.view(); }
    // Unsaved changes.
    bool dirty() const { return live_.dirty(); }
    // The file Save writes to; "Untitled" when the sheet has none.
    const std::string &pathname() const { return live_.path(); }
    bool sheetheld() const { return live_.held(); }

    // Shared state that other windows read and write.
    std::string opendir;
    std::string savedir;
    bool pasting = false;
    int findstartcol = 4;
    int findstartrow = 3;
    int dictionarynum = 0;
    std::vector<std::string> dictionarycode = std::vector<std::string>(3001);
    std::vector<std::string> dictionaryname = std::vector<std::string>(3001);
    bool getcolumns_silent = false;
    std::array<QImage, 9> symbitmaps;            // 1..8: "Image 1".."Image 8"
    std::array<std::string, 9> symbitmapnames;   // 1..8: their file paths
    std::vector<std::vector<int>> landmarkpolygons;

    Tsheetgrid *MainGrid = nullptr;
    // A script's cell writes during its run.
    Tcellwriter cellwriter;

    void initializeGrid();
    bool getarray(TmyarrayP &arr, bool acceptempty) override;
    void freearray(TmyarrayP &arr) { ::freearray(arr); }
    bool getcolumns(TcolumnsP &columns) override;
    const Tsheet *activesheet() const override { return &sheet; }
    // Write-back and landmark links for the windows (sheetwriteback.cpp).
    bool writecells(const Tsheetwrite &w) override;
    std::string writecelltext(int col, int row, const std::string &text) override;
    std::string writecelltexts(const std::vector<Ttextcell> &cells) override;
    // A script run holds the sheet: every commit but the run's own is
    // refused, and the commands that change the sheet are disabled besides
    // (menu items, Cut and Paste, the text import window's Import) and the
    // grid takes no typing, Delete or drops.
    void beginrun() override;
    const char *endrun(bool landed = true) noexcept override;
    std::vector<std::vector<int>> landmarklinks() const override;
    bool setlandmarklinks(const std::vector<std::vector<int>> &links) override;
    bool changedocumentpart(const std::function<bool()> &change) override;
    Tlinkswrite writelandmarklinks(const std::vector<std::vector<int>> &links,
                                   const std::vector<std::vector<int>> &readlinks, const Tsheetread &read) override;
    // "The sheet changed since this window read it: ..." for a write computed
    // from a read at `read`, ending with `again`, what the user can do.
    std::string changedsinceread(const Tsheetread &read, const std::string &again) const;
    std::vector<Tdictionaryentry> dictionary() const override;
    void registerpending(Tpendinginput &input) override { live_.pending().add(input); }
    // Before the document is saved or let go (Save, Save as, New, Open, a
    // file dropped, the text import, quitting): every window's input not yet
    // in the document is written into it, so that the file gets it and the
    // question about unsaved changes covers it. False when some stays
    // pending (a script run holds the document): its window said so.
    bool writepending();
    void freecolumns(TcolumnsP &columns) { ::freecolumns(columns); }
    void getgroups_ascolumns(const Tcolumns &srcols, TcolumnsP &destcols) { ::getgroups_ascolumns(srcols, destcols); }
    int boundselected(int &toprow, int &botrow, int &leftcol, int &rightcol) const;

    // Changes of the sheet (mainUnit_undo.cpp). A command: `change` works
    // on a draft of the sheet and returns whether it changed anything. When
    // it did, the draft becomes the sheet as one undo step that marks it
    // changed; when it throws (out of memory) or returns false, or the
    // commit is refused (a script run holds the sheet: said here), the
    // sheet, its undo history and its saved state are exactly as they were.
    template <class Change> Tchanged changesheet(bool bound, Change &&change) {
        Tlivesheet::Tdraft draft = live_.draft();
        if (!change(draft.work()))
            return {};
        return commitdraft(draft, bound);
    }
    Tchanged commitdraft(Tlivesheet::Tdraft &draft, bool bound);
    // A window's change computed from what it read at `read` (the
    // extraction's `read`, or live().read() when it read the sheet itself):
    // as changesheet, but refused, with changedsinceread's message, when
    // another document or other content is in place now.
    // The change is not even computed then.
    template <class Change>
    Tchanged changesheet(const Tsheetread &read, const std::string &again, bool bound, Change &&change) {
        if (const Tchanged now = stillread(read, again); !now)
            return now;
        Tlivesheet::Tdraft draft = live_.draft(read);
        if (!change(draft.work()))
            return {};
        return commitread(draft, bound, read, again);
    }
    // Whether the sheet is still as read at `read` and may be written
    // (made); when not, after the message: the hold's while a script run
    // holds the sheet (held), else changedsinceread's (changed).
    Tchanged stillread(const Tsheetread &read, const std::string &again) const;
    // changesheet's commit of a draft of live().draft(read).
    Tchanged commitread(Tlivesheet::Tdraft &draft, bool bound, const Tsheetread &read, const std::string &again);
    // A command whose change is prepared to be made in place (sheet/inplace.h):
    // committed as changesheet's are, but on a sheet beyond the undo limit
    // made on the sheet itself, at the cost of the columns it writes.
    Tchanged changeinplace(std::unique_ptr<Tinplacechange> change, bool bound = false);
    void undo();
    void redo();
    // The user typed `text` into cell (col, row): one change with its cell
    // record (a colour cell takes the colour it names, and the colour's own
    // name). False when it could not be made; the cell keeps its text.
    bool celltyped(int col, int row, const std::string &text);
    void boundgrid(int &maxrow, int &maxcol) const;
    // Files (mainUnit_file.cpp). openfile opens a data file as File > Open
    // does; false when it could not be read.
    bool openfile(const std::string &path);
    // Takes `next` in place of the sheet and everything that belongs to it
    // (its file name, unsaved state, a fresh undo step of its own document,
    // the caption) whole or not at all: what can fail is built first while
    // the window is untouched, then swapped in by steps that cannot fail.
    // The caption, the grid's rows and columns and the decimals shown are
    // told of the new document then; the rest of the views' refresh comes
    // after, and should it fail, the document in place is still whole and
    // described. `next` is left with what it replaced. Refused, with the
    // hold's message, while a script run holds the sheet: false.
    bool replacedocument(Tincomingdocument &next);
    // Tests: called by replacedocument once the document is swapped in,
    // before the views are told; and before each attempt (two at most) of
    // the views' refresh that follows the telling.
    std::function<void()> documentswapped;
    std::function<void()> refreshing;
    // Empties the sheet: an emptied document, untitled and unchanged, takes
    // its place as an opened one does.
    void MenuNewClick();
    void MenuOpenClick();
    void MenuSaveClick();
    void MenuSaveAsClick();
    // False when the user declines to drop unsaved changes for another file.
    // The windows' input not yet in the document is written into it first
    // (writepending), so it is among the changes asked about.
    bool mayreplacesheet();
    // The counter's counts not yet in the sheet are written into it (the
    // sheet they were counted in) as one undo step; true when there were
    // any.
    bool writecounts();
    // Closes the counter window, if open: its row and columns are about to
    // move.
    void closecounter();
    // Before a command that moves, inserts or removes rows or columns (or
    // brings back another state of the sheet): the counter counts into fixed
    // cells, so its counts not yet written go there now, as their own undo
    // step, and the counter closes before they could land in another row.
    void endcounting();
    // The caption: the file name of pathname(), or "Untitled".
    void updatecaption();
    // Loads image symbol n (1..8) from an image file and keeps its path.
    // Only regular files are read; when the file cannot be read as an image
    // both the image and the path are emptied, and false is returned.
    bool loadsymbitmap(int n, const std::string &path);

    // Tool bar.
    QCheckBox *rowAttribCheck = nullptr;
    QCheckBox *colAttribCheck = nullptr;
    QRadioButton *selectRadio = nullptr;
    QRadioButton *dragRadio = nullptr;
    QToolButton *cutButton = nullptr;
    QToolButton *copyButton = nullptr;
    QToolButton *pasteButton = nullptr;
    QToolButton *selectallButton = nullptr;
    QCheckBox *bandCheck = nullptr;
    QCheckBox *squareCheck = nullptr;
    QPushButton *recoverButton = nullptr;
    QComboBox *decimalCombo = nullptr;

    void rowAttribCheckChange();
    void colAttribCheckChange();
    void bandCheckChange();
    void squareCheckChange();
    void decimalComboChange();
    // The user chose other decimals: a change of the document (its file keeps
    // them), refused while a script run holds it.
    void decimalComboChosen();
    void recoverButtonClick();
    void MenuExitClick();
    // The window is placed inside its screen's work area when shown.
    void setVisible(bool visible) override;

    // Editing and clipboard (mainUnit.cpp).
    void copyButtonClick();
    void cutButtonClick();
    void pasteButtonClick();
    void selectallButtonClick();
    // Delete and Backspace: the selected data cells emptied, one undo step.
    void clearselectedClick();
    void selectRadioChange();
    void dragRadioChange();
    void sortascMenuItemClick();
    void MenuItemSortdescClick();
    void columndropped(int from, int to);
    void rowdropped(int from, int to);
    void filesdropped(const QStringList &paths);

    // Sheet edit commands and find/replace (mainUnit_commands.cpp).
    void MenuItemUndoClick() { undo(); }
    void MenuItemRedoClick() { redo(); }
    void MenuItemFillClick();
    void MenuItemInsertrowsClick();
    void MenuItemInsertcolsClick();
    void MenuItemRemoveClick();
    void MenuItemSelallClick() { selectallButtonClick(); }
    void MenuItemTransposeClick();
    void MenuItemFindClick();
    void MenuItemReplaceClick();
    void TMSFMXFindDialog1Find();
    void TMSFMXFindDialog1FindPrevious();
    void TMSFMXReplaceDialog1Replace();
    class Tfinddialog *TMSFMXFindDialog1 = nullptr;
    class Treplacedialog *TMSFMXReplaceDialog1 = nullptr;

    // Rearranging and transform commands (mainUnit_transform.cpp).
    void MenuItemGroupcolMultiClick();
    void MenuItemGrouprowMultivarClick();
    void MenuItemNomtoContingClick();
    void MenuItemStackGroupsClick();
    void MenuItemValuePairsClick();
    void MenuItemLogtransClick();
    void MenuItemSubtractmeanClick();
    void MenuItemRemovetrendClick();
    void MenuItemRankClick();
    void MenuItemRowpercClick();
    void MenuItemRownormalizeClick();
    void MenuItemBooksteinClick();

  signals:
    // The close was allowed: the program ends.
    void closed();
    // A script run began (true) or ended holding the sheet.
    void sheetholdchanged(bool held);
    // Another document is in place (File > New, Open, an import, Undo or
    // Redo across documents) and shown: windows that list what they read
    // of the document before show this one's.
    void documentshown();

  protected:
    void closeEvent(QCloseEvent *e) override;

  private:
    // The hold of the script run going on.
    std::optional<Tlivesheet::Thold> runhold_;
    // The actions a hold disables, found once.
    std::vector<QAction *> heldactions_;
    void showheld(bool on);
    // The view an undo step records: the scroll position.
    Tundoview undoview() const;
    // Undo (back) or Redo.
    void stephistory(bool back);
    // What the window holds of the document besides the sheet.
    Tdocumentextras currentextras() const;
    // The parts of a document besides the sheet, prepared to be taken by
    // steps that cannot fail; the folder and a dictionary left unset stay
    // as the window has them.
    struct Tprepareddocument {
        QString caption;
        std::string name; // the caption's text, for a message

        int decimals = -1;
        std::array<QImage, 9> symbitmaps;
        std::array<std::string, 9> symbitmapnames;
        std::vector<std::vector<int>> landmarkpolygons;
        std::shared_ptr<Tpreparedchart> chart; // the chart window's set-up, when there is the window
        bool dictionary = false;
        std::vector<std::string> codes, names;
        int count = 0;
        std::optional<std::string> opendir;
    };
    // `aside` is the document's sheet, not yet in place.
    void preparedocument(const Tincomingdocument &next, Tsheet &aside, Tprepareddocument &p) const;
    void takeparts(Tprepareddocument &p) noexcept;
    // The views told of another document in place (caption, decimals) and
    // then brought up to date; `fresh`: a document laid out as an emptied
    // sheet, shown from the top left with its attributes hidden.
    void showdocument(const Tprepareddocument &p, bool fresh);
    void sortrowsclick(bool ascending);
    void buildtoolbar();
    void buildmenu();
    void FormCreate();
};

// Undo (back) or Redo refused because `window` (as "the counter") holds
// input not yet written into the document in place, which the step would
// leave for another.
std::string pendingstepmessage(const std::string &window, bool back);

// The one main window; nullptr before the program has created it.
extern TmainForm *mainForm;

// Creates the main window and the other start-up windows, shows the main
// window and then opens the file named by arguments[1] (arguments[0] is the
// program), as the program starts. stopzorv frees what startzorv made.
TmainForm *startzorv(const QStringList &arguments);
void stopzorv(TmainForm *main);

// startzorv with the program's own arguments, then the event loop; returns its
// exit code.
int runzorv(QApplication &app);
