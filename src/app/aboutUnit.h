// Help > About Zorv: a short text about the program, its icon fading in.
#pragma once

#include "platform/form.h"

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTextBrowser;

class TaboutForm : public Tform {
    Q_OBJECT
  public:
    explicit TaboutForm(QWidget *owner);

    // Fills in the text, starts the icon's fade-in and shows the box.
    void execute();

    QTextBrowser *HTMLText;
    QWidget *Circle1;                     // the red circle holding the icon
    QLabel *Image1;                       // the program's icon
    QGraphicsOpacityEffect *Circle1opacity;
    QPropertyAnimation *FloatAnimation1;  // the circle's opacity, 0 to 1 in 10 s
    QPushButton *closeButton;

    // The about text (rich text).
    static const char *const abouttext;
};
