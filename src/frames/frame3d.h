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
//
// A scene costs with the data (a million points are millions of objects, a
// block of a million rows a mesh of millions of triangles), so the frame
// builds it as the window's task, the one road of every 3D window: the
// work runs on a thread of the program's own into a scene of its own, the
// window shows its per cent and "Stop" meanwhile and goes on showing the
// earlier scene, and at the hand-back the new selection and its scene
// replace the earlier ones together. Only what touches the view (the
// camera, the light, the repaint and the renderer's upload) is done on the
// user-interface thread. Close works while the task runs: the window goes
// at once and is freed when the work has let go of it.
#pragma once

#include <QImage>

#include <functional>
#include <memory>
#include <thread>

#include "frames/frametask.h"
#include "graph/scene3d.h"
#include "platform/form.h"
#include "sheet/extraction.h"

class QDial;
class QCloseEvent;
class QLabel;
class QProgressBar;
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

    // The menu's entry: take and check the selection, then build its scene
    // as the window's task, the window shown meanwhile (with the earlier
    // scene, if any). At the hand-back the new selection and its scene
    // replace the earlier ones whole, and camera and light are placed. A
    // refused selection changes nothing. A build that is stopped, or fails
    // ("The computation failed: ..."), keeps the earlier selection and
    // scene, and a new window with nothing on show hides again. Nothing
    // while a task runs (its selection stays until the hand-back). A thread
    // the system will not start leaves the window as it was and
    // Tthreadstartfailure goes on to the caller.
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

    // True while the window's task builds a scene.
    bool processing = false;
    // In the bottom panel while the task runs: its per cent done
    // ("TMSFMXProgressBar1") and "Stop", which tells the task to stop and
    // drops what it built, so that the window shows what it showed before.
    QProgressBar *taskprogress;
    QPushButton *taskstopButton;
    void taskstopButtonClick();
    // The program is ending: every 3D window's task is told to stop, as Stop
    // does; the windows go with the main window, each waiting for its task,
    // which has heard the stop.
    static void stopall();
    // Whether the scene now shown was built on a task's thread: false before
    // any came. Read by the tests that hold the windows to building their
    // scenes off this thread.
    bool sceneoffthread() const {
        return scenethread_ != std::thread::id() && scenethread_ != std::this_thread::get_id();
    }

  protected:
    T3dframe(QWidget *owner, const T3dframespec &spec);

    // Takes and checks the selection; the accepted selection, or null when
    // it is refused (its message shown). Cheap checks only: what costs with
    // the data belongs to the scene's work.
    virtual TmyarrayP takeselection(Tsheetservice &sheet) = 0;

    // What a window's task builds: the scene, and whatever of the window's
    // own goes with it (a window derives its own type).
    struct Tscenebuild {
        virtual ~Tscenebuild() = default;
        Tscene3d scene;
        std::thread::id builton; // set by the frame
    };
    using Tscenework = std::function<std::unique_ptr<Tscenebuild>(const Trunhooks &)>;
    // The work that builds the whole scene of selection a, with the options
    // read now and captured, run on the task's thread: it reads only what it
    // captured and a, which stays whole until the hand-back. It asks the
    // hooks by time and returns null once told to stop.
    virtual Tscenework scenework(const Tmyarray &a) = 0;
    // At the hand-back, once the built scene is in place: takes the
    // window's own part of the build (moves that cannot fail), then brings
    // the scene to the controls as they are now (one may have moved while
    // the scene was built).
    virtual void takebuild(Tscenebuild &build) { (void)build; }

    void closeEvent(QCloseEvent *event) override;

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
    std::shared_ptr<Tframetaskstate> task_;
    std::thread::id scenethread_;
    // A new selection waiting for its scene.
    TmyarrayP pendingarr_;

    void startscene(Tscenework work);
    // The hand-back of a build that came whole: the pending selection and
    // the built scene in place of the earlier ones, then the view.
    void showscene(Tscenebuild &build);
    // The busy state of a task about to start, and back: a new selection
    // whose scene did not come goes, and a window with nothing on show
    // hides again.
    void begintask();
    void leavetask() noexcept;
};
