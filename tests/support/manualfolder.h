// Help in tests: a manual folder of the test's own (a temporary folder
// holding the given pages, each holding its own name as text, set as the
// manual's folder for the helper's lifetime), and a recorder of the documents
// handed to the desktop's viewer.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/helpUnit.h"

class Tmanualfolder {
  public:
    explicit Tmanualfolder(std::initializer_list<const char *> pages = {}) {
        folder_ = dir_.path() + QStringLiteral("/manual");
        QDir().mkpath(folder_);
        for (const char *p : pages)
            addpage(p);
        setmanualfolder(folder_.toStdString());
    }
    ~Tmanualfolder() { setmanualfolder(""); }
    Tmanualfolder(const Tmanualfolder &) = delete;
    Tmanualfolder &operator=(const Tmanualfolder &) = delete;

    // Writes a page (a name relative to the manual's folder, possibly
    // "../downloads/x.pdf"); returns its cleaned full path.
    std::string addpage(const char *page) {
        const QString path = QDir::cleanPath(folder_ + QStringLiteral("/") + QString::fromUtf8(page));
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray("<html><body><p>page ") + page + "</p></body></html>");
        return path.toStdString();
    }
    std::string folder() const { return folder_.toStdString(); }

  private:
    QTemporaryDir dir_;
    QString folder_;
};

// Records the documents the help window hands to the desktop's viewer,
// installed for its lifetime; `works` says whether the viewer starts.
class Tviewerrecorder : public Tdocumentviewer {
  public:
    explicit Tviewerrecorder(bool works = true) : works_(works) { setdocumentviewer(this); }
    ~Tviewerrecorder() override { setdocumentviewer(nullptr); }
    Tviewerrecorder(const Tviewerrecorder &) = delete;
    Tviewerrecorder &operator=(const Tviewerrecorder &) = delete;
    bool opendocument(const std::string &path) override {
        opened.push_back(path);
        return works_;
    }
    std::vector<std::string> opened;

  private:
    bool works_;
};
