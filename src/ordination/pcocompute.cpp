#include "ordination/pcocompute.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "numlib/distanceindex.h"
#include "numlib/distances.h"
#include "numlib/eigen.h"
#include "numlib/powerscale.h"
#include "platform/dialogs.h"
#include "sheet/sheet.h"

namespace {

// The M x M matrices alive at once: the distances and the centred matrix,
// which the decomposition reduces in place (the vectors are M x min(M, N),
// with a full M x M set below LAPACK's threshold).
constexpr long long PCO_MATRICES = 3;

// -0.5 x^c by repeated multiplication, as the whole power the exponent is.
double halfnegpower(double x, int c) {
    double p = x;
    for (int k = 2; k <= c; ++k)
        p *= x;
    return -0.5 * p;
}

// True when every entry of a[1..n][1..n] is a finite number.
bool allfinite(const TarrayDD &a, int n) {
    for (int i = 1; i <= n; ++i) {
        const double *row = a[i].data();
        for (int j = 1; j <= n; ++j)
            if (!std::isfinite(row[j]))
                return false;
    }
    return true;
}

// True when every entry of a[1..n][1..n] equals the first.
bool constantmatrix(const TarrayDD &a, int n) {
    const double first = a[1][1];
    for (int i = 1; i <= n; ++i) {
        const double *row = a[i].data();
        for (int j = 1; j <= n; ++j)
            if (row[j] != first)
                return false;
    }
    return true;
}

} // namespace

int pcomaxrows() {
    const long long cells = sheetmemorybudget / (PCO_MATRICES * static_cast<long long>(sizeof(double)));
    return static_cast<int>(std::sqrt(static_cast<double>(cells))) - 1;
}

void pcodistances(const Tmyarray &data, const Tpcooptions &options, TarrayDD &carr, int32_t &error) {
    Tmixedargs mixed;
    mixed.datatypes = std::vector<std::string>(data.datatypes.begin(), data.datatypes.end());
    mixed.chooser = options.chooser;
    const Tpairrownames names(data.rownames);
    distanceindex(options.measure, data.arr, carr, data.numrows, data.numcolumns, error, &mixed);
}

Tpcoresult pcofromdistances(const TarrayDD &carr, int M, int N, int exponentindex, const Trunhooks &hooks) {
    Tpcoresult r;
    r.M = M;
    r.N = N;
    const int c = PCO_EXPONENTS[std::clamp(exponentindex, 0, 3)];
    // At 10^4 rows each pass over the matrix below takes a second or so
    // on a busy machine: they hear Stop between them and between the rows
    // of the powers, as the decomposition does between its columns.
    Tpacer pacer(hooks);
    const auto stopped = [&r] {
        r.status = Tpcostatus::stopped;
        return r;
    };

    // The powers of huge or tiny distances overflow or vanish: they are taken
    // of the distances divided by 2^e, e the exponent of the largest made
    // even so that the roots of the eigenvalues scale back by a power of two
    // too. The eigenvalues are those of the plain distances times 2^-(c e).
    int e = 0;
    {
        double big = 0.0;
        for (int i = 1; i <= M; ++i) {
            if (!pacer.goon(0))
                return stopped();
            big = std::max(big, powerscaledetail::largest(carr[i].data() + 1, static_cast<std::size_t>(M)));
        }
        e = powerscaledetail::exponentof(big);
    }
    e += e & 1;
    if (!pacer.goon(0))
        return stopped();
    // Not zeroed first: the loop writes every row whole, between questions.
    TarrayDD A = TarrayDD::unfilled(M + 1, M + 1);
    for (int i = 1; i <= M; ++i) {
        if (!pacer.goon(0))
            return stopped();
        A[i][0] = 0.0;
        for (int j = 1; j <= M; ++j)
            A[i][j] = halfnegpower(std::ldexp(carr[i][j], -e), c);
    }
    if (!pacer.goon(0))
        return stopped();
    transform(A);
    if (!pacer.goon(0))
        return stopped();
    if (!allfinite(A, M)) {
        dialogs().error(PCO_MSG_OVERFLOW);
        r.status = Tpcostatus::failed;
        return r;
    }
    if (constantmatrix(A, M)) {
        dialogs().error(PCO_MSG_DEGENERATE);
        r.status = Tpcostatus::degenerate;
        return r;
    }

    // Fresh, zeroed arrays for every decomposition: nothing of an earlier
    // run can stand in for what the routine did not write. Every eigenvalue,
    // but vectors only for the min(M, N) coordinates shown.
    const int k = std::min(M, N);
    TarrayE d(M + 1);
    TarrayDD z(M + 1, k + 1);
    int error = 0;
    // The decomposition of 10^4 rows takes a minute and more: it hears Stop.
    if (!pacer.goon(0))
        return stopped();
    symeigenleading(A, M, k, d, z, error, &pacer);
    A = TarrayDD();
    if (pacer.stopped())
        return stopped();
    if (error != 0) {
        dialogs().error(PCO_MSG_EIGENFAILED);
        r.status = Tpcostatus::failed;
        return r;
    }

    double total = 0.0, largest = 0.0;
    for (int i = 1; i <= M; ++i) {
        total += std::fabs(d[i]);
        largest = std::max(largest, std::fabs(d[i]));
    }
    if (total == 0.0) {
        r.status = Tpcostatus::nothing;
        return r;
    }
    const int scale = c * e;
    r.total = powerunscale(total, scale);
    r.numlisted = k;
    r.percent = TarrayE(k + 1);
    for (int i = 1; i <= k; ++i)
        r.percent[i] = 100.0 * d[i] / total;
    // An eigenvalue within rounding of 0 relative to the largest is no axis,
    // whatever the scale of the distances.
    r.numaxes = 0;
    while (r.numaxes < k && d[r.numaxes + 1] > PCO_AXISTOLERANCE * largest)
        ++r.numaxes;
    r.root = TarrayE(k + 1);
    for (int i = 1; i <= r.numaxes; ++i)
        r.root[i] = std::ldexp(std::sqrt(d[i]), scale / 2);
    for (int i = 1; i <= M; ++i)
        d[i] = powerunscale(d[i], scale);
    r.v = std::move(z);
    r.d = std::move(d);
    r.status = Tpcostatus::ok;
    return r;
}

std::string pcosizerefusal(int64_t rows) {
    if (rows <= pcomaxrows())
        return "";
    return "Principal coordinates handle at most " + std::to_string(pcomaxrows()) +
           " rows: the distance and eigenvector matrices would exceed the memory budget of " +
           std::to_string(sheetmemorybudget >> 30) + " GB";
}

Tpcoresult pcocompute(const Tmyarray &data, const Tpcooptions &options, const Trunhooks &hooks) {
    const int M = data.numrows, N = data.numcolumns;
    if (const std::string refusal = pcosizerefusal(M); !refusal.empty()) {
        dialogs().error(refusal);
        Tpcoresult r;
        r.M = M;
        r.N = N;
        r.status = Tpcostatus::toolarge;
        return r;
    }
    TarrayDD carr;
    int32_t error = 0;
    {
        // The distances of 10^4 rows take seconds: they hear Stop and Close.
        const Tdistancestop stop(hooks);
        pcodistances(data, options, carr, error);
        if (stop.stopped()) {
            Tpcoresult r;
            r.M = M;
            r.N = N;
            r.status = Tpcostatus::stopped;
            return r;
        }
    }
    if (error > 0) {
        Tpcoresult r;
        r.M = M;
        r.N = N;
        r.status = Tpcostatus::failed;
        return r;
    }
    return pcofromdistances(carr, M, N, options.exponentindex, hooks);
}
