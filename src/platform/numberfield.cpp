/*
 * Checks, reads and writes a spin box's text with the program's own number routines instead of the
 * toolkit's locale. validate judges the text as typed, valueFromText turns it into a number, and
 * textFromValue formats the number with the box's decimals.
 */
#include "platform/numberfield.h"

#include <string>

#include "platform/numformat.h"

namespace {

// What was typed, without the blanks around it.
std::string typedtext(const QString &text) { return text.trimmed().toStdString(); }

} // namespace

QValidator::State Tnumberspin::validate(QString &input, int & /*pos*/) const {
    const std::string t = typedtext(input);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    // Where the range holds no negative number, a minus is refused before any digit follows.
    if (i > 0 && t[0] == '-' && minimum() >= 0)
        return QValidator::Invalid;
    int digits = 0, fraction = 0;
    bool mark = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            fraction += mark ? 1 : 0;
        } else if ((c == '.' || c == ',') && !mark) {
            mark = true;
        } else {
            return QValidator::Invalid;
        }
    }
    if (fraction > decimals())
        return QValidator::Invalid;
    double v = 0;
    if (digits == 0 || !trystrtofloat(t, v))
        return QValidator::Intermediate; // "", "-", "," : still being typed
    // More digits cannot bring a value beyond the range back into it.
    if ((v > maximum() && v > 0) || (v < minimum() && v < 0))
        return QValidator::Invalid;
    // More typing can still reach the range: in 10..50, "4" may become "45", while "60" was
    // refused above.
    if (v > maximum() || v < minimum())
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

void Tnumberspin::fixup(QString & /*input*/) const {}

double Tnumberspin::valueFromText(const QString &text) const {
    double v = 0;
    // Text that does not parse, such as a lone "-", keeps the current value.
    return trystrtofloat(typedtext(text), v) ? v : value();
}

QString Tnumberspin::textFromValue(double value) const {
    return QString::fromStdString(floattostrfixed(value, decimals()));
}
