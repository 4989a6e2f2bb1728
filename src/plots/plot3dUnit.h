// The 3D scatter plot of Plot > 3D plots > Scatter/bubble/line: the selected
// rows (column triples, or three columns and a bubble column) as a rotatable
// scene of markers, sticks or bars and joining lines inside an open box.
#pragma once

#include "frames/frame3d.h"
#include "plots/plot3d.h"

class QCheckBox;
class QComboBox;

class Tplot3dForm : public T3dframe {
    Q_OBJECT
  public:
    explicit Tplot3dForm(QWidget *owner);

    Tplot3dpoints points;
    Tplot3dscale scale;

    QSlider *zoomTrack, *sizeTrack;
    QLabel *zoomLabel, *sizeLabel;
    QComboBox *typeComboBox;
    QCheckBox *linesCheck;

    // The size, type and lines controls as the scene functions take them.
    Tplot3dview view() const;
    void setcamera() override;

  protected:
    TmyarrayP takeselection(Tsheetservice &sheet) override;
    Tscenework scenework(const Tmyarray &a) override;
    void takebuild(Tscenebuild &build) override;

  private:
    // The points and the scale go with the scene they were built into, and
    // the view it was built with.
    struct Tpointsbuild : Tscenebuild {
        Tplot3dpoints points;
        Tplot3dscale scale;
        Tplot3dview view;
    };
    void sizeTrackChange();
    void typeComboBoxChange();
    void linesCheckChange();
};
