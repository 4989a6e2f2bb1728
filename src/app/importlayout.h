// The two choices every import asks for: what the file's rows and columns
// hold before the data (colours, symbols, names; types, names), and so the
// grid cell where its first cell goes. The text import and the Excel import
// settings show the same two groups.
#pragma once

class QGroupBox;
class QRadioButton;
class QWidget;

struct Timportlayout {
    // Makes the groups "Rows contain" and "Columns contain" as children of
    // parent, with "Names, data" chosen in both.
    explicit Timportlayout(QWidget *parent);

    QGroupBox *rowGroup, *columnGroup;
    QRadioButton *norowRadio, *rownameRadio, *rowsymRadio, *rowcolorRadio;
    QRadioButton *nocolumnRadio, *columnnameRadio, *columntypeRadio;

    // The grid column of a line's first field (colour column .. first data
    // column) and the grid row of the first line (type row .. first data row).
    int firstcolumn() const;
    int firstrow() const;

    // Before a file is shown: one laid out as the program's own export
    // (ownlayout) gets "Colors, symbols, names, data" and "Types, names,
    // data" proposed, which read it back whole, while the user's own choice
    // is kept aside; the next file that is not gets that choice again.
    void propose(bool ownlayout);
    // After the window was answered: a proposal the user changed is no
    // longer ours, and what they chose stays.
    void settle();

  private:
    QRadioButton *keptrow_ = nullptr, *keptcolumn_ = nullptr;
};
