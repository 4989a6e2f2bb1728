/*
 * Estimates how many taxa exist from their presence in m samples, and how far the estimates vary
 * when the samples are resampled. quadratrichness reduces the cells to a presence table, takes its
 * estimates and analytic deviations, then runs quadratestimates again on each resampled table and
 * summarises the replicates. quadratreport turns the result into markup; a caller should test
 * stopped first, since a stopped run leaves mean and sd at zero. Tables and replicate arrays count
 * from 1, the buffer of uniform deviates from 0.
 */
#include "diversity/quadratrichness.h"

#include <cmath>
#include <vector>

#include "numlib/descriptive.h"
#include "platform/numformat.h"

// Needs m of at least 2, because jackknife 2 divides by m (m - 1). An empty table gives 0 for all
// the estimates.
Tquadratestimates quadratestimates(const DynMatrix<uint8_t> &present, int n, int m) {
    double sobs = 0, Q1 = 0, Q2 = 0, bootsum = 0;
    const double dm = m;
    for (int k = 1; k <= n; ++k) {
        int q = 0;
        for (int s = 1; s <= m; ++s)
            q += present[k][s];
        // Taxa absent from the table add nothing; in a resample that happens to observed taxa too,
        // so sobs can fall below the original. With m = 4 a taxon in one sample adds 0.75^4 =
        // 0.316 to the bootstrap sum, one in all four adds 0.
        if (q >= 1) {
            sobs += 1;
            bootsum += std::pow(1 - q / dm, dm);
        }
        Q1 += q == 1;
        Q2 += q == 2;
    }
    // Worked example with m = 4, sobs = 10, Q1 = 4, Q2 = 1: A = 0.75, chao2 = 10 + 0.75 * 4 * 3 /
    // 4 = 12.25, jack1 = 10 + 3 * 4 / 4 = 13, jack2 = 10 + 5 * 4 / 4 - 4 * 1 / 12 = 14.67.
    const double A = (dm - 1) / dm;
    Tquadratestimates e;
    e.sobs = sobs;
    e.chao2 = sobs + A * Q1 * (Q1 - 1) / (2 * (Q2 + 1));
    e.jack1 = sobs + (dm - 1) * Q1 / dm;
    e.jack2 = sobs + (2 * dm - 3) * Q1 / dm - (dm - 2) * (dm - 2) * Q2 / (dm * (dm - 1));
    e.boot = sobs + bootsum;
    return e;
}

namespace {

// The analytic deviations of Chao 2 and jackknife 1.
void analyticsd(const DynMatrix<uint8_t> &present, int n, int m, const Tquadratestimates &e, double &sdchao2,
                double &sdjack1) {
    const double dm = m, A = (dm - 1) / dm;
    double Q1 = 0, Q2 = 0, M = 0;
    std::vector<double> u(static_cast<std::size_t>(m) + 1, 0.0);
    for (int k = 1; k <= n; ++k) {
        int q = 0, only = 0;
        for (int s = 1; s <= m; ++s)
            if (present[k][s]) {
                ++q;
                // Holds the last sample with the taxon, which is its sole sample when q ends at 1;
                // it is used in that case alone.
                only = s;
            }
        Q1 += q == 1;
        Q2 += q == 2;
        M += q;
        if (q == 1)
            u[static_cast<std::size_t>(only)] += 1;
    }
    double V;
    // The cases are tested in this order so that the last one is left with Q1 >= 1 and Q2 = 0.
    // There chao2 is at least 1, so the division by it is defined.
    if (Q1 >= 1 && Q2 >= 1) {
        const double d = Q2 + 1;
        V = A * Q1 * (Q1 - 1) / (2 * d) + A * A * Q1 * (2 * Q1 - 1) * (2 * Q1 - 1) / (4 * d * d) +
            A * A * Q1 * Q1 * Q2 * (Q1 - 1) * (Q1 - 1) / (4 * d * d * d * d);
    } else if (Q1 == 0) {
        // 0/0 with nothing present: no deviation.
        const double f = std::exp(-M / e.sobs);
        // M / sobs is the mean number of samples per observed taxon. With M = 20 and sobs = 5, f =
        // exp(-4) = 0.018 and V = 0.09, a deviation of 0.3.
        V = e.sobs * f * (1 - f);
    } else {
        V = A * Q1 * (Q1 - 1) / 2 + A * A * Q1 * (2 * Q1 - 1) * (2 * Q1 - 1) / 4 -
            A * A * Q1 * Q1 * Q1 * Q1 / (4 * e.chao2);
    }
    sdchao2 = std::sqrt(V);
    // sum_j j^2 f_j, f_j the samples holding j taxa of their own, is the sum
    // of u_s^2.
    double su2 = 0;
    for (int s = 1; s <= m; ++s)
        su2 += u[static_cast<std::size_t>(s)] * u[static_cast<std::size_t>(s)];
    // Measures how unevenly the single-sample taxa are spread. With m = 4 and u = 3, 1, 0, 0: su2
    // = 10, Q1 = 4, and 0.75 * (10 - 16 / 4) = 4.5 gives 2.12; an even spread gives 0.
    sdjack1 = std::sqrt(A * (su2 - Q1 * Q1 / dm));
}

} // namespace

Tquadratrichness quadratrichness(const TarrayDD &x, int n, int m, int replicates, const Trunhooks &hooks) {
    DynMatrix<uint8_t> present(n + 1, m + 1);
    // A missing cell counts as an absence, and abundances are dropped: from here on a count of 1
    // and a count of 500 weigh the same.
    for (int k = 1; k <= n; ++k)
        for (int s = 1; s <= m; ++s)
            present[k][s] = x[k][s] > 0 && isknown(x[k][s]);
    Tquadratrichness r;
    r.observed = quadratestimates(present, n, m);
    analyticsd(present, n, m, r.observed, r.sdchao2, r.sdjack1);

    TarrayE chao(replicates + 1), j1(replicates + 1), j2(replicates + 1), bs(replicates + 1);
    DynMatrix<uint8_t> table(n + 1, m + 1);
    std::vector<double> u(static_cast<std::size_t>(m));
    Tpacer pacer(hooks);
    for (int b = 1; b <= replicates; ++b) {
        // Asked between replicates and between the samples of one.
        const auto goon = [&] { return pacer.goon([&] { return 100.0 * (b - 1) / replicates; }); };
        // A stop here or inside the sample loop drops all replicates, including a half-filled
        // table, but the observed estimates and their deviations are already in r.
        if (!goon()) {
            r.stopped = true;
            return r;
        }
        hooks.drawuniforms(u.data(), m);
        for (int s = 1; s <= m; ++s) {
            if (!goon()) {
                r.stopped = true;
                return r;
            }
            // With m = 5, u = 0.62 gives trunc(3.1) + 1 = 4. The deviate must be below 1, since u
            // = 1 would index column m + 1.
            const int from = static_cast<int>(std::trunc(u[static_cast<std::size_t>(s - 1)] * m)) + 1;
            // The whole column is copied, so taxa found together stay together. Each slot is
            // overwritten in every replicate, which lets one table serve them all.
            for (int k = 1; k <= n; ++k)
                table[k][s] = present[k][from];
        }
        // A sample drawn twice counts as two, so a taxon found only there moves from Q1 to Q2.
        const Tquadratestimates e = quadratestimates(table, n, m);
        chao[b] = e.chao2;
        j1[b] = e.jack1;
        j2[b] = e.jack2;
        bs[b] = e.boot;
    }
    // The first field is the observed richness with deviation 0, not a figure from the replicates;
    // the report does not print it from here.
    r.mean = {r.observed.sobs, vecmean(chao), vecmean(j1), vecmean(j2), vecmean(bs)};
    r.sd = {0, vecstdev(chao), vecstdev(j1), vecstdev(j2), vecstdev(bs)};
    return r;
}

namespace {
// Deviations that are NaN, as for Chao 2 with nothing present, appear as "NA" instead of a number.
std::string g6(double x) { return std::isfinite(x) ? floattostrg(x, 6, 2) : std::string("NA"); }
} // namespace

std::string quadratreport(const Tquadratrichness &r) {
    const Tquadratestimates &o = r.observed;
    std::string t = "<b>Original data set:<ind x=\"200\">Standard devs:</b><br><br><b>Observed S:</b><ind x=\"100\">" +
                    std::to_string(static_cast<long long>(o.sobs)) + "<br>";
    t += "<b>Chao 2:</b><ind x=\"100\">" + g6(o.chao2) + "<ind x=\"200\">" + g6(r.sdchao2) + "<br>";
    t += "<b>Jackknife 1:</b><ind x=\"100\">" + g6(o.jack1) + "<ind x=\"200\">" + g6(r.sdjack1) + "<br>";
    t += "<b>Jackknife 2:</b><ind x=\"100\">" + g6(o.jack2) + "<ind x=\"200\">NA<br>";
    t += "<b>Bootstrap:</b><ind x=\"100\">" + g6(o.boot) + "<ind x=\"200\">NA<br><br>";
    t += "<b>Bootstrap replicates, means:<ind x=\"200\">Standard devs:</b><br><br>";
    // One member pointer picks the same estimator from both mean and sd, so a label cannot be
    // paired with the deviation of another row.
    const std::pair<const char *, double Tquadratestimates::*> rows[] = {{"<b>Chao 2:</b><ind x=\"100\">", &Tquadratestimates::chao2},
                                                                      {"<b>Jackknife 1:</b><ind x=\"100\">", &Tquadratestimates::jack1},
                                                                      {"<b>Jackknife 2:</b><ind x=\"100\">", &Tquadratestimates::jack2},
                                                                      {"<b>Bootstrap:</b><ind x=\"100\">", &Tquadratestimates::boot}};
    for (const auto &[label, field] : rows)
        t += std::string(label) + g6(r.mean.*field) + "<ind x=\"200\">" + g6(r.sd.*field) + "<br>";
    // Each of these has other forms in the literature (the classic Chao 2
    // gives larger values where Q2 is small): the report names the one used.
    t += "<br>Chao 2 in its bias-corrected form, S + (m - 1)/m Q1 (Q1 - 1) / (2 (Q2 + 1)), Q1 and Q2 the taxa "
         "found in one and in two samples; standard deviation of Jackknife 1 by Heltshe and Forrester (1983)<br>";
    return t;
}
