/*
 * Shows a scene built from a sheet selection and turns it with a dial and sliders. execute takes
 * the selection and the work on the user-interface thread, parks the selection in pendingarr_ and
 * passes the work to startscene, which runs it on another thread. The hand-back gives the build to
 * showscene, or drops it, and leavetask then ends the busy state. processing keeps a second run
 * out while the work still reads pendingarr_, and task_ carries the stop and abandon flags to the
 * worker. The free functions at the end build and read the view without needing a T3dframe.
 */
#include "frames/frame3d.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDial>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <utility>

#include "frames/sceneview3d.h"
#include "graph/graphprefUnit.h"
#include "platform/background.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"
#include "sheet/sheetservice.h"

// The control panel is left empty here: a window fills it through addazimuth, addelevation,
// addlightelevation and addsavejpg. addlightelevation must have run before the first scene
// arrives, because showscene reads lightelTrack.
T3dframe::T3dframe(QWidget *owner, const T3dframespec &spec) : Tform(owner, Closing::free), spec_(spec) {
    setObjectName(QString::fromLatin1(spec.objectname));
    setWindowTitle(qs(spec.caption));

    Layout1 = named(new QWidget(this), "Layout1");
    Panel1 = named(new QWidget, "Panel1");
    Panel1->setFixedHeight(40);
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(6, 4, 6, 4);
    closeButton = button("closeButton", "Close");
    copyButton = button("copyButton", "Copy");
    printButton = button("printButton", "Print");
    for (QPushButton *b : {closeButton, copyButton, printButton})
        buttons->addWidget(b);
    buttons->addStretch();
    taskprogress = named(new QProgressBar, "TMSFMXProgressBar1");
    taskprogress->setRange(0, 100);
    taskprogress->hide();
    buttons->addWidget(taskprogress);
    taskstopButton = button("taskstopButton", "Stop");
    taskstopButton->hide();
    buttons->addWidget(taskstopButton);
    connect(taskstopButton, &QPushButton::clicked, this, &T3dframe::taskstopButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &T3dframe::closeButtonClick);
    connect(copyButton, &QPushButton::clicked, this, &T3dframe::copyButtonClick);
    connect(printButton, &QPushButton::clicked, this, &T3dframe::printButtonClick);

    Panel2 = named(new QWidget, "Panel2");
    Panel2->setFixedWidth(152);
    controls_ = new QVBoxLayout(Panel2);
    controls_->setAlignment(Qt::AlignTop);

    Viewport3D1 = makeviewport3d(scene, renderer);
    AziDial = makeazimuthdial(spec.azimuth, aziLabel);
    // Connected after the dial has its default, so setting that value does not call setcamera,
    // which is still pure virtual while this constructor runs.
    connect(AziDial, &QDial::valueChanged, this, [this](int v) {
        aziLabel->setNum(v);
        setcamera();
        repaint3d();
    });
    savejpgButton = button("savejpgButton", "Save JPG image");
    connect(savejpgButton, &QPushButton::clicked, this, &T3dframe::savejpgButtonClick);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(Viewport3D1, 1);
    top->addWidget(Panel2);
    auto *content = new QVBoxLayout(Layout1);
    content->setContentsMargins(0, 0, 0, 0);
    content->addLayout(top, 1);
    content->addWidget(Panel1);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(Layout1);
    resize(800, 600);
}

T3dframe::~T3dframe() {
    // The task reads the pending selection: it is told to stop and waited
    // for; its hand-back then finds the window gone.
    if (task_)
        abandonframetask(*task_);
}

QSlider *T3dframe::addtrack(const char *name, const char *caption, int min, int max, int value,
                            const char *labelname, QLabel *&label) {
    return addtrack3d(controls_, name, caption, min, max, value, labelname, label);
}

void T3dframe::addazimuth() { addazimuth3d(controls_, AziDial, aziLabel); }

void T3dframe::addelevation() {
    eleTrack = addtrack("eleTrack", "Elevation:", spec_.elevationmin, spec_.elevationmax, spec_.elevation, "eLabel",
                        eLabel);
    // addtrack has already set the default, so the camera is not placed until the user or later
    // code moves the track.
    connect(eleTrack, &QSlider::valueChanged, this, [this](int v) {
        eLabel->setNum(v);
        setcamera();
        repaint3d();
    });
}

void T3dframe::addlightelevation() {
    lightelTrack = addtrack("lightelTrack", "Light elevation:", spec_.lightmin, spec_.lightmax, spec_.light,
                            "lightelLabel", lightelLabel);
    connect(lightelTrack, &QSlider::valueChanged, this, &T3dframe::lightelTrackChange);
}

void T3dframe::addsavejpg() { controls_->addWidget(savejpgButton); }

void T3dframe::lightelTrackChange() {
    lightelLabel->setNum(lightelTrack->value());
    // The scene holds the sum, the label only the track's value: a track at 30 with a lightoffset
    // of -90 shows 30 and gives a rotation of -60.
    scene.light.rotationx = lightelTrack->value() + spec_.lightoffset;
    repaint3d();
}

void T3dframe::repaint3d() {
    // renderer is null on a display without OpenGL; the controls still change the scene then, and
    // nothing is drawn.
    if (renderer)
        renderer->refresh();
}

void T3dframe::execute() {
    Tsheetservice *sheet = sheetservice();
    // A second run is turned away before it takes a selection, since storing it would replace the
    // one the running work reads.
    if (!sheet || processing)
        return;
    TmyarrayP taken = takeselection(*sheet);
    if (!taken)
        return;
    // Called here so that the options are read on the user-interface thread, and before the window
    // changes, so that an exception leaves it as it was.
    Tscenework work = scenework(*taken);
    // Only the pointer moves; the selection stays where it is, so a reference the work holds to it
    // remains good.
    pendingarr_ = std::move(taken);
    // Shown at once, with the earlier scene if any, so that its per cent
    // and "Stop" are seen while the scene is built.
    try {
        show();
    } catch (...) {
        // The task has not begun, so there is no busy state to undo and only the waiting selection
        // is dropped.
        pendingarr_.reset();
        throw;
    }
    startscene(std::move(work));
}

void T3dframe::startscene(Tscenework work) {
    // Outside the try below because begintask calls leavetask itself before it throws on.
    begintask();
    // The lambdas hold their own share of the state, so it stays valid when the window is gone or
    // a later task has replaced task_.
    const std::shared_ptr<Tframetaskstate> state = task_;
    using Tbuilt = std::unique_ptr<Tscenebuild>;
    try {
        const Trunhooks hooks = frametaskhooks(state, taskprogress);
        runinbackground<std::shared_ptr<Tbuilt>>(
            this,
            [state, hooks, work = std::move(work)] {
                // Declared first and so destroyed last: finished is set after build has gone, on a
                // return and on an exception alike.
                Tframetaskfinished finished{*state};
                state->ranon = std::this_thread::get_id();
                Tbuilt build = work(hooks);
                if (build)
                    build->builton = std::this_thread::get_id();
                // A stopped work's null build travels as a pointer to an empty unique_ptr, which
                // is why the hand-back tests *build and not build.
                return std::make_shared<Tbuilt>(std::move(build));
            },
            [this, state](std::shared_ptr<Tbuilt> build) {
                // A window being destroyed waits for its work and is not
                // touched.
                if (state->abandoned)
                    return;
                // stopped is looked at again here: a click on "Stop" after the work completed but
                // before this call still drops the build.
                if (closing() || state->stopped || !*build) {
                    leavetask();
                    return;
                }
                try {
                    showscene(**build);
                } catch (...) {
                    // The busy state ends before the message, so the window is not held as
                    // processing while the message is up.
                    leavetask();
                    tellguarded([] { dialogs().error("The computation failed: " + currentexceptiontext()); });
                    return;
                }
                leavetask();
            },
            [this, state](std::exception_ptr failure) {
                if (state->abandoned)
                    return;
                // A failure after "Stop" or a close goes unreported, since the result was no
                // longer wanted.
                const bool told = !closing() && !state->stopped;
                leavetask();
                if (told)
                    tellguarded([&] { dialogs().error("The computation failed: " + exceptiontext(failure)); });
            });
    } catch (...) {
        leavetask();
        throw;
    }
}

void T3dframe::showscene(Tscenebuild &build) {
    // The new selection and its scene replace the earlier ones together,
    // by moves that cannot fail; what follows only places the view.
    arr = std::move(pendingarr_);
    scene.replacecontent(std::move(build.scene));
    scenethread_ = build.builton;
    // build.scene has been moved from by now, so an override must use the frame's scene and take
    // only its own members from build.
    takebuild(build);
    // Camera and light come from the controls as they stand now, which may differ from when the
    // work started.
    setcamera();
    scene.light.rotationx = lightelTrack->value() + spec_.lightoffset;
    repaint3d();
}

void T3dframe::begintask() {
    // The flag first: should a control fail to follow, leavetask still
    // makes the window build again.
    processing = true;
    try {
        // A new state for each task, so that a stop given to the last one does not end this one at
        // its first report.
        task_ = std::make_shared<Tframetaskstate>();
        taskprogress->setValue(0);
        taskprogress->show();
        // taskstopButtonClick left the button disabled if the last task was stopped.
        taskstopButton->setEnabled(true);
        taskstopButton->show();
    } catch (...) {
        leavetask();
        throw;
    }
}

void T3dframe::leavetask() noexcept {
    // Cleared outside the try, so a control that throws below cannot leave the window refusing
    // every later execute.
    processing = false;
    // A new selection whose scene did not come goes; a window that had
    // nothing on show hides again, as after a refused selection.
    pendingarr_.reset();
    // After showscene, pendingarr_ is already empty and arr is set, so a successful run only loses
    // its bar and button here.
    try {
        // A window closed while it built goes once its task has let go.
        if (closing())
            deleteLater();
        else if (!arr)
            hide();
        taskprogress->hide();
        taskstopButton->hide();
    } catch (...) {
    }
}

void T3dframe::taskstopButtonClick() {
    // Only the flag is set: the window stays busy until the work sees it through its hooks and the
    // hand-back calls leavetask.
    if (task_ && processing)
        task_->stopped = true;
    taskstopButton->setEnabled(false);
}

// Sets flags without waiting; each window's destructor does the waiting through abandonframetask.
void T3dframe::stopall() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<T3dframe *>(w); f && f->processing && f->task_)
            f->task_->stopped = true;
}

void T3dframe::closeEvent(QCloseEvent *event) {
    if (processing) {
        // The task still holds the window: it hides now and is freed when
        // the task has let go of it, without waiting for a worker here.
        if (task_)
            task_->stopped = true;
        // closing() is what makes the hand-back drop the build and leavetask call deleteLater.
        // With WA_DeleteOnClose on, Qt would delete the window at the close and its destructor
        // would wait for the worker.
        setclosing();
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    Tform::closeEvent(event);
}

QImage T3dframe::viewportimage() { return viewportimage3d(renderer); }

void T3dframe::copyButtonClick() { copyviewport3d(renderer); }

void T3dframe::printButtonClick() { printform(*Layout1); }

void T3dframe::closeButtonClick() { close(); }

void T3dframe::savejpgButtonClick() { saveviewport3d(renderer); }

// The widget is returned without a parent; the layout the caller adds it to gives it one.
QWidget *makeviewport3d(Tscene3d &scene, Tsceneview *&renderer) {
    QWidget *viewport;
    if (openglavailable()) {
        renderer = new Tsceneview(scene);
        viewport = renderer;
    } else {
        // A window of OpenGL content on a display without OpenGL would fail
        // at its first paint.
        renderer = nullptr;
        auto *notice = new QLabel(qs("This window needs OpenGL, which this display does not offer."));
        notice->setAlignment(Qt::AlignCenter);
        notice->setWordWrap(true);
        viewport = notice;
    }
    named(viewport, "Viewport3D1");
    viewport->setMinimumSize(200, 200);
    return viewport;
}

QSlider *addtrack3d(QVBoxLayout *panel, const char *name, const char *caption, int min, int max, int value,
                    const char *labelname, QLabel *&label) {
    auto *track = named(new QSlider(Qt::Horizontal), name);
    // The range must come before the value: a new QSlider runs from 0 to 99, so a default of -30
    // set first would be cut to 0.
    track->setRange(min, max);
    track->setValue(value);
    // The label does not follow the track by itself; the caller connects valueChanged to update
    // it.
    label = named(new QLabel(QString::number(value)), labelname);
    label->setMinimumWidth(28);
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(track, 1);
    h->addWidget(label);
    panel->addWidget(labelled(caption, row));
    return track;
}

QDial *makeazimuthdial(int value, QLabel *&label) {
    auto *dial = named(new QDial, "AziDial");
    dial->setRange(-180, 180);
    // Wrapping joins the ends, so turning past 180 goes on from -180.
    dial->setWrapping(true);
    dial->setNotchesVisible(true);
    dial->setFixedSize(80, 80);
    dial->setValue(value);
    label = named(new QLabel(QString::number(value)), "aziLabel");
    return dial;
}

// The dial and label are made without a parent; the row's layout makes them children of the row.
void addazimuth3d(QVBoxLayout *panel, QDial *dial, QLabel *label) {
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(dial);
    h->addWidget(label);
    panel->addWidget(labelled("Azimuth:", row));
}

QImage viewportimage3d(Tsceneview *renderer) {
    if (!renderer)
        return {};
    QImage image = renderer->grabFramebuffer();
    // Asked after the grab, because the grab itself draws and may be the first frame.
    if (!renderer->rendered())
        return {};
    // RGB32 carries no alpha, so the picture is opaque when pasted or saved.
    return image.convertToFormat(QImage::Format_RGB32);
}

void copyviewport3d(Tsceneview *renderer) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QImage image = viewportimage3d(renderer);
    // Without a picture the clipboard keeps what it held.
    if (clipboard && !image.isNull())
        clipboard->setImage(image);
}

void saveviewport3d(Tsceneview *renderer) {
    Tfilerequest request;
    request.filters = {{"JPG image (*.jpg)", "*.jpg"}};
    const std::optional<Tfilechoice> choice = filedialogs().savefilename(request);
    if (!choice)
        return;
    // The default extension when the name has none; otherwise the image
    // format follows the name's extension (JPG for one we do not write).
    std::string path = choice->path;
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "plots.v2/view" has its dot at 5 and its
    // slash at 8, so it becomes "plots.v2/view.jpg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        path += ".jpg";
    std::string ext = path.substr(path.find_last_of('.'));
    // Only the copy used for comparing is lowered; the file keeps its name as typed. The unsigned
    // char keeps negative values out of tolower.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Type 2 is JPG and stands when nothing matches. "view.JPEG" also gives 2, through the ".jpeg"
    // spelling, and "view.tiff" gives 3.
    int type = 2;
    for (int t = 2; t < exporttypecount; ++t)
        if (ext == exporttypeextension(t) || (ext == ".jpeg" && t == 2) || (ext == ".tiff" && t == 3))
            type = t;
    // Drawn only after a name is chosen, so a cancelled dialog costs no drawing.
    const QImage image = viewportimage3d(renderer);
    std::string error;
    if (image.isNull())
        error = "The 3D view could not be drawn, so there is no picture to save.";
    else if (saveimagefile(image, path, type, error))
        return;
    dialogs().error(error);
}
