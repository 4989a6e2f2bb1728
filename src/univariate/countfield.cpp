/*
 * Checks typed counts and escapes text for reports.
 */
#include "univariate/countfield.h"

#include <QLineEdit>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "univariate/twosampletests.h"

std::optional<int> readcount(const QLineEdit &edit, const char *label) {
    const std::string text = edit.text().trimmed().toStdString();
    int v = -1;
    // Both limits are accepted; a leading plus is refused even where the number itself parses.
    if (!trystrtoint(text, v) || text[0] == '+' || v < 0 || v > twosamplemaxcount) {
        dialogs().error(std::string(label) + " must be a whole number from 0 to " + std::to_string(twosamplemaxcount));
        return std::nullopt;
    }
    return v;
}

std::string markupescaped(const std::string &s) {
    std::string out;
    // One pass over the input, so the ampersand of an entity just written is not escaped again.
    // Quotes stay as they are.
    for (char c : s) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}
