// Edit > "Row colors/symbols ...": a colour and a symbol per group of the
// selected rows, written into the sheet's colour and symbol cells at each
// edit; and the eight image symbols "Image 1" to "Image 8" loaded from files.
//
// The window is modeless: it keeps the rows it took while the user goes on
// editing the sheet, and an edit writes only those rows that the sheet still
// has.
#pragma once

#include <array>
#include <string>

#include "sheet/extraction.h"
#include "platform/colornames.h"
#include "platform/form.h"

class QCheckBox;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TmainForm;

class TrowcolsymForm : public Tform {
    Q_OBJECT
  public:
    // `owner` is the main window, whose sheet the window edits.
    explicit TrowcolsymForm(QWidget *owner);

    // Takes the selection and shows one line per group of its first group
    // column ("All" without one). A refused selection keeps the earlier one.
    void execute();

    // Loads image symbol n (1..8) from a file; a file that cannot be read
    // as an image empties the symbol without a message.
    void openimage(const std::string &filename, int n);

    // Opens the colour picker on the colour of a group's line (grid row).
    void pickcolor(int row);

    QTableWidget *symGrid;  // row r: group r + 1; columns group, colour, symbol
    std::array<QPushButton *, 9> imageButtons{}; // 1..8
    QPushButton *closeButton;
    QCheckBox *colorCheck;  // "Alternative color selector"
    TmyarrayP arr;

    void imageButtonClick(int n);
    void closeButtonClick();

  private:
    // The end of an edit of a cell of symGrid.
    void symGridEditDone(QTableWidgetItem *item);
    void setcolorcell(int row, TAlphaColor c);
    void showimage(int n);

    TmainForm &main_;
    bool filling_ = false;
};
