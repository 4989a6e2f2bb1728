// Geometry > "Open Street Maps": the selected rows (latitude, longitude and
// an optional size) on a street map, as one marker per row, a circle per row
// of the given size in kilometres, or one polygon or line per group of the
// first group column, in the rows' colours (spatial/streetmap.h). The map
// keeps the position and zoom the user gives it; it is never moved to the
// data.
//
// The window is created once at start-up and lives as long as the program;
// "Close" only hides it, so zoom, position and options stay for the next
// showing. Tiles come from the offline base unless the preferences name a
// folder of tiles or a tile server (platform/maptiles.h).
#pragma once

#include <memory>

#include "platform/form.h"
#include "spatial/streetmap.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class Tmapview;
class Ttilesource;

class TOSmapsForm : public Tform {
    Q_OBJECT
  public:
    TOSmapsForm();
    ~TOSmapsForm() override;

    // Shows the window and draws the current selection.
    void execute();
    // Rebuilds the overlays from the current selection; an unusable selection
    // shows its message and leaves the map empty.
    void replot();

    // Replaces the tile source (nullptr: the offline base only) and, when
    // given, the base; the window owns neither.
    void settiles(Ttilesource *source, Ttilesource *base = nullptr);

    streetmap::Tmapmode mode() const;
    streetmap::Tpointcolour pointcolour() const;

    Tmapview *map;
    QSlider *TMSFMXTrackBar1;
    QPushButton *minusButton, *plusButton, *copyButton, *helpButton, *closeButton;
    QRadioButton *pointsRadio, *polygonRadio, *lineRadio;
    QRadioButton *RadioBlack, *RadioRed, *RadioBlue, *RadioGreen;

    void TMSFMXTrackBar1ValueChanged();
    void minusButtonClick();
    void plusButtonClick();
    void copyButtonClick();
    void helpButtonClick();
    void closeButtonClick();

  private:
    Ttilesource *base_;   // the offline base, a child of the window
    Ttilesource *source_; // the preferences' source, or one set by settiles
};

// The picture of a marker: the symbol's shape in the colour, as the graphs
// draw it, on a transparent square.
QImage markericon(const std::string &symbol, TAlphaColor colour);
