// Builders for the controls of the program's windows.
//
// Every window names its controls as the design does ("bootCheck",
// "closeButton"), so tests and the menu find them by name; these builders
// make the named control with its caption in one call, so a window's
// constructor reads as its layout.
#pragma once

#include <QString>

#include <initializer_list>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

// A text of the program (UTF-8) as Qt takes it.
inline QString qs(const char *utf8) { return QString::fromUtf8(utf8); }
inline QString qs(const std::string &utf8) { return QString::fromStdString(utf8); }

// Gives w its object name and returns it.
template <class W> W *named(W *w, const char *name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A combo box with these items, the first one selected.
QComboBox *combo(const char *name, std::initializer_list<const char *> items);
QCheckBox *check(const char *name, const char *caption, bool checked = false);
// A push button that never becomes the default button of its window (Enter
// in an edit must not press "Close").
QPushButton *button(const char *name, const char *caption);
QLineEdit *edit(const char *name, const char *text);
// The width an edit needs to show `widest` whole, and that width as its
// least, so that a row short of room never cuts the number typed in it.
int editwidthfor(const QLineEdit &e, const char *widest);
void keepwidthfor(QLineEdit *e, const char *widest);
// A number field with decimals (platform/numberfield.h): it takes "4.5" and
// "4,5" alike and shows its value with the program's decimal separator. Every
// spin box of the program that holds a fraction is one of these.
QDoubleSpinBox *numberspin(const char *name, double lo, double hi, double step, int decimals, double value);
// A group box with a vertical layout, for radio buttons.
QGroupBox *radiogroup(QWidget *parent, const char *name, const char *caption);
// A radio button added to the layout of its group box.
QRadioButton *radio(QGroupBox *group, const char *name, const char *caption, bool checked = false);
// A caption above its control, as the option panels show them.
QWidget *labelled(const char *caption, QWidget *control);
// A row of controls, left-aligned.
QHBoxLayout *buttonrow(std::initializer_list<QWidget *> controls);
// One row of a control panel: a control, or a layout of several.
struct Tpanelrow {
    Tpanelrow(QWidget *w) : widget(w) {}
    Tpanelrow(QLayout *l) : layout(l) {}
    QWidget *widget = nullptr;
    QLayout *layout = nullptr;
};
// The rows stacked top to bottom.
QVBoxLayout *controlpanel(std::initializer_list<Tpanelrow> rows);
// A progress bar 0..100 without text, hidden.
QProgressBar *progressbar(const char *name);
