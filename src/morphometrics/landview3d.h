// The 3D landmark view: the "Deformations" tab of the 3D landmark windows
// (PCA, regression, common allometric component).
//
// It shows a reference shape moved along one direction of shape change by a
// score s: the moved landmarks as spheres, the landmark links as bars between
// them, for every landmark a vector (a thin bar with a cone on it) from its
// reference position to its moved position, and three frame bars along the
// edges of the reference shape's bounding box enlarged by 10 %.
//
// Two halves. Tlandscene3d builds and moves the scene model (graph/scene3d.h)
// without any widget, so the whole geometry is tested without a display.
// Tlandview3d is the page a window puts on its tab: the viewport, the
// camera, light, score, "Links" and "Vectors" controls, "Save JPG image" and
// the viewport's picture for Copy. A window builds the scene once per
// computation (plotpoints); afterwards a control only moves, shows or hides
// the existing objects (setsticksize) or turns the camera and light.
//
// Geometry. With (cx, cy, cz) the centre of the reference shape's bounding
// box and R = 0.55 times its largest coordinate range, a data point
// (x, y, z) stands in the scene at ((x - cx)/R, (cz - z)/R, (y - cy)/R): the
// data's z is the scene's vertical (the scene's y points down) and the
// data's y its depth. Object sizes derive from def_size = 0.04.
//
// Objects are found through a registry keyed by their part and landmark
// numbers, so any number of landmarks works and a rebuild leaves no object of
// an earlier scene behind.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "morphometrics/landmarklinks.h"
#include "numlib/arrays.h"

// The scene model (graph/scene3d.h) is not included here: its text
// alignment shares a name with the graph canvas's, and the windows that
// include this header draw 2D graphs too.
class Tscene3d;
struct Tvec3;

// The configuration the view shows. Coordinates are x1 y1 z1 x2 y2 z2 ...
// (landmark i, 1-based, at indices 3i-3, 3i-2, 3i-1); each vector holds at
// least 3k values, and values beyond 3k are not used.
//   reference: the landmarks' reference positions m_i (the mean shape);
//   origin, direction: the moved position at score s is
//     t_i = origin_i + s * direction_i.
// In the PCA and CAC windows origin is the reference itself and direction
// the component's (scaled) loadings; in the regression window origin holds
// the intercepts and direction the slopes.
struct Tlandshape3d {
    int k = 0;
    std::vector<double> reference, origin, direction;
};

// The reference shape moved by score times the displacement (PCA and CAC).
Tlandshape3d displacedshape(int k, const std::vector<double> &reference, const std::vector<double> &displacement);
// The first n values of a 1-based vector, as the shape holds them.
std::vector<double> landcoordinates(const TarrayE &v, int n);

// The state of the controls the objects follow.
struct Tlandviewoptions {
    double score = 0.1; // scoreSpin
    bool links = true;  // linkCheck "Links"
    bool vectors = true; // vectorCheck "Vectors"
};

// The spheres' material: grey in the PCA and CAC windows, the vectors' blue
// in the regression window.
enum class Tlandspheres { grey, blue };

// The kinds of object in the scene. A sphere, vector bar and vector cone
// belong to landmark a; a link bar joins landmark a to landmark b; the frame
// bars are a = 1, 2, 3 for the x, y and z edge.
enum class Tlandpart { sphere, vectorbar, vectorcone, linkbar, framebar };

struct Tlandentry {
    Tlandpart part;
    int a = 0, b = 0;
    std::size_t object = 0; // index into Tscene3d::objects
};

// The materials' colours (ARGB): ambient and diffuse.
inline constexpr uint32_t landmarkambient = 0xFF000000u, landmarkdiffuse = 0xFF808080u;
inline constexpr uint32_t vectorambient = 0x0000007Fu, vectordiffuse = 0xFF0000FFu;
inline constexpr uint32_t linkambient = 0x007F0000u, linkdiffuse = 0xFFFF0000u;
inline constexpr uint32_t frameambient = 0x00000000u, framediffuse = 0x00000000u;

class Tlandscene3d {
  public:
    // The scale of the last build (the reference shape's box).
    double cx = 0, cy = 0, cz = 0;
    double minx2 = 0, maxx2 = 0, miny2 = 0, maxy2 = 0, minz2 = 0, maxz2 = 0;
    double boundsphere_radius = 1; // R
    double def_size = 0.04;

    // Where a data point stands in the scene.
    Tvec3 position(double x, double y, double z) const;

    // Clears the scene and builds it anew: materials, k spheres at the moved
    // positions, a vector bar and cone per landmark, a bar per usable link
    // (two landmarks one bar, three or more a closed ring; links naming a
    // landmark outside 1..k or of fewer than two landmarks are skipped) and
    // the three frame bars meeting at (minx2, maxy2, minz2). Camera and
    // light are left alone.
    void plotpoints(Tscene3d &scene, const Tlandshape3d &shape, const Tlandmarklinks &links, Tlandspheres spheres,
                    const Tlandviewoptions &options);
    // Gives every landmark sphere the size 0.05 in all three dimensions.
    void setspheresize(Tscene3d &scene) const;
    // Moves and re-orients the existing objects for the score and direction,
    // and shows or hides them as "Links" and "Vectors" say; creates nothing.
    // Hidden objects follow too, so showing them again shows them in place.
    // A vector of length 0 is hidden until it has length. Does nothing when
    // shape has another number of landmarks than the scene was built for.
    void setsticksize(Tscene3d &scene, const Tlandshape3d &shape, const Tlandviewoptions &options) const;

    // The camera at azimuth and elevation (degrees) and distance 11 - zoom
    // from the origin, aimed at the origin.
    static void setcamera(Tscene3d &scene, double azimuth, double elevation, double zoom);
    // The light turned about x to the "Light elevation:" value + 90 degrees.
    static void setlight(Tscene3d &scene, double lightelevation);

    // The landmarks of the last build (0 before any).
    int landmarks() const { return k_; }
    // The registry: every object of the last build.
    const std::vector<Tlandentry> &entries() const { return entries_; }
    // The index in scene.objects of that part of landmark a (link a-b,
    // frame bar a), or -1.
    long find(Tlandpart part, int a, int b = 0) const;

  private:
    int k_ = 0;
    std::vector<Tlandentry> entries_;
    std::map<std::tuple<int, int, int>, std::size_t> index_; // (part, a, b) -> entry
};

class QCheckBox;
class QDial;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;
class Tanalysisframe;
class Tsceneview;

// The page of the "Deformations" tab. The window puts its own controls
// (component, eigenvalue scale, the independent variable's name) into
// windowcontrols(), above the score; it calls plotpoints at the end of each
// computation and setshape when the direction changes (component, scaling).
class Tlandview3d : public QWidget {
    Q_OBJECT
  public:
    explicit Tlandview3d(QWidget *parent = nullptr);
    ~Tlandview3d() override;

    // The scene the viewport shows.
    Tscene3d &scene();
    Tlandscene3d landscene;
    Tlandshape3d shape; // what the scene shows

    // The viewport: the renderer, or where the display has no OpenGL a
    // notice saying so (renderer is then null).
    QWidget *Viewport3D1;
    Tsceneview *renderer = nullptr;
    QWidget *Panel2; // the controls
    QLabel *scoreLabel; // "Score", over scoreSpin (the regression window names its variable here)
    QDoubleSpinBox *scoreSpin; // -10..10, 0.1, step 0.1 (the regression window sets its own)
    QCheckBox *linkCheck, *vectorCheck;
    QDial *AziDial;
    QLabel *aziLabel;
    QSlider *eleTrack, *zoomTrack, *lightelTrack;
    QLabel *eLabel, *zoomLabel, *lightelLabel;
    QPushButton *savejpgButton;

    // Where the window adds its own controls, above the score.
    QVBoxLayout *windowcontrols() const { return windowcontrols_; }

    // Builds the scene for the shape, links and sphere colour at the current
    // controls, then places the camera and the light.
    void plotpoints(const Tlandshape3d &newshape, const Tlandmarklinks &links, Tlandspheres spheres);
    // A new direction for the same landmarks: moves the objects, builds nothing.
    void setshape(const Tlandshape3d &newshape);
    // Moves the objects for the current controls.
    void setsticksize();
    void setcamera();
    Tlandviewoptions options() const;

    // The viewport's picture at its current size; null without OpenGL.
    QImage viewportimage();
    // Copy: the viewport's picture on the clipboard (nothing without one).
    void copyimage();
    // Copy of the window takes the viewport's picture while this page is
    // on show.
    void copiesfor(Tanalysisframe &window);
    void savejpgButtonClick();

  private:
    std::unique_ptr<Tscene3d> scene_;
    QVBoxLayout *windowcontrols_;
    void repaint3d();
};
