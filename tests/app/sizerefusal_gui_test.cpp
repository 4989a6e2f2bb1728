// A window whose run has a limit of rows refuses a selection past it from
// the selection's filled span alone, before any of its cells is read: the
// refusal comes at once, where a copy of a large selection took seconds. The
// data hold a text that is not a number in their first row, which a copy
// would refuse first with its own message.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "multivariate/anosim.h"
#include "multivariate/permanova.h"
#include "ordination/nmdscompute.h"
#include "ordination/pcocompute.h"
#include "platform/dialogs.h"
#include "support/mainformfixture.h"

namespace {

struct Tsizecase {
    const char *name;
    const char *menuitem;
    std::function<int64_t()> limit;
    std::function<std::string(int64_t)> refusal;
};

const Tsizecase sizecases[] = {
    {"ANOSIM", "MenuItemOneANOSIM", [] { return int64_t{anosimmaxrows()}; }, anosimsizerefusal},
    {"PERMANOVA", "MenuItemOnePermanova", [] { return int64_t{permanovamaxrows()}; }, permanovasizerefusal},
    {"TwowayPERMANOVA", "MenuItemTwoPermanova", [] { return int64_t{permanovamaxrows()}; }, permanovasizerefusal},
    {"PCoA", "MenuItemPCoA", [] { return int64_t{pcomaxrows()}; }, pcosizerefusal},
    {"NMDS", "MenuItemNMDS", [] { return int64_t{nmdsmaxrows()}; }, nmdssizerefusal},
};

class SizeRefusalTest : public MainFormFixture, public testing::WithParamInterface<Tsizecase> {
  protected:
    void TearDown() override {
        if (form)
            deletewindows([](QWidget *w) { return dynamic_cast<Tanalysisframe *>(w) != nullptr; });
        MainFormFixture::TearDown();
    }
};

TEST_P(SizeRefusalTest, RefusedByItsRowsBeforeItsCellsAreRead) {
    const Tsizecase &k = GetParam();
    const int64_t rows = k.limit() + 1;
    ASSERT_LT(rows, 200000) << "a limit this large makes the test's sheet too big";
    {
        Ttestdraft d(*form);
        Tsheet &s = *d;
        const int n = static_cast<int>(rows);
        s.setrowcount(std::max(s.rowcount(), firstdatarow + n + 1));
        s.setcolcount(std::max(s.colcount(), 9));
        for (int c : {4, 5}) {
            s.setcell(c, typerow, "Group");
            s.setcell(c, colnamerow, c == 4 ? "A" : "B");
        }
        for (int c : {6, 7, 8})
            s.setcell(c, colnamerow, "v" + std::to_string(c));
        for (int i = 0; i < n; ++i) {
            const int row = firstdatarow + i;
            s.setcell(4, row, i % 2 ? "a" : "b");
            s.setcell(5, row, i % 4 < 2 ? "c" : "d");
            for (int c : {6, 7, 8})
                s.setcell(c, row, i == 0 && c == 6 ? "x" : std::to_string((i * 7 + c) % 101));
        }
    }
    // PCoA and NMDS take the number columns alone.
    const bool groups = std::string(k.menuitem) != "MenuItemPCoA" && std::string(k.menuitem) != "MenuItemNMDS";
    selectcells(groups ? 4 : 6, firstdatarow, 8, firstdatarow + static_cast<int>(rows) - 1);
    Tdialogrecorder rec;
    auto *action = form->findChild<QAction *>(QString::fromLatin1(k.menuitem));
    ASSERT_NE(action, nullptr);
    triggerclosingmodals(*action);
    const std::string expected = k.refusal(rows);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(k.refusal(rows - 1).empty());
    EXPECT_EQ(rec.errors(), std::vector<std::string>{expected});
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<Tanalysisframe *>(w))
            EXPECT_FALSE(f->isVisible()) << "a refused selection opens no window";
}

INSTANTIATE_TEST_SUITE_P(Windows, SizeRefusalTest, testing::ValuesIn(sizecases),
                         [](const testing::TestParamInfo<Tsizecase> &info) { return std::string(info.param.name); });

} // namespace
