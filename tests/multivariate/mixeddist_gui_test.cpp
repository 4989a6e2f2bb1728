/*
 * Tests the dialog that picks a distance measure for each class of column in a mixed table, alone
 * and as the chooser that mixeddist() calls. Because the dialog is modal and holds up that call,
 * its answer is queued beforehand with answerdialog() and runs while the dialog is open. The
 * outcome is then read from the result matrix, the returned choices and the recorded messages.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "numlib/distances.h"
#include "frames/mixeddistUnit.h"
#include "platform/dialogs.h"

namespace {

// Answers the next modal TmixeddistForm with `answer` once it is shown.
void answerdialog(std::function<void(TmixeddistForm &)> answer) {
    // Must be called before the code that opens the dialog: the timer fires only once an event
    // loop runs, here the dialog's own. The lambda holds a copy of answer because this function
    // has returned by then.
    QTimer::singleShot(0, [answer] {
        auto *form = qobject_cast<TmixeddistForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        answer(*form);
    });
}

// Builds a matrix with indices from 1, leaving row 0 and column 0 unused. The width comes from the
// first row, so there must be one and no later row may be longer.
TarrayDD matrix(std::initializer_list<std::initializer_list<double>> rows) {
    const int n = static_cast<int>(rows.size()), m = static_cast<int>(rows.begin()->size());
    TarrayDD a(n + 1, m + 1);
    int i = 1;
    for (auto r : rows) {
        int k = 1;
        for (double v : r)
            a[i][k++] = v;
        ++i;
    }
    return a;
}

TEST(MixeddistForm, CountsTypesAndDisablesEmptyClasses) {
    TmixeddistForm form;
    // The two "-" columns count as continuous, while Group counts in no class. With no ordinal
    // column, that combo is disabled.
    form.counttypes({"-", "Binary", "Group", "-", "Binary", "Nominal"});
    EXPECT_EQ(form.numcont, 2);
    EXPECT_EQ(form.numord, 0);
    EXPECT_EQ(form.numnom, 1);
    EXPECT_EQ(form.numbin, 2);
    EXPECT_TRUE(form.contCombo->isEnabled());
    EXPECT_FALSE(form.ordinalCombo->isEnabled());
    EXPECT_TRUE(form.nominalCombo->isEnabled());
    EXPECT_TRUE(form.binaryCombo->isEnabled());
    EXPECT_EQ(form.contCombo->count(), 18);
    EXPECT_EQ(form.contCombo->itemText(17), "Tajima-Nei");
    EXPECT_EQ(form.ordinalCombo->itemText(3), "Hamming");
    EXPECT_EQ(form.nominalCombo->count(), 4);
    EXPECT_EQ(form.binaryCombo->itemText(6), "Hamming/p-distance");
    EXPECT_EQ(form.closeButton->text(), "Close");
}

TEST(MixeddistForm, ChoicesOfTheDialogDriveTheComputation) {
    QWidget owner;
    Tmixeddistdialogchooser chooser(&owner);
    // Both flags start at the opposite of what is expected, so an answer that never ran fails the
    // test.
    bool startedatzero = false, binaryenabled = true;
    answerdialog([&](TmixeddistForm &form) {
        startedatzero = form.contCombo->currentIndex() == 0 && form.binaryCombo->currentIndex() == 0;
        binaryenabled = form.binaryCombo->isEnabled();
        form.contCombo->setCurrentIndex(2); // Bray-Curtis
        form.closeButton->click();
    });
    const TarrayDD data = matrix({{1, 2}, {3, 1}});
    TarrayDD result;
    // The 7s show that the choices are written back: the dialog still opens at 0, cont returns as
    // 2 and bin as 0.
    int32_t error = 0, cont = 7, ord = 7, nom = 7, bin = 7;
    Tdialogrecorder rec;
    mixeddist(data, result, 2, 2, {"-", "-"}, error, false, cont, ord, nom, bin, &chooser);
    EXPECT_TRUE(startedatzero);
    EXPECT_FALSE(binaryenabled);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(cont, 2);
    EXPECT_EQ(bin, 0);
    EXPECT_DOUBLE_EQ(result[1][2], 3.0 / 7.0); // Bray-Curtis: (2 + 1) / (4 + 3)
    EXPECT_TRUE(rec.errors().empty());
}

TEST(MixeddistForm, ClosingByTheWindowAcceptsAndNoClassFails) {
    QWidget owner;
    Tmixeddistdialogchooser chooser(&owner);
    bool alldisabled = false;
    answerdialog([&](TmixeddistForm &form) {
        alldisabled = !form.contCombo->isEnabled() && !form.ordinalCombo->isEnabled() &&
                      !form.nominalCombo->isEnabled() && !form.binaryCombo->isEnabled();
        // Closes the window without the button. The call still goes on to the computation, which
        // then fails for its own reason.
        form.close();
    });
    const TarrayDD data = matrix({{1, 2}, {3, 1}});
    TarrayDD result;
    int32_t error = 0, cont = 0, ord = 0, nom = 0, bin = 0;
    Tdialogrecorder rec;
    // String and Group belong to none of the four classes, so no column can contribute a distance
    // and error becomes 1.
    mixeddist(data, result, 2, 2, {"String", "Group"}, error, false, cont, ord, nom, bin, &chooser);
    EXPECT_TRUE(alldisabled);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Matrix contains too many unknowns"});
}

} // namespace
