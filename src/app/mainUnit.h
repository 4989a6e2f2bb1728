// The main window: the data sheet, its tool bar and menu, and the sheet
// services that every analysis calls (getarray, getcolumns, undosave, ...).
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
#include "sheet/sheet.h"
#include "sheet/sheetedit.h"
#include "sheet/undo.h"
#include "sheet/sheetservice.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QToolButton;
class QApplication;

class Tsheetgrid;

// A document built aside to take the place of the window's (a file opened, a
// text imported). What is unset stays as the window has it.
struct Tincomingdocument {
    Tsheet sheet;         // as read, fixed up
    std::string pathname; // the file Save writes to; "Untitled" or "" for none
    std::optional<std::string> opendir;
    bool dirty = false; // unsaved once taken
    // What a native file brings besides its cells.
    std::optional<int> decimals;
    std::optional<std::array<std::string, 9>> symbitmapnames;
    std::optional<std::vector<std::vector<int>>> landmarkpolygons;
    // The chart set-up of a native file; unset, the document has none (the
    // chart's panels never pass from one document to another).
    std::optional<Tstratchartstate> chart;
    // The dictionary of a datum file (code and name of each entry).
    std::optional<std::vector<Tdictionaryentry>> dictionary;
};

class TmainForm : public QMainWindow, public Tsheetservice {
    Q_OBJECT
  public:
    TmainForm();
    ~TmainForm() override;

    // Shared state that other windows read and write.
    std::string PathName = "Untitled";
    std::string opendir;
    std::string savedir;
    bool doundo = true;
    bool first = true;
    bool pasting = false;
    std::vector<undostateT> undostatelist;
    int undopt = 0;
    // The document the sheet shows, by number: every open, New and text
    // import begins a new one (newdocument), and each undo state carries the
    // number of its time. PathName, when set, is the file of this document.
    int document = 0;
    int findstartcol = 4;
    int findstartrow = 3;
    int dictionarynum = 0;
    std::vector<std::string> dictionarycode = std::vector<std::string>(3001);
    std::vector<std::string> dictionaryname = std::vector<std::string>(3001);
    bool dirtyflag = false;
    bool getcolumns_silent = false;
    std::array<QImage, 9> symbitmaps;            // 1..8: "Image 1".."Image 8"
    std::array<std::string, 9> symbitmapnames;   // 1..8: their file paths
    std::vector<std::vector<int>> landmarkpolygons;

    // The sheet.
    Tsheet sheet;
    Tsheetgrid *MainGrid = nullptr;
    // A script's cell writes between writecelltext and endcellwrites.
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
    std::string endcellwrites() override;
    // While a script run holds the sheet: the commands that change it are
    // disabled (menu items, Cut and Paste, the text import window's Import)
    // and the grid takes no typing, Delete or drops, so nothing comes between
    // the run's writes.
    void holdsheet(bool on) override;
    bool sheetheld() const { return sheetheld_; }
    std::vector<std::vector<int>> landmarklinks() const override;
    void setlandmarklinks(const std::vector<std::vector<int>> &links) override;
    std::vector<Tdictionaryentry> dictionary() const override;
    void freecolumns(TcolumnsP &columns) { ::freecolumns(columns); }
    void getgroups_ascolumns(const Tcolumns &srcols, TcolumnsP &destcols) { ::getgroups_ascolumns(srcols, destcols); }
    int boundselected(int &toprow, int &botrow, int &leftcol, int &rightcol) const;

    // Undo and redo (mainUnit_undo.cpp).
    void undosave(bool bound);
    // A command that changes the sheet, made whole: `change` works on a
    // draft of the sheet and returns whether it changed anything. When it
    // did, the draft becomes the sheet as one undo step and the sheet counts
    // as changed; when it throws (out of memory) or returns false, the
    // sheet, its undo history and dirtyflag are exactly as they were.
    template <class Change> bool changesheet(bool bound, Change &&change) {
        Tsheetdraft draft(sheet);
        if (!change(draft.work()))
            return false;
        commitdraft(draft, bound);
        return true;
    }
    // Puts the draft in place as one undo step (taken, with all it needs,
    // before the sheet changes) and marks the sheet changed; when it throws,
    // nothing has changed.
    void commitdraft(Tsheetdraft &draft, bool bound);
    void undo();
    void redo();
    // Records the end of a single cell edit as its own undo step.
    void cellundo(int col, int row);
    // The sheet is about to hold another document (a file opened, New, a
    // text imported): the states that follow belong to it.
    void newdocument() { document = ++lastdocument_; }
    void boundgrid(int &maxrow, int &maxcol) const;
    // Files (mainUnit_file.cpp). openfile opens a data file as File > Open
    // does; false when it could not be read.
    bool openfile(const std::string &path);
    // Takes `next` in place of the sheet and everything that belongs to it
    // (its file name, unsaved state, a fresh undo step of its own document,
    // the caption) whole or not at all: what can fail is built first while
    // the window is untouched, then swapped in by steps that cannot fail.
    // The views are brought up to date after that; should that fail, the
    // document is already whole. `next` is left with what it replaced.
    void replacedocument(Tincomingdocument &next);
    // Tests: called by replacedocument once the document is swapped in,
    // before the views are refreshed.
    std::function<void()> documentswapped;
    void MenuNewClick();
    void MenuOpenClick();
    void MenuSaveClick();
    void MenuSaveAsClick();
    // False when the user declines to drop unsaved changes for another file.
    // Counts the counter has not yet written are written into the sheet
    // first, so they are among the changes asked about.
    bool mayreplacesheet();
    // The counter's counts not yet in the sheet are written into it (the
    // sheet they were counted in) as one undo step; true when there were
    // any. Every command that replaces the sheet calls it before asking about
    // unsaved changes.
    bool writecounts();
    // Closes the counter window, if open: its row and columns belong to the
    // sheet about to be replaced.
    void closecounter();
    // Before a command that moves, inserts or removes rows or columns (or
    // brings back another state of the sheet): the counter counts into fixed
    // cells, so its counts not yet written go there now, as their own undo
    // step, and the counter closes before they could land in another row.
    void endcounting();
    // The caption: the file name of PathName, or "Untitled".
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
    // The end of a cell edit typed by the user.
    void celleditdone(int col, int row);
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
    // A script run began (true) or ended holding the sheet (holdsheet).
    void sheetholdchanged(bool held);

  protected:
    void closeEvent(QCloseEvent *e) override;

  private:
    int lastdocument_ = 0;
    bool sheetheld_ = false;
    // A script's writes: the sheet and the saved state before the first of
    // a series, brought back when the series cannot become its undo step.
    std::optional<Tsheet> writesbase_;
    bool writesbasedirty_ = false;
    // After an Undo or Redo brought back `state`: see mainUnit_undo.cpp.
    void historystepped(const undostateT &state);
    // The views shown again after a document came in.
    void showdocument(const QString &caption, const Tincomingdocument &next);
    void sortrowsclick(bool ascending);
    void buildtoolbar();
    void buildmenu();
    void FormCreate();
};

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
