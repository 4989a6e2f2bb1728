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
    bool takeselection(Tsheetservice &sheet) override;
    void plotscene() override;

  private:
    void sizeTrackChange();
    void typeComboBoxChange();
    void linesCheckChange();
};
