/*
 * Checks the Slepian tapers, the Fourier transforms and the multitaper spectrum against pasted
 * NumPy and SciPy values, and against identities such as round trips and sums of squares. The
 * spectrum tests first compute tapers with maketapers and then hand them to run, which calls
 * multitaperspectrum on arrays prefilled with -7, so that an element left unwritten can be
 * recognised. Index bases differ and matter in every comparison: series, tapers and taper sums
 * count from 0, while lambda and the spectrum outputs count from 1. Eigenvectors have no fixed
 * sign, so taper comparisons first settle one sign per taper.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "numlib/multitaper.h"
#include "platform/dialogs.h"

// Reference values: tests/numlib/gen_spectral_reference.py (NumPy 1.24,
// SciPy 1.10), pasted with the call that produced them.

namespace {

// SciPy 1.10: scipy.signal.windows.dpss(32, 3.0, 5) * sqrt(32), tapers 0..4 in turn
const double kDpss32[5 * 32] = {
    0.004913100072234885, 0.016400552672386277, 0.03938414325955445, 0.07919693980515582,
    0.14135542151650154, 0.2307018330862201, 0.35041088583187946, 0.5010200785316407, 0.6796692883548524,
    0.8797266020589903, 1.0909308399045614, 1.3001023482262746, 1.4923756364230116, 1.6528089092031206,
    1.7681466325351074, 1.8284692298273264, 1.8284692298273257, 1.7681466325351063, 1.6528089092031186,
    1.4923756364230094, 1.3001023482262721, 1.090930839904559, 0.8797266020589882, 0.6796692883548507,
    0.5010200785316395, 0.35041088583187874, 0.2307018330862197, 0.14135542151650127, 0.07919693980515566,
    0.03938414325955437, 0.01640055267238625, 0.004913100072234876, 0.03066019878201848, 0.08513584568649324,
    0.17708746066220474, 0.31282298387118357, 0.49302030260711477, 0.7107251497014448, 0.950430137754007,
    1.1886597533313048, 1.396219857674958, 1.5419303120400543, 1.5973178056527306, 1.541482186469709,
    1.3652312325674811, 1.0736443912861586, 0.6864737978231255, 0.2361770201738249, -0.23617702017382422,
    -0.6864737978231249, -1.0736443912861582, -1.365231232567481, -1.541482186469709, -1.5973178056527306,
    -1.5419303120400543, -1.3962198576749576, -1.1886597533313041, -0.9504301377540066, -0.7107251497014445,
    -0.4930203026071146, -0.31282298387118346, -0.17708746066220465, -0.08513584568649321,
    -0.030660198782018463, 0.12925664411282559, 0.2915646223904112, 0.5154475335656872, 0.7846537687749642,
    1.0681271337909277, 1.3232769145769154, 1.5025906165325646, 1.5625581922968677, 1.4731725919868626,
    1.2259208873449383, 0.8383050831930463, 0.3535410406316618, -0.16493617946106132, -0.6433962946720371,
    -1.0103761013361465, -1.209422289045753, -1.209422289045753, -1.010376101336147, -0.6433962946720382,
    -0.1649361794610629, 0.35354104063166, 0.8383050831930445, 1.225920887344937, 1.473172591986862,
    1.5625581922968677, 1.5025906165325653, 1.3232769145769165, 1.0681271337909284, 0.7846537687749648,
    0.5154475335656877, 0.29156462239041153, 0.12925664411282572, 0.416728583232323, 0.742214280595265,
    1.0848110871642762, 1.379228288591153, 1.5574307725723737, 1.564642304796714, 1.3742460013620492,
    0.9976259821889899, 0.4859321015661355, -0.077433538163115, -0.5925416646896161, -0.9636628302003369,
    -1.1203414346573297, -1.0338276521278673, -0.7247895704583553, -0.2601952266523296, 0.26019522665233275,
    0.7247895704583577, 1.0338276521278684, 1.1203414346573295, 0.9636628302003362, 0.592541664689615,
    0.07743353816311363, -0.48593210156613675, -0.9976259821889908, -1.3742460013620497, -1.564642304796714,
    -1.5574307725723733, -1.3792282885911527, -1.0848110871642758, -0.7422142805952646, -0.4167285832323228,
    1.0368596003644135, 1.4134841901557849, 1.6351297322500584, 1.6321963234818533, 1.3814042402806124,
    0.9160684854060576, 0.32218830431859735, -0.27956554408263307, -0.7619831552971044, -1.022595603055148,
    -1.0099387951972365, -0.737650785159664, -0.28226893269407954, 0.23516238504579837, 0.6792328514264695,
    0.9343926799486745, 0.9343926799486748, 0.6792328514264698, 0.23516238504579873, -0.2822689326940793,
    -0.7376507851596639, -1.0099387951972365, -1.0225956030551482, -0.7619831552971047, -0.2795655440826333,
    0.3221883043185972, 0.9160684854060578, 1.3814042402806128, 1.6321963234818537, 1.6351297322500586,
    1.413484190155785, 1.0368596003644137};
// SciPy 1.10: dpss(32, 3.0, 5).sum(axis=1) * sqrt(32)
const double kDpss32Sums[5] = {
    24.11122488261762, 4.1494585545365226e-15, 16.080568329365345, 2.3869795029440866e-15, 12.18423195438491};
// SciPy 1.10: dpss(32, 3.0, 5, return_ratios=True)[1] (the true concentrations)
const double kDpss32Ratios[5] = {
    0.9999998943941776, 0.9999922675771721, 0.9997476280311126, 0.9952733275991817, 0.9479337843372141};
// SciPy 1.10: (dpss(1000, 3.0, 5) * sqrt(1000))[:, [0, 1, 250, 499, 500, 999]]
const double kDpss1000[5 * 6] = {
    0.0016344835890679116, 0.001765364826838573, 0.5842354784957956, 1.84069125409981, 1.8406912540998075,
    0.0016344835890531359, 0.01300085575834836, 0.013810947244155302, 1.2980241454581931,
    0.007628073358456547, -0.007628073359840995, -0.013000855758364599, 0.06888942639079565,
    0.0720400984162218, 1.5412844014476048, -1.2326771740541467, -1.232677174054141, 0.06888942639081722,
    0.27442162330754505, 0.28280693528834927, 0.756088127588291, -0.008392571622002064, 0.008392571622236798,
    -0.27442162330773623, 0.8252626569651075, 0.8393921933210833, -0.5427906649550428, 0.9634709097054851,
    0.9634709097054853, 0.8252626569649968};
// SciPy 1.10: dpss(1000, 3.0, 5).sum(axis=1) * sqrt(1000)
const double kDpss1000Sums[5] = {
    751.4661949185522, -1.3432099876808934e-10, 503.17576569491325, -7.219114195322618e-11, 382.605844567718};
// The 48-point series of the reference script:
// 2 sin(2 pi 10 t / 128) + 0.5 cos(0.6 pi t) + 0.1 ((7t mod 5) - 2)
const double kSeries[48] = {
    0.3, 0.7882849764645214, 1.4584307274176165, 2.294877950531867, 2.1022675622100473, 0.5687865683272908,
    0.5446891412197308, 0.023939142678549574, -1.9187220595605685, -1.9683891686518917, -1.661570560806461,
    -1.7005294039129473, -0.9698753619176548, 0.5005427778465935, 1.3656489632266777, 1.0638425286967095,
    2.154508497187473, 2.3683510258841856, 0.6066319688517311, 0.14152578347164857, -0.4653668647301797,
    -1.7005294039129457, -2.1660790579939353, -1.6093721742769436, -1.1597050651856222, -1.2805693545089272,
    0.5446891412197271, 1.8732950655147627, 1.3432505678350992, 1.9358609561569173, 1.9629392246050916,
    0.7882849764645221, -0.20450849718747321, -0.6382849764645192, -1.4084307274176115, -2.6903694533443936,
    -1.693250567835101, -0.6642780711398182, -0.8946891412197316, 0.5260608573214481, 1.7142135623730954,
    1.7593721742769466, 1.757062063618984, 1.8505294039129498, 1.019875361917654, -0.8960342806591188,
    -0.9566319688517297, -1.1593340315092353};

// Holds what dpsstapers computes for nwin tapers. Sample i of taper k is tapers[k * npoints + i]
// and its sum is tapersum[k], but its eigenvalue factor is lambda[k + 1].
struct Tapers {
    TarrayE lambda, tapers, tapersum;
};

// The default npi of 3.0 equals the value that run passes to multitaperspectrum; tapers made with
// another npi would not match that call. The extra element in lambda is needed because its entries
// start at 1.
Tapers maketapers(int npoints, int nwin, double npi = 3.0) {
    Tapers t{TarrayE(nwin + 1), TarrayE(nwin * npoints + 1), TarrayE(nwin + 1)};
    dpsstapers(npoints, nwin, t.lambda, npi, t.tapers, t.tapersum);
    return t;
}

// +1 or -1: the sign that turns our taper k into SciPy's (sign conventions of
// eigenvectors are free).
double signto(const Tapers &t, int npoints, int k, double scipyvalue, int sample) {
    // Compares only whether both values are positive, so a value of exactly 0 counts as negative.
    // The sample should therefore be one that is clearly away from 0.
    return (t.tapers[k * npoints + sample] > 0) == (scipyvalue > 0) ? 1.0 : -1.0;
}

// Outputs of one multitaperspectrum call. Frequency index j is stored in element j + 1, and
// element 0 stays unused.
struct Spectrum {
    TarrayE spectrum, dof, fvalues;
};

Spectrum run(const TarrayE &series, int npoints, int kind, const Tapers &t, int nwin, int normalisation,
             int transformlength) {
    // The fill of -7 marks untouched elements. The arrays have transformlength + 1 elements, but a
    // transform of 128 yields just 128 / 2 + 1 = 65 frequencies, in elements 1 to 65, so the upper
    // part should keep the fill.
    Spectrum s{TarrayE(transformlength + 1, -7.0), TarrayE(transformlength + 1, -7.0),
               TarrayE(transformlength + 1, -7.0)};
    // The last argument is computed from the nwin passed in, not from the size of t.tapers. If a
    // caller asks for more tapers than t holds, this number agrees with nwin and does not reveal
    // the mismatch.
    multitaperspectrum(series, npoints, kind, nwin, 3.0, normalisation, 1.0, s.spectrum, s.dof, s.fvalues, t.lambda,
                       t.tapers, t.tapersum, transformlength, nwin * npoints);
    return s;
}

TarrayE seriesvector() {
    TarrayE s(48);
    for (int i = 0; i < 48; ++i)
        s[i] = kSeries[i];
    return s;
}

} // namespace

// ---- Slepian tapers --------------------------------------------------------

TEST(Dpsstapers, MatchSciPyUpToSign) {
    struct Case {
        int npoints;
        const double *values;     // nwin rows of the samples below
        std::vector<int> samples; // which samples the rows hold
        const double *sums;
        double tol, sumtol;
    };
    // With every index listed, a row of kDpss32 is read in full, by the same loop that reads just
    // six chosen samples per row for N = 1000.
    std::vector<int> all32;
    for (int i = 0; i < 32; ++i)
        all32.push_back(i);
    const Case cases[] = {
        {32, kDpss32, all32, kDpss32Sums, 1e-9, 1e-8},
        // The bisection stops at a relative width of about 2.5e-15 on
        // eigenvalues near 2.5e5 that lie only about 8 apart, so the vectors
        // (and the sums of their 1000 samples) agree to a few parts in 1e8.
        {1000, kDpss1000, {0, 1, 250, 499, 500, 999}, kDpss1000Sums, 5e-8, 1e-5},
    };
    for (const Case &c : cases) {
        const int nwin = 5;
        const Tapers t = maketapers(c.npoints, nwin);
        // ns is the row length of the reference table, while c.npoints is the row length of
        // t.tapers. For N = 1000, taper 2 and s = 2, values[2 * 6 + 2] is compared with tapers[2 *
        // 1000 + 250].
        const int ns = static_cast<int>(c.samples.size());
        for (int k = 0; k < nwin; ++k) {
            // Decide the sign on the largest SciPy sample of the row.
            int big = 0;
            // The largest sample keeps the sign decision away from rounding noise. Taper 1 for N =
            // 1000 is only 0.0076 at sample 499, near its zero crossing, but 1.298 at sample 250,
            // so the latter decides.
            for (int s = 0; s < ns; ++s)
                if (std::abs(c.values[k * ns + s]) > std::abs(c.values[k * ns + big]))
                    big = s;
            // One sign is fixed for the whole taper and reused for its sum. A taper with just some
            // of its samples flipped would therefore still fail.
            const double sign = signto(t, c.npoints, k, c.values[k * ns + big], c.samples[big]);
            for (int s = 0; s < ns; ++s)
                EXPECT_NEAR(sign * t.tapers[k * c.npoints + c.samples[s]], c.values[k * ns + s], c.tol)
                    << "N = " << c.npoints << ", taper " << k << ", sample " << c.samples[s];
            // The odd tapers are antisymmetric, so their sums are 0 apart from rounding, such as
            // 4e-15 for taper 1 at N = 32. A relative tolerance would be meaningless there, hence
            // the absolute one.
            EXPECT_NEAR(sign * t.tapersum[k], c.sums[k], c.sumtol) << "N = " << c.npoints << ", taper " << k;
            // The tapers are scaled so that their squares add up to npoints rather than 1, which
            // is why the SciPy values carry the factor sqrt(N). This sum covers every sample,
            // including those the 1000-point table leaves out.
            double q = 0.0;
            for (int i = 0; i < c.npoints; ++i)
                q += t.tapers[k * c.npoints + i] * t.tapers[k * c.npoints + i];
            EXPECT_NEAR(q, c.npoints, 1e-9 * c.npoints) << "sum of squares, taper " << k;
        }
    }
}

TEST(Dpsstapers, LambdaAreTheAsymptoticFactors) {
    const int nwin = 5;
    const Tapers t = maketapers(32, nwin);
    for (int k = 0; k < nwin; ++k) {
        // W is the half bandwidth in cycles per sample, so 32 * W gives back the 3.0 that
        // maketapers used by default. Changing one without the other would break the bounds below.
        const double W = 3.0 / 32;
        const double gamma = std::log(8.0 * 32 * std::sin(2.0 * M_PI * W)) + 0.5772156649;
        // The bound falls as k grows. With gamma about 5.53, taper 0 has 3 - 0 - 0.25 = 2.75 in
        // the exponent and a bound of about 0.99994, while taper 4 has 3 - 2 - 0.25 = 0.75 and a
        // bound of about 0.936.
        const double logistic = 1.0 / (std::exp(M_PI * (-2.0 * M_PI * (32 * W - k / 2.0 - 0.25) / gamma)) + 1.0);
        // There is no tolerance here, so a factor that sits exactly on the bound must not come out
        // even one rounding step below it.
        EXPECT_GE(t.lambda[k + 1], logistic) << k;
        EXPECT_LE(t.lambda[k + 1], 1.0) << k;
        // Asymptotic, so close to the true concentrations but not equal to them:
        // within 1e-3 for the well-concentrated tapers, 3e-2 for the last.
        EXPECT_NEAR(t.lambda[k + 1], kDpss32Ratios[k], k < 3 ? 1e-3 : 3e-2) << k;
    }
    // The 48-point tapers of the spectrum tests. NumPy 1.24, "lambda
    // (asymptotic)" of the reference script (Slepian's 1 - a_k bounded below by
    // the logistic approximation).
    const Tapers u = maketapers(48, 3);
    // Doubles just below 1 are about 1.1e-16 apart, so the tolerance of 1e-15 leaves room for only
    // a few rounding steps.
    const double want[] = {0.9999998582534921, 0.9999893125650903, 0.9995970931960226};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(u.lambda[k + 1], want[k], 1e-15) << k;
}

// ---- transforms -------------------------------------------------------------

TEST(Multitaperfft, RealAndComplexTransformsAgainstNumPy) {
    // NumPy 1.24: np.fft.rfft(r, 32) for the 16 values below; our transforms
    // use exp(+...), so the imaginary parts change sign.
    const double r[16] = {0.3, -1.2, 2.5, 0.7, -0.4, 1.9, -2.2, 0.05, 1.1, -0.6, 0.9, -1.7, 2.0, 0.2, -0.8, 1.4};
    // Holds 17 complex values, for frequencies 0 to 16, as real and imaginary parts in turn:
    // frequency j is at rf[2 * j] and rf[2 * j + 1].
    const double rf[34] = {4.15, 0.0, 0.4579821673916786, -1.846782585014056, 2.2821083955986707,
                           -0.7830947464216607, -0.027375661471553236, -3.5896016673787337, -1.225304832720494,
                           -1.9098719394654236, -2.8219204415399357, -1.8768673454789255, -3.2810234420437263,
                           0.8291458048565676, -1.6887798735278539, 3.11560427842135, 2.6, 0.1499999999999997,
                           -4.830300310078511, -2.448100535863643, -2.561617245075559, 5.911988517331187,
                           -1.437730763944206, 2.1965582894117315, 0.8253048327204942, 10.890128060534577,
                           12.275251966346552, 0.6093073671058269, 0.36053229152061483, -5.300252033947041,
                           0.47287291682382865, 1.5149960002948561, 2.6499999999999995, 0.0};
    TarrayE series(16);
    for (int i = 0; i < 16; ++i)
        series[i] = r[i];
    // The fill of 9 exposes elements that mtpaddedspectrum fails to write, most directly amp[32],
    // which has to end as 0.
    TarrayE amp(33, 9.0);
    mtpaddedspectrum(series, 16, 32, amp);
    EXPECT_NEAR(amp[0], rf[0], 1e-14);
    // For real input the values at frequency 0 and at the Nyquist frequency are both real. The
    // slot for the imaginary part of frequency 0 is therefore free to hold rf[32], here 2.65.
    EXPECT_NEAR(amp[1], rf[32], 1e-14); // Nyquist value in element 1
    for (int j = 1; j < 16; ++j) {
        EXPECT_NEAR(amp[2 * j], rf[2 * j], 1e-13) << j;
        // The opposite sign of the exponent conjugates the result: NumPy has -1.8468 in rf[3], so
        // amp[3] must be +1.8468.
        EXPECT_NEAR(amp[2 * j + 1], -rf[2 * j + 1], 1e-13) << j;
    }
    EXPECT_EQ(amp[32], 0.0);

    // Round trips: realfft returns n/2 times, complexfft1 nn times the input.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int n : {2, 4, 64, 4096}) {
        // Both transforms count from 1, so element 0 is only padding and is neither filled nor
        // compared.
        TarrayE a(n + 1);
        for (int i = 1; i <= n; ++i)
            a[i] = u(rng);
        // The transforms overwrite a in place, so the comparison needs an independent copy taken
        // before the first call.
        const TarrayE orig = a;
        realfft(a, n, 1);
        realfft(a, n, -1);
        for (int i = 1; i <= n; ++i)
            ASSERT_NEAR(a[i], orig[i] * n / 2, 1e-12 * n) << "realfft n = " << n << ", i = " << i;
        // This round trip starts from what realfft left, not from orig, so the factors multiply.
        // For n = 4 realfft contributes 2 and complexfft1, working on n / 2 = 2 complex values,
        // another 2, which makes 4 in total.
        complexfft1(a, n / 2, 1);
        complexfft1(a, n / 2, -1);
        for (int i = 1; i <= n; ++i)
            ASSERT_NEAR(a[i], orig[i] * n / 2 * (n / 2), 1e-12 * n * n) << "complexfft1 n = " << n;
    }
}

TEST(Zerorange, ClearsHalfOpenRangeOnly) {
    struct Case {
        int start, stop;
        std::vector<double> want;
    };
    // Start is included and stop is not: the range 1 to 3 clears elements 1 and 2 and keeps the 4
    // in element 3. An empty range and a reversed one must both leave the array as it was.
    const Case cases[] = {
        {1, 3, {1, 0, 0, 4}},
        {0, 4, {0, 0, 0, 0}},
        {2, 2, {1, 2, 3, 4}},
        {3, 1, {1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        TarrayE a(4);
        for (int i = 0; i < 4; ++i)
            a[i] = i + 1;
        zerorange(a, c.start, c.stop);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(a[i], c.want[i]) << c.start << ".." << c.stop << " at " << i;
    }
}

// ---- the spectrum -------------------------------------------------------------

TEST(Multitaperspectrum, BothKindsAgainstNumPy) {
    const TarrayE series = seriesvector();
    const Tapers t = maketapers(48, 3);
    // Indices into the 65 frequencies of a 128-point transform, including both ends, 0 and 64,
    // where the packed transform stores its values differently from the rest.
    const int freqs[] = {0, 1, 10, 20, 40, 64};
    // NumPy 1.24 with SciPy's dpss(48, 3.0, 3) * sqrt(48), transform length 128,
    // normalisation 1 (1/48^2); reference script, section "multitaper spectrum".
    // sqrt(sum_k P_k / (lambda_k K)):
    const double hires[] = {0.0009680614554461017, 0.005314992484491861, 0.5220383351322158,
                            0.015998011217051866,  0.12009672549414623,  0.001051700545377589};
    // Harmonic F; the sinusoid sits at frequency 10:
    const double F[] = {1.1486462296391085, 0.7713951312502347, 411570.27255182946,
                        0.37516891552224335, 2.0699849143807945, 0.8288481875906404};
    // Thomson's adaptive iteration, variance sum(x^2)/48^2:
    const double adaptive[] = {8.639706554536836e-08, 3.5039605112758e-06,  0.2724875795798067,
                               0.00023969091298101,   0.014428540387955881, 2.1565696657337115e-10};
    // Three tapers give roughly 2 * 3 = 6 degrees of freedom where all of them count fully, and
    // about 2 where one dominates. Frequency 10 lies slightly above 6, so clamping the result to 6
    // would fail the test.
    const double dof[] = {2.0574388682532616, 3.6252404031529393, 6.000565820377651,
                          5.732573987529344,  5.995903692296179,  2.0003770478182785};

    const Spectrum s1 = run(series, 48, 1, t, 3, 1, 128);
    const Spectrum s2 = run(series, 48, 2, t, 3, 1, 128);
    for (int i = 0; i < 6; ++i) {
        const int j = freqs[i] + 1; // outputs are 1-based
        // Tolerances are relative because the reference values span many orders of magnitude, in
        // the adaptive table from 2e-10 to 0.27. A single absolute tolerance would say nothing
        // about the smallest ones.
        EXPECT_NEAR(s1.spectrum[j], hires[i], 1e-10 * hires[i]) << freqs[i];
        EXPECT_EQ(s1.dof[j], 2.0) << freqs[i];
        EXPECT_NEAR(s1.fvalues[j], F[i], 1e-8 * F[i]) << freqs[i];
        // Near-empty frequencies (0 and 64) feel the taper differences most.
        EXPECT_NEAR(s2.spectrum[j], adaptive[i], 1e-8 * adaptive[i]) << freqs[i];
        EXPECT_NEAR(s2.dof[j], dof[i], 1e-9 * dof[i]) << freqs[i];
        // The F values are compared with the same table for both kinds, so the harmonic test must
        // not depend on how the tapers are combined into a spectrum.
        EXPECT_NEAR(s2.fvalues[j], F[i], 1e-8 * F[i]) << freqs[i];
    }
    // Only frequencies 0 .. 64 are written.
    EXPECT_EQ(s2.spectrum[66], -7.0);
    EXPECT_EQ(s2.spectrum[0], -7.0);
}

TEST(Multitaperspectrum, EdgeCases) {
    const TarrayE series = seriesvector();

    // kind other than 1 or 2: nothing written.
    const Tapers t3 = maketapers(48, 3);
    for (int kind : {0, 3, -1}) {
        const Spectrum s = run(series, 48, kind, t3, 3, 1, 128);
        // Three untouched fills add up to -21, so one comparison covers all three outputs. Element
        // 0 is included as well.
        for (int j = 0; j <= 128; ++j)
            ASSERT_EQ(s.spectrum[j] + s.dof[j] + s.fvalues[j], -21.0) << "kind " << kind;
    }

    // Normalisation code outside 0..3: the spectrum is not scaled (48^2 times
    // that of code 1; the variance too, so the adaptive weights are the same).
    const Spectrum n1 = run(series, 48, 2, t3, 3, 1, 128);
    const Spectrum n7 = run(series, 48, 2, t3, 3, 7, 128);
    for (int j = 1; j <= 65; ++j) {
        // The factor is 48 * 48 = 2304, the divisor that code 1 applies and code 7 leaves out.
        EXPECT_NEAR(n7.spectrum[j], 48.0 * 48.0 * n1.spectrum[j], 1e-12 * n7.spectrum[j]) << j;
        EXPECT_NEAR(n7.dof[j], n1.dof[j], 1e-12) << j;
    }

    // One taper: adaptive gives the eigenspectrum itself, kind 1 gives dof 0.
    const Tapers t1 = maketapers(48, 1);
    const Spectrum a1 = run(series, 48, 2, t1, 1, 1, 128);
    const Spectrum h1 = run(series, 48, 1, t1, 1, 1, 128);
    for (int j = 1; j <= 65; ++j) {
        // With one taper the kind 1 result is sqrt(P / lambda), where P is the eigenspectrum.
        // Squaring it and multiplying by lambda gives back P, which is what the adaptive estimate
        // must equal.
        EXPECT_NEAR(a1.spectrum[j], h1.spectrum[j] * h1.spectrum[j] * t1.lambda[1], 1e-12 * a1.spectrum[j]) << j;
        EXPECT_NEAR(a1.dof[j], 2.0, 1e-12) << j;
        // Kind 1 reports 2 for three tapers but 0 for a single one, so code that divides by dof
        // has to allow for 0.
        EXPECT_EQ(h1.dof[j], 0.0) << j;
        EXPECT_EQ(h1.fvalues[j], 0.0) << j; // nothing to test with one taper
    }

    // Transform length equal to the series length: no padding, 33 frequencies.
    TarrayE s64(64);
    // Exactly 8 cycles fit into the 64 samples, so the line falls on frequency index 8 and not
    // between two indices.
    for (int i = 0; i < 64; ++i)
        s64[i] = std::cos(2.0 * M_PI * 8.0 * i / 64.0);
    const Tapers t64 = maketapers(64, 3);
    const Spectrum p = run(s64, 64, 2, t64, 3, 1, 64);
    // A 64-point transform has 64 / 2 + 1 = 33 frequencies, in elements 1 to 33, so element 34 is
    // the first that must keep its fill.
    EXPECT_EQ(p.spectrum[34], -7.0);
    int peak = 1;
    for (int j = 1; j <= 33; ++j)
        if (p.spectrum[j] > p.spectrum[peak])
            peak = j;
    EXPECT_EQ(peak - 1, 8); // frequency index 8
}

TEST(Multitaperspectrum, ZeroSeriesGivesDefinedValues) {
    // Nothing fills this array, so the test relies on the size-only constructor setting the
    // elements to 0.
    TarrayE zeros(48);
    const Tapers t = maketapers(48, 3);
    {
        // The recorder has to exist before run is called in order to see its dialogs. The braces
        // give each kind its own recorder, so messages from the first call cannot count against
        // the second.
        Tdialogrecorder rec;
        const Spectrum s = run(zeros, 48, 2, t, 3, 1, 128);
        EXPECT_TRUE(rec.errors().empty());
        for (int j = 1; j <= 65; ++j) {
            // A zero series has zero variance and zero power, so ratios formed from them would be
            // 0 / 0. An exact comparison with 0 also rejects NaN, which compares unequal to
            // everything.
            EXPECT_EQ(s.spectrum[j], 0.0) << j;
            EXPECT_EQ(s.dof[j], 0.0) << j;
            EXPECT_EQ(s.fvalues[j], 0.0) << j;
        }
    }
    {
        // Kind 1 cannot take the square root of 0: the 0 stays, unsaid.
        Tdialogrecorder rec;
        const Spectrum s = run(zeros, 48, 1, t, 3, 1, 128);
        EXPECT_TRUE(rec.shown().empty());
        for (int j = 1; j <= 65; ++j)
            EXPECT_EQ(s.spectrum[j], 0.0) << j;
    }
}

// A refusal is silent and complete: no dialog appears, and the spectrum keeps its fill from the
// first element to the last.
TEST(Multitaperspectrum, InconsistentArgumentsAreRefused) {
    const TarrayE series = seriesvector();
    const Tapers t = maketapers(48, 3);
    struct Case {
        const char *what;
        int npoints, nwin, transformlength;
    };
    // Each case breaks one condition only. 96 is long enough for 48 points, so it can fail only
    // for not being a power of two, and 4 tapers are asked for while t holds 3.
    const Case cases[] = {
        {"transform shorter than the series", 48, 3, 32},
        {"transform length not a power of two", 48, 3, 96},
        {"more tapers than were computed", 48, 4, 128},
    };
    for (const Case &c : cases) {
        Tdialogrecorder rec;
        const Spectrum s = run(series, c.npoints, 2, t, c.nwin, 1, c.transformlength);
        EXPECT_TRUE(rec.shown().empty()) << c.what;
        // The loop limit follows the transform length of the case because run sizes its arrays
        // from it: 33 elements for a length of 32.
        for (int j = 0; j <= c.transformlength; ++j)
            ASSERT_EQ(s.spectrum[j], -7.0) << c.what;
    }
}
