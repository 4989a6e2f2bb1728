/*
 * Fits a spline to the selected columns in tasks and shows the stored fit as a curve and two
 * tables. checkselection prepares a new selection in fresh_, and computeresults fits it and
 * replaces the stored data only if that succeeds. The three buttons start tasks that read the
 * stored data; their new fits pass through showfit, and columnsplot and fillgrid follow when it
 * returns true. data, result and boot belong together, so new data also discards the old
 * bootstrap. The tables read these members when a cell is asked for, so fillgrid must run again
 * after they change.
 */
#include "fitting/deboorUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "frames/xyfitframe.h"
#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "numlib/fitnumber.h"
#include "numlib/specialfunctions.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec deboorspec{"deboorForm", "Smoothing spline", "smoothspline.html", Tanalysisdata::columns};

constexpr TAlphaColor deboorcurvecolour = 0xFFFF0000u;
constexpr TAlphaColor deboorbarcolour = 0xFF000000u;
constexpr TAlphaColor bandcolour = 0xFF0000FFu;
constexpr int maxcurvesteps = 5000;

// Runs inside the tasks, so a failure is only recorded in ok; the handler that receives the run
// shows the message.
Tsplinerun fitat(const Tsplinedata &d, double sf) {
    Tsplinerun r;
    r.ok = splinefit(d, sf, r.result);
    return r;
}

} // namespace

TdeboorForm::TdeboorForm(QWidget *owner) : Tanalysisframe(owner, deboorspec), plot(this, "PaintBox1", 381, 345) {
    monotoneCheck = check("monotoneCheck", "Monotone optimizatn");
    crossvalButton = button("crossvalButton", "Optimize smoothing");
    bootstrapButton = button("bootstrapButton", "Bootstrap");
    errorbarCheck = check("errorbarCheck", "Data error bars");
    confCheck = check("confCheck", "95% confidence");
    // Enabled by the first bootstrap of the data.
    confCheck->setEnabled(false);
    // The cross-validation needs three distinct x: its controls sit in a box
    // disabled otherwise, whatever the end of a run enables.
    crossvalBox = named(new QWidget, "crossvalBox");
    auto *crossval = new QVBoxLayout(crossvalBox);
    crossval->setContentsMargins(0, 0, 0, 0);
    crossval->addWidget(monotoneCheck);
    crossval->addWidget(crossvalButton);

    const Tsmoothpageoptions options{"Smooth:", "1", {crossvalBox, bootstrapButton}, {errorbarCheck, confCheck},
                                    [this] { computeButtonClick(); }, [this] { columnsplot(); }};
    // This call also receives the form as its Tsmoothcontrols. It has to come before the loop
    // below, which needs computeButton and smoothEdit.
    QWidget *const page = smoothpage(this, plot, options, *this);
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    TMSFMXGrid2 = named(new Tresultgrid, "TMSFMXGrid2");
    addpage("Plot", {nullptr, nullptr, &plot}, page);
    addpage("Given points", {TMSFMXGrid1}, TMSFMXGrid1);
    addpage("Interpolations", {TMSFMXGrid2}, TMSFMXGrid2);
    // Everything that starts a run is held while one goes on (the monotone
    // option is read when a run starts).
    for (QWidget *w : std::initializer_list<QWidget *>{computeButton, crossvalButton, bootstrapButton, smoothEdit})
        addcomputecontrol(w);

    connect(crossvalButton, &QPushButton::clicked, this, [this] { crossvalButtonClick(); });
    connect(bootstrapButton, &QPushButton::clicked, this, [this] { bootstrapButtonClick(); });
    for (QCheckBox *c : {errorbarCheck, confCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    // Cross-validation and the bootstrap take a while on many points:
    // their progress shows, and they can be stopped.
    showpercentdone();
    offerstop();
    resize(620, 460);
}

TdeboorForm::~TdeboorForm() = default;

// The selection is prepared in fresh_ and not in data, so the fit on show keeps the data it was
// made from.
bool TdeboorForm::checkselection() { return splineprepare(*columns, fresh_); }

// A new selection: fitted at factor 1 as the window's task; kept only when
// the fit succeeds.
bool TdeboorForm::computeresults() {
    // The task reads these data and the handler later moves them into the form, so both share
    // ownership.
    auto d = std::make_shared<Tsplinedata>(std::move(fresh_));
    fresh_ = {};
    starttask<Tsplinerun>([d](const Trunhooks &) { return fitat(*d, 1); },
                          [this, d](Tsplinerun &r) {
                              // Nothing has been stored yet at this point, so a failed fit leaves
                              // the earlier data, fit and bootstrap as they were.
                              if (!r.ok) {
                                  dialogs().error("Smoothing spline fit failed");
                                  refuseselection();
                                  return;
                              }
                              keep(agterbergSF, 1.0);
                              keep(result, std::move(r.result));
                              keep(computed, true);
                              // Has to come before the tests of data.ncols and data.npointsred
                              // below, which decide what the new data allow.
                              keep(data, std::move(*d));
                              keep(haveboot, false);
                              keep(boot, Tsplinebootstrap{});
                              // A spare deviate left by a bootstrap of the old data is dropped, so
                              // it can't enter the first bootstrap of the new.
                              keep(gasdevcache, Tgasdev{});
                              confCheck->setEnabled(false);
                              smoothEdit->setText("1");
                              // The y uncertainty comes from a third column. With two columns the
                              // box is disabled and also cleared; with three or more its tick
                              // stays as the user left it.
                              errorbarCheck->setEnabled(data.ncols >= 3);
                              if (data.ncols < 3)
                                  errorbarCheck->setChecked(false);
                              crossvalBox->setEnabled(data.npointsred > 2);
                              columnsplot();
                              fillgrid();
                          });
    // Says only that the task was started; whether the selection is accepted is settled in the
    // handler above.
    return true;
}

// The last step shared by the three button handlers. The fit is moved out of r, so r.result must
// not be read afterwards.
bool TdeboorForm::showfit(Tsplinerun &r, double sf) {
    if (!r.ok) {
        dialogs().error("Smoothing spline fit failed");
        return false;
    }
    keep(agterbergSF, sf);
    keep(result, std::move(r.result));
    keep(computed, true);
    return true;
}

void TdeboorForm::computeButtonClick() {
    if (processing || !computed)
        return;
    // Text that isn't a number leaves the factor of the shown fit in force: with 2.5 on show,
    // "abc" fits at 2.5 again. typed is separate so that a failed conversion can't disturb sf.
    double sf = agterbergSF;
    if (double typed = 0; trystrtofloat(smoothEdit->text().trimmed().toStdString(), typed))
        sf = typed;
    // The tasks read the kept data, which stay while the window computes.
    starttask<Tsplinerun>([d = &data, sf](const Trunhooks &) { return fitat(*d, sf); },
                          [this, sf](Tsplinerun &r) {
                              if (showfit(r, sf)) {
                                  columnsplot();
                                  fillgrid();
                              }
                          });
}

void TdeboorForm::crossvalButtonClick() {
    if (processing || !computed)
        return;
    // Read here, before the task starts, because Qt widgets may only be used from the GUI thread.
    const bool monotoneonly = monotoneCheck->isChecked();
    struct Trun {
        // A negative factor stands for no result. The task then skips the fit, and the handler
        // reports the cross-validation instead of a failed fit. Zero counts as a valid factor.
        double sf = -1;
        Tsplinerun fit;
    };
    starttask<Trun>(
        [d = &data, monotoneonly](const Trunhooks &hooks) {
            Trun r;
            r.sf = crossvalidate(d->xred, d->yred, d->dyred, d->npointsred, monotoneonly, hooks);
            if (r.sf >= 0)
                r.fit = fitat(*d, r.sf);
            return r;
        },
        [this](Trun &r) {
            if (r.sf < 0) {
                dialogs().error("Cross-validation failed for every smoothing factor");
                return;
            }
            if (!showfit(r.fit, r.sf))
                return;
            // The box is changed only after the fit is stored, so a failed fit leaves the typed
            // text alone.
            smoothEdit->setText(QString::fromStdString(floattostr(r.sf)));
            columnsplot();
            fillgrid();
        });
}

void TdeboorForm::bootstrapButtonClick() {
    if (processing || !computed)
        return;
    // An empty text means that the bootstrap may go ahead.
    if (const std::string refusal = splinebootrefusal(data); !refusal.empty()) {
        dialogs().error(refusal);
        return;
    }
    struct Trun {
        Tsplinebootstrap b;
        Tgasdev cache;
        Tsplinerun fit;
    };
    const bool monotoneonly = monotoneCheck->isChecked();
    starttask<Trun>(
        [d = &data, monotoneonly, cache = gasdevcache, sf = agterbergSF](const Trunhooks &hooks) {
            // The task advances its own copy of the spare deviate; the form's copy changes only
            // when the handler stores this one.
            Trun r{{}, cache, {}};
            r.b = splinebootstrap(*d, monotoneonly, r.cache, {}, hooks);
            // The main fit is made again at the factor on show when the run began, which the
            // handler captured as well, so that fit and factor are stored as a pair.
            if (r.b.ok && !r.b.stopped)
                r.fit = fitat(*d, sf);
            return r;
        },
        [this, sf = agterbergSF](Trun &r) {
            // A stopped run leaves no trace, not even in the spare deviate, whereas a failed one
            // still hands its deviate on.
            if (r.b.stopped)
                return;
            keep(gasdevcache, r.cache);
            if (!r.b.ok) {
                // The earlier limits, if any, stay on show.
                dialogs().error(r.b.message.empty() ? "Bootstrapping failed" : r.b.message);
                return;
            }
            // Limits and flag are set before the redraw, since columnsplot and fillgrid both look
            // at haveboot to decide whether to show them.
            keep(boot, std::move(r.b));
            keep(haveboot, true);
            confCheck->setEnabled(true);
            if (showfit(r.fit, sf)) {
                columnsplot();
                fillgrid();
            }
        });
}

void TdeboorForm::columnsplot() {
    // A new selection waiting for its fit has no fit of its own to draw.
    if (!computed || !columns || selectionpending())
        return;
    const Tcolumn &c1 = *columns->columnlist[0];
    const Tcolumn &c2 = *columns->columnlist[1];
    const bool flip = flipCheck->isChecked();
    grcontext &g = plot.start([](grcontext &c) { c.axes = true; });
    g.xlabeltext = flip ? c2.name : c1.name;
    g.ylabeltext = flip ? c1.name : c2.name;

    // Fifty steps per point up to the cap: 20 points give 1000 steps, and from 100 points on it
    // stays at 5000.
    const int m = std::min(50 * data.npoints, maxcurvesteps);
    const double x0 = data.xred[1], x1 = data.xred[data.npointsred];
    // m steps have m + 1 ends, stored from index 1, so with m = 1000 the last is 1001 and the
    // arrays need 1002 elements.
    TarrayE tx(m + 2), ty(m + 2);
    int ilo = 1;
    for (int i = 0; i <= m; ++i) {
        // Each x is worked out from x0 and not from the one before, so rounding doesn't add up
        // along the curve.
        tx[i + 1] = x0 + i * (x1 - x0) / m;
        ty[i + 1] = splinevalue(data, result, tx[i + 1], ilo);
        // An overflow or NaN is marked as missing, so the curve isn't given a value that can't be
        // placed.
        if (!std::isfinite(ty[i + 1]))
            ty[i + 1] = MISSING;
    }
    addpolyline(g, tx, ty, 2, deboorcurvecolour, TStrokeDash::Solid, flip);
    if (haveboot && confCheck->isChecked()) {
        addpolyline(g, boot.confx, boot.conflo, 1, bandcolour, TStrokeDash::Solid, flip);
        addpolyline(g, boot.confx, boot.confhi, 1, bandcolour, TStrokeDash::Solid, flip);
    }
    addcolumnpoints(g, *columns, c1, c2, labelsCheck->isChecked(), flip, pointsCheck->isChecked());

    if (errorbarCheck->isChecked() && errorbarCheck->isEnabled()) {
        // A bar from a to b across the data's x (at, the y of the point) or
        // across its y (at, the x), drawn the other way round when flipped.
        auto bar = [&](double a, double b, double at, bool acrossy) {
            // A y bar is vertical in the plain plot (true against false) and horizontal when
            // flipped (true against true); an x bar goes the other way in both cases.
            if (acrossy != flip)
                addvertbarline(g, a, b, at, 1, deboorbarcolour, TStrokeDash::Solid);
            else
                addhoribarline(g, a, b, at, 1, deboorbarcolour, TStrokeDash::Solid);
        };
        for (int k = 1; k <= data.npoints; ++k) {
            const double x = data.x[k], y = data.y[k];
            // The bar reaches twice the uncertainty to each side: y = 10 with dy = 0.5 runs from 9
            // to 11. From seven columns on, dy2 takes the place of dy.
            const double e = 2 * (data.ncols >= 7 ? data.dy2[k] : data.dy[k]);
            bar(y - e, y + e, x, true);
            if (data.ncols >= 6) {
                // With dx2 at zero, dx1 is an uncertainty: x = 50 and dx1 = 3 give 44 to 56.
                // Otherwise the two are the ends of the bar themselves, so 45 and 58 are drawn as
                // 45 to 58.
                if (data.dx2[k] != 0)
                    bar(data.dx1[k], data.dx2[k], y, false);
                else
                    bar(x - 2 * data.dx1[k], x + 2 * data.dx1[k], y, false);
            }
        }
    }
    scalesmoothplot(g, flip);
    plot.finish();
}

void TdeboorForm::fillgrid() {
    if (!computed)
        return;
    // Both tables hold a row per point or interpolation: written as they
    // are shown or copied, from the kept results, which stay while the
    // grids show them. The rows' names are copied: a new selection replaces
    // the kept one while the grid still shows these results.
    {
        Tresultgrid &g = *TMSFMXGrid1;
        std::vector<std::string> names(static_cast<std::size_t>(data.npoints));
        for (int k = 1; k <= data.npoints; ++k)
            names[static_cast<std::size_t>(k - 1)] = nameat(columns->rownames, data.rows[k]);
        // d and s point at the form's members while the row count is fixed here, so a change in
        // the number of points needs a new call.
        setcelltext(g, 9, data.npoints + 1,
                    [d = &data, s = &result, names = std::move(names)](int c, int k) -> std::string {
                        if (k == 0) {
                            const char *headers[] = {"", "x", "y", "ys", "s(y)", "y-ys", "chi^2", "prob", "s(y)@p=.5"};
                            return headers[c];
                        }
                        if (c == 0)
                            return names[static_cast<std::size_t>(k - 1)];
                        const double r = d->y[k] - s->expy[k];
                        // The standardised residual first: r^2 and dy^2 of
                        // huge or tiny data overflow or underflow.
                        const double z = r / d->dy[k];
                        const double chi2 = z * z;
                        // For y = 10, a fitted 9 and dy = 0.5, z is 2, chi^2 is 4 and prob about
                        // 0.046. The last cell is |r| / 0.674, here 1.48: the dy that would have
                        // made prob 0.5, as a normal deviate exceeds 0.674 in size half the time.
                        const double cells[] = {d->x[k], d->y[k], s->expy[k], d->dy[k], r, chi2,
                                                incgammaq(0.5, chi2 / 2), d->dy[k] * std::sqrt(chi2) / 0.674};
                        // Column 0 was answered with the name above, so cells starts at column 1.
                        return fitnumber(cells[c - 1], 5);
                    });
        g.setfixedrows(1);
        g.setfixedcols(1);
        g.setcolwidth(0, 100);
    }
    Tresultgrid &g = *TMSFMXGrid2;
    // Without a fourth column there is no x to interpolate at; the grid is emptied so that rows of
    // an earlier selection don't linger.
    if (data.ncols < 4) {
        g.setrowcount(0);
        g.setcolcount(0);
        return;
    }
    // Captured by value, so the headers and cells keep to the column count set in the same call
    // even if haveboot changes later.
    const bool withboot = haveboot;
    setcelltext(g, withboot ? 7 : 3, data.ninterp + 1,
                [d = &data, s = &result, b = &boot, withboot](int c, int k) -> std::string {
                    if (k == 0) {
                        const char *boothead[] = {"x", "ys", "Lower 95% point", "Upper 95% point", "Difference",
                                                  "Diff lower 95%", "Diff upper 95%"};
                        const char *without[] = {"x", "ys", "Difference"};
                        return withboot ? boothead[c] : without[c];
                    }
                    // Without the bootstrap the columns are x, ys, Difference.
                    const int column = withboot || c < 2 ? c : 4;
                    // The last row has no difference.
                    if (column >= 4 && k >= d->ninterp)
                        return {};
                    // Without a bootstrap the third column was mapped to 4, so only cases 0, 1 and
                    // 4 occur and b is not read. With 5 interpolations, rows 1 to 4 have a
                    // difference and row 5 stays blank.
                    switch (column) {
                    case 0: return fitnumber(d->interpx[k], 15);
                    case 1: return fitnumber(s->interpy[k], 15);
                    case 2: return fitnumber(b->interplo[k], 15);
                    case 3: return fitnumber(b->interphi[k], 15);
                    case 4: return fitnumber(s->diff[k], 15);
                    case 5: return fitnumber(b->difflo[k], 15);
                    default: return fitnumber(b->diffhi[k], 15);
                    }
                });
    g.setfixedrows(1);
}
