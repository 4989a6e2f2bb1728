// The surface windows of Plot > 3D plots: the surface plot (a block of
// heights as a height field) and the parametric surface (rows of (x, y, z)
// column triples as a grid of points). Both show one mesh coloured by height
// inside three reference grids, with a style and the 3D frame's controls.
#pragma once

#include "frames/frame3d.h"
#include "plots/surface3d.h"

class QComboBox;

// What the two surface windows share: the mesh object, its three materials,
// the grids, the style and the camera on its sphere around the mesh.
class Tsurfaceframe : public T3dframe {
    Q_OBJECT
  public:
    QComboBox *ComboBox1; // "Colored", "Lighted", "Colored+lighted"

    // The mesh object and the grids in the scene.
    Tobject3d &Mesh1() { return scene.objects[0]; }
    Tobject3d &grid(int k) { return scene.objects[std::size_t(k)]; } // 1..3
    // The style's material: 0 the colour texture unlit, 1 grey lit, 2 the
    // colour texture lit.
    static int stylematerial(int style) { return style; }
    void setcamera() override;
    void ComboBox1Change();

  protected:
    Tsurfaceframe(QWidget *owner, const T3dframespec &spec, double cameradistance);
    // Builds into scene (on the task's thread) the scene of surface: mesh,
    // materials and grids ("Colored" first, whatever the style shows, as
    // the windows have always opened).
    static void buildscene(Tscene3d &scene, Tsurfacemesh &&surface, uint32_t gridcolour, int gridopacity,
                           bool gridsvisible);
    void addstyle();

  private:
    double cameradistance_;
};

class TsurfaceForm : public Tsurfaceframe {
    Q_OBJECT
  public:
    explicit TsurfaceForm(QWidget *owner);
    QSlider *exaTrack; // tenths: 1 to 40 for 0.1 to 4
    QLabel *exaLabel;
    double exag = 1;
    void exaTrackChange();

  protected:
    TmyarrayP takeselection(Tsheetservice &sheet) override;
    Tscenework scenework(const Tmyarray &a) override;
    // The scene comes at the exaggeration 1: it follows the track.
    void takebuild(Tscenebuild &build) override;
};

class TparamsurfaceForm : public Tsurfaceframe {
    Q_OBJECT
  public:
    explicit TparamsurfaceForm(QWidget *owner);

  protected:
    TmyarrayP takeselection(Tsheetservice &sheet) override;
    Tscenework scenework(const Tmyarray &a) override;
};
