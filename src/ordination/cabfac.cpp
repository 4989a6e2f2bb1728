#include "ordination/cabfac.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "numlib/descriptive.h"
#include "numlib/eigen.h"
#include "numlib/linsolve.h"
#include "numlib/matrixutil.h"
#include "numlib/powerscale.h"
#include "numlib/random.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"

namespace {

// Swallows the dialogs of a repeated failure that was already reported once.
class Tsilentdialogs : public Tdialogs {
  public:
    Tsilentdialogs() : previous_(&dialogs()) { setdialogs(this); }
    ~Tsilentdialogs() override { setdialogs(previous_); }
    Tsilentdialogs(const Tsilentdialogs &) = delete;
    Tsilentdialogs &operator=(const Tsilentdialogs &) = delete;
    void error(const std::string &) override {}
    void message(const std::string &) override {}
    Tanswer confirm(const std::string &, bool) override { return Tanswer::cancel; }
    bool inputquery(const std::string &, const std::string &, std::string &) override { return false; }

  private:
    Tdialogs *previous_;
};

} // namespace

bool cabfaccheck(const TarrayDD &x, int M, int firstcol, int firstvar, int lastcol,
                 const std::vector<std::string> &rownames, bool zerorows) {
    for (int i = 1; i <= M; ++i) {
        const std::string name = i - 1 < static_cast<int>(rownames.size()) ? rownames[static_cast<std::size_t>(i - 1)] : std::to_string(i);
        bool nonzero = false;
        for (int j = firstcol; j <= lastcol; ++j) {
            if (!isknown(x[i][j])) {
                dialogs().error("Missing values not allowed (row " + name + ")");
                return false;
            }
            if (j >= firstvar && x[i][j] != 0.0)
                nonzero = true;
        }
        if (zerorows && !nonzero) {
            dialogs().error("All-zero row not allowed (row " + name + ")");
            return false;
        }
    }
    return true;
}

void cabfacunitscale(TarrayDD &a, int M, int N) {
    for (int i = 1; i <= M; ++i) {
        // The row brought below 1 by a power of two first (exactly), so that
        // its sum of squares neither overflows nor underflows.
        const int e = powerscaleexponent(a[i].data() + 1, static_cast<std::size_t>(N));
        double s = 0.0;
        for (int j = 1; j <= N; ++j) {
            a[i][j] = std::ldexp(a[i][j], -e);
            s += a[i][j] * a[i][j];
        }
        if (s <= 0.0)
            continue;
        const double r = std::sqrt(s);
        for (int j = 1; j <= N; ++j)
            a[i][j] /= r;
    }
}

bool cabfaceigenanalysis(Tcabfaceigen &e, const Trunhooks &hooks) {
    const int N = e.N;
    TarrayDD C(N + 1, N + 1);
    Tpacer pacer(hooks);
    // The sums of products, then the decomposition of the taxa (one LAPACK
    // run growing with the cube of their number, taken in steps): a half
    // of the per cent each.
    for (int i = 1; i <= e.M; ++i) {
        if (!pacer.goon(50.0 * (i - 1) / e.M))
            return false;
        for (int p = 1; p <= N; ++p) {
            const double v = e.abund[i][p];
            if (v == 0.0)
                continue;
            for (int q = 1; q <= p; ++q)
                C[p][q] += v * e.abund[i][q];
        }
    }
    for (int p = 1; p <= N; ++p)
        for (int q = 1; q < p; ++q)
            C[q][p] = C[p][q];
    e.Fpca = TarrayDD(N + 1, N + 1);
    int error = 0;
    symeigen(C, N, e.lambda, e.Fpca, error, &pacer, 50, 100);
    if (pacer.stopped())
        return false;
    if (error != 0) {
        dialogs().error(CABFAC_MSG_EIGENFAILED);
        return false;
    }
    sorteigen(e.lambda, e.Fpca, N);
    e.eigtotal = 0.0;
    for (int i = 1; i <= N; ++i)
        e.eigtotal += e.lambda[i];
    e.eigensretain = 0;
    while (e.eigensretain < std::min(N, cabfacmaxretain) && e.lambda[e.eigensretain + 1] >= cabfacmineigen)
        ++e.eigensretain;
    return true;
}

void cabfacfactors(const Tcabfaceigen &e, int k, Tcabfacfactors &f) {
    const int M = e.M, N = e.N;
    f.k = k;
    // Only the first k unrotated loadings take part in the rotation.
    TarrayEE U(M + 1, k + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= k; ++j) {
            double s = 0.0;
            for (int p = 1; p <= N; ++p)
                s += e.abund[i][p] * e.Fpca[p][j];
            U[i][j] = s;
        }
    f.R = TarrayEE(k + 1, k + 1);
    TarrayE h(M + 1);
    varimax(k, M, 0, U, f.R, h);
    f.USS = TarrayEE(N + 1, k + 1);
    f.A = TarrayEE(N + 1, k + 1);
    const double rootn = std::sqrt(static_cast<double>(N));
    for (int p = 1; p <= N; ++p)
        for (int j = 1; j <= k; ++j) {
            double s = 0.0;
            for (int l = 1; l <= k; ++l)
                s += e.Fpca[p][l] * f.R[l][j];
            f.USS[p][j] = s;
            f.A[p][j] = s * rootn;
        }
    f.F = TarrayEE(M + 1, k + 1);
    std::vector<double> row(static_cast<std::size_t>(k));
    for (int i = 1; i <= M; ++i) {
        cabfacloadings(e.abund[i].data(), f.USS, N, k, row.data());
        for (int j = 1; j <= k; ++j)
            f.F[i][j] = row[static_cast<std::size_t>(j - 1)];
    }
}

int cabfacterms(int k) { return (k * k + 3 * k) / 2; }

void cabfacdesign(const double *f, int k, TarrayE &terms) {
    terms.setlength(cabfacterms(k) + 1);
    int t = 0;
    for (int j = 0; j < k; ++j)
        terms[++t] = f[j] * f[j];
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j)
            terms[++t] = f[i] * f[j];
    for (int j = 0; j < k; ++j)
        terms[++t] = f[j];
}

void cabfacloadings(const double *x, const TarrayEE &USS, int N, int k, double *f) {
    for (int j = 1; j <= k; ++j) {
        double s = 0.0;
        for (int p = 1; p <= N; ++p)
            s += x[p] * USS[p][j];
        f[j - 1] = s;
    }
}

double cabfacpredict(const TarrayE &b, const TarrayE &terms, int T) {
    double y = b[1];
    for (int t = 1; t <= T; ++t)
        y += b[t + 1] * terms[t];
    return y;
}

bool cabfacfit(const TarrayEE &F, int M, int k, const TarrayE &env, TarrayE &b, TarrayE &yhat, bool quiet) {
    const int T = cabfacterms(k);
    const int C = T + 1;
    TarrayDD D(M + 1, C + 1);
    TarrayE terms;
    std::vector<double> row(static_cast<std::size_t>(k));
    for (int i = 1; i <= M; ++i) {
        for (int j = 1; j <= k; ++j)
            row[static_cast<std::size_t>(j - 1)] = F[i][j];
        cabfacdesign(row.data(), k, terms);
        D[i][1] = 1.0;
        for (int t = 1; t <= T; ++t)
            D[i][t + 1] = terms[t];
    }
    TarrayDD G(C + 1, C + 1);
    for (int p = 1; p <= C; ++p)
        for (int q = 1; q <= C; ++q) {
            double s = 0.0;
            for (int i = 1; i <= M; ++i)
                s += D[i][p] * D[i][q];
            G[p][q] = s;
        }
    TarrayDD rhs(C + 1, 2);
    int error = 0;
    {
        std::optional<Tsilentdialogs> hush;
        if (quiet)
            hush.emplace();
        // Fewer samples than coefficients leave G singular, though rounding
        // may hide it from the pivot test.
        if (M < C)
            error = GAUSS_FAILED;
        else
            gaussjordan(G, C, rhs, 1, error);
        if (error != 0)
            dialogs().error(CABFAC_MSG_SINGULAR);
    }
    if (error != 0) {
        b.setlength(0);
        yhat.setlength(0);
        return false;
    }
    // b = G^-1 D' env, on env divided by a power of two (exactly): D's terms
    // lie within 1, so neither D' env nor b overflows for values near the
    // largest double. b and yhat are multiplied back, the values the plain
    // sums give where those hold; a fit a double cannot hold is refused
    // rather than written as infinite or undefined coefficients.
    const int ey = powerscaleexponent(env.data() + 1, static_cast<std::size_t>(M));
    TarrayE dty(C + 1);
    for (int p = 1; p <= C; ++p) {
        double s = 0.0;
        for (int i = 1; i <= M; ++i)
            s += D[i][p] * std::ldexp(env[i], -ey);
        dty[p] = s;
    }
    b.setlength(C + 1);
    for (int p = 1; p <= C; ++p) {
        double s = 0.0;
        for (int q = 1; q <= C; ++q)
            s += G[p][q] * dty[q];
        b[p] = s;
    }
    yhat.setlength(M + 1);
    for (int i = 1; i <= M; ++i) {
        double s = b[1];
        for (int t = 1; t <= T; ++t)
            s += b[t + 1] * D[i][t + 1];
        yhat[i] = s;
    }
    bool held = true;
    for (int p = 1; p <= C; ++p) {
        b[p] = std::ldexp(b[p], ey);
        held = held && std::isfinite(b[p]);
    }
    for (int i = 1; i <= M; ++i) {
        yhat[i] = std::ldexp(yhat[i], ey);
        held = held && std::isfinite(yhat[i]);
    }
    if (!held) {
        if (!quiet)
            dialogs().error(CABFAC_MSG_OVERFLOW);
        b.setlength(0);
        yhat.setlength(0);
        return false;
    }
    return true;
}

TarrayI cabfacfoldlimits(int M, int K) {
    TarrayI L(K + 2);
    const double step = static_cast<double>(M) / static_cast<double>(K);
    for (int f = 1; f <= K; ++f)
        L[f] = static_cast<int32_t>(std::trunc((f - 1) * step + 1.0));
    L[K + 1] = M + 1;
    return L;
}

Tcabfaccvstatus cabfaccrossvalidate(const TarrayDD &raw, const TarrayE &env, int M, int N, int k, int K, TarrayE &y) {
    std::vector<int> P(static_cast<std::size_t>(M + 1));
    for (int i = 1; i <= M; ++i)
        P[static_cast<std::size_t>(i)] = i;
    for (int s = M; s >= 2; --s) {
        const int j = static_cast<int>(std::trunc(uniformrandom() * s)) + 1;
        std::swap(P[static_cast<std::size_t>(j)], P[static_cast<std::size_t>(s)]);
    }
    const bool loo = K == M;
    const TarrayI L = cabfacfoldlimits(M, K);
    y = TarrayE(M + 1);
    Tcabfaccvstatus status = Tcabfaccvstatus::ok;
    std::vector<char> istest(static_cast<std::size_t>(M + 1));
    std::vector<int> tests;
    tests.reserve(static_cast<std::size_t>(M));
    std::vector<double> frow(static_cast<std::size_t>(k));
    for (int f = 1; f <= K; ++f) {
        tests.clear();
        if (loo)
            tests.push_back(f);
        else
            for (int s = L[f]; s < L[f + 1]; ++s)
                tests.push_back(P[static_cast<std::size_t>(s)]);
        if (tests.empty())
            continue;
        std::fill(istest.begin(), istest.end(), 0);
        for (int t : tests)
            istest[static_cast<std::size_t>(t)] = 1;
        Tcabfaceigen e;
        e.M = M - static_cast<int>(tests.size());
        e.N = N;
        e.abund = TarrayDD(e.M + 1, N + 1);
        TarrayE trainenv(e.M + 1);
        int r = 0;
        // Training samples in position order (the samples' own order for
        // leave-one-out).
        for (int s = 1; s <= M; ++s) {
            const int i = loo ? s : P[static_cast<std::size_t>(s)];
            if (istest[static_cast<std::size_t>(i)])
                continue;
            ++r;
            for (int p = 1; p <= N; ++p)
                e.abund[r][p] = raw[i][p];
            trainenv[r] = env[i];
        }
        cabfacunitscale(e.abund, e.M, N);
        if (!cabfaceigenanalysis(e))
            return Tcabfaccvstatus::eigenfailed;
        if (e.eigensretain < k) {
            dialogs().error(CABFAC_MSG_FOLDFACTORS);
            return Tcabfaccvstatus::toofewfactors;
        }
        Tcabfacfactors fac;
        cabfacfactors(e, k, fac);
        TarrayE b, yhat;
        if (!cabfacfit(fac.F, e.M, k, trainenv, b, yhat, status == Tcabfaccvstatus::singular)) {
            status = Tcabfaccvstatus::singular;
            continue;
        }
        TarrayE x(N + 1), terms;
        for (int i : tests) {
            for (int p = 1; p <= N; ++p)
                x[p] = raw[i][p];
            TarrayDD one(2, N + 1);
            for (int p = 1; p <= N; ++p)
                one[1][p] = x[p];
            cabfacunitscale(one, 1, N);
            cabfacloadings(one[1].data(), fac.USS, N, k, frow.data());
            cabfacdesign(frow.data(), k, terms);
            y[i] = cabfacpredict(b, terms, cabfacterms(k));
        }
    }
    return status;
}

bool cabfacrecstats(const TarrayE &env, const TarrayE &y, int M, double &r2, double &rmse) {
    TarrayE a(M + 1), c(M + 1);
    for (int i = 1; i <= M; ++i) {
        a[i] = env[i];
        c[i] = y[i];
    }
    // Both brought below 1 by one power of two (exactly): r does not change,
    // and squares of values near 2^600 neither overflow nor vanish. The RMSE
    // is multiplied back, NaN where a double cannot hold it.
    const int e = powerscaleexponent(a, c);
    powerscaleby(a, e);
    powerscaleby(c, e);
    const double sx = vecstdev(a);
    if (sx == 0.0) {
        dialogs().error(CABFAC_MSG_ZEROVARX);
        return false;
    }
    const double sy = vecstdev(c);
    if (sy == 0.0) {
        dialogs().error(CABFAC_MSG_ZEROVARY);
        return false;
    }
    double r = veccovariance(a, c, M) / (sx * sy);
    r = std::clamp(r, -1.0, 1.0);
    r2 = r * r;
    double ss = 0.0;
    for (int i = 1; i <= M; ++i)
        ss += (c[i] - a[i]) * (c[i] - a[i]);
    rmse = powerunscaleheld(std::sqrt(ss / M), e);
    return true;
}

std::string cabfaccoefficient(double x) {
    if (std::isnan(x))
        return std::string(20, ' ') + "Nan";
    if (std::isinf(x))
        return std::string(19, ' ') + (x > 0 ? "+Inf" : "-Inf");
    const double a = std::fabs(x);
    // d.dddddddddddddde+XX, rounded to nearest, with "." whatever the C
    // library's locale.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    double back = 0.0;
    if (!trystrtofloat(s, back)) {
        // Within about 7e292 of the largest double, rounding up at the 15th
        // digit gives a decimal beyond it, which reads back as no number.
        // The digits are then cut toward zero, as the program's general
        // format cuts them (the fixed width has no room for the 17 digits it
        // would rather write). 330 digits hold such a double exactly.
        res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 330);
        const std::string exact(buf, res.ptr);
        s = exact.substr(0, 16) + exact.substr(exact.find('e'));
    }
    const std::size_t epos = s.find('e');
    const char esign = s[epos + 1];
    const int exponent = std::atoi(s.c_str() + epos + 2);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%04d", esign, exponent);
    return std::string(1, x < 0 ? '-' : ' ') + s.substr(0, epos) + tail;
}

std::string cabfacfiletext(const Tcabfacmodel &m) {
    std::string out;
    const auto line = [&out](const std::string &s) { out += s + "\r\n"; };
    line(std::to_string(m.N));
    line(std::to_string(m.M));
    line(std::to_string(m.r));
    line(std::to_string(m.k));
    for (int p = 1; p <= m.N; ++p) {
        std::string s;
        for (int j = 1; j <= m.r; ++j)
            s += floattostr(m.Fpca[p][j]) + "\t";
        line(s);
    }
    for (int i = 1; i <= m.M; ++i) {
        std::string s;
        for (int p = 1; p <= m.N; ++p)
            s += floattostr(m.abund[i][p]) + "\t";
        line(s);
    }
    const int c = cabfacterms(m.k) + 1;
    line(std::to_string(c));
    for (int t = 1; t <= c; ++t)
        line(cabfaccoefficient(m.b[t]));
    return out;
}

namespace {

std::vector<std::string> splitlines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string l = text.substr(start, end - start);
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(std::move(l));
        start = end + 1;
    }
    return lines;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool readvalues(const std::string &line, int count, double *out) {
    std::string_view rest(line);
    for (int j = 0; j < count; ++j) {
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        const std::size_t tab = rest.find('\t');
        const std::string_view item = rest.substr(0, tab);
        double v;
        if (!trystrtofloat(trimmed(item), v) || !std::isfinite(v))
            return false;
        out[j] = v;
        rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
    }
    return trimmed(rest).empty();
}

} // namespace

bool cabfacparse(const std::string &text, Tcabfacmodel &m, int &badline) {
    const std::vector<std::string> lines = splitlines(text);
    const int nlines = static_cast<int>(lines.size());
    int at = 0; // lines consumed
    const auto readint = [&](int &v) {
        ++at;
        badline = at;
        return at <= nlines && trystrtoint(trimmed(lines[static_cast<std::size_t>(at - 1)]), v);
    };
    Tcabfacmodel t;
    if (!readint(t.N) || t.N < 1 || !readint(t.M) || t.M < 1 || !readint(t.r) || t.r < 1 || t.r > t.N ||
        !readint(t.k) || t.k < 1 || t.k > t.r || t.k > t.M)
        return false;
    // Sizes beyond what a sheet can hold are not a transfer function.
    if (static_cast<long long>(t.N) * (static_cast<long long>(t.M) + t.r) > 100000000LL || t.k > 1000)
        return false;
    // The lines the sizes announce must be there before anything is sized
    // for them: a few bytes announcing a hundred million samples would
    // otherwise cost gigabytes before the file turned out to hold nothing.
    const long long announced = 4LL + t.N + t.M + 1 + (cabfacterms(t.k) + 1);
    if (nlines < announced) {
        badline = nlines + 1;
        return false;
    }
    // A line count is not enough: lines of one value or none can announce
    // gigabytes as well. Each line is checked for its values as it is read,
    // and a matrix is sized only once all its lines have been read, so that
    // what is held never passes a few times what the file holds.
    const auto readmatrix = [&](int rows, int count, TarrayDD &out) {
        std::vector<double> values;
        for (int row = 1; row <= rows; ++row) {
            ++at;
            badline = at;
            if (at > nlines)
                return false;
            const std::string &line = lines[static_cast<std::size_t>(at - 1)];
            // Every value takes a character, and a TAB parts it from the next.
            if (line.size() < 2 * static_cast<std::size_t>(count) - 1)
                return false;
            const std::size_t start = values.size();
            values.resize(start + static_cast<std::size_t>(count));
            if (!readvalues(line, count, values.data() + start))
                return false;
        }
        out = TarrayDD(rows + 1, count + 1);
        for (int row = 1; row <= rows; ++row)
            std::copy_n(values.data() + static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(count), count,
                        out[row].data() + 1);
        return true;
    };
    if (!readmatrix(t.N, t.r, t.Fpca) || !readmatrix(t.M, t.N, t.abund))
        return false;
    int c = 0;
    if (!readint(c) || c != cabfacterms(t.k) + 1)
        return false;
    t.b = TarrayE(c + 1);
    for (int j = 1; j <= c; ++j) {
        ++at;
        badline = at;
        double v;
        if (at > nlines || !trystrtofloat(trimmed(lines[static_cast<std::size_t>(at - 1)]), v) || !std::isfinite(v))
            return false;
        t.b[j] = v;
    }
    m = std::move(t);
    badline = 0;
    return true;
}

bool cabfacreconstruct(const Tcabfacmodel &m, const TarrayDD &x, int S, TarrayE &y, std::vector<bool> &known,
                       const Trunhooks &hooks) {
    Tpacer pacer(hooks);
    Tcabfaceigen e;
    e.M = m.M;
    e.N = m.N;
    e.abund = m.abund;
    e.Fpca = m.Fpca;
    e.eigensretain = m.r;
    Tcabfacfactors f;
    cabfacfactors(e, m.k, f);
    y = TarrayE(S + 1);
    known.assign(static_cast<std::size_t>(S + 1), false);
    TarrayDD one(2, m.N + 1);
    std::vector<double> lo(static_cast<std::size_t>(m.k));
    TarrayE terms;
    for (int i = 1; i <= S; ++i) {
        if (!pacer.goon(100.0 * (i - 1) / S))
            return false;
        bool nonzero = false;
        for (int p = 1; p <= m.N; ++p) {
            one[1][p] = x[i][p];
            nonzero = nonzero || x[i][p] != 0.0;
        }
        if (!nonzero)
            continue;
        cabfacunitscale(one, 1, m.N);
        cabfacloadings(one[1].data(), f.USS, m.N, m.k, lo.data());
        cabfacdesign(lo.data(), m.k, terms);
        y[i] = cabfacpredict(m.b, terms, cabfacterms(m.k));
        known[static_cast<std::size_t>(i)] = true;
    }
    return true;
}

bool cabfacfilevariables(const std::string &text, int &N) {
    const std::vector<std::string> lines = splitlines(text);
    return !lines.empty() && trystrtoint(trimmed(lines[0]), N);
}
