// The landmark regression references worked out in R
// (gen_landlinreg_reference.R), shared by the 2D and 3D window tests: the
// fixtures' cells as the sheet takes them and the report's MANOVA as R gives it.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "morphometrics/procrustesUnit.h"
#include "sheet/sheet.h"

namespace landlinregtest {

using Rows = std::vector<std::vector<const char *>>;

// One analysis worked out in R.
struct Tlinregreference {
    const char *name;
    int n, N;
    std::vector<double> data; // n x N, row by row
    std::vector<double> slope, errslope, intercept, errintercept, r, p;
    double R2, MSE;
    bool manova;
    std::vector<double> wilks; // lambda, approximate F, df1, df2, p
};

#include "morphometrics/landlinreg_reference.inc"

// Raw landmark configurations that the user fits with the program's own
// Procrustes window (gen_landlinregfit_reference.R) before the regression,
// and the MANOVA of that road as R gives it.
struct Tfitroad {
    const char *name;
    int n, N;
    std::vector<double> raw;   // n x N, row by row
    std::vector<double> wilks; // lambda, approximate F, df1, df2, p
};

#include "morphometrics/landlinregfit_reference.inc"

// A fixture's cells as the sheet takes them, with all 17 digits.
struct Tfixturecells {
    std::vector<std::vector<std::string>> texts;
    Rows rows;
    explicit Tfixturecells(const Tlinregreference &ref) {
        for (int i = 0; i < ref.n; ++i) {
            texts.emplace_back();
            for (int j = 0; j < ref.N; ++j) {
                char t[40];
                std::snprintf(t, sizeof t, "%.17g", ref.data[static_cast<std::size_t>(i * ref.N + j)]);
                texts.back().push_back(t);
            }
        }
        for (const auto &r : texts) {
            rows.emplace_back();
            for (const std::string &t : r)
                rows.back().push_back(t.c_str());
        }
    }
};

inline const Tlinregreference &fixture(const std::vector<Tlinregreference> &list, const std::string &name) {
    for (const Tlinregreference &r : list)
        if (name == r.name)
            return r;
    ADD_FAILURE() << "no fixture " << name;
    return list.front();
}

// The report's MANOVA as R gives it (lambda, F, df1, df2), to the 4 digits
// it shows.
inline void expectmanova(const std::string &report, const std::vector<double> &wilks) {
    for (const auto &[label, value] : {std::pair{"<b>Wilks\u00b4 lambda:</b><ind x=\"100\">", wilks[0]},
                                       std::pair{"<b><i>F</i>:</b><ind x=\"100\">", wilks[1]},
                                       std::pair{"<b>df2:</b><ind x=\"100\">", wilks[3]}}) {
        const std::size_t at = report.find(label);
        ASSERT_NE(at, std::string::npos) << label << " in " << report;
        const double shown = std::strtod(report.c_str() + at + std::strlen(label), nullptr);
        EXPECT_NEAR(shown, value, 5e-4 * std::fabs(value)) << label;
    }
    char df1[64];
    std::snprintf(df1, sizeof df1, "<b>df1:</b><ind x=\"100\">%d<br>", static_cast<int>(wilks[2]));
    EXPECT_NE(report.find(df1), std::string::npos) << report;
}
inline void expectmanova(const std::string &report, const Tlinregreference &ref) { expectmanova(report, ref.wilks); }

// A road's raw cells, with all 17 digits.
struct Troadcells {
    std::vector<std::vector<std::string>> texts;
    Rows rows;
    explicit Troadcells(const Tfitroad &road) {
        for (int i = 0; i < road.n; ++i) {
            texts.emplace_back();
            for (int j = 0; j < road.N; ++j) {
                char t[40];
                std::snprintf(t, sizeof t, "%.17g", road.raw[static_cast<std::size_t>(i * road.N + j)]);
                texts.back().push_back(t);
            }
        }
        for (const auto &r : texts) {
            rows.emplace_back();
            for (const std::string &t : r)
                rows.back().push_back(t.c_str());
        }
    }
};

// Transform > Landmarks > "Procrustes (2D+3D)" on the selection, as the user
// runs it: 2D or 3D, rotated to the major axis (the default), a size column
// added; OK. False when the window did not open.
inline bool procrustesfit(QWidget &mainform, bool threed) {
    auto *action = mainform.findChild<QAction *>(QStringLiteral("MenuItemProcrustes"));
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    TprocrustesForm *w = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<TprocrustesForm *>(top); f && f->isVisible())
            w = f;
    if (!w)
        return false;
    (threed ? w->Radio3D : w->Radio2D)->setChecked(true);
    EXPECT_TRUE(w->majorCheck->isChecked());
    w->addsizeCheck->setChecked(true);
    w->computeButton->click();
    QApplication::processEvents();
    return true;
}

// The smallest and largest centroid size of the fitted configurations the
// Procrustes window wrote after its size column (n rows of k landmarks).
inline std::pair<double, double> fittedsizes(const Tsheet &sheet, int n, int k, int dim) {
    double lo = 1e300, hi = 0;
    for (int i = 0; i < n; ++i) {
        std::vector<double> v;
        double centre[3] = {0, 0, 0};
        for (int c = 0; c < k * dim; ++c) {
            v.push_back(std::strtod(sheet.cell(firstdatacol + 1 + c, firstdatarow + i).c_str(), nullptr));
            centre[c % dim] += v.back() / k;
        }
        double ss = 0;
        for (int c = 0; c < k * dim; ++c)
            ss += (v[static_cast<std::size_t>(c)] - centre[c % dim]) * (v[static_cast<std::size_t>(c)] - centre[c % dim]);
        lo = std::min(lo, std::sqrt(ss));
        hi = std::max(hi, std::sqrt(ss));
    }
    return {lo, hi};
}

inline const Tfitroad &fitroad(const std::string &name) {
    for (const Tfitroad &r : fitroads)
        if (name == r.name)
            return r;
    ADD_FAILURE() << "no road " << name;
    return fitroads.front();
}

} // namespace landlinregtest
