// The check that a smoothing window draws every car of the cars table whole,
// on a distance axis that ends on the tick after the data and the curve
// (120; the tick after it is 135), upright and flipped: shared by the
// windows that smooth a scatter of two columns.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>

#include "graph/graphUnit.h"
#include "support/framedsymbols.h"
#include "support/screenshot.h"

template <class Form> void expectcarsdrawnwhole(Form &w, const char *screenshot) {
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "upright");
        w.flipCheck->setChecked(flip);
        QApplication::processEvents();
        const grcontext &g = *w.plot.grc;
        EXPECT_EQ(symbolframefault(g), "");
        const double end = flip ? g.xscaleend : g.yscaleend;
        EXPECT_GE(end, 120);
        EXPECT_LT(end, 135) << "the tick after 120 is 135";
        if (!flip)
            keepscreenshot(w, screenshot);
    }
}
