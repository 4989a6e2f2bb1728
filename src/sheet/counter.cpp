/*
 * Stateless helpers tie a counter's number to its key and caption, and turn positions, cell texts
 * and counts into a pitch, a start value and a percentage.
 */
#include "sheet/counter.h"

#include <cmath>

#include "platform/numformat.h"

int counterofkey(char c) {
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c == '0')
        return 10;
    if (c >= 'a' && c <= 'z')
        return 11 + (c - 'a');
    // Uppercase letters end here too: 'a' gives 11 but 'A' gives 0.
    return 0;
}

std::string counterpluscaption(int counter) {
    if (counter >= 1 && counter <= 9)
        return "+ " + std::to_string(counter);
    if (counter == 10)
        return "+ 0";
    if (counter >= 11 && counter <= 36)
        return std::string("+ ") + static_cast<char>('A' + counter - 11);
    return "+";
}

int countertonefrequency(int index) { return static_cast<int>(std::trunc(440.0 * std::pow(2.0, index / 12.0))); }

int32_t counterstart(const std::string &text) {
    double v = 0.0;
    if (!trystrtofloat(text, v))
        return 0;
    const double t = std::trunc(v);
    // A count beyond the 32-bit range is no count of specimens; converting it
    // would be undefined.
    if (!(t >= -2147483648.0 && t <= 2147483647.0))
        return 0;
    return static_cast<int32_t>(t);
}

int counterbar(int64_t count, int64_t total) {
    if (total == 0)
        return 0;
    // Multiplying before the integer division keeps the fraction: 1 of 3 gives 33, where dividing
    // first would give 0.
    return static_cast<int>(100 * count / total);
}
