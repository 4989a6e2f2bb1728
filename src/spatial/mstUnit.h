// Geometry > Point pattern analysis (2D) > "Minimal Spanning Tree": the
// correlation length window (corrlengthUnit) on the edge lengths of the
// pattern's minimal spanning tree, classes up to one eighth of the diagonal.
#pragma once

#include "spatial/corrlengthUnit.h"

class TmstForm : public Tlengthform {
    Q_OBJECT
  public:
    explicit TmstForm(QWidget *owner);
};
