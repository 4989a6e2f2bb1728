// The three-dimensional scene of the 3D windows, without widgets.
//
// A scene is a list of objects (sphere, cube, cone, cylinder, flat text,
// triangle mesh, reference grid) seen through one camera and lit by one
// directional light. Each object has an integer tag by which its window finds
// it again, a visibility, a position, a rotation and a size, and a material.
// The windows build the scene once and afterwards only change sizes,
// visibility, the camera and the light; the renderer
// (frames/sceneview3d.h) draws whatever the scene holds.
//
// Coordinates: the scene's y axis points down (a point higher up has a
// smaller y), x to the right and z away from the front. The renderer turns
// the whole scene by 180 degrees about x to reach the usual y-up view
// space; everything here, including projectpoint, is in the scene's own
// coordinates.
//
// Shapes are unit shapes centred at the origin and scaled by the size
// (width, height, depth along x, y, z): a sphere of diameter 1, a cube of
// edge 1, a cone and a cylinder of diameter 1 and height 1 along y (the
// cone's tip at y = -0.5, up), a text quad of width and height in the x-y
// plane beginning at its position (aligned leading) or centred on it, a
// mesh fitted into the unit box, a grid of lines on the unit square of the
// x-y plane. A facing text is no quad: it stands upright in the picture at
// the graphs' font size, beside the picture point of its position (see
// arrangefacingtexts), so that it reads from every view.
//
// Rotations are in degrees about x, y and z, applied in that order (first
// about x, then y, then z), each turning counterclockwise when seen from
// the positive end of its axis. The segment and label conventions of the
// windows are pinned by invariants in the tests, not by this order alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Tvec3 {
    double x = 0, y = 0, z = 0;
};

// A 4 x 4 matrix acting on column vectors, m[row][column].
struct Tmat4 {
    std::array<std::array<double, 4>, 4> m{};
    static Tmat4 identity();
};

Tmat4 operator*(const Tmat4 &a, const Tmat4 &b);
// The point p transformed (with the perspective division).
Tvec3 transformpoint(const Tmat4 &a, const Tvec3 &p);
// The direction d transformed (no translation).
Tvec3 transformdirection(const Tmat4 &a, const Tvec3 &d);
Tmat4 translation(const Tvec3 &t);
Tmat4 scaling(const Tvec3 &s);
// Counterclockwise about x, y or z by an angle in degrees.
Tmat4 rotationx(double degrees);
Tmat4 rotationy(double degrees);
Tmat4 rotationz(double degrees);

enum class Tshape3d { sphere, cube, cone, cylinder, text, mesh, grid };

enum class Tmaterialkind {
    colour,  // one flat colour, unlit
    lit,     // ambient plus diffuse under the light
    texture, // a texture image shown unlit
};

// Colours are ARGB as in the rest of the program.
struct Tmaterial3d {
    Tmaterialkind kind = Tmaterialkind::colour;
    uint32_t colour = 0xFF000000u;  // colour: the colour; lit: the diffuse colour
    uint32_t ambient = 0xFF000000u; // lit: the ambient colour
    uint32_t opacity = 255;         // 0..255; below 255 the object is drawn translucent
    // width x height ARGB pixels, row by row from the top: the colours of a
    // texture material, or of a lit one in place of its diffuse colour.
    int texwidth = 0, texheight = 0;
    std::vector<uint32_t> texels;
};

// Triangles, with a texture coordinate per vertex (0..1) for texture
// materials and a normal per vertex for lit ones (none: flat normals are
// taken from the triangles).
struct Tmesh3d {
    std::vector<Tvec3> vertices;
    std::vector<std::array<double, 2>> texcoords;
    std::vector<Tvec3> normals;
    std::vector<uint32_t> indices; // three per triangle
};

// Where a text sits on its quad (a name of its own: the canvas has another).
enum class Ttextalign3d { leading, center };

struct Tobject3d {
    Tshape3d shape = Tshape3d::sphere;
    int tag = 0;
    bool visible = true;
    Tvec3 position;
    Tvec3 rotation; // degrees about x, y, z
    Tvec3 size{1, 1, 1};
    int material = 0; // index into Tscene3d::materials
    // text: the text and its alignment; the quad is size.x by size.y.
    std::string text;
    Ttextalign3d align = Ttextalign3d::leading;
    // mesh: index into Tscene3d::meshes; grid: lines per side.
    int mesh = -1;
    int divisions = 10;
    // A facing text stands off its position in the picture's direction of
    // the scene direction away. The tick labels of one axis share a series
    // (> 0) and come in levels, each level the whole set at one spacing, the
    // densest first: a picture shows the densest level whose labels stand
    // apart. An axis title belongs to its series and stands beyond the
    // labels shown.
    bool facing = false;
    Tvec3 away;
    int series = 0;
    int level = 0;
    bool title = false;
};

// A colour key at the right edge of the picture: the colours of a texture
// material's column from the bottom (relative value 0) to the top (1), with
// the values at the relative places given.
struct Tcolourkey3d {
    bool visible = false;
    int material = -1;
    std::vector<std::pair<double, std::string>> values; // place 0..1, text
};

struct Tcamera3d {
    Tvec3 position{0, 0, -10};
    Tvec3 target;
    double viewangle = 45; // vertical angle of view in degrees
};

// A directional light turned about x: at 180 degrees it shines from the
// front (from negative z), at 180 + e from e degrees above the horizon.
struct Tlight3d {
    double rotationx = 180;
    uint32_t colour = 0xFFFFFFFFu;
};

class Tscene3d {
  public:
    std::vector<Tobject3d> objects;
    std::vector<Tmaterial3d> materials;
    std::vector<Tmesh3d> meshes;
    Tcamera3d camera;
    Tlight3d light;
    Tcolourkey3d key;
    // Segments (a box's edges) that the tick labels keep clear of in the
    // picture: a label is moved out along its way out until it is clear,
    // or its axis shows a sparser level.
    std::vector<std::pair<Tvec3, Tvec3>> labelsclearof;

    // Removes every object, material and mesh, the colour key and the
    // segments kept clear of; camera
    // and light stay.
    void clear();
    int addmaterial(const Tmaterial3d &m);
    // A colour material, or a lit one whose ambient colour is the diffuse
    // colour halved per channel with alpha 0.
    int addcolourmaterial(uint32_t colour);
    int addlitmaterial(uint32_t diffuse);
    Tobject3d &add(Tshape3d shape, int tag, const Tvec3 &position, const Tvec3 &size, int material);
    // A text facing the viewer beside the scene point at, off it in the
    // direction away, centred: a tick label of axis series, or its title.
    Tobject3d &addfacing(const std::string &text, const Tvec3 &at, const Tvec3 &away, int series, int material,
                         int tag = 0);
    int addmesh(Tmesh3d mesh);
    // Takes the objects, materials, meshes, colour key and segments of a
    // scene built aside, in place of these, as one object change; camera
    // and light stay. Moves only, so it cannot fail part way.
    void replacecontent(Tscene3d &&built) noexcept;

    // Object changes (sizes, visibility, new objects) must be announced so
    // the renderer refreshes its buffers; camera and light changes need not.
    void objectschanged() { ++revision_; }
    unsigned revision() const { return revision_; }

  private:
    unsigned revision_ = 0;
};

// The object's own coordinates into the scene's: scale, rotate, move. A
// mesh is first fitted into the unit box centred at the origin.
Tmat4 modelmatrix(const Tscene3d &scene, const Tobject3d &o);
// The mesh's vertices into the unit box centred at the origin, each axis
// stretched to extent 1 on its own (an axis without extent stays flat), so
// the object's size alone sets the shown proportions; the identity for an
// empty mesh.
Tmat4 meshfit(const Tmesh3d &mesh);
// Scene coordinates into the camera's (y up, looking down negative z).
Tmat4 viewmatrix(const Tcamera3d &camera);
// The camera's coordinates into clip space for a viewport of that aspect
// (width / height).
Tmat4 projectionmatrix(const Tcamera3d &camera, double aspect);
// Where a scene point lands in a picture of width x height pixels (x to the
// right, y down, from the top-left corner); depth in -1..1 is in z.
Tvec3 projectpoint(const Tcamera3d &camera, const Tvec3 &p, int width, int height);
// The font of the facing texts and the colour key: the graphs' own.
inline constexpr const char *scenetextfamily = "Segoe UI";
inline constexpr double scenetextsize = 11;

// A text of a picture and the box it covers, in pixels from the top-left
// corner.
struct Tpicturetext {
    std::string text;
    double l = 0, t = 0, r = 0, b = 0;
};

// The facing texts a picture of width x height shows, each with its box:
// every text of series 0 whose position lies before the camera; of each
// series, the densest level whose labels all lie inside the picture, stand
// apart from each other and from what is shown before them (series in
// ascending order, the colour key first), or none; then the series' title
// beyond its labels. A tick label that would meet a segment of
// labelsclearof is moved out along its way out, up to 40 pixels, until it
// is clear; if it cannot be, its level does not fit. A title keeps clear of
// them too. A text's box touches the picture point of its
// position, on the side its away direction points to, 3 pixels off.
std::vector<Tpicturetext> arrangefacingtexts(const Tscene3d &scene, int width, int height);

// The colour key of a picture of width x height: its bar (text empty) and
// its values, the values thinned to those that stand apart. Empty when the
// key is hidden.
std::vector<Tpicturetext> colourkeylayout(const Tscene3d &scene, int width, int height);

// The direction in which the light travels, in scene coordinates.
Tvec3 lightdirection(const Tlight3d &light);
// The camera's place for azimuth and elevation in degrees at distance d
// from the origin.
Tvec3 orbitposition(double azimuth, double elevation, double d);
