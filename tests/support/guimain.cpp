// Entry of the GUI test executables: the program's application object on the offscreen
// platform, set up as the program sets itself up, then every test.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/windowhelpers.h"

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Tapplication app(argc, argv);
    setupapplication(app);
    // No test may block on a real modal dialog: anything a test does not
    // capture itself is recorded here and answered "cancel".
    static Trecordingdialogs fallback;
    setdialogs(&fallback);
    // Print buttons cancel their print dialog unless a test prints itself.
    static Tprinttopdf noprinting("");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
