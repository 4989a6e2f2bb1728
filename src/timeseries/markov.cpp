/*
 * Turns the numeric columns into the states of a chain, counts the steps between them and tests
 * those counts against independence. A state's place in the sorted list is its row and column in
 * the matrices, all 1-based. markovtest works from the counts and relies on markovcount having
 * returned none, which ensures that each row total is above zero. Results are built in locals, so
 * an error or a stop hands back no half-filled matrix.
 */
#include "timeseries/markov.h"

#include <algorithm>
#include <limits>

#include "numlib/descriptive.h"
#include "numlib/pacedarrays.h"
#include "numlib/specialfunctions.h"
#include "sheet/sheet.h"

const char *markovmessage(Tmarkoverror e) {
    switch (e) {
    case Tmarkoverror::none: return "";
    case Tmarkoverror::nosuccessor: return "Found states without successors - exiting";
    case Tmarkoverror::fewvalues: return "At least 2 values in a column required";
    case Tmarkoverror::memory: return "";
    }
    return "";
}

std::int64_t markovbytes(std::int64_t states) {
    // The extra row and column are index 0, left unused. 1000 states need 12 * 1001 * 1001 * 8 =
    // 96192096 bytes.
    return markovmatrices * (states + 1) * (states + 1) * static_cast<std::int64_t>(sizeof(double));
}

std::string markovrefusal(std::int64_t states) { return memoryrefusal(markovbytes(states)); }

Tmarkoverror markovcount(const Tcolumns &columns, Tmarkovcounts &c) {
    Tmarkovcounts r;
    int total = 0;
    for (const TcolumnP &col : columns.columnlist)
        if (!col->isstring())
            for (int i = 1; i <= col->nall; ++i)
                total += isknown(col->vec[i]);
    TarrayE all(total + 1);
    int m = 0;
    for (const TcolumnP &col : columns.columnlist)
        if (!col->isstring())
            for (int i = 1; i <= col->nall; ++i)
                if (isknown(col->vec[i]))
                    all[++m] = col->vec[i];
    heapsortvec(m, all);
    // After the sort duplicates are neighbours, so a value counts as a state only where it differs
    // from the one before.
    for (int i = 1; i <= m; ++i)
        if (i == 1 || all[i] != all[i - 1])
            r.states.push_back(all[i]);
    const int s = r.nsyms = static_cast<int>(r.states.size());
    if (!markovrefusal(s).empty()) {
        c.nsyms = s;
        return Tmarkoverror::memory;
    }
    r.obsfreq = TarrayDD(s + 1, s + 1);
    r.obsprob = TarrayDD(s + 1, s + 1);
    r.obsrowtots = TarrayE(s + 1);
    // Each value looked up is itself in the list, so lower_bound lands exactly on it: with states
    // 2, 5, 9 the value 5 gets code 2.
    auto code = [&](double v) {
        return static_cast<int>(std::lower_bound(r.states.begin(), r.states.end(), v) - r.states.begin()) + 1;
    };
    for (const TcolumnP &col : columns.columnlist) {
        if (col->isstring())
            continue;
        // 0 means no predecessor yet. Resetting it per column keeps columns apart, while a missing
        // cell leaves it alone: 1, missing, 2 counts as a step from 1 to 2.
        int before = 0;
        for (int i = 1; i <= col->nall; ++i)
            if (isknown(col->vec[i])) {
                const int now = code(col->vec[i]);
                if (before > 0)
                    r.obsfreq[before][now] += 1;
                before = now;
            }
    }
    for (int i = 1; i <= s; ++i) {
        for (int j = 1; j <= s; ++j)
            r.obsrowtots[i] += r.obsfreq[i][j];
        r.obsgrandtot += r.obsrowtots[i];
    }
    // One value (or one per column) makes no transition: too short a
    // sequence, not a state that leads nowhere.
    if (r.obsgrandtot == 0)
        return Tmarkoverror::fewvalues;
    for (int i = 1; i <= s; ++i) {
        // A state seen only as a column's last value has an empty row, which would make the
        // division below 0 / 0. The column 1, 2, 3 is refused because of 3.
        if (r.obsrowtots[i] == 0)
            return Tmarkoverror::nosuccessor;
        for (int j = 1; j <= s; ++j)
            r.obsprob[i][j] = r.obsfreq[i][j] / r.obsrowtots[i];
    }
    c = std::move(r);
    return Tmarkoverror::none;
}

Tmarkovtest markovtest(const Tmarkovcounts &c, bool embedded, const Trunhooks &hooks) {
    const int s = c.nsyms;
    Tmarkovtest t;
    Tpacer pacer(hooks);
    const auto stopped = [&] {
        Tmarkovtest none;
        none.stopped = true;
        return none;
    };
    // Each matrix of some thousands of states takes a second or more to make:
    // made in pieces, the hooks asked between (numlib/pacedarrays.h), and
    // every pass over the states' pairs asks before each row.
    if (!pacedzeros(t.expfreq, s + 1, s + 1, pacer, 0) || !pacedzeros(t.expprob, s + 1, s + 1, pacer, 0))
        return stopped();
    if (!embedded) {
        const double N = c.obsgrandtot;
        for (int i = 1; i <= s; ++i) {
            if (!pacer.goon([&] { return 100.0 * (i - 1) / s; }))
                return stopped();
            for (int j = 1; j <= s; ++j) {
                // For 1, 1, 2, 1 the row totals are 2 and 1 and N = 3, so state 1 is expected with
                // probability 2/3 after either state, and its repeat 2/3 * 2 = 4/3 times.
                t.expprob[i][j] = c.obsrowtots[j] / N;
                t.expfreq[i][j] = t.expprob[i][j] * c.obsrowtots[i];
            }
        }
    } else {
        TarrayDD e;
        if (!pacedcopy(c.obsfreq, e, pacer, 0))
            return stopped();
        for (int i = 1; i <= s; ++i)
            e[i][i] = 1000;
        TarrayE r(s + 1);
        double T = 0;
        for (int round = 1; round <= markoviterations; ++round) {
            T = 0;
            for (int i = 1; i <= s; ++i) {
                if (!pacer.goon([&] { return 100.0 * (round - 1 + static_cast<double>(i - 1) / s) / markoviterations; }))
                    return stopped();
                r[i] = 0;
                for (int j = 1; j <= s; ++j)
                    r[i] += e[i][j];
                T += r[i];
            }
            // The diagonal changes only after the full sweep, as it needs the finished T. With
            // three states and 5 steps between each ordered pair, the first round has r = 1010 and
            // T = 3030, so 1000 drops to 336.7; later rounds approach 5.
            for (int i = 1; i <= s; ++i)
                e[i][i] = T * (r[i] / T) * (r[i] / T);
        }
        for (int i = 1; i <= s; ++i) {
            if (!pacer.goon(100))
                return stopped();
            double rowsum = 0;
            for (int j = 1; j <= s; ++j) {
                // Without the diagonal a row no longer sums to 1, hence the rescaling below: three
                // equal shares give 1/9 twice, then 1/2 each.
                t.expprob[i][j] = i == j ? 0.0 : (r[i] / T) * (r[j] / T);
                rowsum += t.expprob[i][j];
                t.expfreq[i][j] = i == j ? 0.0 : (r[i] / T) * (r[j] / T) * T;
            }
            // A single state has nothing off the diagonal.
            if (rowsum > 0)
                for (int j = 1; j <= s; ++j)
                    t.expprob[i][j] /= rowsum;
        }
    }
    for (int i = 1; i <= s; ++i) {
        if (!pacer.goon(100))
            return stopped();
        for (int j = 1; j <= s; ++j)
            if (!(embedded && i == j)) {
                const double d = c.obsfreq[i][j] - t.expfreq[i][j];
                t.chi2 += d * d / t.expfreq[i][j];
            }
    }
    // Each fitted diagonal cell costs one degree: three states have 4, or 1 when embedded, and two
    // embedded states have -1, so p becomes NaN.
    t.df = (s - 1) * (s - 1) - (embedded ? s : 0);
    t.p = t.df > 0 ? incgammaq(t.df / 2.0, t.chi2 / 2) : std::numeric_limits<double>::quiet_NaN();
    return t;
}
