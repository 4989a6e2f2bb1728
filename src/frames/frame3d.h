// The frame the 3D windows share.
//
// A 3D window shows a scene (graph/scene3d.h) through the renderer
// (frames/sceneview3d.h) and turns it with its controls; it has no graph
// context. The frame holds the scene and the viewport, the buttons "Close",
// "Copy" and "Print" below, the control panel on the right with the common
// controls (azimuth, elevation, light elevation) and "Save JPG image", the
// kept selection, and the order of execute. Changing a control only moves the
// camera or the light, or resizes and shows objects: the scene is built once
// per execute. A window supplies how it takes its selection, how it builds
// its scene and where its camera goes.
#pragma once

#include <QImage>

#include "graph/scene3d.h"
#include "platform/form.h"
#include "sheet/extraction.h"

class QDial;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;
class Tsceneview;
class Tsheetservice;

// The pieces of a 3D view, shared by this frame and the 3D pages that live on
// a tab of another window (the landmark view).
//
// The viewport for the scene: the renderer, or where the display has no
// OpenGL a notice saying so (renderer is then null). Named "Viewport3D1".
QWidget *makeviewport3d(Tscene3d &scene, Tsceneview *&renderer);
// A track bar with its caption above and its value in a label beside it,
// added to the panel.
QSlider *addtrack3d(QVBoxLayout *panel, const char *name, const char *caption, int min, int max, int value,
                    const char *labelname, QLabel *&label);
// The azimuth dial "AziDial" (-180..180, wrapping) with its value label
// "aziLabel"; addazimuth3d puts both under "Azimuth:" into the panel.
QDial *makeazimuthdial(int value, QLabel *&label);
void addazimuth3d(QVBoxLayout *panel, QDial *dial, QLabel *label);
// The renderer's picture at its current size; null without a drawn frame.
QImage viewportimage3d(Tsceneview *renderer);
// The picture on the clipboard; nothing without a clipboard or a picture.
void copyviewport3d(Tsceneview *renderer);
// "Save JPG image": asks for a file name and writes the picture in the
// format of its extension (JPG by default); a cancelled dialog does nothing.
void saveviewport3d(Tsceneview *renderer);

// The ranges and defaults of the common controls, which differ by window.
struct T3dframespec {
    const char *objectname;
    const char *caption;
    int azimuth;                          // AziDial's default
    int elevationmin, elevationmax, elevation;
    int lightmin, lightmax, light;        // lightelTrack
    int lightoffset; // the light's rotation about x is the track's value plus this
};

class T3dframe : public Tform {
    Q_OBJECT
  public:
    ~T3dframe() override;

    // The menu's entry: take and check the selection, build the scene, place
    // camera and light, show. A refused selection changes nothing. A scene
    // that fails part way (out of memory) is emptied, a new window stays
    // hidden, and the exception goes on.
    void execute();

    Tscene3d scene;
    TmyarrayP arr; // the selection

    QWidget *Layout1;  // the whole content; what Print prints
    QWidget *Panel1;   // buttons
    QWidget *Panel2;   // view controls
    // The viewport: the renderer, or where the display has no OpenGL a
    // notice saying so (renderer is then null).
    QWidget *Viewport3D1;
    Tsceneview *renderer = nullptr;
    QPushButton *closeButton, *copyButton, *printButton, *savejpgButton;
    QDial *AziDial;
    QLabel *aziLabel;
    QSlider *eleTrack, *lightelTrack;
    QLabel *eLabel, *lightelLabel;

    // The viewport's picture as the renderer draws it; null without OpenGL.
    QImage viewportimage();
    void copyButtonClick();
    void printButtonClick();
    void savejpgButtonClick();
    void closeButtonClick();
    // Places the camera from the controls.
    virtual void setcamera() = 0;
    void lightelTrackChange();
    // Redraws the viewport after a change of the scene.
    void repaint3d();

  protected:
    T3dframe(QWidget *owner, const T3dframespec &spec);

    // Takes and checks the selection; on acceptance keeps it in arr and
    // returns true, on refusal has shown its message and keeps the earlier one.
    virtual bool takeselection(Tsheetservice &sheet) = 0;
    // Builds the whole scene from the kept selection.
    virtual void plotscene() = 0;

    QVBoxLayout *controls() const { return controls_; }
    // A track bar with its caption above and its value in a label beside it,
    // added to the control panel.
    QSlider *addtrack(const char *name, const char *caption, int min, int max, int value, const char *labelname,
                      QLabel *&label);
    // The common controls, added to the panel where the window wants them.
    void addazimuth();
    void addelevation();
    void addlightelevation();
    // "Save JPG image", the last control of the panel.
    void addsavejpg();

  private:
    QVBoxLayout *controls_;
    T3dframespec spec_;
};
