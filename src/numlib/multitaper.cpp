/*
 * Estimates the power spectrum of a series by averaging the spectra of several tapered copies of
 * it. dpsstapers runs first and yields the tapers, their sums and their retention factors, which
 * multitaperspectrum takes as input for each series. There every tapered copy goes through
 * mtpaddedspectrum and realfft into packed arrays of power, real and imaginary parts. The powers
 * then feed either mthires or mtadaptweights, while the complex parts feed mtfvalues. Results
 * gather in local arrays and reach the outputs in the last loop, so an early return leaves the
 * outputs as they were.
 */
#include "numlib/multitaper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numlib/fourier.h"
#include "numlib/tridiag.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, but 12 & 11 is 8.
// Zero would pass that test too, hence n > 0.
bool ispoweroftwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

} // namespace

void dpsstapers(int npoints, int nwin, TarrayE &lambda, double npi, TarrayE &tapers, TarrayE &tapersum,
                Tpacer *pacer, double percent) {
    if (npoints < 1 || nwin < 1)
        return;
    const int n = npoints;
    // Half bandwidth in cycles per sample, so npoints * W is npi again.
    const double W = npi / npoints;
    const double cs = std::cos(kPi * 2.0 * W);

    // The negated Slepian matrix, so that the best-concentrated tapers belong
    // to its smallest eigenvalues: diagonal -cos(2 pi W) ((N-1)/2 - i)^2,
    // off-diagonal -i (N-i) / 2 coupling samples i-1 and i.
    TarrayE d(n + 1), e(n + 1), e2(n + 1);
    for (int i = 0; i < n; ++i) {
        const double h = (npoints - 1) / 2.0 - i;
        d[i + 1] = -cs * h * h;
        e[i + 1] = -static_cast<double>(i) * (npoints - i) / 2.0;
        e2[i + 1] = e[i + 1] * e[i + 1];
    }
    TarrayE w(n + 1), rv1(n + 1), rv2(n + 1), rv3(n + 1), rv4(n + 1), rv5(n + 1), rv6(n + 1);
    TarrayI ind(n + 1);
    TarrayE z(n * nwin + 1);
    double eps1 = 1e-13;
    double lb = 0.0;
    double ub = 0.0;
    int ierr = 0;
    // A series of n samples has only n eigenvectors; tapers asked for beyond that are filled with
    // zeros further down.
    const int m = std::min(nwin, n);
    // A failure leaves zero vectors, which are handled below; the error codes
    // carry nothing further for the caller.
    tridiageigvals(n, eps1, d, e, e2, lb, ub, 1, m, w, ind, ierr, rv4, rv5, pacer, percent);
    // The vectors are sought only from a complete set of eigenvalues; otherwise z keeps its zeros
    // and each taper ends as a zero taper.
    if (ierr == 0 && !(pacer != nullptr && pacer->stopped()))
        tridiageigvecs(n, n, d, e, e2, m, w, ind, z, ierr, rv1, rv2, rv3, rv4, rv6, pacer, percent);
    if (pacer != nullptr && pacer->stopped())
        return;

    // Bandwidth retention: the asymptotic 1 - a_k of Slepian's expansion for
    // large N, bounded below by the logistic approximation that holds for the
    // tapers near the edge of the band (as in Lees & Park).
    const double f = npoints * kPi * W;
    const double r = 8.0 * f;
    // a starts as a_0 and the loop turns a_k into a_(k+1) by the factor 8f / (k+1), which avoids
    // separate powers and factorials. With npi = 4, a_0 is about 3e-10, so the first factor is
    // almost 1.
    double a = 4.0 * std::sqrt(kPi * f) * std::exp(-2.0 * f);
    for (int k = 0; k < nwin; ++k) {
        lambda[k + 1] = 1.0 - a;
        a = a * r / (k + 1);
    }
    const double gamma = std::log(8.0 * npoints * std::sin(2.0 * kPi * W)) + 0.5772156649;
    for (int k = 0; k < nwin; ++k) {
        const double b = -2.0 * kPi * (npoints * W - k / 2.0 - 0.25) / gamma;
        const double logistic = 1.0 / (std::exp(kPi * b) + 1.0);
        // The expansion fails for high tapers: with npi = 4 and k = 7 it gives about -5.3. The
        // logistic value lies between 0 and 1 and takes over there, which matters because
        // mtadaptweights takes the square root of lambda and mthires divides by it.
        lambda[k + 1] = std::max(logistic, lambda[k + 1]);
    }

    for (int k = 0; k < nwin; ++k) {
        double *t = tapers.data() + static_cast<long>(k) * npoints;
        if (k >= m) {
            std::fill(t, t + npoints, 0.0);
            tapersum[k] = 0.0;
            continue;
        }
        const double *v = z.data() + static_cast<long>(k) * npoints;
        double s = 0.0;
        double q = 0.0;
        for (int i = 0; i < npoints; ++i) {
            t[i] = v[i];
            s += v[i];
            q += v[i] * v[i];
        }
        // Root mean square of the vector; dividing by it makes the squares sum to npoints. The sum
        // s is divided by the same scale, so tapersum belongs to the scaled taper without a second
        // pass.
        const double scale = std::sqrt(q / npoints);
        if (scale == 0.0) {
            tapersum[k] = 0.0; // an unconverged vector stays a zero taper
            continue;
        }
        tapersum[k] = s / scale;
        for (int i = 0; i < npoints; ++i)
            t[i] /= scale;
    }
}

void zerorange(TarrayE &a, int start, int stop) {
    for (int i = start; i < stop; ++i)
        a[i] = 0.0;
}

// Orders the points by bit reversal, then combines them in place; the second step relies on that
// order. nn is not tested for being a power of two here, so callers must see to it.
void complexfft1(TarrayE &data, int nn, int sign) {
    if (nn < 1)
        return;
    const long n = 2L * nn;
    ZORV_INDEX_CHECK(n, data.length());
    double *p = data.data() + 1;
    fftdetail::bitreversepoints(p, n);
    // 2 pi as the literal of the textbook routine; it agrees with the double
    // nearest 2 pi to 1e-15.
    fftdetail::danielsonlanczos(p, n, sign * 6.28318530717959);
}

// Treats the n reals as n/2 complex numbers, so one half-length transform does the work. Forward,
// the transform comes first and the loop then separates the spectra of the even and odd samples;
// the inverse undoes the separation first and transforms last. Any sign other than 1 selects the
// inverse.
void realfft(TarrayE &data, int n, int sign) {
    if (n < 2)
        return;
    ZORV_INDEX_CHECK(n, data.length());
    double theta = kPi / (n / 2);
    double c2;
    const double c1 = 0.5;
    if (sign == 1) {
        c2 = -0.5;
        complexfft1(data, n / 2, 1);
    } else {
        c2 = 0.5;
        theta = -theta;
    }
    double *x = data.data();
    const double wtemp = std::sin(0.5 * theta);
    // wpr is cos(theta) - 1 written through the half-angle sine, which keeps its digits when theta
    // is small. The loop advances the twiddle factor with it instead of calling sin and cos each
    // time.
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0 + wpr;
    double wi = wpi;
    const int np3 = n + 3;
    // Each pass handles a frequency and its mirror together, reading all four numbers before
    // writing them. With n = 8, i = 2 pairs x[3], x[4] with x[7], x[8]; the middle frequency x[5],
    // x[6] is its own mirror and needs no change.
    for (int i = 2; i <= n / 4; ++i) {
        const int i1 = i + i - 1;
        const int i2 = i1 + 1;
        const int i3 = np3 - i2;
        const int i4 = i3 + 1;
        const double h1r = c1 * (x[i1] + x[i3]);
        const double h1i = c1 * (x[i2] - x[i4]);
        const double h2r = -c2 * (x[i2] + x[i4]);
        const double h2i = c2 * (x[i1] - x[i3]);
        x[i1] = h1r + wr * h2r - wi * h2i;
        x[i2] = h1i + wr * h2i + wi * h2r;
        x[i3] = h1r - wr * h2r + wi * h2i;
        x[i4] = -h1i + wr * h2i + wi * h2r;
        // The update of wi needs the previous wr, which the next line overwrites.
        const double old = wr;
        wr = old * wpr - wi * wpi + old;
        wi = wi * wpr + old * wpi + wi;
    }
    const double h = x[1];
    if (sign == 1) {
        // The values at frequency 0 and n/2 are both real, so they share the first two places.
        // With n = 2, the input 3, 1 becomes 4, 2, and the inverse branch brings back 3, 1.
        x[1] = h + x[2];
        x[2] = h - x[2];
    } else {
        x[1] = c1 * (h + x[2]);
        x[2] = c1 * (h - x[2]);
        complexfft1(data, n / 2, -1);
    }
}

void mtpaddedspectrum(const TarrayE &series, int n, int transformlength, TarrayE &amp) {
    // The transform works 1-based in place: series and padding go straight to
    // positions 1..transform length of the work vector.
    TarrayE work(transformlength + 2);
    std::copy(series.data(), series.data() + n, work.data() + 1);
    realfft(work, transformlength, 1);
    // The copy shifts everything down by one: amp[0] holds frequency 0, amp[1] the highest
    // frequency, and amp[2j], amp[2j+1] the parts at j.
    std::copy(work.data() + 1, work.data() + transformlength + 2, amp.data());
}

void mtadaptweights(const TarrayE &eigenspectra, TarrayE &weights, const TarrayE &lambda, int nwin, int nfreq,
                    TarrayE &spectrum, TarrayE &dof, double variance) {
    std::vector<double> lam(static_cast<std::size_t>(nwin));
    std::vector<double> sqlam(lam.size());
    std::vector<double> bias(lam.size());
    std::vector<double> s(lam.size());
    for (int k = 0; k < nwin; ++k) {
        lam[k] = lambda[k + 1];
        sqlam[k] = std::sqrt(lam[k]);
        // Share of a taper's energy from outside its band, which enters the weight as the expected
        // leakage at unit variance.
        bias[k] = 1.0 - lam[k];
    }
    const double *es = eigenspectra.data();
    double *wt = weights.data();
    // The loops below go through raw pointers, so the largest packed index is checked once here,
    // in long long so that the product cannot overflow an int.
    ZORV_INDEX_CHECK(static_cast<long long>(nwin) * nfreq - 1, eigenspectra.length());
    ZORV_INDEX_CHECK(static_cast<long long>(nwin) * nfreq - 1, weights.length());
    for (int j = 0; j < nfreq; ++j) {
        double S = 0.0;
        if (variance != 0.0) {
            for (int k = 0; k < nwin; ++k)
                s[k] = es[static_cast<long>(k) * nfreq + j] / variance;
            S = (s[0] + (nwin > 1 ? s[1] : 0.0)) / 2.0;
            // S must stay nonzero inside the loop because it divides the convergence test; if an
            // iterate falls to 0 the loop ends and the frequency takes the no-power branch.
            for (int it = 0; it < 20 && S != 0.0; ++it) {
                double num = 0.0;
                double den = 0.0;
                for (int k = 0; k < nwin; ++k) {
                    // The weight drops where leakage outweighs signal: with lambda 0.5, S = 100
                    // gives about 1.40 but S = 0.01 gives about 0.014.
                    const double dk = sqlam[k] * S / (lam[k] * S + bias[k]);
                    num += dk * dk * s[k];
                    den += dk * dk;
                }
                if (den == 0.0)
                    break;
                const double Snew = num / den;
                if (std::fabs(Snew - S) / S < 3e-4)
                    break;
                S = Snew;
            }
        }
        if (S == 0.0) {
            // No power at this frequency: nothing to weight.
            spectrum[j] = 0.0;
            for (int k = 0; k < nwin; ++k)
                wt[static_cast<long>(k) * nfreq + j] = 0.0;
            dof[j] = 0.0;
            continue;
        }
        spectrum[j] = S * variance;
        double sum2 = 0.0;
        for (int k = 0; k < nwin; ++k) {
            // Recomputed from the S finally kept, since a converged iteration leaves S at its
            // previous value; weights and spectrum therefore agree.
            const double dk = sqlam[k] * S / (lam[k] * S + bias[k]);
            wt[static_cast<long>(k) * nfreq + j] = dk;
            sum2 += dk * dk;
        }
        const double w0 = wt[j];
        // Three tapers with lambda 1 all weigh 1 and give 2 * 3 / 1 = 6 degrees of freedom.
        dof[j] = 2.0 * sum2 / (w0 * w0);
    }
}

void mthires(const TarrayE &eigenspectra, const TarrayE &lambda, int nwin, int nfreq, TarrayE &spectrum) {
    for (int j = 0; j < nfreq; ++j) {
        double sum = 0.0;
        for (int k = 0; k < nwin; ++k)
            sum += eigenspectra[k * nfreq + j] / (lambda[k + 1] * nwin);
        // The root turns power into amplitude; a sum that is NaN also fails this test and is
        // passed on as it is.
        if (sum > 0.0) {
            spectrum[j] = std::sqrt(sum);
        } else {
            spectrum[j] = sum;
        }
    }
}

// Fits one complex amplitude to the eigentransforms by least squares on the taper sums, then
// compares the fitted power with what is left over. With sums 2, 0 and real parts 4, 1: H = 4, mu
// = 2, the residual is 1 and F = 1 * 4 * 4 / 1 = 16.
void mtfvalues(const TarrayE &re, const TarrayE &im, int nfreq, int nwin, TarrayE &fvalues,
               const TarrayE &tapersum) {
    double H = 0.0;
    for (int k = 0; k < nwin; ++k)
        H += tapersum[k] * tapersum[k];
    for (int j = 0; j < nfreq; ++j) {
        double sr = 0.0;
        double si = 0.0;
        for (int k = 0; k < nwin; ++k) {
            sr += re[k * nfreq + j] * tapersum[k];
            si += im[k * nfreq + j] * tapersum[k];
        }
        const double mur = H != 0.0 ? sr / H : 0.0;
        const double mui = H != 0.0 ? si / H : 0.0;
        double residual = 0.0;
        for (int k = 0; k < nwin; ++k) {
            const double dr = re[k * nfreq + j] - mur * tapersum[k];
            const double di = im[k * nfreq + j] - mui * tapersum[k];
            residual += dr * dr + di * di;
        }
        const double numerator = (nwin - 1) * (mur * mur + mui * mui) * H;
        // This test precedes the one on the residual so that 0/0, as with a single taper, gives 0
        // and not infinity.
        if (numerator == 0.0)
            fvalues[j] = 0.0;
        else if (residual == 0.0)
            fvalues[j] = std::numeric_limits<double>::infinity();
        else
            fvalues[j] = numerator / residual;
    }
}

void multitaperspectrum(const TarrayE &series, int npoints, int kind, int nwin, double /*npi*/, int normalisation,
                        double dt, TarrayE &spectrum, TarrayE &dof, TarrayE &fvalues, const TarrayE &lambda,
                        const TarrayE &tapers, const TarrayE &tapersum, int transformlength, int /*taperlength*/,
                        Tpacer *pacer, double percent0, double percent1) {
    if (kind != 1 && kind != 2)
        return;
    const int nfreq = transformlength / 2 + 1;
    // The callers size everything from one transform length; a mismatch would
    // read or write past an array, so it is refused here.
    if (npoints < 1 || nwin < 1 || !ispoweroftwo(transformlength) || transformlength < 2 ||
        transformlength < npoints || series.length() < npoints ||
        tapers.length() < static_cast<long long>(nwin) * npoints || tapersum.length() < nwin ||
        lambda.length() < nwin + 1 || spectrum.length() < nfreq + 1 || dof.length() < nfreq + 1 ||
        fvalues.length() < nfreq + 1)
        return;

    double anrm;
    switch (normalisation) {
    case 1: anrm = npoints; break;
    case 2: anrm = 1.0 / dt; break;
    case 3: anrm = std::sqrt(static_cast<double>(npoints)); break;
    default: anrm = 1.0; break;
    }
    // Factor on squared moduli: with 100 points, code 1 gives 0.0001 and code 3 gives 0.01. re and
    // im stay unscaled, because the F value is a ratio in which a common factor cancels.
    const double c = 1.0 / (anrm * anrm);

    const long total = static_cast<long>(nfreq) * nwin;
    TarrayE power(static_cast<int>(total));
    TarrayE re(static_cast<int>(total));
    TarrayE im(static_cast<int>(total));
    TarrayE b(npoints);
    TarrayE amp(transformlength + 1);
    // Maps a share of the work from 0 to 1 onto percent0..percent1; without a pacer the work
    // simply goes on. The transforms take the first 0.8, so the third of five tapers starts at
    // share 0.32.
    const auto goon = [&](double share) {
        return pacer == nullptr || pacer->goon(percent0 + (percent1 - percent0) * share);
    };
    for (int k = 0; k < nwin; ++k) {
        if (!goon(0.8 * k / nwin))
            return;
        const long kf = static_cast<long>(k) * nfreq;
        const double *t = tapers.data() + static_cast<long>(k) * npoints;
        for (int i = 0; i < npoints; ++i)
            b[i] = series[i] * t[i];
        mtpaddedspectrum(b, npoints, transformlength, amp);
        const double *a = amp.data();
        double *pw = power.data() + kf;
        double *pr = re.data() + kf;
        double *pi = im.data() + kf;
        // The first and last frequencies are left out because their real values sit together in
        // a[0] and a[1]. A transform length of 8 gives nfreq = 5: j = 1..3 read a[2..7], and the
        // two ends are set after the loop.
        for (int j = 1; j <= nfreq - 2; ++j) {
            pr[j] = a[2 * j];
            pi[j] = a[2 * j + 1];
            pw[j] = c * (a[2 * j] * a[2 * j] + a[2 * j + 1] * a[2 * j + 1]);
        }
        pw[0] = c * a[0] * a[0];
        pw[nfreq - 1] = c * a[1] * a[1];
        pr[0] = a[0];
        pr[nfreq - 1] = a[1];
        pi[0] = 0.0;
        pi[nfreq - 1] = 0.0;
    }

    if (!goon(0.8))
        return;
    TarrayE est(nfreq);
    TarrayE df(nfreq);
    TarrayE F(nfreq);
    if (kind == 1) {
        mthires(power, lambda, nwin, nfreq, est);
        for (int j = 0; j < nfreq; ++j)
            df[j] = nwin - 1;
    } else {
        double variance = 0.0;
        for (int i = 0; i < npoints; ++i)
            variance += series[i] * series[i];
        // For codes 1, 2 and 3 the sum of squares gets the same factor c as the powers, so the
        // ratio that mtadaptweights iterates on does not depend on which of them is chosen.
        switch (normalisation) {
        case 0: variance /= npoints; break;
        case 1: variance /= static_cast<double>(npoints) * npoints; break;
        case 2: variance *= dt * dt; break;
        case 3: variance /= npoints; break;
        default: break;
        }
        TarrayE weights(static_cast<int>(total));
        mtadaptweights(power, weights, lambda, nwin, nfreq, est, df, variance);
    }
    if (!goon(0.9))
        return;
    mtfvalues(re, im, nfreq, nwin, F, tapersum);
    // The estimates are 0-based and the outputs 1-based, hence the shift by one. No stop is asked
    // for from here on, so the three outputs are written together.
    for (int j = 0; j < nfreq; ++j) {
        spectrum[j + 1] = est[j];
        dof[j + 1] = df[j];
        fvalues[j + 1] = F[j];
    }
}
