#include "frames/sceneview3d.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QPainter>
#include <QSurfaceFormat>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// The attribute places shared by the program and the buffers.
enum : GLuint {
    apos = 0, anormal = 1, auv = 2, amodel = 3, anormalm = 7, acolour = 10, aambient = 11, alit = 12
};
constexpr int instancefloats = 16 + 9 + 4 + 4 + 1;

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

struct Tvertex {
    float p[3], n[3], uv[2];
};

void push(std::vector<Tvertex> &v, double x, double y, double z, double nx, double ny, double nz, double u = 0,
          double w = 0) {
    v.push_back({{float(x), float(y), float(z)}, {float(nx), float(ny), float(nz)}, {float(u), float(w)}});
}

// Sides of the round shapes: enough for a smooth outline at marker sizes,
// few enough that ten thousand starred points draw quickly in software.
constexpr int around = 16;

std::vector<Tvertex> spheremesh() {
    std::vector<Tvertex> v;
    const int rings = 8;
    auto at = [&](int i, int k) {
        const double t = std::numbers::pi * i / rings, f = 2 * std::numbers::pi * k / around;
        const double x = std::sin(t) * std::cos(f), y = std::cos(t), z = std::sin(t) * std::sin(f);
        push(v, 0.5 * x, 0.5 * y, 0.5 * z, x, y, z);
    };
    for (int i = 0; i < rings; ++i)
        for (int k = 0; k < around; ++k) {
            at(i, k), at(i + 1, k), at(i + 1, k + 1);
            at(i, k), at(i + 1, k + 1), at(i, k + 1);
        }
    return v;
}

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

// A cylinder (top radius 0.5) or a cone (top radius 0, its tip at y = -0.5),
// both with a bottom cap at y = 0.5 and a cylinder with a top cap too.
std::vector<Tvertex> roundmesh(bool cone) {
    std::vector<Tvertex> v;
    const double rtop = cone ? 0 : 0.5;
    // The side's normal leans up by the slope of a cone.
    const double ny = cone ? -0.5 : 0, nr = 1, nl = std::sqrt(ny * ny + nr * nr);
    for (int k = 0; k < around; ++k) {
        const double f0 = 2 * std::numbers::pi * k / around, f1 = 2 * std::numbers::pi * (k + 1) / around;
        const double c0 = std::cos(f0), s0 = std::sin(f0), c1 = std::cos(f1), s1 = std::sin(f1);
        auto side = [&](double c, double s, double r, double y) { push(v, r * c, y, r * s, c / nl, ny / nl, s / nl); };
        side(c0, s0, 0.5, 0.5), side(c1, s1, 0.5, 0.5), side(c1, s1, rtop, -0.5);
        side(c0, s0, 0.5, 0.5), side(c1, s1, rtop, -0.5), side(c0, s0, rtop, -0.5);
        push(v, 0, 0.5, 0, 0, 1, 0), push(v, 0.5 * c1, 0.5, 0.5 * s1, 0, 1, 0), push(v, 0.5 * c0, 0.5, 0.5 * s0, 0, 1, 0);
        if (!cone)
            push(v, 0, -0.5, 0, 0, -1, 0), push(v, 0.5 * c0, -0.5, 0.5 * s0, 0, -1, 0),
                push(v, 0.5 * c1, -0.5, 0.5 * s1, 0, -1, 0);
    }
    return v;
}

// A triangle list as shared vertices and indices, so each vertex is shaded
// once per instance however many triangles meet at it.
void indexed(const std::vector<Tvertex> &list, std::vector<Tvertex> &vertices, std::vector<uint32_t> &indices) {
    for (const Tvertex &v : list) {
        uint32_t k = 0;
        while (k < vertices.size() && std::memcmp(&vertices[k], &v, sizeof v) != 0)
            ++k;
        if (k == vertices.size())
            vertices.push_back(v);
        indices.push_back(k);
    }
}

// The text quad of width 1 and height 1 from x = 0, counterclockwise as
// seen from negative z, where the text reads.
std::vector<Tvertex> quadmesh() {
    std::vector<Tvertex> v;
    push(v, 0, -0.5, 0, 0, 0, -1, 0, 0), push(v, 0, 0.5, 0, 0, 0, -1, 0, 1), push(v, 1, 0.5, 0, 0, 0, -1, 1, 1);
    push(v, 0, -0.5, 0, 0, 0, -1, 0, 0), push(v, 1, 0.5, 0, 0, 0, -1, 1, 1), push(v, 1, -0.5, 0, 0, 0, -1, 1, 0);
    return v;
}

void channels(uint32_t argb, float *out, float alpha) {
    out[0] = float((argb >> 16) & 0xFF) / 255;
    out[1] = float((argb >> 8) & 0xFF) / 255;
    out[2] = float(argb & 0xFF) / 255;
    out[3] = alpha;
}

// The per-object data of the program: model matrix (columns), normal
// matrix (columns), colour, ambient colour, lit.
void instancedata(const Tscene3d &scene, const Tobject3d &o, const Tmat4 &model, float *out) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[4 * c + r] = float(model.m[r][c]);
    // Normals turn with the rotation and scale inversely with the size.
    const Tmat4 rot = rotationz(o.rotation.z) * rotationy(o.rotation.y) * rotationx(o.rotation.x);
    const double inv[3] = {o.size.x != 0 ? 1 / o.size.x : 0, o.size.y != 0 ? 1 / o.size.y : 0,
                           o.size.z != 0 ? 1 / o.size.z : 0};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out[16 + 3 * c + r] = float(rot.m[r][c] * inv[c]);
    Tmaterial3d fallback;
    const Tmaterial3d &m = o.material >= 0 && o.material < int(scene.materials.size())
                               ? scene.materials[std::size_t(o.material)]
                               : fallback;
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

bool openglavailable() {
    static const bool available = [] {
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}

struct Tsceneview::Tgl {
    QOpenGLShaderProgram program;
    // One unit mesh per primitive kind (sphere, cube, cone, cylinder) and the text quad.
    struct Tkind {
        QOpenGLVertexArrayObject vao;
        QOpenGLBuffer vertices{QOpenGLBuffer::VertexBuffer};
        QOpenGLBuffer instances{QOpenGLBuffer::VertexBuffer};
        QOpenGLBuffer indices{QOpenGLBuffer::IndexBuffer};
        int vertexcount = 0;
        int indexcount = 0;
        int instancecount = 0;
    };
    Tkind kinds[5];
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
    if (gl_ && context()) {
        makeCurrent();
        release();
        doneCurrent();
    }
}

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

static void setupvertexattributes(QOpenGLExtraFunctions &f) {
    f.glEnableVertexAttribArray(apos);
    f.glEnableVertexAttribArray(anormal);
    f.glEnableVertexAttribArray(auv);
    f.glVertexAttribPointer(apos, 3, GL_FLOAT, GL_FALSE, sizeof(Tvertex), reinterpret_cast<void *>(offsetof(Tvertex, p)));
    f.glVertexAttribPointer(anormal, 3, GL_FLOAT, GL_FALSE, sizeof(Tvertex), reinterpret_cast<void *>(offsetof(Tvertex, n)));
    f.glVertexAttribPointer(auv, 2, GL_FLOAT, GL_FALSE, sizeof(Tvertex), reinterpret_cast<void *>(offsetof(Tvertex, uv)));
}

static void setupinstanceattributes(QOpenGLExtraFunctions &f) {
    const GLsizei stride = instancefloats * sizeof(float);
    auto attribute = [&](GLuint place, int size, int offset) {
        f.glEnableVertexAttribArray(place);
        f.glVertexAttribPointer(place, size, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void *>(std::size_t(offset) * sizeof(float)));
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

void Tsceneview::initializeGL() {
    initializeOpenGLFunctions();
    gl_ = std::make_unique<Tgl>();
    const QByteArray header = context()->isOpenGLES() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    gl_->program.addShaderFromSourceCode(QOpenGLShader::Vertex, header + vertexsource);
    gl_->program.addShaderFromSourceCode(QOpenGLShader::Fragment, header + fragmentsource);
    if (!gl_->program.link()) {
        gl_.reset();
        return;
    }
    const std::vector<Tvertex> meshes[5] = {spheremesh(), cubemesh(), roundmesh(true), roundmesh(false), quadmesh()};
    for (int k = 0; k < 5; ++k) {
        Tgl::Tkind &kind = gl_->kinds[k];
        std::vector<Tvertex> vertices;
        std::vector<uint32_t> indices;
        if (k < 4)
            indexed(meshes[k], vertices, indices);
        else
            vertices = meshes[k];
        kind.vao.create();
        kind.vao.bind();
        kind.vertices.create();
        kind.vertices.bind();
        kind.vertices.allocate(vertices.data(), int(vertices.size() * sizeof(Tvertex)));
        kind.vertexcount = int(vertices.size());
        if (!indices.empty()) {
            kind.indices.create();
            kind.indices.bind();
            kind.indices.allocate(indices.data(), int(indices.size() * sizeof(uint32_t)));
            kind.indexcount = int(indices.size());
        }
        setupvertexattributes(*this);
        kind.instances.create();
        kind.instances.bind();
        setupinstanceattributes(*this);
        kind.vao.release();
    }
    disconnect(contextgone_);
    contextgone_ = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        release();
        doneCurrent();
    });
}

static GLuint maketexture(QOpenGLExtraFunctions &f, const QImage &picture) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    GLuint t = 0;
    f.glGenTextures(1, &t);
    f.glBindTexture(GL_TEXTURE_2D, t);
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
    const int w = std::max(1, fm.horizontalAdvance(s)), h = fm.height();
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(QColor::fromRgb(colour | 0xFF000000u));
    p.drawText(0, fm.ascent(), s);
    p.end();
    aspect = double(w) / h;
    return image.convertToFormat(QImage::Format_ARGB32);
}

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

    std::vector<float> data[4];
    float one[instancefloats];
    for (const Tobject3d &o : scene_.objects) {
        if (!o.visible)
            continue;
        const int kind = int(o.shape);
        if (kind < 4) {
            instancedata(scene_, o, modelmatrix(scene_, o), one);
            data[kind].insert(data[kind].end(), one, one + instancefloats);
        } else if (o.shape == Tshape3d::text) {
            const Tmaterial3d *m = o.material >= 0 && o.material < int(scene_.materials.size())
                                       ? &scene_.materials[std::size_t(o.material)]
                                       : nullptr;
            if (o.text.empty())
                continue;
            double aspect = 1;
            const QImage picture = textpicture(o.text, m ? m->colour : 0xFF000000u, aspect);
            // The text at the quad's height, as wide as it needs within the quad.
            Tobject3d shown = o;
            shown.size.x = std::min(o.size.x, o.size.y * aspect);
            shown.size.z = 1;
            instancedata(scene_, shown, modelmatrix(scene_, shown), one);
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
                    const double u = k < mesh.texcoords.size() ? mesh.texcoords[k][0] : 0;
                    const double w = k < mesh.texcoords.size() ? mesh.texcoords[k][1] : 0;
                    push(v, p.x, p.y, p.z, n.x, n.y, n.z, u, w);
                }
                if (m && m->texwidth > 0 && m->texheight > 0 &&
                    m->texels.size() == std::size_t(m->texwidth) * std::size_t(m->texheight)) {
                    const QImage picture(reinterpret_cast<const uchar *>(m->texels.data()), m->texwidth, m->texheight,
                                         QImage::Format_ARGB32);
                    l->texture = maketexture(*this, picture);
                }
            }
            if (v.empty())
                continue;
            // Normals follow the whole stretch, the mesh's fitting included.
            Tobject3d stretched = o;
            if (o.shape == Tshape3d::mesh) {
                const Tmat4 fit = meshfit(scene_.meshes[std::size_t(o.mesh)]);
                stretched.size = {o.size.x * fit.m[0][0], o.size.y * fit.m[1][1], o.size.z * fit.m[2][2]};
            }
            instancedata(scene_, stretched, modelmatrix(scene_, o), one);
            l->count = int(v.size());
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
    for (int k = 0; k < 4; ++k) {
        Tgl::Tkind &kind = gl_->kinds[k];
        kind.instances.bind();
        kind.instances.allocate(data[k].data(), int(data[k].size() * sizeof(float)));
        kind.instancecount = int(data[k].size() / instancefloats);
    }
    gl_->revision = scene_.revision();
    gl_->built = true;
}

void Tsceneview::paintGL() {
    rendered_ = false;
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!gl_)
        return;
    if (!gl_->built || gl_->revision != scene_.revision())
        rebuild();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    const double aspect = height() > 0 ? double(width()) / height() : 1;
    QOpenGLShaderProgram &prog = gl_->program;
    prog.bind();
    prog.setUniformValue("viewproj", qmatrix(projectionmatrix(scene_.camera, aspect) * viewmatrix(scene_.camera)));
    const Tvec3 d = lightdirection(scene_.light);
    prog.setUniformValue("towardlight", QVector3D(float(-d.x), float(-d.y), float(-d.z)));
    prog.setUniformValue("tex", 0);
    prog.setUniformValue("textured", 0);
    prog.setUniformValue("frontonly", 0);
    for (int k = 0; k < 4; ++k) {
        Tgl::Tkind &kind = gl_->kinds[k];
        if (kind.instancecount == 0)
            continue;
        kind.vao.bind();
        glDrawElementsInstanced(GL_TRIANGLES, kind.indexcount, GL_UNSIGNED_INT, nullptr, kind.instancecount);
        kind.vao.release();
    }
    glActiveTexture(GL_TEXTURE0);
    for (auto &l : gl_->loose) {
        prog.setUniformValue("textured", l->texture ? 1 : 0);
        if (l->texture)
            glBindTexture(GL_TEXTURE_2D, l->texture);
        l->vao.bind();
        glDrawArraysInstanced(l->mode, 0, l->count, 1);
        l->vao.release();
    }
    // Texts last, translucent around their letters, front faces only.
    prog.setUniformValue("textured", 1);
    prog.setUniformValue("frontonly", 1);
    glDepthMask(GL_FALSE);
    Tgl::Tkind &quad = gl_->kinds[4];
    quad.vao.bind();
    for (auto &t : gl_->texts) {
        t.instance->bind();
        setupinstanceattributes(*this);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glDrawArraysInstanced(GL_TRIANGLES, 0, quad.vertexcount, 1);
    }
    quad.vao.release();
    glDepthMask(GL_TRUE);
    prog.release();
    rendered_ = true;
}
