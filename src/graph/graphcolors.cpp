/*
 * Turns numbers into colours and paints matrices as fields of coloured cells. A value is placed on
 * the context's colour scale and looked up in a gradient, while series colours come from discrete
 * palettes. A matrix is appended as an object and painted later: its placement against the
 * viewport is found first, its cells are rendered to a small image, and that image goes to the
 * bitmap and, when they are being written, to the SVG and PDF outputs. The cell renderer is also
 * registered with the PDF writer, so the writer's own image object uses the same colours.
 */
#include "graph/graphcolors.h"

#include <QBuffer>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "graph/graphexport.h"
#include "graph/graphscale.h"

// viridis, the perceptually uniform map of van der Walt and Smith
// (matplotlib 1.5), rounded to six decimals as matplotlib publishes it.
const std::array<std::array<double, 3>, 256> viridis = {{
    {0.267004, 0.004874, 0.329415}, {0.268510, 0.009605, 0.335427}, {0.269944, 0.014625, 0.341379},
    {0.271305, 0.019942, 0.347269}, {0.272594, 0.025563, 0.353093}, {0.273809, 0.031497, 0.358853},
    {0.274952, 0.037752, 0.364543}, {0.276022, 0.044167, 0.370164}, {0.277018, 0.050344, 0.375715},
    {0.277941, 0.056324, 0.381191}, {0.278791, 0.062145, 0.386592}, {0.279566, 0.067836, 0.391917},
    {0.280267, 0.073417, 0.397163}, {0.280894, 0.078907, 0.402329}, {0.281446, 0.084320, 0.407414},
    {0.281924, 0.089666, 0.412415}, {0.282327, 0.094955, 0.417331}, {0.282656, 0.100196, 0.422160},
    {0.282910, 0.105393, 0.426902}, {0.283091, 0.110553, 0.431554}, {0.283197, 0.115680, 0.436115},
    {0.283229, 0.120777, 0.440584}, {0.283187, 0.125848, 0.444960}, {0.283072, 0.130895, 0.449241},
    {0.282884, 0.135920, 0.453427}, {0.282623, 0.140926, 0.457517}, {0.282290, 0.145912, 0.461510},
    {0.281887, 0.150881, 0.465405}, {0.281412, 0.155834, 0.469201}, {0.280868, 0.160771, 0.472899},
    {0.280255, 0.165693, 0.476498}, {0.279574, 0.170599, 0.479997}, {0.278826, 0.175490, 0.483397},
    {0.278012, 0.180367, 0.486697}, {0.277134, 0.185228, 0.489898}, {0.276194, 0.190074, 0.493001},
    {0.275191, 0.194905, 0.496005}, {0.274128, 0.199721, 0.498911}, {0.273006, 0.204520, 0.501721},
    {0.271828, 0.209303, 0.504434}, {0.270595, 0.214069, 0.507052}, {0.269308, 0.218818, 0.509577},
    {0.267968, 0.223549, 0.512008}, {0.266580, 0.228262, 0.514349}, {0.265145, 0.232956, 0.516599},
    {0.263663, 0.237631, 0.518762}, {0.262138, 0.242286, 0.520837}, {0.260571, 0.246922, 0.522828},
    {0.258965, 0.251537, 0.524736}, {0.257322, 0.256130, 0.526563}, {0.255645, 0.260703, 0.528312},
    {0.253935, 0.265254, 0.529983}, {0.252194, 0.269783, 0.531579}, {0.250425, 0.274290, 0.533103},
    {0.248629, 0.278775, 0.534556}, {0.246811, 0.283237, 0.535941}, {0.244972, 0.287675, 0.537260},
    {0.243113, 0.292092, 0.538516}, {0.241237, 0.296485, 0.539709}, {0.239346, 0.300855, 0.540844},
    {0.237441, 0.305202, 0.541921}, {0.235526, 0.309527, 0.542944}, {0.233603, 0.313828, 0.543914},
    {0.231674, 0.318106, 0.544834}, {0.229739, 0.322361, 0.545706}, {0.227802, 0.326594, 0.546532},
    {0.225863, 0.330805, 0.547314}, {0.223925, 0.334994, 0.548053}, {0.221989, 0.339161, 0.548752},
    {0.220057, 0.343307, 0.549413}, {0.218130, 0.347432, 0.550038}, {0.216210, 0.351535, 0.550627},
    {0.214298, 0.355619, 0.551184}, {0.212395, 0.359683, 0.551710}, {0.210503, 0.363727, 0.552206},
    {0.208623, 0.367752, 0.552675}, {0.206756, 0.371758, 0.553117}, {0.204903, 0.375746, 0.553533},
    {0.203063, 0.379716, 0.553925}, {0.201239, 0.383670, 0.554294}, {0.199430, 0.387607, 0.554642},
    {0.197636, 0.391528, 0.554969}, {0.195860, 0.395433, 0.555276}, {0.194100, 0.399323, 0.555565},
    {0.192357, 0.403199, 0.555836}, {0.190631, 0.407061, 0.556089}, {0.188923, 0.410910, 0.556326},
    {0.187231, 0.414746, 0.556547}, {0.185556, 0.418570, 0.556753}, {0.183898, 0.422383, 0.556944},
    {0.182256, 0.426184, 0.557120}, {0.180629, 0.429975, 0.557282}, {0.179019, 0.433756, 0.557430},
    {0.177423, 0.437527, 0.557565}, {0.175841, 0.441290, 0.557685}, {0.174274, 0.445044, 0.557792},
    {0.172719, 0.448791, 0.557885}, {0.171176, 0.452530, 0.557965}, {0.169646, 0.456262, 0.558030},
    {0.168126, 0.459988, 0.558082}, {0.166617, 0.463708, 0.558119}, {0.165117, 0.467423, 0.558141},
    {0.163625, 0.471133, 0.558148}, {0.162142, 0.474838, 0.558140}, {0.160665, 0.478540, 0.558115},
    {0.159194, 0.482237, 0.558073}, {0.157729, 0.485932, 0.558013}, {0.156270, 0.489624, 0.557936},
    {0.154815, 0.493313, 0.557840}, {0.153364, 0.497000, 0.557724}, {0.151918, 0.500685, 0.557587},
    {0.150476, 0.504369, 0.557430}, {0.149039, 0.508051, 0.557250}, {0.147607, 0.511733, 0.557049},
    {0.146180, 0.515413, 0.556823}, {0.144759, 0.519093, 0.556572}, {0.143343, 0.522773, 0.556295},
    {0.141935, 0.526453, 0.555991}, {0.140536, 0.530132, 0.555659}, {0.139147, 0.533812, 0.555298},
    {0.137770, 0.537492, 0.554906}, {0.136408, 0.541173, 0.554483}, {0.135066, 0.544853, 0.554029},
    {0.133743, 0.548535, 0.553541}, {0.132444, 0.552216, 0.553018}, {0.131172, 0.555899, 0.552459},
    {0.129933, 0.559582, 0.551864}, {0.128729, 0.563265, 0.551229}, {0.127568, 0.566949, 0.550556},
    {0.126453, 0.570633, 0.549841}, {0.125394, 0.574318, 0.549086}, {0.124395, 0.578002, 0.548287},
    {0.123463, 0.581687, 0.547445}, {0.122606, 0.585371, 0.546557}, {0.121831, 0.589055, 0.545623},
    {0.121148, 0.592739, 0.544641}, {0.120565, 0.596422, 0.543611}, {0.120092, 0.600104, 0.542530},
    {0.119738, 0.603785, 0.541400}, {0.119512, 0.607464, 0.540218}, {0.119423, 0.611141, 0.538982},
    {0.119483, 0.614817, 0.537692}, {0.119699, 0.618490, 0.536347}, {0.120081, 0.622161, 0.534946},
    {0.120638, 0.625828, 0.533488}, {0.121380, 0.629492, 0.531973}, {0.122312, 0.633153, 0.530398},
    {0.123444, 0.636809, 0.528763}, {0.124780, 0.640461, 0.527068}, {0.126326, 0.644107, 0.525311},
    {0.128087, 0.647749, 0.523491}, {0.130067, 0.651384, 0.521608}, {0.132268, 0.655014, 0.519661},
    {0.134692, 0.658636, 0.517649}, {0.137339, 0.662252, 0.515571}, {0.140210, 0.665859, 0.513427},
    {0.143303, 0.669459, 0.511215}, {0.146616, 0.673050, 0.508936}, {0.150148, 0.676631, 0.506589},
    {0.153894, 0.680203, 0.504172}, {0.157851, 0.683765, 0.501686}, {0.162016, 0.687316, 0.499129},
    {0.166383, 0.690856, 0.496502}, {0.170948, 0.694384, 0.493803}, {0.175707, 0.697900, 0.491033},
    {0.180653, 0.701402, 0.488189}, {0.185783, 0.704891, 0.485273}, {0.191090, 0.708366, 0.482284},
    {0.196571, 0.711827, 0.479221}, {0.202219, 0.715272, 0.476084}, {0.208030, 0.718701, 0.472873},
    {0.214000, 0.722114, 0.469588}, {0.220124, 0.725509, 0.466226}, {0.226397, 0.728888, 0.462789},
    {0.232815, 0.732247, 0.459277}, {0.239374, 0.735588, 0.455688}, {0.246070, 0.738910, 0.452024},
    {0.252899, 0.742211, 0.448284}, {0.259857, 0.745492, 0.444467}, {0.266941, 0.748751, 0.440573},
    {0.274149, 0.751988, 0.436601}, {0.281477, 0.755203, 0.432552}, {0.288921, 0.758394, 0.428426},
    {0.296479, 0.761561, 0.424223}, {0.304148, 0.764704, 0.419943}, {0.311925, 0.767822, 0.415586},
    {0.319809, 0.770914, 0.411152}, {0.327796, 0.773980, 0.406640}, {0.335885, 0.777018, 0.402049},
    {0.344074, 0.780029, 0.397381}, {0.352360, 0.783011, 0.392636}, {0.360741, 0.785964, 0.387814},
    {0.369214, 0.788888, 0.382914}, {0.377779, 0.791781, 0.377939}, {0.386433, 0.794644, 0.372886},
    {0.395174, 0.797475, 0.367757}, {0.404001, 0.800275, 0.362552}, {0.412913, 0.803041, 0.357269},
    {0.421908, 0.805774, 0.351910}, {0.430983, 0.808473, 0.346476}, {0.440137, 0.811138, 0.340967},
    {0.449368, 0.813768, 0.335384}, {0.458674, 0.816363, 0.329727}, {0.468053, 0.818921, 0.323998},
    {0.477504, 0.821444, 0.318195}, {0.487026, 0.823929, 0.312321}, {0.496615, 0.826376, 0.306377},
    {0.506271, 0.828786, 0.300362}, {0.515992, 0.831158, 0.294279}, {0.525776, 0.833491, 0.288127},
    {0.535621, 0.835785, 0.281908}, {0.545524, 0.838039, 0.275626}, {0.555484, 0.840254, 0.269281},
    {0.565498, 0.842430, 0.262877}, {0.575563, 0.844566, 0.256415}, {0.585678, 0.846661, 0.249897},
    {0.595839, 0.848717, 0.243329}, {0.606045, 0.850733, 0.236712}, {0.616293, 0.852709, 0.230052},
    {0.626579, 0.854645, 0.223353}, {0.636902, 0.856542, 0.216620}, {0.647257, 0.858400, 0.209861},
    {0.657642, 0.860219, 0.203082}, {0.668054, 0.861999, 0.196293}, {0.678489, 0.863742, 0.189503},
    {0.688944, 0.865448, 0.182725}, {0.699415, 0.867117, 0.175971}, {0.709898, 0.868751, 0.169257},
    {0.720391, 0.870350, 0.162603}, {0.730889, 0.871916, 0.156029}, {0.741388, 0.873449, 0.149561},
    {0.751884, 0.874951, 0.143228}, {0.762373, 0.876424, 0.137064}, {0.772852, 0.877868, 0.131109},
    {0.783315, 0.879285, 0.125405}, {0.793760, 0.880678, 0.120005}, {0.804182, 0.882046, 0.114965},
    {0.814576, 0.883393, 0.110347}, {0.824940, 0.884720, 0.106217}, {0.835270, 0.886029, 0.102646},
    {0.845561, 0.887322, 0.099702}, {0.855810, 0.888601, 0.097452}, {0.866013, 0.889868, 0.095953},
    {0.876168, 0.891125, 0.095250}, {0.886271, 0.892374, 0.095374}, {0.896320, 0.893616, 0.096335},
    {0.906311, 0.894855, 0.098125}, {0.916242, 0.896091, 0.100717}, {0.926106, 0.897330, 0.104071},
    {0.935904, 0.898570, 0.108131}, {0.945636, 0.899815, 0.112838}, {0.955300, 0.901065, 0.118128},
    {0.964894, 0.902323, 0.123941}, {0.974417, 0.903590, 0.130215}, {0.983868, 0.904867, 0.136897},
    {0.993248, 0.906157, 0.143936},
}};

namespace {

constexpr int maxcells = 8192; // largest side of a cell bitmap

// Packs an opaque 0xAARRGGBB colour. Each channel is clamped first, so an overrun cannot spill
// into its neighbour: (300, 0, -5) gives 0xFFFF0000.
TAlphaColor rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<TAlphaColor>(std::clamp(v, 0, 255)); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// Components are truncated, as the gradients are defined.
int tr(double v) { return static_cast<int>(v); }

// Indices outside the table take its first or last colour.
TAlphaColor viridiscolor(int k) {
    const auto &v = viridis[static_cast<std::size_t>(std::clamp(k, 0, 255))];
    return rgb(tr(v[0] * 255), tr(v[1] * 255), tr(v[2] * 255));
}

// Gradient colour at position e in 0..1.
TAlphaColor gradient(int scheme, double e) {
    // Every scheme but the table lookup is linear in pieces, and its factors stretch a piece over
    // a channel's range. Here 767.7 times a third is 255.9, which truncates to 255 at the end of a
    // piece.
    constexpr double third = 1.0 / 3.0, twothirds = 2.0 / 3.0;
    switch (scheme) {
    case 0: // Cold-hot
        // Blue through cyan, green and yellow to red. At e = 0.5 both moving channels are 0.1667 *
        // 767.7 = 127.95, so the colour is (127, 255, 127).
        if (e < third)
            return rgb(0, tr(e * 767.7), 255);
        if (e < twothirds)
            return rgb(tr((e - third) * 767.7), 255, tr((twothirds - e) * 767.7));
        return rgb(255, tr((1 - e) * 767.7), 0);
    case 1: { // Grayscale
        // Runs from white at 0 to black at 1.
        const int g = tr((1 - e) * 255.9);
        return rgb(g, g, g);
    }
    case 2: // Flame
        // Starts at the dark blue (0, 0, 50), raises red, then green, and last blue from 50 to
        // 255, ending in white.
        if (e < 0.4)
            return rgb(tr(e * 639.75), 0, 50);
        if (e < 0.8)
            return rgb(255, tr((e - 0.4) * 639.75), 50);
        return rgb(255, 255, tr((e - 0.8) * 1025 + 50));
    case 3: // Autumn
        // Dark red (155, 0, 0) to full red in the first half, then on to yellow.
        if (e < 0.5)
            return rgb(tr(e * 200 + 155), 0, 0);
        return rgb(255, tr((e - 0.5) * 511.8), 0);
    case 4: // Correlation
        // Dark red, red, white, blue, dark blue at steps of a quarter. White sits exactly at 0.5,
        // so on a scale symmetric about zero the value 0 is white.
        if (e < 0.25)
            return rgb(tr(e * 512 + 127), 0, 0);
        if (e < 0.5)
            return rgb(255, tr((e - 0.25) * 1020), tr((e - 0.25) * 1020));
        if (e < 0.75)
            return rgb(tr(255 - (e - 0.5) * 1020), tr(255 - (e - 0.5) * 1020), 255);
        return rgb(0, 0, tr(255 - (e - 0.75) * 512));
    case 5: // Blue-yellow
        return viridiscolor(tr(e * 255));
    default:
        return rgb(0, 0, 0);
    }
}

// makecolors repeats the sizes of these two palettes as the literals 8 and 24 when it wraps its
// index, so a change of length has to be made in both places.
constexpr TAlphaColor dark2[8] = {0xFF1B9E77u, 0xFFD95F02u, 0xFF7570B3u, 0xFFE7298Au,
                                  0xFF66A61Eu, 0xFFE6AB02u, 0xFFA6761Du, 0xFF666666u};
constexpr TAlphaColor named24[24] = {
    0xFF000000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF008000u, 0xFF00FFFFu, 0xFF800080u, 0xFF00FF00u, 0xFF808000u,
    0xFF800000u, 0xFFFF00FFu, 0xFF000080u, 0xFF008080u, 0xFFFFFF00u, 0xFF808080u, 0xFF87CEEBu, 0xFFC0C0C0u,
    0xFFFFA500u, 0xFFA52A2Au, 0xFFFFC0CBu, 0xFF20B2AAu, 0xFFA9A9A9u, 0xFF8B0000u, 0xFF006400u, 0xFFD2B48Cu,
};

// Halves until the side fits: 20000 becomes 10000, then 5000. A side within the limit is returned
// unchanged.
int halved(int n) {
    while (n > maxcells)
        n /= 2;
    return n;
}

// Where a matrix goes: the part of its cell bitmap (cw x ch pixels) inside
// the viewport, in fractional cell-bitmap pixels, and the part of the plot
// area its data rectangle covers, in bitmap pixels.
struct Tmatrixplacement {
    // Size of the cell bitmap after halving, which can be smaller than the matrix.
    int cw = 0, ch = 0;
    // Left, top, right and bottom of the visible cells. After a successful placematrix, 0 <= sl <
    // sr <= cw and 0 <= st < sb <= ch.
    double sl = 0, st = 0, sr = 0, sb = 0;
    // The matching edges on the bitmap, where y grows downwards.
    double dl = 0, dt = 0, dr = 0, db = 0;
};

// False when the matrix has no cells or does not overlap the viewport: such
// a matrix draws and writes nothing.
bool placematrix(const grcontext &grc, const grobject &o, Tmatrixplacement &p) {
    // Row 0 and column 0 hold no cells, so each length is one more than the number of cells.
    const int R = o.more().matrix.length() - 1, C = o.more().matrix.rowlength() - 1;
    if (R < 1 || C < 1 || !grc.bitmap)
        return false;
    p.cw = halved(C);
    p.ch = halved(R);
    const double dx = o.x2 - o.x1, dy = o.y2 - o.y1;
    const double cw = p.cw, ch = p.ch;
    // The same expressions as the PDF writer's crop of the first matrix.
    p.sl = std::clamp(cw * (grc.xscalestart - o.x1) / dx, 0.0, cw);
    // Data x maps linearly to cell columns. A matrix of 100 columns over 0..10 seen through the
    // viewport 2..5 shows columns 20 to 50.
    p.sr = std::clamp(cw * (grc.xscaleend - o.x1) / dx, 0.0, cw);
    // Row 1 is drawn at the top, at y2, so the fraction is turned round: 100 rows over 0..10 with
    // the viewport 2..5 show rows 50 to 80.
    p.st = std::clamp(ch * (1 - (grc.yscaleend - o.y1) / dy), 0.0, ch);
    p.sb = std::clamp(ch * (1 - (grc.yscalestart - o.y1) / dy), 0.0, ch);
    if (!(p.sr > p.sl) || !(p.sb > p.st)) // also NaN from an empty data rectangle
        return false;
    // Space in whole pixels between a viewport edge and the matrix edge. A negative distance means
    // the matrix runs past the viewport; the source crop has dealt with that, so the gap is 0.
    auto gap = [](double v) { return v > 0 ? std::trunc(v) : 0.0; };
    const double W = graphwidth(grc), H = graphheight(grc);
    // Without gaps the destination is the whole plot area: for a width of 600 it runs from 60 to
    // 540.
    p.dl = 60 + gap(grc.scalex * (o.x1 - grc.xscalestart));
    p.dr = W - 60 - gap(grc.scalex * (grc.xscaleend - o.x2));
    p.dt = grc.topmargin + gap(grc.scaley * (grc.yscaleend - o.y2));
    p.db = H - 70 - gap(grc.scaley * (o.y1 - grc.yscalestart));
    return p.dr > p.dl && p.db > p.dt;
}

// The whole cells that hold the visible part, and where they go: the crop
// is widened outwards to whole pixels and its destination widened to match,
// so the files show the cells exactly where the bitmap shows them (the plot
// area clip cuts the overhang).
struct Tcrop {
    // Whole cell edges, with r and b exclusive.
    int l = 0, t = 0, r = 0, b = 0;
    // Destination of those cells in bitmap pixels; it may reach beyond the plot area.
    double x = 0, y = 0, w = 0, h = 0;
};

// Needs a placement that placematrix accepted, since it divides by the size of the source part.
Tcrop wholecells(const Tmatrixplacement &p) {
    Tcrop c;
    c.l = static_cast<int>(std::floor(p.sl));
    c.t = static_cast<int>(std::floor(p.st));
    c.r = static_cast<int>(std::ceil(p.sr));
    c.b = static_cast<int>(std::ceil(p.sb));
    // Bitmap pixels per cell. With sl = 2.5, sr = 6 and a destination of 60 to 130, kx is 20: the
    // crop starts at cell 2, x moves back to 50 and w becomes 80, so the right edge stays at 130.
    const double kx = (p.dr - p.dl) / (p.sr - p.sl), ky = (p.db - p.dt) / (p.sb - p.st);
    c.x = p.dl + (c.l - p.sl) * kx;
    c.y = p.dt + (c.t - p.st) * ky;
    c.w = (c.r - c.l) * kx;
    c.h = (c.b - c.t) * ky;
    return c;
}

// Corners of the clip shapes in bitmap pixels.
QRectF clipcircle(const grcontext &grc) {
    // Opposite corners of the square around a circle of radius 90 about the origin. The upper left
    // one comes first because y grows downwards on the bitmap. Unequal scales make the circle an
    // ellipse.
    double x1 = -90, y1 = 90, x2 = 90, y2 = -90;
    toscreen(grc, x1, y1);
    toscreen(grc, x2, y2);
    return QRectF(QPointF(x1, y1), QPointF(x2, y2));
}

// The ternary triangle (0, 0), (1, 0), (1/2, sqrt(3)/2) wherever the
// viewport puts it: equal scales centre it in a wide plot area.
std::array<QPointF, 3> cliptriangle(const grcontext &grc) {
    std::array<QPointF, 3> t;
    const double corners[3][2] = {{0, 0}, {1, 0}, {0.5, std::sqrt(3.0) / 2}};
    for (int k = 0; k < 3; ++k) {
        // toscreen overwrites its arguments, so each corner is copied first.
        double x = corners[k][0], y = corners[k][1];
        toscreen(grc, x, y);
        t[static_cast<std::size_t>(k)] = QPointF(x, y);
    }
    return t;
}

// Encodes the image as PNG in memory and returns it as base64 in lines of 76 characters.
std::string pngbase64(const QImage &image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray b64 = png.toBase64();
    std::string out;
    // Room for the text and two characters per line break: 200 characters reserve 200 + 4 + 2.
    out.reserve(static_cast<std::size_t>(b64.size() + b64.size() / 76 * 2 + 2));
    // Breaks go between lines and not after the last one, so 200 characters become pieces of 76,
    // 76 and 48.
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        if (i > 0)
            out += "\r\n";
        out.append(b64.constData() + i, static_cast<std::size_t>(std::min<qsizetype>(76, b64.size() - i)));
    }
    return out;
}

// An image of the PDF page content itself (BI ... ID ... EI), for a matrix
// that cannot use the document's image object.
std::string pdfinlineimage(const QImage &image, bool interpolate) {
    // Digits for the ASCIIHex filter named in the image header, which keeps the page content plain
    // text.
    static constexpr char hex[] = "0123456789ABCDEF";
    const int w = image.width(), h = image.height();
    std::string s = "BI /W " + std::to_string(w) + " /H " + std::to_string(h) + " /CS /RGB /BPC 8 /F /AHx";
    // Cells drawn sharp on screen are marked so: a viewer's default may be
    // to smooth.
    s += interpolate ? " /I true" : " /I false";
    s += " ID ";
    // Six characters per pixel, two for each of three channels, so a large image does not keep
    // reallocating the string.
    s.reserve(s.size() + 6 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h) + 8);
    // Rows go out from the top, the order in which PDF image data is read, so no flip is needed
    // here.
    for (int y = 0; y < h; ++y) {
        // Reads the row as 32-bit pixels, so the image must be in such a format. matrixcellimage
        // makes Format_RGB32, and copy() keeps it.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            for (int v : {qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) {
                // High digit first: 165 is written as A5.
                s += hex[(v >> 4) & 0xF];
                s += hex[v & 0xF];
            }
    }
    // The > marks the end of the hex data and has to come before EI closes the image.
    s += "> EI";
    return s;
}

// Up to this many cells the files hold the cells of a matrix drawn without
// smoothing as rectangles, which every viewer shows sharp; beyond it (about
// a megabyte of SVG) as an image marked not to be smoothed, which some
// viewers smooth nonetheless.
constexpr long long maxrectanglecells = 16384;

// A crop of 128 by 128 cells just meets the limit. Smoothing needs an image whatever the size,
// because rectangles cannot blend into each other. Painting and matrixasrectangles both decide
// through this test.
bool cellsasrectangles(const Tcrop &c, bool smooth) {
    return !smooth && static_cast<long long>(c.r - c.l) * (c.b - c.t) <= maxrectanglecells;
}

// Calls put(left, top, width, height, colour) for each run of cells of one
// colour along a row of the crop, in picture pixels, so that a field of one
// colour costs one rectangle per row.
template <class Put> void cellruns(const QImage &cells, const Tcrop &c, Put put) {
    // Size of one cell in picture pixels; the crop must not be empty.
    const double kx = c.w / (c.r - c.l), ky = c.h / (c.b - c.t);
    for (int i = c.t; i < c.b; ++i) {
        const QRgb *line = reinterpret_cast<const QRgb *>(cells.constScanLine(i));
        for (int j = c.l; j < c.r;) {
            // A run holds at least its own cell, so the scan moves on each time. A row of colours
            // A, A, B yields one rectangle two cells wide and one a single cell wide.
            int k = j + 1;
            while (k < c.r && line[k] == line[j])
                ++k;
            // Places are computed from the cell index rather than added up, so rounding does not
            // build up along a row.
            put(c.x + (j - c.l) * kx, c.y + (i - c.t) * ky, (k - j) * kx, ky,
                static_cast<TAlphaColor>(line[j]));
            j = k;
        }
    }
}

// The first Matrix of the list: the one the PDF writer's image object shows.
int firstmatrix(const grcontext &grc) {
    // Searches in list order and returns an index that paintmatrix can compare with its own.
    for (std::size_t i = 0; i < grc.grobjects.size(); ++i)
        if (grc.grobjects[i].otyp == otype::Matrix)
            return static_cast<int>(i);
    // No object has this index, so a comparison with it fails.
    return -1;
}

// Installs the matrix image source of the PDF writer when the program starts.
const bool installed = [] {
    // The call is what the initializer is for; the returned value just gives the constant
    // something to hold.
    setmatriximagesource(matrixcellimage);
    return true;
}();

} // namespace

// The value becomes a fraction of the colour scale, which the gradient of the chosen scheme turns
// into a colour.
TAlphaColor valuetocolor(const grcontext &grc, double value) {
    if (!isknown(value))
        return claWhite;
    const double lo = grc.colorscalemin, hi = grc.colorscalemax;
    // On a scale of 10 to 20 the value 15 gives 0.5. A scale without extent would divide by zero
    // and takes the middle colour instead.
    double e = lo == hi ? 0.5 : (value - lo) / (hi - lo);
    // A value that is not a number has no place on the scale: white, as a
    // missing one.
    if (std::isnan(e))
        return claWhite;
    // Values off the scale take the end colours. The NaN test has to come first, since clamp does
    // not remove a NaN and converting one to int is undefined.
    e = std::clamp(e, 0.0, 1.0);
    return gradient(grc.colorscheme, e);
}

// The plain mean of the three channels in integer division, always opaque: 0xFFFF0000 has 255 / 3
// = 85 and becomes 0xFF555555.
TAlphaColor graycolor(TAlphaColor c) {
    const int g = static_cast<int>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
    return rgb(g, g, g);
}

// Fills the first n entries of the span in the discrete scheme of the context; entries after them
// are left alone.
void makecolors(std::span<TAlphaColor> colours, int n, const grcontext &grc) {
    // A count larger than the span is cut to it, so the loop cannot write past the end.
    n = std::min<int>(n, static_cast<int>(colours.size()));
    for (int i = 0; i < n; ++i) {
        TAlphaColor &c = colours[static_cast<std::size_t>(i)];
        switch (grc.discretecolorscheme) {
        case 0:
            // Spreads the colours over the whole table, both ends included: n = 3 takes entries 0,
            // 127 and 255. A single colour comes from the middle, because n - 1 would be 0.
            c = viridiscolor(n == 1 ? 128 : tr(static_cast<double>(i) / (n - 1) * 255));
            break;
        case 1:
            // More than eight series start again from the first colour.
            c = dark2[i % 8];
            break;
        case 2:
            c = named24[i % 24];
            break;
        case 3: {
            // Greys from light to dark: n = 4 gives 200, 163, 125 and 88. Dividing by n rather
            // than n - 1 keeps the last one above 50.
            const int d = 200 - tr(static_cast<double>(i) / n * 150);
            c = rgb(d, d, d);
            break;
        }
        default:
            // An unknown scheme leaves the caller's colours as they were.
            return;
        }
    }
}

// Takes the colours of makecolors and darkens those too pale for thin lines on a white ground.
void makelinecolors(std::span<TAlphaColor> colours, int n, const grcontext &grc) {
    makecolors(colours, n, grc);
    // makecolors limited its own copy of n, so the limit is applied again here.
    n = std::min<int>(n, static_cast<int>(colours.size()));
    for (int i = 0; i < n; ++i)
        colours[static_cast<std::size_t>(i)] = readableonwhite(colours[static_cast<std::size_t>(i)]);
}

namespace {

// The sRGB transfer curve undone, for a channel in 0..1. Luminance has to be summed from linear
// light, not from the stored channel values.
double linearchannel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// The colour's channels times f, alpha kept.
TAlphaColor scaledcolour(TAlphaColor c, double f) {
    // Takes the channel at the given bit offset, scales it and puts it back in place: 200 times
    // 0.5 is stored as 100.
    auto channel = [&](int shift) {
        const double v = std::round(static_cast<double>((c >> shift) & 0xFFu) * f);
        return static_cast<TAlphaColor>(std::clamp(v, 0.0, 255.0)) << shift;
    };
    return (c & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

} // namespace

// The WCAG contrast ratio against white, from 1 for white itself to 21 for black. Alpha plays no
// part.
double contrastonwhite(TAlphaColor c) {
    const double r = linearchannel(static_cast<double>((c >> 16) & 0xFFu) / 255);
    const double g = linearchannel(static_cast<double>((c >> 8) & 0xFFu) / 255);
    const double b = linearchannel(static_cast<double>(c & 0xFFu) / 255);
    // White has luminance 1, so the numerator is 1 + 0.05. The three weights add up to 1.
    return 1.05 / (0.2126 * r + 0.7152 * g + 0.0722 * b + 0.05);
}

// Colours that already reach the contrast come back unchanged. Others are darkened by one factor
// for all channels, which keeps their proportions, and so roughly the hue, apart from rounding.
TAlphaColor readableonwhite(TAlphaColor colour) {
    constexpr double wanted = 3;
    if (contrastonwhite(colour) >= wanted)
        return colour;
    // The largest factor that reaches the contrast, by bisection: the
    // contrast falls as the factor rises, and black (factor 0) has 21:1.
    double lo = 0, hi = 1;
    // lo always reaches the contrast and hi always fails it: factor 1 is the colour that has just
    // failed the test above. Thirty halvings bring them far closer together than one step of a
    // channel.
    for (int i = 0; i < 30; ++i) {
        const double mid = (lo + hi) / 2;
        (contrastonwhite(scaledcolour(colour, mid)) >= wanted ? lo : hi) = mid;
    }
    // lo, not the midpoint, because it is the side known to reach the contrast.
    return scaledcolour(colour, lo);
}

// Only stores the matrix with its data rectangle; cells are coloured when it is painted, with the
// colour scale the context has then.
void addmatrix(grcontext &grc, const TarrayDD &values, double x1, double y1, double x2, double y2, int layer,
               int clipshape, bool smoothing) {
    grobject o;
    o.setmore().matrix = values;
    o.x1 = x1;
    o.y1 = y1;
    o.x2 = x2;
    o.y2 = y2;
    o.tag = layer;
    // The general symbol field holds the clip shape of a matrix: 0 for none, 1 for the circle, 2
    // for the triangle.
    o.symbol = clipshape;
    // For a matrix this flag means smoothing, and paintmatrix reads it back under that meaning.
    o.colormapped = smoothing;
    o.otyp = otype::Matrix;
    grc.grobjects.push_back(std::move(o));
}

// Renders the matrix with one pixel per cell, or a regular sample of the cells when a side is over
// the limit. Without cells the result is a null image.
QImage matrixcellimage(const grcontext &grc, const grobject &o) {
    const int R = o.more().matrix.length() - 1, C = o.more().matrix.rowlength() - 1;
    if (R < 1 || C < 1)
        return QImage();
    const int rh = halved(R), cw = halved(C);
    QImage image(cw, rh, QImage::Format_RGB32);
    // Creating the image can fail for lack of memory; the null image is passed on for the caller
    // to test.
    if (image.isNull())
        return image;
    const double *m = o.more().matrix.data();
    // Rows are stored one after another with their unused column 0, so row r starts at r * (C +
    // 1).
    const std::size_t stride = static_cast<std::size_t>(C) + 1;
    // Sampled columns are the same for every row.
    std::vector<std::size_t> col(static_cast<std::size_t>(cw));
    // With 20000 columns cut to 5000, pixel 1 shows column 4 and pixel 5000 column 20000: every
    // fourth column, the last included. The product is taken in 64 bits because j * C can exceed
    // an int.
    for (int j = 1; j <= cw; ++j)
        col[static_cast<std::size_t>(j - 1)] =
            C <= maxcells ? static_cast<std::size_t>(j)
                          : static_cast<std::size_t>(static_cast<long long>(j) * C / cw);
    for (int i = 1; i <= rh; ++i) {
        // Rows are sampled in the same way, and matrix row 1 becomes the top line of the image.
        const std::size_t r = R <= maxcells ? static_cast<std::size_t>(i)
                                            : static_cast<std::size_t>(static_cast<long long>(i) * R / rh);
        const double *row = m + r * stride;
        // A QRgb has the same 0xAARRGGBB layout as the colours here, so they are stored without
        // conversion.
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(i - 1));
        for (int j = 0; j < cw; ++j)
            line[j] = valuetocolor(grc, row[col[static_cast<std::size_t>(j)]]);
    }
    return image;
}

// Tells in advance which form paintmatrix will give this matrix in the files, by the same
// placement and limit. The placement is read only after placematrix has succeeded.
bool matrixasrectangles(const grcontext &grc, const grobject &matrix) {
    Tmatrixplacement p;
    return placematrix(grc, matrix, p) && cellsasrectangles(wholecells(p), matrix.colormapped);
}

// Draws one matrix on the canvas, then repeats it in the SVG and PDF output if these are being
// written. All three start from one placement and one cell image, which keeps them in agreement.
void paintmatrix(grcontext &grc, int index, Tcanvas &canvas) {
    const grobject &o = object(grc, index);
    Tmatrixplacement p;
    // Leaves before the white cover is drawn, so a matrix outside the viewport does not blank what
    // lies under it.
    if (!placematrix(grc, o, p))
        return;
    const QImage cells = matrixcellimage(grc, o);
    if (cells.isNull())
        return;
    const int W = graphwidth(grc), H = graphheight(grc);
    const bool smooth = o.colormapped;

    // The matrix covers what lies under it in the plot area with its cells
    // or with white.
    canvas.setfill(claWhite);
    canvas.fillrect(0, 0, W, H);
    if (o.symbol == 0) {
        // Without a clip shape the canvas can take the fractional source part directly.
        canvas.drawbitmap(cells, p.sl, p.st, p.sr, p.sb, p.dl, p.dt, p.dr, p.db, 1, smooth);
    } else {
        // A clipped matrix is put together on a picture of the full size first, where everything
        // outside the shape can be whitened before it reaches the canvas.
        QImage work(W, H, QImage::Format_RGB32);
        // A new QImage has undefined content, so it needs filling before anything is drawn on it.
        work.fill(Qt::white);
        QPainter painter(&work);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.drawImage(QRectF(QPointF(p.dl, p.dt), QPointF(p.dr, p.db)), cells,
                          QRectF(QPointF(p.sl, p.st), QPointF(p.sr, p.sb)));
        QPainterPath outside;
        outside.addRect(0, 0, W, H);
        QPainterPath shape;
        if (o.symbol == 1) {
            shape.addEllipse(clipcircle(grc));
        } else {
            const auto t = cliptriangle(grc);
            shape.moveTo(t[0]);
            shape.lineTo(t[1]);
            shape.lineTo(t[2]);
            shape.closeSubpath();
        }
        // Subtracting the shape from the full rectangle leaves the surroundings, and painting
        // these white gives the clip.
        painter.fillPath(outside.subtracted(shape), Qt::white);
        // The painter has to let go of the picture before it is read.
        painter.end();
        // Source and destination are the same size, so pixels are copied one to one and need no
        // smoothing.
        canvas.drawbitmap(work, 0, 0, W, H, 0, 0, W, H, 1, false);
    }

    // The files show the same white cover as the bitmap, under the cells.
    const Tcrop c = wholecells(p);
    if (grc.svg) {
        Tline cover;
        cover << "<rect x=\"0\" y=\"0\" width=\"" << W << "\" height=\"" << H << "\" fill=\"rgb(255,255,255)\"/>";
        svgwriteln(grc, cover.str());
        // The object's index makes the id differ between matrices, so each refers to its own clip
        // path.
        const std::string id = "MYCLIP" + std::to_string(index);
        if (o.symbol == 1) {
            const QRectF e = clipcircle(grc);
            Tline l;
            l << "<clipPath id=\"" << id << "\"> <ellipse cx=\"" << e.center().x() << "\" cy=\"" << e.center().y()
              << "\" rx=\"" << e.width() / 2 << "\" ry=\"" << e.height() / 2 << "\"/></clipPath>";
            svgwriteln(grc, l.str());
        } else if (o.symbol == 2) {
            const auto t = cliptriangle(grc);
            Tline l;
            l << "<clipPath id=\"" << id << "\"> <path d=\"M " << t[0].x() << " " << t[0].y() << " L " << t[1].x()
              << " " << t[1].y() << " " << t[2].x() << " " << t[2].y() << "\"/></clipPath>";
            svgwriteln(grc, l.str());
        }
        if (cellsasrectangles(c, smooth)) {
            // crispEdges: no seams of the background between neighbours.
            Tline g;
            g << "<g shape-rendering=\"crispEdges\"";
            // The clip is set once on the group and holds for all rectangles in it.
            if (o.symbol == 1 || o.symbol == 2)
                g << " clip-path=\"url(#" << id << ")\"";
            g << ">";
            svgwriteln(grc, g.str());
            // One rect element per run of equal cells; the place and size arrive already scaled to
            // picture pixels.
            cellruns(cells, c, [&](double x, double y, double w, double h, TAlphaColor colour) {
                Tline r;
                r << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << w << "\" height=\"" << h
                  << "\" fill=\"" << svgcolor(colour) << "\"/>";
                svgwriteln(grc, r.str());
            });
            svgwriteln(grc, "</g>");
        } else {
            Tline l;
            // preserveAspectRatio none lets the image fill w by h exactly, also when cells are not
            // square on the page.
            l << "<image preserveAspectRatio=\"none\" width=\"" << c.w << "\" height=\"" << c.h << "\" x=\""
              << c.x << "\" y=\"" << c.y << "\"";
            // The attribute for SVG 2 viewers, the style for older ones.
            if (!smooth)
                l << " image-rendering=\"pixelated\" style=\"image-rendering:optimizeSpeed;image-rendering:pixelated\"";
            if (o.symbol == 1 || o.symbol == 2)
                l << " clip-path=\"url(#" << id << ")\"";
            // Embeds just the whole cells of the crop, the same ones that x, y, w and h were
            // computed for.
            l << " xlink:href=\"data:image/png;base64,"
              << pngbase64(cells.copy(c.l, c.t, c.r - c.l, c.b - c.t)) << "\"/>";
            svgwriteln(grc, l.str());
        }
    }
    if (writingpdf(grc)) {
        Tline cover;
        // q saves the graphics state, and each path below ends with Q, so the fill colour, the
        // clip and the scaling do not carry over to later content.
        cover << "q 1 1 1 rg 0 0 " << W << " " << H << " re f ";
        pdfappend(grc, cover.str());
        if (o.symbol == 1) {
            const QRectF e = clipcircle(grc);
            // PDF measures y from the bottom, so every height is turned into H - y here and in the
            // lines below: with H = 500, y = 100 becomes 400.
            pdfappend(grc, pdfcircle(e.center().x(), H - e.center().y(), e.width() / 2, e.height() / 2, false,
                                     false, true, "", "", 1, "", ""));
        } else if (o.symbol == 2) {
            const auto t = cliptriangle(grc);
            Tline l;
            // W makes the triangle the clip path and n ends it without painting, so it limits what
            // follows and leaves no mark.
            l << t[0].x() << " " << H - t[0].y() << " m " << t[1].x() << " " << H - t[1].y() << " l " << t[2].x()
              << " " << H - t[2].y() << " l W n ";
            pdfappend(grc, l.str());
        }
        if (cellsasrectangles(c, smooth)) {
            cellruns(cells, c, [&](double x, double y, double w, double h, TAlphaColor colour) {
                Tline l;
                // The re operator is given the lower left corner, which lies at y + h in bitmap
                // terms.
                l << pdfcolor(colour) << " rg " << x << " " << H - (y + h) << " " << w << " " << h << " re f ";
                pdfappend(grc, l.str());
            });
            // Restores the state saved by q; the return then skips the image form.
            pdfappend(grc, "Q ");
            return;
        }
        Tline l;
        // A PDF image fills the unit square, and this matrix stretches it to w by h with its lower
        // left corner at the given point.
        l << c.w << " 0 0 " << c.h << " " << c.x << " " << H - (c.y + c.h) << " cm ";
        // The document's image object holds the first matrix cropped to
        // whole pixels inwards; it serves when that crop is the same as
        // ours. Any other matrix (or a crop through a cell) gets its own
        // image, in the content itself.
        const bool useIm1 = index == firstmatrix(grc) && c.r == static_cast<int>(p.sr) && c.b == static_cast<int>(p.sb);
        // Testing the right and bottom edges is enough, because for the left and top rounding down
        // and truncation agree on values from 0. With sr = 50 both crops end at 50; with sr = 50.3
        // ours ends at 51 and the other at 50, so the cells are written inline.
        if (useIm1)
            l << "/Im1 Do Q ";
        else
            l << pdfinlineimage(cells.copy(c.l, c.t, c.r - c.l, c.b - c.t), smooth) << " Q ";
        pdfappend(grc, l.str());
    }
}
