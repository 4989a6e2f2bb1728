/*
 * Gathers the letter columns of a kept selection and shows the note made from them, in a label
 * visible only while there is a note.
 */
#include "frames/lettersnote.h"

#include <QLabel>

#include "platform/widgets.h"

QLabel *lettersnotelabel() {
    auto *label = named(new QLabel, "lettersLabel");
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->hide();
    return label;
}

Tstrings lettercolumns(const Tcolumns *columns, const Tmyarray *arr) {
    Tstrings read;
    if (columns)
        read = columns->lettercolumns;
    // Appended without a check for duplicates, so a name in both records is listed twice.
    if (arr)
        read.insert(read.end(), arr->lettercolumns.begin(), arr->lettercolumns.end());
    return read;
}

void showlettersnote(QLabel &label, const Tcolumns *columns, const Tmyarray *arr) {
    const std::string note = lettersreadnote(lettercolumns(columns, arr));
    label.setText(QString::fromStdString(note));
    label.setVisible(!note.empty());
}
