#include "multivariate/permutationfield.h"

#include <QLineEdit>

#include <string>

#include "frames/analysisframe.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"

std::optional<int> readpermutations(const QLineEdit &edit) {
    const std::string text = edit.text().toStdString();
    int P = 0;
    if (!trystrtoint(text, P)) {
        dialogs().error("'" + text + "' is not a valid integer value");
        return std::nullopt;
    }
    // A negative count would divide by zero or give p below 0.
    return readcount(edit, "Permutation N:");
}
