#include "multivariate/treewindow.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <cmath>

#include "numlib/random.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"

Trunhooks boothooks(Tanalysisframe &window) {
    Trunhooks hooks;
    QProgressBar *bar = window.AniIndicator1;
    hooks.progress = [bar](int percent) {
        bar->setValue(percent);
        QCoreApplication::processEvents();
        return true;
    };
    hooks.randomindex = [](int32_t range) {
        return static_cast<int32_t>(std::trunc(uniformrandom() * range));
    };
    return hooks;
}

void savetreefile(const std::string &text) {
    const std::optional<Tfilechoice> choice = filedialogs().savefilename(Tfilerequest{});
    if (!choice)
        return;
    std::string error;
    if (!savewholefile(choice->path, text, error))
        dialogs().error(error);
}
