// The help window: one page of the manual, read from a local folder.
//
// The manual is a folder of pages installed beside the program (a setting,
// so tests point it at a folder of their own). Every Help button creates a
// new help window owned by its window, so closing that window takes its help
// windows with it. The whole manual as one PDF document goes to the desktop's
// PDF viewer, through a service that tests replace.
#pragma once

#include <string>

#include "platform/form.h"

class QTextBrowser;

// The folder of the manual's pages: by default the folder "manual" beside
// the program. An empty text restores the default.
std::string manualfolder();
void setmanualfolder(const std::string &folder);

// Opens a document in the desktop's viewer for its kind; false when none
// could be started.
class Tdocumentviewer {
  public:
    virtual ~Tdocumentviewer() = default;
    virtual bool opendocument(const std::string &path) = 0;
};

// The service in force: the desktop's own viewer unless another is installed.
Tdocumentviewer &documentviewer();
// Installs a service (not owned); nullptr restores the default.
void setdocumentviewer(Tdocumentviewer *viewer);

class ThelpForm : public Tform {
    Q_OBJECT
  public:
    explicit ThelpForm(QWidget *owner);

    // Shows the page `page`, a name relative to the manual's folder ("radar.html",
    // "../downloads/zorv4manual.pdf"). A page that does not exist shows a
    // short page saying so. A PDF document is handed to the document viewer
    // and this window closes again.
    void execute(const std::string &page);

    // The page's file: the manual's folder followed by the page name, with
    // "." and ".." resolved.
    static std::string pagepath(const std::string &page);

    QTextBrowser *WebBrowser1;
};
