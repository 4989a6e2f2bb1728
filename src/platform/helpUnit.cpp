/*
 * Finds a page of the manual and shows it in a help window or, for a PDF, hands it to a viewer
 * service. The folder and the viewer are program-wide settings held here, and execute reads them
 * afresh on each call. It resolves the page to a path, then goes one of three ways: an explanatory
 * page when there is no such file, the viewer, or the text browser.
 */
#include "platform/helpUnit.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/widgets.h"

namespace {

std::string manualfolder_;

class Tdesktopviewer : public Tdocumentviewer {
  public:
    bool opendocument(const std::string &path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
};

Tdesktopviewer desktopviewer_;
Tdocumentviewer *viewer_ = nullptr;

QString escaped(const std::string &s) { return QString::fromStdString(s).toHtmlEscaped(); }

// The page shown in place of one that cannot be shown.
QString unavailablepage(const std::string &page, const QString &why) {
    return QStringLiteral("<h3>Help not available</h3><p>The manual page <b>%1</b> is not available.</p><p>%2</p>")
        .arg(escaped(page), why);
}

} // namespace

std::string manualfolder() {
    if (!manualfolder_.empty())
        return manualfolder_;
    return (QCoreApplication::applicationDirPath() + QStringLiteral("/manual")).toStdString();
}

void setmanualfolder(const std::string &folder) { manualfolder_ = folder; }

Tdocumentviewer &documentviewer() { return viewer_ ? *viewer_ : desktopviewer_; }

void setdocumentviewer(Tdocumentviewer *viewer) { viewer_ = viewer; }

ThelpForm::ThelpForm(QWidget *owner) : Tform(owner, Closing::free) {
    setObjectName(QStringLiteral("helpForm"));
    setWindowTitle(QStringLiteral("Help"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    WebBrowser1 = named(new QTextBrowser, "WebBrowser1");
    layout->addWidget(WebBrowser1);
    // An explicit size makes placeonscreen skip adjustSize when the window is first shown.
    resize(800, 500);
}

std::string ThelpForm::pagepath(const std::string &page) {
    // With the folder /opt/m/manual, the page "../a.pdf" gives /opt/m/a.pdf, so a page name may
    // lead out of the folder.
    return QDir::cleanPath(QString::fromStdString(manualfolder() + "/" + page)).toStdString();
}

void ThelpForm::execute(const std::string &page) {
    const std::string path = pagepath(page);
    const QString qpath = QString::fromStdString(path);
    if (!QFileInfo(qpath).isFile()) {
        WebBrowser1->setHtml(unavailablepage(page, QStringLiteral("There is no file %1.").arg(escaped(path))));
    } else if (qpath.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        // The text browser cannot show a PDF document: the desktop's viewer
        // shows it, and this window is not needed.
        if (documentviewer().opendocument(path)) {
            // Deletion waits until control returns to the event loop; the caller must not keep its
            // pointer beyond that.
            deleteLater();
            return;
        }
        WebBrowser1->setHtml(
            unavailablepage(page, QStringLiteral("No viewer could be started for %1.").arg(escaped(path))));
    } else {
        WebBrowser1->setSource(QUrl::fromLocalFile(qpath));
    }
    show();
    raise();
}
