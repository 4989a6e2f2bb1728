// Two-way ANOSIM without replication: the window of twowayanosimUnit.h for
// designs with one row per combination of levels.
#pragma once

#include "multivariate/twowayanosimUnit.h"

class TtwowayanosimNorepForm : public Ttwowayanosimframe {
    Q_OBJECT
  public:
    explicit TtwowayanosimNorepForm(QWidget *owner);
};
