// The renderer of the 3D windows: a QOpenGLWidget that draws a Tscene3d.
//
// Each primitive kind (sphere, cube, cone, cylinder) is one unit mesh at
// several tessellations; its objects are drawn in bands of like size, one
// instanced draw per band at the tessellation the band's on-screen size
// needs, with back faces culled. The per-object data (model matrix, normal
// matrix, colours) live in instance buffers rebuilt only when the scene
// announces an object change, so moving the camera or the light only
// redraws. Texts are textured quads (their pictures made once per scene
// revision), meshes and reference grids are drawn one by one; facing texts
// and the colour key are painted over the picture where the scene's layout
// (arrangefacingtexts, colourkeylayout) puts them.
//
// The scene's y axis points down; the view matrix turns it half a turn about
// x, so nothing here flips coordinates by hand.
#pragma once

#include <QOpenGLExtraFunctions>
#include <QOpenGLWidget>

#include <memory>

#include "graph/scene3d.h"

// The sides a sphere, cone or cylinder is drawn with when its round outline
// has that radius in pixels on screen: few for small markers, more as they
// grow, so ten thousand markers stay cheap and a large one stays round.
int roundsides(double radiuspixels);

// Whether the display can give the renderer an OpenGL context (asked once).
bool openglavailable();

class Tsceneview : public QOpenGLWidget, protected QOpenGLExtraFunctions {
    Q_OBJECT
  public:
    explicit Tsceneview(Tscene3d &scene, QWidget *parent = nullptr);
    ~Tsceneview() override;

    // Redraw after a change of the scene (objects, camera or light).
    void refresh() { update(); }
    // Whether the last frame could be drawn (false without an OpenGL context).
    bool rendered() const { return rendered_; }
    // How many times the instance buffers were rebuilt (for tests and
    // benchmarks: a camera change must not rebuild them).
    int rebuilds() const { return rebuilds_; }

  protected:
    void initializeGL() override;
    void paintGL() override;

  private:
    struct Tgl;
    Tscene3d &scene_;
    std::unique_ptr<Tgl> gl_;
    bool rendered_ = false;
    int rebuilds_ = 0;
    QMetaObject::Connection contextgone_;

    void rebuild();
    void release();
    void paintoverlay();
};
