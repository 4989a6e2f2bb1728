// The landmark regression references worked out in R
// (gen_landlinreg_reference.R), shared by the 2D and 3D window tests: the
// fixtures' cells as the sheet takes them and the report's MANOVA as R gives it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

// The report's MANOVA as R gives it, to the 4 digits it shows.
inline void expectmanova(const std::string &report, const Tlinregreference &ref) {
    for (const auto &[label, value] : {std::pair{"<b>Wilks\u00b4 lambda:</b><ind x=\"100\">", ref.wilks[0]},
                                       std::pair{"<b><i>F</i>:</b><ind x=\"100\">", ref.wilks[1]},
                                       std::pair{"<b>df2:</b><ind x=\"100\">", ref.wilks[3]}}) {
        const std::size_t at = report.find(label);
        ASSERT_NE(at, std::string::npos) << label << " in " << report;
        const double shown = std::strtod(report.c_str() + at + std::strlen(label), nullptr);
        EXPECT_NEAR(shown, value, 5e-4 * std::fabs(value)) << label;
    }
    char df1[64];
    std::snprintf(df1, sizeof df1, "<b>df1:</b><ind x=\"100\">%d<br>", static_cast<int>(ref.wilks[2]));
    EXPECT_NE(report.find(df1), std::string::npos) << report;
}

} // namespace landlinregtest
