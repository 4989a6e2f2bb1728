/*
 * Shows the selected rows of the sheet as markers, circles, polygons or lines on a street map with
 * a zoom bar and option buttons. replot fetches the selection, has buildoverlays turn it into
 * overlays for the checked mode and colour, and mapitems converts these into the items the map
 * view draws. Positions are passed to the view in one fixed coordinate system, whatever the zoom.
 * The track bar and the view keep each other's zoom level in step, and the buttons act through the
 * track bar.
 */
#include "spatial/osmapsUnit.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "graph/canvas.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "graph/graphsymbols.h"
#include "platform/mapview.h"
#include "platform/maptiles.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"
#include "sheet/sheetservice.h"
#include "spatial/mapbase.h"

namespace {

// The window opens on Paris at zoom level 2, as the map showed it first.
constexpr double startlat = 48.85904;
constexpr double startlon = 2.294297;
constexpr int startzoom = 2;

// Gives a position in the map view's coordinates. The constant 0 passed here is also passed to
// radiuspixels and tolatlon, which keeps positions, radii and the readout in the same units;
// changing it in one place alone would shift or resize the overlays against the map.
QPointF world(double lat, double lon) {
    const streetmap::Tpoint p = streetmap::topixel(lat, lon, 0);
    return {p.x, p.y};
}

// The alpha held in the colour itself is overwritten: 0x80FF0000 with alpha 255 becomes opaque
// red.
QColor osmapscolourof(TAlphaColor c, int alpha) {
    QColor q = QColor::fromRgba(c);
    q.setAlpha(alpha);
    return q;
}

// The overlays as the map draws them.
std::vector<Tmapitem> mapitems(const streetmap::Toverlays &o) {
    using namespace streetmap;
    // The items are listed by kind: markers, circles, polygons, then lines, each kind in the order
    // of its overlays.
    std::vector<Tmapitem> items;
    for (const Tmarker &m : o.markers) {
        Tmapitem it;
        it.kind = Tmapitem::Kind::marker;
        it.points = {world(m.lat, m.lon)};
        it.title = QString::fromStdString(m.title);
        it.icon = markericon(m.symbol, m.colour);
        items.push_back(std::move(it));
    }
    for (const Tcircle &c : o.circles) {
        Tmapitem it;
        it.kind = Tmapitem::Kind::circle;
        it.points = {world(c.lat, c.lon)};
        // Converted at the circle's own latitude, because the Mercator projection of street maps
        // stretches distances away from the equator: at 60 degrees a kilometre is drawn about
        // twice as long as at the equator.
        it.radius = radiuspixels(c.metres, c.lat, 0);
        it.fill = osmapscolourof(c.colour, circleopacity);
        it.border = osmapscolourof(c.colour, 255);
        it.width = borderwidth;
        it.label = QString::fromStdString(c.label);
        it.labelsize = circlelabelsize;
        it.labeloffset = circlelabeloffset;
        items.push_back(std::move(it));
    }
    // Polygons and lines differ only in their kind and the opacity of the border, 255 against
    // lineopacity; the fill takes circleopacity for both.
    auto path = [&](const Tpath &p, Tmapitem::Kind kind, int alpha) {
        Tmapitem it;
        it.kind = kind;
        for (const Tlatlon &q : p.points)
            it.points.push_back(world(q.lat, q.lon));
        it.fill = osmapscolourof(p.colour, circleopacity);
        it.border = osmapscolourof(p.colour, alpha);
        it.width = p.width;
        items.push_back(std::move(it));
    };
    for (const Tpath &p : o.polygons)
        path(p, Tmapitem::Kind::polygon, 255);
    for (const Tpath &p : o.lines)
        path(p, Tmapitem::Kind::polyline, lineopacity);
    return items;
}

} // namespace

QImage markericon(const std::string &symbol, TAlphaColor colour) {
    // The graph engine draws the symbol at the centre of a scratch graph;
    // the square around it is the icon.
    constexpr int side = 24;
    // The two margins plus twice the icon's side leave room around the symbol, so the square cut
    // out at the end lies within the page.
    QImage page(2 * int(plotleft) + 2 * side, 2 * int(plottop) + 2 * side, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    grcontext grc;
    grc.bitmap = &page;
    grc.symbolsize = 3;
    // With both scales running from -1 to 1 the point (0, 0), where the symbol is placed, is the
    // middle of the plot. The ends must be set before setscale, which works from them.
    grc.xscalestart = grc.yscalestart = -1;
    grc.xscaleend = grc.yscaleend = 1;
    setscale(grc);
    addsymbol(grc, 0, 0, 0, symbol, colour);
    // A symbol that adds no object, or one without a paint procedure, leaves the icon fully
    // transparent.
    if (!grc.grobjects.empty())
        if (Tpaintproc paint = paintprocedure(grc.grobjects[0].otyp)) {
            Tbitmapcanvas canvas(page);
            canvas.beginscene();
            paint(grc, 0, canvas);
            canvas.endscene();
        }
    double x = 0, y = 0;
    // Turns (0, 0) into its pixel position in place. The square starts half a side before it: a
    // centre at (70, 60) gives the pixels 58 to 81 across and 48 to 71 down.
    toscreen(grc, x, y);
    return page.copy(int(std::lround(x)) - side / 2, int(std::lround(y)) - side / 2, side, side);
}

TOSmapsForm::TOSmapsForm() : Tform(nullptr, Closing::hide) {
    setObjectName(QStringLiteral("OSmapsForm"));
    setWindowTitle(QStringLiteral("Open Street Map"));
    resize(900, 620);

    map = named(new Tmapview, "map");
    base_ = new Tbasetiles(this);
    source_ = createtilesource(mapsettings(), this);
    map->settiles(base_, source_);
    map->setcentre(world(startlat, startlon));
    map->setzoom(startzoom);
    // The view hands over a position in the units of world, so the conversion back uses the same
    // 0. Longitude is written first, the reverse of the order in which tolatlon returns the two.
    map->setreadout([](QPointF w) {
        double lat = 0, lon = 0;
        streetmap::tolatlon({w.x(), w.y()}, 0, lat, lon);
        return QString::fromStdString("lon/lat: " + floattostrfixed(lon, 5) + ", " + floattostrfixed(lat, 5));
    });

    TMSFMXTrackBar1 = named(new QSlider(Qt::Horizontal), "TMSFMXTrackBar1");
    TMSFMXTrackBar1->setRange(streetmap::minzoom, streetmap::maxzoom);
    TMSFMXTrackBar1->setSingleStep(1);
    TMSFMXTrackBar1->setPageStep(1);
    // Set before valueChanged is connected, so it does not zoom the map; startzoom was given to
    // the map directly above.
    TMSFMXTrackBar1->setValue(startzoom);
    minusButton = button("minusButton", "-");
    plusButton = button("plusButton", "+");
    TMSFMXTrackBar1->setTickPosition(QSlider::TicksBelow);
    auto *zoomrow = new QHBoxLayout;
    zoomrow->addWidget(minusButton);
    zoomrow->addWidget(plusButton);

    QGroupBox *columns = radiogroup(this, "GroupBox1", "Data columns");
    pointsRadio = radio(columns, "pointsRadio", "Points/symbols", true);
    polygonRadio = radio(columns, "polygonRadio", "Polygons");
    lineRadio = radio(columns, "lineRadio", "Lines");
    QGroupBox *colours = radiogroup(this, "GroupBox2", "Point color");
    RadioBlack = radio(colours, "RadioBlack", "Black", true);
    RadioRed = radio(colours, "RadioRed", "Red");
    RadioBlue = radio(colours, "RadioBlue", "Blue");
    RadioGreen = radio(colours, "RadioGreen", "Green");

    copyButton = button("copyButton", "Copy");
    helpButton = button("helpButton", "Help");
    closeButton = button("closeButton", "Close");

    auto *panel = new QVBoxLayout;
    panel->addWidget(named(new QLabel(QStringLiteral("Zoom level")), "Label1"));
    panel->addWidget(TMSFMXTrackBar1);
    panel->addLayout(zoomrow);
    panel->addWidget(columns);
    panel->addWidget(colours);
    panel->addStretch(1);
    panel->addWidget(copyButton);
    panel->addWidget(helpButton);
    panel->addWidget(closeButton);
    auto *side = new QWidget;
    side->setLayout(panel);
    side->setFixedWidth(170);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(map, 1);
    layout->addWidget(side);

    // The two connections form a loop that ends by itself: QSlider sends valueChanged only when
    // its value really changes, so a zoom level coming back from the map goes no further.
    connect(TMSFMXTrackBar1, &QSlider::valueChanged, this, &TOSmapsForm::TMSFMXTrackBar1ValueChanged);
    // The wheel zooms the map; the track bar follows it.
    connect(map, &Tmapview::zoomchanged, TMSFMXTrackBar1, &QSlider::setValue);
    connect(minusButton, &QPushButton::clicked, this, &TOSmapsForm::minusButtonClick);
    connect(plusButton, &QPushButton::clicked, this, &TOSmapsForm::plusButtonClick);
    for (QRadioButton *r : {pointsRadio, polygonRadio, lineRadio, RadioBlack, RadioRed, RadioBlue, RadioGreen})
        connect(r, &QRadioButton::toggled, this, [this](bool checked) {
            // Choosing a button toggles two of its group, the old one off and the new one on.
            // Acting on the checked one alone draws the map once.
            if (checked)
                replot();
        });
    connect(copyButton, &QPushButton::clicked, this, &TOSmapsForm::copyButtonClick);
    connect(helpButton, &QPushButton::clicked, this, &TOSmapsForm::helpButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &TOSmapsForm::closeButtonClick);
}

TOSmapsForm::~TOSmapsForm() = default;

void TOSmapsForm::settiles(Ttilesource *source, Ttilesource *base) {
    // A null source is stored as it is, while a null base keeps the present one. The sources
    // replaced here are not deleted.
    source_ = source;
    if (base)
        base_ = base;
    map->settiles(base_, source_);
}

streetmap::Tmapmode TOSmapsForm::mode() const {
    if (polygonRadio->isChecked())
        return streetmap::Tmapmode::polygons;
    if (lineRadio->isChecked())
        return streetmap::Tmapmode::lines;
    // Points are also the answer when no button of the group is checked, as black is for the
    // colours below.
    return streetmap::Tmapmode::points;
}

streetmap::Tpointcolour TOSmapsForm::pointcolour() const {
    if (RadioRed->isChecked())
        return streetmap::Tpointcolour::red;
    if (RadioBlue->isChecked())
        return streetmap::Tpointcolour::blue;
    if (RadioGreen->isChecked())
        return streetmap::Tpointcolour::green;
    return streetmap::Tpointcolour::black;
}

void TOSmapsForm::execute() {
    show();
    raise();
    replot();
}

void TOSmapsForm::replot() {
    // Emptied first, so that each early return below leaves no overlays of an earlier selection.
    map->setitems({});
    Tsheetservice *sheet = sheetservice();
    TmyarrayP arr;
    // The order matters: the service must exist before it is asked, and the array is looked at
    // only after a successful call.
    if (!sheet || !sheet->getarray(arr, false) || !arr)
        return;
    map->setitems(mapitems(streetmap::buildoverlays(*arr, mode(), pointcolour())));
}

void TOSmapsForm::TMSFMXTrackBar1ValueChanged() { map->setzoom(TMSFMXTrackBar1->value()); }

// Going through the track bar keeps the level within minzoom and maxzoom: at the end of the range
// the value stays as it is, no signal is sent and the map is left alone.
void TOSmapsForm::minusButtonClick() { TMSFMXTrackBar1->setValue(TMSFMXTrackBar1->value() - 1); }

void TOSmapsForm::plusButtonClick() { TMSFMXTrackBar1->setValue(TMSFMXTrackBar1->value() + 1); }

void TOSmapsForm::copyButtonClick() {
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(map->picture());
}

void TOSmapsForm::helpButtonClick() { showhelppage(*this, "openstreet.html"); }

void TOSmapsForm::closeButtonClick() { close(); }
