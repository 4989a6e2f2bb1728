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
};
