// The text import window: a file that no reader recognises is offered here,
// where the user says which attribute rows and columns the text holds and
// what separates its values; Import lays the text into the data sheet.
#pragma once

#include <QPointer>

#include <string>
#include <vector>

#include "app/importlayout.h"
#include "sheet/textfile.h"
#include "platform/codepage.h"
#include "platform/form.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TmainForm;

class TimportfileForm : public Tform {
    Q_OBJECT
  public:
    explicit TimportfileForm(QWidget *owner = nullptr);

    // Reads the file's lines now (later changes to the file are not seen) and
    // shows the window without waiting, the separator the file shows chosen
    // (shownseparator; otherwise the choice stays), and for a text laid out
    // as the program's own export (textownlayout) the full layout and Tab,
    // which read it back whole. The sheet that Import
    // fills is `target`'s. False, with a message, when the file cannot be read.
    bool execute(TmainForm &target, const std::string &fname);

    std::string filename;
    std::vector<std::string> slist;
    std::vector<Tlinebreak> breaks; // how each line of slist ended
    // The encoding the lines were read in: the one the file shows (its
    // byte-order mark, its UTF-8, its NULs, else the code page of the
    // user's locale), or the one chosen in encodingCombo, which reads the
    // file again in it. encodingNote says which, and what did not fit.
    Ttextreading reading;

  private:
    Timportlayout layout_;

  public:
    QRadioButton *&norowRadio = layout_.norowRadio;
    QRadioButton *&rownameRadio = layout_.rownameRadio;
    QRadioButton *&rowsymRadio = layout_.rowsymRadio;
    QRadioButton *&rowcolorRadio = layout_.rowcolorRadio;
    QRadioButton *&nocolumnRadio = layout_.nocolumnRadio;
    QRadioButton *&columnnameRadio = layout_.columnnameRadio;
    QRadioButton *&columntypeRadio = layout_.columntypeRadio;
    QRadioButton *tabRadio = nullptr;
    QRadioButton *whitespaceRadio = nullptr;
    QRadioButton *commaRadio = nullptr;
    QRadioButton *semicolonRadio = nullptr;
    QComboBox *encodingCombo = nullptr;
    QLabel *encodingNote = nullptr;
    // What the import makes of the numbers that read two ways in the
    // user's locale, for the file, separator and layout chosen now
    // (importmarkevidence): how many are read with the file's decimal mark.
    QLabel *markNote = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

    void okButtonClick();
    void cancelButtonClick();

    // The choices of the radio groups: the grid column of a line's first
    // field, the grid row of the first line, the separator.
    int firstcolumn() const;
    int firstrow() const;
    Tseparator separator() const;

  private:
    void sheetholdchanged(bool held);
    // Lays the file's bytes, read in `in`, out as the window's lines (all or
    // nothing), shows the encoding and its note, and proposes the separator
    // they show.
    void settext(std::string &&bytes, Ttextreading in);
    void encodingchosen(int index);
    // Shows in markNote what the import would read with the file's own
    // decimal mark.
    void showmarknote();

    QPointer<TmainForm> target_;
    // While the window proposes its choices for a file: the note waits
    // for the last of them.
    bool choosing_ = false;
    // The target's document (its edits count) when it was given the file:
    // the question about unsaved changes that came before covered it as it
    // was then, and no later change of any part of it.
    long asked_ = -1;
};

// Offers a file to the text import: the open import window, or a new one,
// takes it. Returns at once; nothing changes until the user presses Import.
void readtextfile(TmainForm &form, const std::string &fname);

