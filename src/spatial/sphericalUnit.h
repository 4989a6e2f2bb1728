// Geometry > Directional analysis > "Spherical, one sample": two columns of
// orientations (trend and plunge, dip azimuth and dip, or strike and dip by
// the right-hand rule) on a lower-hemisphere stereonet in equal-area or
// equal-angle projection, as the rows' symbols and labels or as great
// circles, with the mean direction, the Bingham test of uniformity, and a
// Kamb density map and contour lines clipped to the net
// (spatial/spherical.h). The format, projection, smoothing, map and contour
// options compute again as the window's task; the others redraw the net.
#pragma once

#include <memory>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "numlib/arrays.h"
#include "spatial/spherical.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TsphericalForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TsphericalForm(QWidget *owner);
    ~TsphericalForm() override;

    // The statistics and the density grid of the kept pairs with the current
    // options, computed as the window's task, then the net drawn.
    void columnsplot();

    // The kept pairs: vec1[1..nData] azimuths, vec2[1..nData] inclinations,
    // orgind[1..nData] each one's position in the two columns (1 = the first
    // extracted row).
    int nData = 0;
    TarrayE vec1, vec2;
    TarrayI orgind;
    // Filled by each run: the unit vectors, their statistics, and the
    // density grid when the map or the contours are shown.
    std::vector<spherical::Tvec3> data;
    spherical::Tsphstat stat;
    spherical::Tbingham bingham;
    spherical::Tkambgrid grid;
    bool computed = false;

    // The fixed settings of the net.
    static constexpr double optradius = 90;
    static constexpr double optsigma = 3.0;
    static constexpr int nGrid = 70;
    static constexpr double optminimum = 2; // lowest contour level
    static constexpr double optci = 2;      // contour interval

    Tplotpage plot1;
    QComboBox *formatCombo, *projectionCombo, *smoothingCombo;
    QCheckBox *contoursCheck, *densityCheck, *labelsCheck, *meanCheck, *planesCheck;
    QLabel *meanLabel, *sLabel, *ssLabel, *pLabel;
    QPushButton *graphsetButton;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // The pairs of a selection that passed the checks, taken by compute.
    struct Tpairs {
        int n = 0;
        TarrayE x, y;
        TarrayI rows;
    };
    std::shared_ptr<Tpairs> fresh_;
    // The net from the kept results and the current options.
    void draw();
    spherical::Tformat format() const;
    spherical::Tprojection projection() const;
    void DrawNetFrame(grcontext &g);
    void drawdata(grcontext &g);
    void drawmean(grcontext &g);
    void showstatistics();
    void mapGrid(grcontext &g);
    void contourlines(grcontext &g);
    void CLineOut(grcontext &g, spherical::Tsegment s);
};
