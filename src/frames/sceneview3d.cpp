/*
 * Draws a 3D scene with OpenGL in a Qt widget and lays a flat picture of the colour key and the
 * facing texts over it. initializeGL makes the shaders and the unit meshes for a context; paintGL
 * then calls rebuild when the scene's revision has moved, which sorts the visible objects into
 * instanced bands, text quads and loose meshes held in gl_. The frame is painted as opaque bands,
 * translucent bands, loose meshes, texts and overlay, in that order. Values per object travel as
 * records of 34 floats, whose layout the shaders, instancedata and setupinstanceattributes must
 * agree on. gl_ is null until initializeGL, after release and when a shader fails to link, and
 * paintGL then leaves a white frame.
 */
#include "frames/sceneview3d.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QPainter>
#include <QPen>
#include <QSurfaceFormat>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <numbers>
#include <tuple>
#include <vector>

#include "graph/canvas.h"

namespace {

// The attribute places shared by the program and the buffers.
enum : GLuint {
    // A matrix takes one place per column, hence the gaps: the model matrix fills 3 to 6 and the
    // normal matrix 7 to 9. The numbers must match the layout(location) lines of both vertex
    // shaders.
    apos = 0, anormal = 1, auv = 2, amodel = 3, anormalm = 7, acolour = 10, aambient = 11, alit = 12
};
// The record of one instance holds the model matrix at float 0, the normal matrix at 16, the
// colour at 25, the ambient colour at 29 and the lit flag at 33, 34 floats in all. A change here
// must be carried into instancedata, setupinstanceattributes, paintoverlay and the places that
// read or set one[28] and one[33].
constexpr int instancefloats = 16 + 9 + 4 + 4 + 1;

// The sources carry no version line, as initializeGL puts the one for desktop OpenGL or OpenGL ES
// in front. The normal matrix comes ready from instancedata, because a normal cannot be turned by
// the model matrix when the sizes differ along the axes.
const char *const vertexsource = R"(
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 m0;
layout(location = 4) in vec4 m1;
layout(location = 5) in vec4 m2;
layout(location = 6) in vec4 m3;
layout(location = 7) in vec3 n0;
layout(location = 8) in vec3 n1;
layout(location = 9) in vec3 n2;
layout(location = 10) in vec4 colour;
layout(location = 11) in vec4 ambient;
layout(location = 12) in float lit;
uniform mat4 viewproj;
out vec3 vnormal;
out vec2 vuv;
out vec4 vcolour;
out vec4 vambient;
out float vlit;
void main() {
    gl_Position = viewproj * mat4(m0, m1, m2, m3) * vec4(pos, 1.0);
    vnormal = mat3(n0, n1, n2) * normal;
    vuv = uv;
    vcolour = colour;
    vambient = ambient;
    vlit = lit;
}
)";

// Used for loose meshes, grids, texts and the overlay, which are drawn without culling: a back
// face has its normal reversed, so both sides of a sheet take light. A texture replaces the colour
// but is still faded by the material's alpha. Fragments below alpha 0.01 are discarded, so that
// they write no depth and hide nothing behind them.
const char *const fragmentsource = R"(
in vec3 vnormal;
in vec2 vuv;
in vec4 vcolour;
in vec4 vambient;
in float vlit;
uniform vec3 towardlight;
uniform int textured;
uniform int frontonly;
uniform sampler2D tex;
out vec4 fragcolour;
void main() {
    if (frontonly == 1 && !gl_FrontFacing)
        discard;
    vec4 base = textured == 1 ? texture(tex, vuv) * vec4(1.0, 1.0, 1.0, vcolour.a) : vcolour;
    if (base.a < 0.01)
        discard;
    vec3 rgb = base.rgb;
    if (vlit > 0.5) {
        vec3 n = normalize(vnormal);
        if (!gl_FrontFacing)
            n = -n;
        rgb = min(vambient.rgb + base.rgb * max(dot(n, towardlight), 0.0), vec3(1.0));
    }
    fragcolour = vec4(rgb, base.a);
}
)";

// The program of the instanced shapes: closed and drawn with their back
// faces culled, one colour per object, so no texture, no discarding and
// the per-object values passed unvaried.
const char *const solidvertexsource = R"(
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 normal;
layout(location = 3) in vec4 m0;
layout(location = 4) in vec4 m1;
layout(location = 5) in vec4 m2;
layout(location = 6) in vec4 m3;
layout(location = 7) in vec3 n0;
layout(location = 8) in vec3 n1;
layout(location = 9) in vec3 n2;
layout(location = 10) in vec4 colour;
layout(location = 11) in vec4 ambient;
layout(location = 12) in float lit;
uniform mat4 viewproj;
out vec3 vnormal;
flat out vec4 vcolour;
flat out vec4 vambient;
flat out float vlit;
void main() {
    gl_Position = viewproj * mat4(m0, m1, m2, m3) * vec4(pos, 1.0);
    vnormal = mat3(n0, n1, n2) * normal;
    vcolour = colour;
    vambient = ambient;
    vlit = lit;
}
)";

// No reversal of the normal is needed, since back faces are culled before they get here. The
// normal is normalized per fragment because interpolation and the inverse sizes in the normal
// matrix change its length.
const char *const solidfragmentsource = R"(
in vec3 vnormal;
flat in vec4 vcolour;
flat in vec4 vambient;
flat in float vlit;
uniform vec3 towardlight;
out vec4 fragcolour;
void main() {
    vec3 rgb = vcolour.rgb;
    if (vlit > 0.5)
        rgb = min(vambient.rgb + rgb * max(dot(normalize(vnormal), towardlight), 0.0), vec3(1.0));
    fragcolour = vec4(rgb, vcolour.a);
}
)";

// Eight floats without padding, 32 bytes. indexed compares vertices by these raw bytes, so a
// member that brought padding or went unset would keep equal vertices from being merged.
struct Tvertex {
    float p[3], n[3], uv[2];
};

// The texture coordinates default to 0 for shapes that are drawn without a texture.
void push(std::vector<Tvertex> &v, double x, double y, double z, double nx, double ny, double nz, double u = 0,
          double w = 0) {
    v.push_back({{float(x), float(y), float(z)}, {float(nx), float(ny), float(nz)}, {float(u), float(w)}});
}

// Builds a sphere of radius 0.5 from `around` sides and half as many rings, so `around` should be
// even. Since the sphere sits at the origin, the unit direction of a point serves as its normal
// too. With 4 sides there are 2 rings and 8 triangles, an octahedron.
std::vector<Tvertex> spheremesh(int around) {
    std::vector<Tvertex> v;
    const int rings = around / 2;
    auto at = [&](int i, int k) {
        const double t = std::numbers::pi * i / rings, f = 2 * std::numbers::pi * k / around;
        const double x = std::sin(t) * std::cos(f), y = std::cos(t), z = std::sin(t) * std::sin(f);
        push(v, 0.5 * x, 0.5 * y, 0.5 * z, x, y, z);
    };
    // The rings next to the poles need one triangle per side, not two.
    for (int i = 0; i < rings; ++i)
        for (int k = 0; k < around; ++k) {
            if (i < rings - 1)
                at(i, k), at(i + 1, k), at(i + 1, k + 1);
            if (i > 0)
                at(i, k), at(i + 1, k + 1), at(i, k + 1);
        }
    return v;
}

// The corners are not shared between faces, as each face has a flat normal of its own. The corner
// order runs the same way for both sides of an axis, so the faces at -0.5 come out facing inwards;
// outwards turns them afterwards.
std::vector<Tvertex> cubemesh() {
    std::vector<Tvertex> v;
    for (int axis = 0; axis < 3; ++axis)
        for (int side : {-1, 1}) {
            double n[3] = {0, 0, 0};
            n[axis] = side;
            const int a = (axis + 1) % 3, b = (axis + 2) % 3;
            auto corner = [&](double s, double t) {
                double p[3];
                p[axis] = 0.5 * side;
                p[a] = 0.5 * s;
                p[b] = 0.5 * t;
                push(v, p[0], p[1], p[2], n[0], n[1], n[2]);
            };
            corner(-1, -1), corner(1, -1), corner(1, 1);
            corner(-1, -1), corner(1, 1), corner(-1, 1);
        }
    return v;
}

// A cylinder (top radius 0.5) or a cone (top radius 0, its tip at y = -0.5)
// with `around` sides, both with a bottom cap at y = 0.5 and a cylinder with
// a top cap too.
std::vector<Tvertex> roundmesh(bool cone, int around) {
    // For the cone, radius 0.5 at y = 0.5 shrinking to 0 at y = -0.5, the edge runs along (-0.5,
    // -1) in radius and height. The normal (1, -0.5) is at right angles to it, as -0.5 + 0.5 = 0,
    // and is divided by its length, about 1.118.
    std::vector<Tvertex> v;
    // The side's normal leans up by the slope of a cone.
    const double ny = cone ? -0.5 : 0, nr = 1, nl = std::sqrt(ny * ny + nr * nr);
    auto angle = [&](double k) { return 2 * std::numbers::pi * k / around; };
    auto side = [&](double f, double r, double y) {
        const double c = std::cos(f), s = std::sin(f);
        push(v, r * c, y, r * s, c / nl, ny / nl, s / nl);
    };
    for (int k = 0; k < around; ++k) {
        const double f0 = angle(k), f1 = angle(k + 1);
        side(f0, 0.5, 0.5), side(f1, 0.5, 0.5);
        // A cone's tip takes the normal halfway between the side's edges.
        if (cone) {
            // The radius is 0, so the tip of each side lies at the same point, but each keeps its
            // own normal. One shared tip would need one normal for all directions.
            side(angle(k + 0.5), 0, -0.5);
        } else {
            side(f1, 0.5, -0.5);
            side(f0, 0.5, 0.5), side(f1, 0.5, -0.5), side(f0, 0.5, -0.5);
        }
    }
    // The caps as fans from their first corner.
    auto rim = [&](int k, double y) { push(v, 0.5 * std::cos(angle(k)), y, 0.5 * std::sin(angle(k)), 0, y > 0 ? 1 : -1, 0); };
    // A fan over n rim points takes n - 2 triangles, so 4 sides give 2 per cap. The rim points
    // repeat the places of the side's edge with a normal straight along y, which keeps the edge
    // sharp in the shading.
    for (int k = 1; k + 1 < around; ++k) {
        rim(0, 0.5), rim(k, 0.5), rim(k + 1, 0.5);
        if (!cone)
            rim(0, -0.5), rim(k, -0.5), rim(k + 1, -0.5);
    }
    return v;
}

// Turns every triangle of a closed convex shape around its middle to face
// outwards (counterclockwise seen from outside), so back faces can be culled.
void outwards(std::vector<Tvertex> &list) {
    // The cross product of two edges gives the side the triangle faces, and its dot product with
    // the sum of the corners tells whether that is away from the origin. This holds just for
    // convex shapes around the origin, which the sphere, cube, cone and cylinder meshes are.
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
        const float *a = list[i].p, *b = list[i + 1].p, *c = list[i + 2].p;
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const double middle = n[0] * (a[0] + b[0] + c[0]) + n[1] * (a[1] + b[1] + c[1]) + n[2] * (a[2] + b[2] + c[2]);
        // Exchanging two corners reverses the winding and leaves the normals stored in the
        // vertices as they are.
        if (middle < 0)
            std::swap(list[i + 1], list[i + 2]);
    }
}

// A triangle list as shared vertices and indices, so each vertex is shaded
// once per instance however many triangles meet at it.
void indexed(const std::vector<Tvertex> &list, std::vector<Tvertex> &vertices, std::vector<uint32_t> &indices) {
    // The key is the vertex's bytes, so vertices merge when place, normal and texture coordinates
    // agree to the bit. A cube's 36 list entries become 24 vertices, four per face, and not 8,
    // because the normals differ at a corner.
    std::map<std::string, uint32_t> seen;
    for (const Tvertex &v : list) {
        // The number offered is the place the vertex would take if it is new; for a known vertex
        // try_emplace keeps the number given before.
        const auto [at, added] =
            seen.try_emplace(std::string(reinterpret_cast<const char *>(&v), sizeof v), uint32_t(vertices.size()));
        if (added)
            vertices.push_back(v);
        // One index per list entry, in the list's order, so the triangles and the winding set by
        // outwards are kept.
        indices.push_back(at->second);
    }
}

// The sides a round shape may be drawn with, fewest first. Hairlines get
// four: three would let a sub-pixel edge slip between the pixel centres.
constexpr int roundlevels[] = {4, 6, 8, 12, 16, 24, 32, 48};

// The text quad of width 1 and height 1 from x = 0, counterclockwise as
// seen from negative z, where the text reads.
std::vector<Tvertex> quadmesh() {
    // The texture's second coordinate is 0 at y = -0.5, so a picture's first row lands there.
    // paintoverlay counts on this when it flips the quad.
    std::vector<Tvertex> v;
    push(v, 0, -0.5, 0, 0, 0, -1, 0, 0), push(v, 0, 0.5, 0, 0, 0, -1, 0, 1), push(v, 1, 0.5, 0, 0, 0, -1, 1, 1);
    push(v, 0, -0.5, 0, 0, 0, -1, 0, 0), push(v, 1, 0.5, 0, 0, 0, -1, 1, 1), push(v, 1, -0.5, 0, 0, 0, -1, 1, 0);
    return v;
}

// The top byte of the colour is ignored and alpha comes from the caller. For instance 0xFF8000
// gives 1, 0.502 and 0.
void channels(uint32_t argb, float *out, float alpha) {
    out[0] = float((argb >> 16) & 0xFF) / 255;
    out[1] = float((argb >> 8) & 0xFF) / 255;
    out[2] = float(argb & 0xFF) / 255;
    out[3] = alpha;
}

// The per-object data of the program: model matrix (columns), normal
// matrix (columns), colour, ambient colour, lit.
void instancedata(const Tscene3d &scene, const Tobject3d &o, const Tmat4 &model, float *out) {
    // Tmat4 is addressed by row and column, while the shader puts its matrix together from
    // columns, so the columns are written one after another.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[4 * c + r] = float(model.m[r][c]);
    // Normals turn with the rotation and scale inversely with the size.
    const Tmat4 rot = rotationz(o.rotation.z) * rotationy(o.rotation.y) * rotationx(o.rotation.x);
    // A size of 0 gives an inverse of 0 instead of a division by zero. With size (2, 1, 1) the x
    // part of a normal is halved; the shaders restore the length.
    const double inv[3] = {o.size.x != 0 ? 1 / o.size.x : 0, o.size.y != 0 ? 1 / o.size.y : 0,
                           o.size.z != 0 ? 1 / o.size.z : 0};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out[16 + 3 * c + r] = float(rot.m[r][c] * inv[c]);
    // An object whose material index is out of range takes the values of a default Tmaterial3d, so
    // the record is filled in any case.
    Tmaterial3d fallback;
    const Tmaterial3d &m = o.material >= 0 && o.material < int(scene.materials.size())
                               ? scene.materials[std::size_t(o.material)]
                               : fallback;
    // Opacity 255 gives exactly 1, which rebuild relies on when it takes a value below 1 as
    // translucent.
    const float alpha = float(m.opacity) / 255;
    channels(m.colour, out + 25, alpha);
    channels(m.ambient, out + 29, alpha);
    out[33] = m.kind == Tmaterialkind::lit ? 1.f : 0.f;
}

QMatrix4x4 qmatrix(const Tmat4 &a) {
    QMatrix4x4 q;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            q(r, c) = float(a.m[r][c]);
    return q;
}

} // namespace

// For a radius of 10 pixels, 8 sides stray by 0.76 of a pixel and are refused, while 12 sides
// stray by 0.34 and are taken. The levels must stand in rising order for the first fit to be the
// cheapest.
int roundsides(double radiuspixels) {
    // A polygon of n sides around a circle of radius R stays within
    // R (1 - cos(pi / n)) of it; within three quarters of a pixel the
    // outline cannot be told from the circle.
    for (int n : roundlevels)
        if (radiuspixels * (1 - std::cos(std::numbers::pi / n)) <= 0.75)
            return n;
    // From a radius of about 350 pixels on, no level keeps within the limit and the finest one, 48
    // sides, is used.
    return roundlevels[std::size(roundlevels) - 1];
}

// The trial context is made at the first call and the answer kept for the rest of the run. Whether
// the shaders can be used is a separate matter, found out in initializeGL.
bool openglavailable() {
    static const bool available = [] {
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}

// What the view holds in OpenGL for one context. The buffers, vertex arrays and programs free
// themselves with this struct, which must therefore go while the context is current; the textures
// are bare numbers that have to be deleted by hand first.
struct Tsceneview::Tgl {
    QOpenGLShaderProgram program;
    QOpenGLShaderProgram solid;
    // Per primitive kind (sphere, cube, cone, cylinder): its unit mesh at
    // each tessellation, one range of the index buffer per level.
    struct Tshape {
        QOpenGLBuffer vertices{QOpenGLBuffer::VertexBuffer};
        QOpenGLBuffer indices{QOpenGLBuffer::IndexBuffer};
        // `first` and `count` are counted in indices, not bytes or triangles.
        struct Tlevel {
            int sides = 0, first = 0, count = 0;
        };
        std::vector<Tlevel> levels;
    };
    Tshape shapes[4];
    // The objects of one kind whose round outlines are alike in size (within
    // a factor of two), so one tessellation suits them all, drawn with one
    // instanced draw. Mirrored objects turn their faces inside out and
    // translucent ones blend: both are kept apart.
    struct Tband {
        int shape = 0;
        bool mirrored = false, translucent = false;
        double radius = 0; // the largest round radius, in scene units
        Tvec3 lo, hi;      // the box around the objects' places
        QOpenGLVertexArrayObject vao;
        QOpenGLBuffer instances{QOpenGLBuffer::VertexBuffer};
        int count = 0;
    };
    // Held by pointer because a QOpenGLVertexArrayObject is a QObject and can be neither copied
    // nor moved when the vector grows. The loose objects are held so for the same reason.
    std::vector<std::unique_ptr<Tband>> bands;
    // The text quad.
    struct Tquad {
        QOpenGLVertexArrayObject vao;
        QOpenGLBuffer vertices{QOpenGLBuffer::VertexBuffer};
        int vertexcount = 0;
    } quad;
    // Per text: its picture and the data of its instance.
    struct Ttext {
        std::unique_ptr<QOpenGLBuffer> instance;
        GLuint texture = 0;
    };
    std::vector<Ttext> texts;
    // Per mesh or grid object: vertices in a buffer of their own.
    struct Tloose {
        QOpenGLVertexArrayObject vao;
        QOpenGLBuffer vertices{QOpenGLBuffer::VertexBuffer};
        QOpenGLBuffer instance{QOpenGLBuffer::VertexBuffer};
        GLenum mode = GL_TRIANGLES;
        int count = 0;
        GLuint texture = 0;
    };
    std::vector<std::unique_ptr<Tloose>> loose;
    unsigned revision = 0;
    bool built = false;
};

// The format has to be set before the widget gets its context, so it is done here and not in
// initializeGL.
Tsceneview::Tsceneview(Tscene3d &scene, QWidget *parent) : QOpenGLWidget(parent), scene_(scene) {
    QSurfaceFormat f = format();
    f.setVersion(3, 3);
    f.setProfile(QSurfaceFormat::CoreProfile);
    f.setDepthBufferSize(24);
    f.setSamples(0);
    setFormat(f);
}

Tsceneview::~Tsceneview() {
    // The base class destroys the context after this object is gone.
    disconnect(contextgone_);
    // gl_ is null when the context was never initialized or has announced its end already, and
    // there is nothing left to free then.
    if (gl_ && context()) {
        makeCurrent();
        release();
        doneCurrent();
    }
}

// Needs the context current. The textures are deleted first, since their numbers are lost with
// gl_; afterwards gl_ is null, so a second call does nothing and paintGL stops after clearing.
void Tsceneview::release() {
    if (!gl_)
        return;
    for (auto &t : gl_->texts)
        if (t.texture)
            glDeleteTextures(1, &t.texture);
    for (auto &l : gl_->loose)
        if (l->texture)
            glDeleteTextures(1, &l->texture);
    gl_.reset();
}

// Expects the vertex array and the vertex buffer to be bound: the array records which buffer each
// attribute reads from at the moment of the call.
static void setupvertexattributes(QOpenGLExtraFunctions &f) {
    f.glEnableVertexAttribArray(apos);
    f.glEnableVertexAttribArray(anormal);
    f.glEnableVertexAttribArray(auv);
    f.glVertexAttribPointer(apos, 3, GL_FLOAT, GL_FALSE, sizeof(Tvertex), reinterpret_cast<void *>(offsetof(Tvertex, p)));
    f.glVertexAttribPointer(anormal, 3, GL_FLOAT, GL_FALSE, sizeof(Tvertex), reinterpret_cast<void *>(offsetof(Tvertex, n)));
    f.glVertexAttribPointer(auv, 2, GL_FLOAT, GL_FALSE, sizeof(Tvertex), reinterpret_cast<void *>(offsetof(Tvertex, uv)));
}

// Describes the record of instancedata to the bound vertex array, reading from the buffer bound at
// the call. Offsets are given in floats and turned into bytes here.
static void setupinstanceattributes(QOpenGLExtraFunctions &f) {
    const GLsizei stride = instancefloats * sizeof(float);
    auto attribute = [&](GLuint place, int size, int offset) {
        f.glEnableVertexAttribArray(place);
        f.glVertexAttribPointer(place, size, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void *>(std::size_t(offset) * sizeof(float)));
        // A divisor of 1 moves the attribute on once per instance, not per vertex, so all vertices
        // of an object see the same record.
        f.glVertexAttribDivisor(place, 1);
    };
    for (int c = 0; c < 4; ++c)
        attribute(amodel + c, 4, 4 * c);
    for (int c = 0; c < 3; ++c)
        attribute(anormalm + c, 3, 16 + 3 * c);
    attribute(acolour, 4, 25);
    attribute(aambient, 4, 29);
    attribute(alit, 1, 33);
}

// Qt calls this again when the widget gets a new context, so it starts from a fresh Tgl, whose
// `built` is false and makes the next paintGL rebuild the scene's objects.
void Tsceneview::initializeGL() {
    initializeOpenGLFunctions();
    gl_ = std::make_unique<Tgl>();
    // The version line must come before any other GLSL statement, and ES also needs a default
    // precision for floats in the fragment shader. The shader bodies are written to serve both.
    const QByteArray header = context()->isOpenGLES() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    gl_->program.addShaderFromSourceCode(QOpenGLShader::Vertex, header + vertexsource);
    gl_->program.addShaderFromSourceCode(QOpenGLShader::Fragment, header + fragmentsource);
    gl_->solid.addShaderFromSourceCode(QOpenGLShader::Vertex, header + solidvertexsource);
    gl_->solid.addShaderFromSourceCode(QOpenGLShader::Fragment, header + solidfragmentsource);
    if (!gl_->program.link() || !gl_->solid.link()) {
        gl_.reset();
        return;
    }
    // The number k stands for sphere, cube, cone and cylinder and is compared with int(o.shape) in
    // rebuild, so the order here and in the scene's shape type must stay the same.
    for (int k = 0; k < 4; ++k) {
        Tgl::Tshape &shape = gl_->shapes[k];
        std::vector<Tvertex> vertices;
        std::vector<uint32_t> indices;
        // A cube has corners, not sides: one level.
        for (int sides : roundlevels) {
            std::vector<Tvertex> list = k == 0   ? spheremesh(sides)
                                        : k == 1 ? cubemesh()
                                                 : roundmesh(k == 2, sides);
            outwards(list);
            const int first = int(indices.size());
            std::vector<Tvertex> levelvertices;
            std::vector<uint32_t> levelindices;
            indexed(list, levelvertices, levelindices);
            // The levels of a shape share one vertex buffer, so a level's indices are moved up by
            // the vertices of the levels before it. The shift has to be taken before this level's
            // vertices are appended.
            for (uint32_t i : levelindices)
                indices.push_back(i + uint32_t(vertices.size()));
            vertices.insert(vertices.end(), levelvertices.begin(), levelvertices.end());
            shape.levels.push_back({sides, first, int(indices.size()) - first});
            if (k == 1)
                break;
        }
        shape.vertices.create();
        shape.vertices.bind();
        shape.vertices.allocate(vertices.data(), int(vertices.size() * sizeof(Tvertex)));
        shape.indices.create();
        shape.indices.bind();
        shape.indices.allocate(indices.data(), int(indices.size() * sizeof(uint32_t)));
    }
    const std::vector<Tvertex> quad = quadmesh();
    // The quad's array gets its vertex attributes once. Its instance attributes are set before
    // each draw, as texts and overlay borrow the same quad with different records.
    gl_->quad.vao.create();
    gl_->quad.vao.bind();
    gl_->quad.vertices.create();
    gl_->quad.vertices.bind();
    gl_->quad.vertices.allocate(quad.data(), int(quad.size() * sizeof(Tvertex)));
    gl_->quad.vertexcount = int(quad.size());
    setupvertexattributes(*this);
    gl_->quad.vao.release();
    // Drops the connection to an earlier context, if there was one, so that release is tied to the
    // present context alone.
    disconnect(contextgone_);
    contextgone_ = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        release();
        doneCurrent();
    });
}

// The caller owns the texture. RGBA8888 has its bytes in the order GL_RGBA expects on any machine
// and is not premultiplied, which suits the blending by source alpha. The picture's first row
// becomes texture coordinate 0.
static GLuint maketexture(QOpenGLExtraFunctions &f, const QImage &picture) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    GLuint t = 0;
    f.glGenTextures(1, &t);
    f.glBindTexture(GL_TEXTURE_2D, t);
    // Without mipmaps the default minifying filter would leave the texture incomplete, so a plain
    // linear one has to be set.
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   rgba.constBits());
    return t;
}

// The text's picture, black on transparent in the material's colour, and
// its width over its height.
static QImage textpicture(const std::string &text, uint32_t colour, double &aspect) {
    QFont font;
    font.setPixelSize(48);
    const QFontMetrics fm(font);
    const QString s = QString::fromStdString(text);
    // A text without any advance still gets a picture one pixel wide, since a QImage of width 0
    // would be null and could not be painted on.
    const int w = std::max(1, fm.horizontalAdvance(s)), h = fm.height();
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(font);
    // The letters are painted opaque whatever the colour's top byte says; the material's opacity
    // comes in later through the instance record.
    p.setPen(QColor::fromRgb(colour | 0xFF000000u));
    p.drawText(0, fm.ascent(), s);
    p.end();
    aspect = double(w) / h;
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Makes everything that depends on the scene's objects anew; the unit meshes and programs stay.
// Needs gl_ and a current context, both given where paintGL calls it. Old textures go first,
// because clearing the lists would lose their numbers.
void Tsceneview::rebuild() {
    ++rebuilds_;
    for (auto &t : gl_->texts)
        if (t.texture)
            glDeleteTextures(1, &t.texture);
    gl_->texts.clear();
    for (auto &l : gl_->loose)
        if (l->texture)
            glDeleteTextures(1, &l->texture);
    gl_->loose.clear();

    gl_->bands.clear();

    // Bands by kind, translucency, mirroring and the binary order of the
    // round radius; opaque ones first, as the map orders them.
    struct Tgroup {
        std::vector<float> data;
        double radius = 0;
        // The box starts inside out, so the first object sets both corners.
        Tvec3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    };
    std::map<std::tuple<bool, int, bool, int>, Tgroup> groups;
    float one[instancefloats];
    for (const Tobject3d &o : scene_.objects) {
        if (!o.visible)
            continue;
        const int kind = int(o.shape);
        if (kind < 4) {
            // one[28] is the colour's alpha, used below to skip and to sort. Opacity 2 gives
            // 0.0078 and is left out, 3 gives 0.0118 and is drawn.
            instancedata(scene_, o, modelmatrix(scene_, o), one);
            // A fully transparent object shows nothing.
            if (one[28] < 0.01f)
                continue;
            // Cones and cylinders are round across x and z, so their height does not count; a
            // sphere stretched along y shows its outline in that direction too. Sizes may be
            // negative, hence the absolute values.
            const double across = std::max(std::abs(o.size.x), std::abs(o.size.z));
            const double radius = 0.5 * (o.shape == Tshape3d::sphere ? std::max(across, std::abs(o.size.y)) : across);
            // ilogb gives the whole binary exponent: radii from 2 up to but not including 4 share
            // order 1, and 0.75 has order -1. A radius of 0 is kept away from ilogb, which has no
            // useful exponent for it, and cubes need no split by size.
            const int order = o.shape == Tshape3d::cube || !(radius > 0) ? 0 : std::ilogb(radius);
            // One or three negative sizes mirror the shape and reverse its winding, while two
            // amount to a rotation; the sign of the product tells them apart.
            Tgroup &g = groups[{one[28] < 1, kind, o.size.x * o.size.y * o.size.z < 0, order}];
            g.data.insert(g.data.end(), one, one + instancefloats);
            g.radius = std::max(g.radius, radius);
            g.lo = {std::min(g.lo.x, o.position.x), std::min(g.lo.y, o.position.y), std::min(g.lo.z, o.position.z)};
            g.hi = {std::max(g.hi.x, o.position.x), std::max(g.hi.y, o.position.y), std::max(g.hi.z, o.position.z)};
        } else if (o.shape == Tshape3d::text) {
            const Tmaterial3d *m = o.material >= 0 && o.material < int(scene_.materials.size())
                                       ? &scene_.materials[std::size_t(o.material)]
                                       : nullptr;
            // Facing texts are drawn over the picture, not as quads.
            if (o.text.empty() || o.facing)
                continue;
            double aspect = 1;
            const QImage picture = textpicture(o.text, m ? m->colour : 0xFF000000u, aspect);
            // The text at the quad's height, as wide as it needs within the quad.
            Tobject3d shown = o;
            // With a height of 1 and an aspect of 2.5, a quad 4 wide shows the text 2.5 wide; with
            // an aspect of 6 the text is squeezed into the 4.
            shown.size.x = std::min(o.size.x, o.size.y * aspect);
            shown.size.z = 1;
            instancedata(scene_, shown, modelmatrix(scene_, shown), one);
            // Texts keep their colour however the light falls.
            one[33] = 0;
            Tgl::Ttext t;
            t.instance = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
            t.instance->create();
            t.instance->bind();
            t.instance->allocate(one, int(sizeof one));
            t.texture = maketexture(*this, picture);
            gl_->texts.push_back(std::move(t));
        } else {
            std::vector<Tvertex> v;
            auto l = std::make_unique<Tgl::Tloose>();
            const Tmaterial3d *m = o.material >= 0 && o.material < int(scene_.materials.size())
                                       ? &scene_.materials[std::size_t(o.material)]
                                       : nullptr;
            if (o.shape == Tshape3d::grid) {
                l->mode = GL_LINES;
                // n divisions need n + 1 lines in each direction, so 10 divisions give 22 lines
                // and 44 vertices. Zero or negative divisions are taken as 1, which leaves the
                // outline.
                const int n = std::max(1, o.divisions);
                for (int i = 0; i <= n; ++i) {
                    const double t = -0.5 + double(i) / n;
                    push(v, t, -0.5, 0, 0, 0, -1), push(v, t, 0.5, 0, 0, 0, -1);
                    push(v, -0.5, t, 0, 0, 0, -1), push(v, 0.5, t, 0, 0, 0, -1);
                }
            } else if (o.mesh >= 0 && o.mesh < int(scene_.meshes.size())) {
                const Tmesh3d &mesh = scene_.meshes[std::size_t(o.mesh)];
                // Vertex normals from the triangles around each vertex when
                // the mesh brings none.
                std::vector<Tvec3> normals = mesh.normals;
                if (normals.size() != mesh.vertices.size()) {
                    normals.assign(mesh.vertices.size(), Tvec3{});
                    // The cross products are added without normalizing, so a larger triangle
                    // weighs more in the normal of its corners. A triangle with an index out of
                    // range adds nothing.
                    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
                        if (a >= normals.size() || b >= normals.size() || c >= normals.size())
                            continue;
                        const Tvec3 &p = mesh.vertices[a], &q = mesh.vertices[b], &r = mesh.vertices[c];
                        const Tvec3 u{q.x - p.x, q.y - p.y, q.z - p.z}, w{r.x - p.x, r.y - p.y, r.z - p.z};
                        const Tvec3 n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
                        for (uint32_t k : {a, b, c})
                            normals[k] = {normals[k].x + n.x, normals[k].y + n.y, normals[k].z + n.z};
                    }
                }
                for (uint32_t k : mesh.indices) {
                    if (k >= mesh.vertices.size())
                        continue;
                    const Tvec3 &p = mesh.vertices[k], &n = normals[k];
                    // Vertices beyond the end of the texture coordinates get (0, 0).
                    const double u = k < mesh.texcoords.size() ? mesh.texcoords[k][0] : 0;
                    const double w = k < mesh.texcoords.size() ? mesh.texcoords[k][1] : 0;
                    push(v, p.x, p.y, p.z, n.x, n.y, n.z, u, w);
                }
                if (m && m->texwidth > 0 && m->texheight > 0 &&
                    m->texels.size() == std::size_t(m->texwidth) * std::size_t(m->texheight)) {
                    // The QImage refers to the material's texels without copying them; that is
                    // enough, as maketexture uploads them before returning.
                    const QImage picture(reinterpret_cast<const uchar *>(m->texels.data()), m->texwidth, m->texheight,
                                         QImage::Format_ARGB32);
                    l->texture = maketexture(*this, picture);
                }
            }
            if (v.empty())
                continue;
            // Normals follow the whole stretch, the mesh's fitting included.
            Tobject3d stretched = o;
            // The mesh index needs no check here: v would be empty for an index out of range, and
            // the object passed over above.
            if (o.shape == Tshape3d::mesh) {
                const Tmat4 fit = meshfit(scene_.meshes[std::size_t(o.mesh)]);
                stretched.size = {o.size.x * fit.m[0][0], o.size.y * fit.m[1][1], o.size.z * fit.m[2][2]};
            }
            // The stretched copy serves the normal matrix; the model matrix is taken from the
            // object itself.
            instancedata(scene_, stretched, modelmatrix(scene_, o), one);
            l->count = int(v.size());
            // The vertex array is bound first, then each buffer just before the attributes that
            // read from it. Swapping the two buffers would make places be read from the instance
            // record.
            l->vao.create();
            l->vao.bind();
            l->vertices.create();
            l->vertices.bind();
            l->vertices.allocate(v.data(), int(v.size() * sizeof(Tvertex)));
            setupvertexattributes(*this);
            l->instance.create();
            l->instance.bind();
            l->instance.allocate(one, int(sizeof one));
            setupinstanceattributes(*this);
            l->vao.release();
            gl_->loose.push_back(std::move(l));
        }
    }
    for (const auto &[key, g] : groups) {
        auto band = std::make_unique<Tgl::Tband>();
        band->translucent = std::get<0>(key);
        band->shape = std::get<1>(key);
        band->mirrored = std::get<2>(key);
        band->radius = g.radius;
        band->lo = g.lo;
        band->hi = g.hi;
        band->count = int(g.data.size() / instancefloats);
        Tgl::Tshape &shape = gl_->shapes[band->shape];
        band->vao.create();
        // The binding of an index buffer is part of the vertex array, so the shape's indices are
        // bound while this array is. Bands of one shape share its meshes and differ in their
        // instance buffers.
        band->vao.bind();
        shape.vertices.bind();
        shape.indices.bind();
        setupvertexattributes(*this);
        band->instances.create();
        band->instances.bind();
        band->instances.allocate(g.data.data(), int(g.data.size() * sizeof(float)));
        setupinstanceattributes(*this);
        band->vao.release();
        gl_->bands.push_back(std::move(band));
    }
    // Remembers which state of the scene the buffers show, so paintGL leaves them alone until the
    // revision changes.
    gl_->revision = scene_.revision();
    gl_->built = true;
}

// rendered_ turns true at the very end, so it stays false for a frame that was merely cleared.
void Tsceneview::paintGL() {
    rendered_ = false;
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!gl_)
        return;
    if (!gl_->built || gl_->revision != scene_.revision())
        rebuild();
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A view without height would divide by zero, so it counts as square.
    const double aspect = height() > 0 ? double(width()) / height() : 1;
    const QMatrix4x4 viewproj = qmatrix(projectionmatrix(scene_.camera, aspect) * viewmatrix(scene_.camera));
    const Tvec3 d = lightdirection(scene_.light);
    // The shaders want the direction to the light, the reverse of the way it shines.
    const QVector3D towardlight(float(-d.x), float(-d.y), float(-d.z));

    // The closed shapes, opaque before translucent, each band at the
    // tessellation its largest outline needs where it comes nearest.
    const double pixelsperunit =
        height() * devicePixelRatioF() / (2 * std::tan(scene_.camera.viewangle * std::numbers::pi / 360));
    QOpenGLShaderProgram &solid = gl_->solid;
    solid.bind();
    solid.setUniformValue("viewproj", viewproj);
    solid.setUniformValue("towardlight", towardlight);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (const auto &band : gl_->bands) {
        const Tgl::Tshape &shape = gl_->shapes[band->shape];
        const Tvec3 &c = scene_.camera.position, &lo = band->lo, &hi = band->hi;
        const double dx = c.x - (lo.x + hi.x) / 2, dy = c.y - (lo.y + hi.y) / 2, dz = c.z - (lo.z + hi.z) / 2;
        const double half = 0.5 * std::hypot(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z);
        // A lower bound for the distance of any surface in the band: from the camera to the box's
        // middle, less half the box's diagonal, less the largest radius. It is held at 0.05 or
        // more, so a camera among the objects gets a fine tessellation and not a negative
        // distance.
        const double nearest = std::max(std::sqrt(dx * dx + dy * dy + dz * dz) - half - band->radius, 0.05);
        // pixelsperunit is the scale at distance 1. With 600 pixels of height and a view angle of
        // 90 degrees it is 300, so a radius of 0.5 at distance 10 covers 15 pixels and gets 12
        // sides.
        const int sides = roundsides(band->radius * pixelsperunit / nearest);
        const Tgl::Tshape::Tlevel *level = &shape.levels.back();
        // Going from the finest level to the coarsest, the last match is the one with the fewest
        // sides that still suffice. A cube has a single level, which stands however many sides are
        // asked for.
        for (auto l = shape.levels.rbegin(); l != shape.levels.rend(); ++l)
            if (l->sides >= sides)
                level = &*l;
        // Mirroring reverses the winding seen on the screen. Without this the culling would remove
        // the near faces and show the insides.
        glFrontFace(band->mirrored ? GL_CW : GL_CCW);
        if (band->translucent)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        band->vao.bind();
        glDrawElementsInstanced(GL_TRIANGLES, level->count, GL_UNSIGNED_INT,
                                reinterpret_cast<void *>(std::size_t(level->first) * sizeof(uint32_t)), band->count);
        band->vao.release();
    }
    solid.release();
    // Meshes may be open and are seen from both sides, so culling ends here. The front face is set
    // back as well, because the next program tests gl_FrontFacing.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);

    QOpenGLShaderProgram &prog = gl_->program;
    prog.bind();
    prog.setUniformValue("viewproj", viewproj);
    prog.setUniformValue("towardlight", towardlight);
    prog.setUniformValue("tex", 0);
    prog.setUniformValue("textured", 0);
    prog.setUniformValue("frontonly", 0);
    glActiveTexture(GL_TEXTURE0);
    for (auto &l : gl_->loose) {
        prog.setUniformValue("textured", l->texture ? 1 : 0);
        if (l->texture)
            glBindTexture(GL_TEXTURE_2D, l->texture);
        l->vao.bind();
        // A single instance, drawn instanced so that the attributes with a divisor read the
        // object's one record.
        glDrawArraysInstanced(l->mode, 0, l->count, 1);
        l->vao.release();
    }
    // Texts last, translucent around their letters, front faces only.
    prog.setUniformValue("textured", 1);
    // Seen from behind, a text would read mirrored, so it is not shown there.
    prog.setUniformValue("frontonly", 1);
    // Texts are still hidden by what lies in front of them, but leave no depth of their own, so
    // the clear parts of one quad cannot cut into another.
    glDepthMask(GL_FALSE);
    Tgl::Tquad &quad = gl_->quad;
    quad.vao.bind();
    for (auto &t : gl_->texts) {
        t.instance->bind();
        setupinstanceattributes(*this);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glDrawArraysInstanced(GL_TRIANGLES, 0, quad.vertexcount, 1);
    }
    quad.vao.release();
    // Must be on again before the next frame, since glClear leaves the depth buffer untouched
    // while depth writing is off.
    glDepthMask(GL_TRUE);
    prog.release();
    paintoverlay();
    rendered_ = true;
}

// The colour key and the facing texts, upright over the scene in the
// places the scene's layout gives them: painted into a picture of the
// viewport's size, laid over the frame as one textured quad, so that every
// way of taking the frame (the screen, Copy, Save, Print) shows them.
void Tsceneview::paintoverlay() {
    const std::vector<Tpicturetext> key = colourkeylayout(scene_, width(), height());
    const std::vector<Tpicturetext> texts = arrangefacingtexts(scene_, width(), height());
    if (key.empty() && texts.empty())
        return;
    const qreal ratio = devicePixelRatioF();
    // The picture has the screen's real pixels: 400 units at a ratio of 1.5 make 600. With the
    // ratio set on it, the painter goes on working in the widget's units, in which the layouts are
    // given.
    QImage picture(std::max(1, int(width() * ratio)), std::max(1, int(height() * ratio)),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        // The font as the layout measured it: at 96 dpi, as the graphs are.
        static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
        painter.setFont(graphfont(scenetextfamily, scenetextsize, device));
        painter.setPen(Qt::black);
        if (!key.empty()) {
            // The first entry of the layout is the bar itself and those after it are its labels.
            const Tpicturetext &bar = key.front();
            const Tcolourkey3d &k = scene_.key;
            const Tmaterial3d *m = k.material >= 0 && k.material < int(scene_.materials.size())
                                       ? &scene_.materials[std::size_t(k.material)]
                                       : nullptr;
            const int rows = int(bar.b - bar.t);
            if (m && m->texheight > 0 && m->texwidth > 0 && rows > 0 &&
                m->texels.size() >= std::size_t(m->texwidth) * std::size_t(m->texheight))
                for (int y = 0; y < rows; ++y) {
                    // The bottom row shows relative value 0, the top row 1.
                    const double v = 1 - (y + 0.5) / rows;
                    // Row 0 of the texture belongs to value 0. With 4 bar rows and a texture 8
                    // high, the top row has value 0.875 and takes texture row 7, the bottom one
                    // has 0.125 and takes row 1.
                    const int row = std::clamp(int(v * m->texheight), 0, m->texheight - 1);
                    painter.fillRect(QRectF(bar.l, bar.t + y, bar.r - bar.l, 1),
                                     QColor::fromRgba(m->texels[std::size_t(row) * std::size_t(m->texwidth)]));
                }
            painter.drawRect(QRectF(bar.l, bar.t, bar.r - bar.l, bar.b - bar.t));
            for (std::size_t i = 1; i < key.size(); ++i) {
                const Tpicturetext &v = key[i];
                const double y = (v.t + v.b) / 2;
                painter.drawLine(QPointF(bar.r, y), QPointF(bar.r + 4, y));
                painter.drawText(QRectF(v.l, v.t, v.r - v.l + 1, v.b - v.t), Qt::AlignLeft | Qt::AlignVCenter,
                                 QString::fromStdString(v.text));
            }
        }
        for (const Tpicturetext &t : texts)
            painter.drawText(QRectF(t.l, t.t, t.r - t.l + 1, t.b - t.t), Qt::AlignCenter,
                             QString::fromStdString(t.text));
    }
    const GLuint texture = maketexture(*this, picture);
    // The unit quad (x 0..1, y -0.5..0.5, its picture's top row at y -0.5)
    // over the whole viewport, top row at the top.
    float one[instancefloats] = {};
    // The scaling acts first: x from 0..1 becomes 0..2 and then -1..1, and y = -0.5, the picture's
    // top row, becomes 1. With the identity as viewproj below, these are the edges of the
    // viewport.
    const Tmat4 model = translation({-1, 0, 0}) * scaling({2, -2, 1});
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            one[4 * c + r] = float(model.m[r][c]);
    // The lit flag stays 0 from the initializer, so the light does not touch the picture.
    one[28] = 1; // opaque where the picture is
    QOpenGLBuffer instance(QOpenGLBuffer::VertexBuffer);
    instance.create();
    QOpenGLShaderProgram &prog = gl_->program;
    prog.bind();
    prog.setUniformValue("viewproj", QMatrix4x4());
    prog.setUniformValue("textured", 1);
    prog.setUniformValue("frontonly", 0);
    // The overlay lies over the scene at whatever depth, so it is not tested; the test is switched
    // on again at the end.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    Tgl::Tquad &quad = gl_->quad;
    quad.vao.bind();
    instance.bind();
    instance.allocate(one, int(sizeof one));
    setupinstanceattributes(*this);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArraysInstanced(GL_TRIANGLES, 0, quad.vertexcount, 1);
    quad.vao.release();
    // The quad's array still refers to this buffer afterwards. That does no harm as long as
    // whoever draws the quad sets the instance attributes first, as the text loop in paintGL does.
    instance.destroy();
    prog.release();
    glDeleteTextures(1, &texture);
    glEnable(GL_DEPTH_TEST);
}
