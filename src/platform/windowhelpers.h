// The form finder, the clipboard, printing and help helpers that every window
// uses.
#pragma once

#include <QApplication>
#include <QWidget>

#include <string>

// The window of class T: the last one of that class (or a class derived from
// it) among all the application's windows, hidden ones included; otherwise a
// new one created with `owner`. It is brought to the front, which does not
// show a hidden window.
template <class T> T *openform(QWidget *owner) {
    T *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (T *t = dynamic_cast<T *>(w))
            found = t;
    if (!found)
        found = new T(owner);
    found->raise();
    return found;
}

// Puts plain text on the clipboard, if the platform has one.
void copytexttoclipboard(const std::string &text);

// Prints a picture of a window's layout on one page: from 20 % of the page's
// width and height, 60 % of the width wide, keeping the picture's proportions.
void printform(QWidget &layout);

class ThelpForm;

// Shows the manual page `page` in a new help window owned by `owner`, which
// takes it along when it is destroyed.
ThelpForm *showhelppage(QWidget &owner, const std::string &page);
