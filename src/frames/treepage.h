// The page the tree windows (hierarchical clustering, neighbour joining)
// build alike: the scrolling picture of the tree and, for the panel beside
// it, the index choice, the bootstrap count and the Compute, Save Nexus and
// Graph settings buttons, wired to the window and the picture. A window
// takes it as a base, so that the controls stand under their own names
// beside its particular ones, and lists them with its own controls in the
// order its panel shows.
#pragma once

#include <functional>

#include "frames/scrollplotpage.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What the buttons and the page's scroll box call in the window.
struct Ttreepanelhooks {
    std::function<void()> compute; // "Compute"
    std::function<void()> save;    // "Save Nexus"
    std::function<void()> resize;  // the scroll box resized
};

class Ttreepage {
  public:
    // The picture ("ScrollBox1" holding "PaintBox1", 391 x 380 at first) and
    // the controls, made without parent (the window's panel places them)
    // and connected in owner's context; "Graph settings" opens the
    // picture's settings. The window still adds Compute and Save Nexus to
    // its compute controls.
    Ttreepage(QWidget *owner, const Ttreepanelhooks &hooks);

    QLabel *Label1;          // "Similarity index"
    QComboBox *corrCombo;    // the entries of the index list, the first chosen
    QLabel *Label2;          // "Boot N:"
    QLineEdit *bootEdit;     // "0"
    QHBoxLayout *bootrow;    // Label2 and bootEdit side by side
    QPushButton *recomputeButton, *saveButton, *graphsetButton;
    Tscrollplotpage page;
};
