#include "platform/htmltext.h"

#include <cctype>

std::string htmltotext(const std::string &html) {
    std::string out;
    out.reserve(html.size());
    std::size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') {
            out += html[i++];
            continue;
        }
        // The character after "<" always belongs to the tag, so "<>" never ends it.
        const std::size_t close = i + 1 < html.size() ? html.find('>', i + 2) : std::string::npos;
        if (close == std::string::npos) {
            out.append(html, i, std::string::npos);
            break;
        }
        const std::string tag = html.substr(i, close - i + 1);
        if (tag == "<br>")
            out += "\r\n";
        else if (tag.compare(0, 4, "<ind") == 0)
            out += '\t';
        i = close + 1;
    }
    // "&lt;" back to "<", in any letter case.
    std::string result;
    result.reserve(out.size());
    for (std::size_t k = 0; k < out.size();) {
        if (out[k] == '&' && k + 3 < out.size() && std::tolower(static_cast<unsigned char>(out[k + 1])) == 'l' &&
            std::tolower(static_cast<unsigned char>(out[k + 2])) == 't' && out[k + 3] == ';') {
            result += '<';
            k += 4;
        } else {
            result += out[k++];
        }
    }
    return result;
}
