/*
 * Draws the wavelet transform of one column as an image of scale against time, as a curve at one
 * chosen scale and as a table. checkselection keeps the filled and detrended series in vec_;
 * computeresults records the options and runs waveletresults in a task, whose result becomes
 * shown, the source of all three views. Basis, power, linear units and Recompute start a new run
 * from vec_, while cone, level and slider just redraw. Everything is computed with a sample
 * interval of 1; the real interval multiplies scales and times when they are displayed.
 */
#include "timeseries/waveletUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "frames/plotpage.h"
#include "graph/contours.h"
#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "numlib/fourier.h"
#include "numlib/linefit.h"
#include "numlib/runpart.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "sheet/sheet.h"
#include "timeseries/mtspectrum.h"
#include "timeseries/seriestext.h"

namespace {

// The bases of the list: mother wavelet and parameter.
struct Tbasis {
    const char *name;
    int mother;
    double param;
};
// The combo box is filled from this table in order, so its index is the row here. computeresults
// clamps that index to 0..3, which has to follow the table's length.
constexpr Tbasis bases[] = {{"Morlet", morlet, 6.0}, {"Paul, m=4", paul, 4.0}, {"DOG, m=2", dog, 2.0},
                            {"DOG, m=6", dog, 6.0}};

constexpr TAlphaColor waveletgreycolour = 0xFF808080u;

// The coefficients, their 5 % levels and what the plots show, into s (its
// size and options set); false when the hooks said stop (s unfinished).
bool waveletresults(Twaveletshown &s, const TarrayE &v, const Tbasis &b, double lag, const Trunhooks &hooks) {
    // Runs in the task and touches nothing of the window: all it needs comes in through s, v, b
    // and lag. It transforms first, then computes the levels from the periods found, then fills
    // the table matrix and the ratio to the level, and last the picture with its range.
    const int N = s.N, J = s.J;
    const int npad = waveletpadding(N);
    s.scale = TarrayE(J + 1);
    s.period = TarrayE(J + 1);
    s.coi = TarrayE(N + 1);
    // The matrices made from the coefficients (10^5 times some 230 cells)
    // ask too, after the scales' 90 per cent.
    Tpacer pacer(hooks);
    // The coefficients go before the picture is made: no more is held at
    // once than four matrices of the coefficients' size.
    {
        TarrayDD re(N + 1, J + 1), im(N + 1, J + 1);
        // Scales start at 2 samples with sixteen to the octave, the same spacing waveletscalecount
        // assumes; changing one means changing the other.
        if (!WAVELET(N, v, 1.0, b.mother, b.param, 2.0, 0.0625, J, npad, re, im, s.scale, s.period, s.coi, 0,
                     runpart(hooks, 0, 90)))
            return false;

        TarrayE dof(J + 1), theor(J + 1);
        s.signif = TarrayE(J + 1);
        double ymean = 0, variance = 0;
        int ierr = 0;
        WAVE_SIGNIF(N, v, 1.0, b.mother, b.param, J, s.period, lag, 0.05, dof, theor, s.signif, ymean, variance,
                    ierr);

        // The stored coefficients are twice the usual ones, their power four
        // times the usual power, while the level is on the usual scale: the
        // power is compared with four times the level.
        s.all.setlength(N + 1, J + 1);
        // The two matrices are laid out differently: all has time first and the scales reversed,
        // so scale k is in column J + 1 - k, while allsig has scale first in rising order. Whoever
        // reads all must turn the scale index round, as the plots and the table do.
        s.allsig.setlength(J + 1, N + 1);
        for (int t = 1; t <= N; ++t) {
            if (!pacer.goon(90))
                return false;
            for (int k = 1; k <= J; ++k) {
                const double p = re[t][k] * re[t][k] + im[t][k] * im[t][k];
                // Without the power option the real part is kept, sign included. The ratio in
                // allsig is formed from the power in either case.
                s.all[t][J + 1 - k] = s.power ? p : re[t][k];
                s.allsig[k][t] = p / (4 * s.signif[k]);
            }
        }
    }

    s.picture.setlength(J + 1, N + 1);
    double hi = 0;
    for (int t = 1; t <= N; ++t) {
        if (!pacer.goon(95))
            return false;
        for (int k = 1; k <= J; ++k) {
            // Turns the scales back to rising order, so picture and allsig share the layout
            // [scale][time].
            double c = s.all[t][J + 1 - k];
            // A power of 0 has no logarithm and enters as -20.
            if (s.power)
                c = std::log10(c <= 0 ? 1e-20 : c);
            s.picture[k][t] = c;
            // The first cell sets hi outright; starting from 0 would give a wrong maximum where
            // all real parts are negative.
            hi = k == 1 && t == 1 ? c : std::max(hi, c);
        }
    }
    // The picture spans at most 13 decades of power.
    double lo = hi;
    for (int k = 1; k <= J; ++k)
        for (int t = 1; t <= N; ++t) {
            double &c = s.picture[k][t];
            // Clipping waits for the final hi: with hi = 3 nothing stays below -10. Real parts are
            // not clipped.
            if (s.power)
                c = std::max(c, hi - 13);
            lo = std::min(lo, c);
        }
    s.picturelo = lo;
    s.picturehi = hi;
    return true;
}

} // namespace

TwaveletForm::TwaveletForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TwaveletForm"), Tanalysisdata::columns) {
    QVBoxLayout *panel = graphpanel(0);
    basisCombo = named(new QComboBox, "basisCombo");
    for (const Tbasis &b : bases)
        basisCombo->addItem(qs(b.name));
    powerCheck = check("powerCheck", "Power", true);
    linearCheck = check("linearCheck", "Linear scale units");
    coiCheck = check("coiCheck", "Cone of influence", true);
    sigCheck = check("sigCheck", "p=0.05 signif. level");
    Label1 = named(new QLabel(qs("Lag:")), "Label1");
    lagEdit = edit("lagEdit", "0");
    intervalEdit = edit("intervalEdit", "1");
    computeButton = button("computeButton", "Recompute");
    panel->addWidget(labelled("Basis function", basisCombo));
    for (QWidget *w : std::initializer_list<QWidget *>{powerCheck, linearCheck, coiCheck, sigCheck, Label1, lagEdit})
        panel->addWidget(w);
    panel->addWidget(labelled("Sample interval:", intervalEdit));
    panel->addWidget(computeButton);
    // The lag matters only for the significance level, whose box starts unchecked; columnsplot
    // switches both widgets along with the box.
    Label1->setEnabled(false);
    lagEdit->setEnabled(false);

    QVBoxLayout *filter = graphpanel(1);
    scaleTrack = named(new QSlider(Qt::Horizontal), "scaleTrack");
    // The slider gives a percentage of the number of scales, not a scale; columnsplot2 converts
    // it.
    scaleTrack->setRange(1, 100);
    scaleTrack->setValue(1);
    scaleLabel = named(new QLabel, "scaleLabel");
    logscaleLabel = named(new QLabel, "logscaleLabel");
    filtcoiCheck = check("filtcoiCheck", "Cone of influence");
    filter->addWidget(labelled("Scale", scaleTrack));
    filter->addWidget(labelled("Scale:", scaleLabel));
    filter->addWidget(labelled("log2 scale:", logscaleLabel));
    filter->addWidget(filtcoiCheck);

    // Before a first selection there are no columns, and changing an option does nothing but set
    // the control.
    auto recompute = [this] {
        if (columns)
            rerun();
    };
    for (QWidget *w : std::initializer_list<QWidget *>{basisCombo, powerCheck, linearCheck, computeButton})
        addcomputecontrol(w);
    // The button goes through computeButtonClick, which reads the lag and interval fields. The
    // other controls rerun with the values last accepted, whatever text stands in the fields.
    connect(computeButton, &QPushButton::clicked, this, &TwaveletForm::computeButtonClick);
    connect(basisCombo, &QComboBox::currentIndexChanged, this, recompute);
    connect(powerCheck, &QCheckBox::toggled, this, recompute);
    connect(linearCheck, &QCheckBox::toggled, this, recompute);
    // Cone and level are already in the result, so these boxes lead to a redraw and not to a run.
    connect(coiCheck, &QCheckBox::toggled, this, &TwaveletForm::columnsplot);
    connect(sigCheck, &QCheckBox::toggled, this, &TwaveletForm::columnsplot);
    connect(scaleTrack, &QSlider::valueChanged, this, &TwaveletForm::columnsplot2);
    connect(filtcoiCheck, &QCheckBox::toggled, this, &TwaveletForm::columnsplot2);
    TMSFMXGrid1 = grid(0);
    // The scales of a long series take seconds: their share shows, and Stop
    // leaves the earlier results.
    showpercentdone();
    offerstop();
    resize(640, 480);
}

TwaveletForm::~TwaveletForm() = default;

void TwaveletForm::taskended() {
    if (!computed)
        return;
    // After a stopped run the options go back to those of the results on
    // show, the lag and the interval too: a later run (another basis)
    // would otherwise compute with the stopped run's.
    const QSignalBlocker b1(basisCombo), b2(powerCheck), b3(linearCheck);
    basisCombo->setCurrentIndex(shown.basis);
    powerCheck->setChecked(shown.power);
    linearCheck->setChecked(shown.linear);
    lagval = shown.lag;
    interval = shown.interval;
    // A field that already reads as the value keeps its text.
    auto showvalue = [](QLineEdit *edit, double v) {
        // A field reading 0.50 is left alone when the value is 0.5; text that is no number, or
        // another number, is replaced.
        double typed = 0;
        if (!trystrtofloat(edit->text().trimmed().toStdString(), typed) || typed != v)
            edit->setText(QString::fromStdString(floattostr(v)));
    };
    showvalue(lagEdit, shown.lag);
    showvalue(intervalEdit, shown.interval);
}

// Compares the four matrices of a run with the sheet's memory limit and reports a refusal itself,
// so the caller just returns.
bool TwaveletForm::withinbudget(int N) const {
    const std::int64_t bytes = waveletbytes(N);
    if (bytes <= sheetmemorybudget)
        return true;
    dialogs().error(memoryrefusal(bytes));
    return false;
}

bool TwaveletForm::checkselection() {
    if (columns->numcolumns != 1) {
        dialogs().error("One column must be selected");
        return false;
    }
    const Tcolumn &c = *columns->columnlist[0];
    const int N = c.nall;
    // The shortest series accepted, 32 values, gives log2(16) * 16 - 16 = 48 scales.
    if (N <= 31) {
        dialogs().error("At least 32 values must be given");
        return false;
    }
    // Asked before anything is allocated for the series.
    if (!withinbudget(N))
        return false;
    // Works on a copy, so neither the filling of gaps nor the detrending alters the column.
    TarrayE v(N + 1);
    for (int i = 1; i <= N; ++i)
        v[i] = c.vec[i];
    fillmissinginterp(v);
    // An all-missing column has nothing to fill from: its values count 0.
    for (int i = 1; i <= N; ++i)
        if (!isknown(v[i]))
            v[i] = 0;
    // The series is detrended in place, and a true result means that no variance is left: there is
    // nothing to transform and the selection is refused.
    if (detrendflat(v, N)) {
        dialogs().error(mtmessage(Tmterror::zerovariance));
        return false;
    }
    vec_ = std::move(v);
    npoints_ = N;
    // A new selection starts from lag 0 and interval 1; text in the fields counts once Recompute
    // has read it.
    lagval = 0;
    interval = 1;
    return true;
}

void TwaveletForm::computeButtonClick() {
    double lag = 0, dt = 0;
    if (!trystrtofloat(lagEdit->text().trimmed().toStdString(), lag)) {
        dialogs().error("Invalid numerical value for lag");
        return;
    }
    // Written as a negated range so that a NaN is refused as well. Lag 1 is excluded because the
    // factor 1 - lag^2 would make every level 0, and the power is divided by the level.
    if (!(lag >= 0 && lag < 1)) {
        dialogs().error("Lag must be between 0 and 1");
        return;
    }
    lagval = lag;
    if (!trystrtofloat(intervalEdit->text().trimmed().toStdString(), dt)) {
        dialogs().error("Invalid numerical value for sample interval");
        return;
    }
    // Refuses NaN too. The plots take the logarithm of scale times interval, which needs a
    // positive product.
    if (!(dt > 0)) {
        dialogs().error("Sample interval must be positive");
        return;
    }
    interval = dt;
    if (columns)
        rerun();
}

bool TwaveletForm::computeresults() {
    const int N = npoints_;
    // A combo box without a choice reports index -1, which the clamp turns into the first basis.
    const Tbasis &b = bases[std::clamp(basisCombo->currentIndex(), 0, 3)];
    // The options are fixed in s before the task starts, so the result carries the settings it was
    // made with even if the controls change meanwhile.
    Twaveletshown s;
    s.N = N;
    s.J = waveletscalecount(N);
    s.power = powerCheck->isChecked();
    s.linear = linearCheck->isChecked();
    s.basis = std::clamp(basisCombo->currentIndex(), 0, 3);
    s.interval = interval;
    s.lag = lagval;
    starttask<Twaveletshown>(
        [s, v = vec_, b, lag = lagval](const Trunhooks &hooks) mutable {
            // Stopped, the frame shows nothing of s.
            waveletresults(s, v, b, lag, hooks);
            return s;
        },
        [this](Twaveletshown &r) {
            // The result has to be in place first, as the two plots return at once while computed
            // is false.
            keep(shown, std::move(r));
            keep(computed, true);
            columnsplot();
            columnsplot2();
            fillgrid();
        });
    return true;
}


void TwaveletForm::columnsplot() {
    // Done before the test for a result, so the lag field follows the box even when there is
    // nothing to draw.
    Label1->setEnabled(sigCheck->isChecked());
    lagEdit->setEnabled(sigCheck->isChecked());
    if (!computed)
        return;
    const Twaveletshown &s = shown;
    const int N = s.N, J = s.J;
    const double d = s.interval;
    // The axis is minus log2 of the scale, which puts small scales at the top: with interval 1,
    // scale 2 lies at -1 and scale 470 at about -8.9.
    const double ytop = -std::log2(s.scale[1] * d), ybottom = -std::log2(s.scale[J] * d);
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "i";
        c.negativey = true;
    });
    g.linearizey = linearCheck->isChecked();
    g.ylabeltext = g.linearizey ? "Scale" : "log2 scale";

    g.colorscalemin = s.picturelo;
    g.colorscalemax = s.picturehi;
    g.colorscale = true;
    // The level applies to power, so no contour is drawn over real parts. allsig is power over
    // level, and a ratio of 1 marks the 5 % limit.
    if (sigCheck->isChecked() && s.power)
        addcontours(g, s.allsig, 0, ybottom, N * d, ytop, false, TarrayE(), TarrayE(), 1, 0, 2,
                    g.colorscheme == 0 ? claBlack : claBlue);
    addmatrix(g, s.picture, 0, ybottom, N * d, ytop, 0, 0, true);
    if (coiCheck->isChecked()) {
        TarrayE x(N + 1), y(N + 1);
        for (int t = 1; t <= N; ++t) {
            x[t] = t * d;
            // Same axis as the image. The end values 0.00001 give about 16.6 for interval 1, far
            // above the top of the image, so the line leaves the plot there instead of becoming
            // infinite.
            y[t] = -std::log2(s.coi[t] * d);
        }
        addpolyline(g, x, y, 0, claBlack, TStrokeDash::Solid, false);
    }
    g.xscalestart = 0;
    g.xscaleend = N * d;
    g.yscalestart = ybottom;
    g.yscaleend = ytop;
    setscale(g);
    page.finish();
}

void TwaveletForm::columnsplot2() {
    if (!computed)
        return;
    const Twaveletshown &s = shown;
    const int N = s.N, J = s.J;
    const double d = s.interval;
    // The integer division rounds down and could give 0, hence the lower bound. With J = 127 the
    // slider at 50 selects scale 63 and at 100 the last one; with J = 48 the slider at 1 gives 0,
    // raised to 1.
    const int b = std::max(J * scaleTrack->value() / 100, 1);
    scaleLabel->setText(qs(generaltext(s.scale[b] * d, 5).c_str()));
    logscaleLabel->setText(qs(generaltext(std::log2(s.scale[b] * d), 5).c_str()));
    Tplotpage &page = plot(1);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "i";
    });
    TarrayE x(N + 1), y(N + 1);
    for (int t = 1; t <= N; ++t) {
        x[t] = (t - 1) * d;
        // Undoes the reversed scale order of all.
        y[t] = s.all[t][J + 1 - b];
    }
    addpolyline(g, x, y, 1, claBlack, TStrokeDash::Solid, false);
    // Where the cone reaches the scale from either end; nowhere for the
    // largest scales, whose lines are then left out.
    int j0 = 0, j1 = 0;
    // Both sides are in samples, so no interval is needed. For Morlet and scale 2 the cone rises
    // 0.73 per point: point 3 has 1.46 and point 4 has 2.19, so j0 = 4 and, by symmetry, j1 = N -
    // 3.
    for (int t = 1; t <= N && j0 == 0; ++t)
        if (s.coi[t] >= s.scale[b])
            j0 = t;
    for (int t = N; t >= 1 && j1 == 0; --t)
        if (s.coi[t] >= s.scale[b])
            j1 = t;
    // Comes before the cone lines, which run from yscalestart to yscaleend and need the final
    // limits.
    autoscale(g, false, true);
    // Testing j0 is enough: both searches use the same condition, so either both find a point or
    // neither does.
    if (filtcoiCheck->isChecked() && j0 > 0) {
        addline(g, j0 * d, g.yscalestart, j0 * d, g.yscaleend, 1, waveletgreycolour, TStrokeDash::Solid, -1);
        addline(g, j1 * d, g.yscalestart, j1 * d, g.yscaleend, 1, waveletgreycolour, TStrokeDash::Solid, -1);
    }
    page.finish();
}

// Scales down (labelled by log2(s_r D), or s_r D in linear units), the 5 %
// level in column 1 with the power, times t D across.
void TwaveletForm::fillgrid() {
    const Twaveletshown &s = shown;
    // Columns before the first time: the scale alone, or the scale and the level when power is
    // shown. The other column indices below are derived from this number.
    const int dcols = s.power ? 2 : 1;
    setcelltext(*TMSFMXGrid1, s.N + dcols, s.J + 1, [p = &shown, dcols](int col, int row) -> std::string {
        const Twaveletshown &w = *p;
        if (row == 0) {
            if (col == 0)
                return w.linear ? "Scale" : "log2 scale";
            if (col == 1 && dcols == 2)
                return "p=0.05 level";
            // With two leading columns, column 2 is time 1 and column N + 1 is time N.
            return floattostr((col - dcols + 1) * w.interval);
        }
        if (col == 0)
            return generaltext(w.linear ? w.scale[row] * w.interval : std::log2(w.scale[row] * w.interval), 6);
        if (col == 1 && dcols == 2)
            return generaltext(w.signif[row], 6);
        // Row 1 is the smallest scale, which all keeps in its last scale column J.
        return generaltext(w.all[col - dcols + 1][w.J + 1 - row], 5);
    });
    TMSFMXGrid1->setfixedrows(1);
    // The leading columns stay fixed, so scale and level remain in view beside distant times.
    TMSFMXGrid1->setfixedcols(dcols);
}
