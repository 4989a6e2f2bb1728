// The form finder, the clipboard, printing and help helpers that every window
// uses.
#pragma once

#include <QApplication>
#include <QWidget>

#include <string>

#include "platform/form.h"

// A window the user asked for again: restored if it was minimised, raised
// and made the active window. A hidden window stays hidden (its own execute
// shows it when it has something to show).
void bringtofront(QWidget &window);

// The window of class T: the last one of that class (or a class derived from
// it) among all the application's windows, hidden ones included but not one
// closed while its work ends (Tform::closing); otherwise a new one created
// with `owner`. It is brought to the front (bringtofront), so
// that a window reused from the menu never stays minimised.
template <class T> T *openform(QWidget *owner) {
    T *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (T *t = dynamic_cast<T *>(w)) {
            const auto *form = dynamic_cast<const Tform *>(w);
            if (!form || !form->closing())
                found = t;
        }
    if (!found)
        found = new T(owner);
    bringtofront(*found);
    return found;
}

// Puts plain text on the clipboard, if the platform has one.
void copytexttoclipboard(const std::string &text);

class QImage;
class QPrinter;
class ThelpForm;

// The print dialog as one replaceable service: the program shows Qt's print
// dialog, tests install a Tprinttopdf.
class Tprintdialogs {
  public:
    virtual ~Tprintdialogs() = default;
    // Lets the user choose and set up `printer`; false when cancelled.
    virtual bool chooseprinter(QPrinter &printer, QWidget &parent) = 0;
};

// The service in force: Qt's print dialog unless another is installed.
Tprintdialogs &printdialogs();
// Installs a service (not owned); nullptr restores the default.
void setprintdialogs(Tprintdialogs *service);

// Prints to a PDF file on an A4 portrait page without asking, or cancels when
// `path` is empty; installed for its lifetime (tests).
class Tprinttopdf : public Tprintdialogs {
  public:
    explicit Tprinttopdf(std::string path);
    ~Tprinttopdf() override;
    Tprinttopdf(const Tprinttopdf &) = delete;
    Tprinttopdf &operator=(const Tprinttopdf &) = delete;

    bool chooseprinter(QPrinter &printer, QWidget &parent) override;
    int asked = 0;

  private:
    std::string path_;
    Tprintdialogs *previous_;
};

// Prints a picture of a window's layout on one page at 1200 dots per inch,
// after the print dialog: from 20 % of the page's width and height, 60 % of
// the width wide, as high as the picture's proportions make it (a tall window
// runs off the bottom of the page rather than being shrunk). A failure while
// printing abandons the job with an error message.
void printform(QWidget &layout);
// The same for a picture that is not a window's image (a graph larger than
// its window); parent owns the print dialog.
void printimage(const QImage &picture, QWidget &parent);

// Shows the manual page `page` in a new help window owned by `owner`, which
// takes it along when it is destroyed.
ThelpForm *showhelppage(QWidget &owner, const std::string &page);
