// Checks of a window whose computation runs as its task: while it runs the
// compute control is disabled and Close stays at hand (closing would stop the
// task); afterwards the compute control is enabled again.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>

#include "support/analysiswindowfixture.h"

// Starts a run with compute and follows it to its end.
inline void expectbusywhilerunning(Tanalysisframe &w, QPushButton &compute) {
    compute.click();
    EXPECT_TRUE(w.processing);
    EXPECT_FALSE(compute.isEnabled());
    EXPECT_TRUE(w.closeButton->isEnabled());
    ASSERT_TRUE(waitidle(w));
    EXPECT_TRUE(compute.isEnabled());
    EXPECT_TRUE(w.closeButton->isEnabled());
}
