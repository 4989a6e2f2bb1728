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
    // The entities the report shows as characters, "&lt;", "&gt;" and
    // "&amp;" (in any letter case), back to them, in one pass so that
    // "&amp;lt;" stays "&lt;".
    std::string result;
    result.reserve(out.size());
    auto entity = [&](std::size_t k, const char *name) {
        std::size_t j = 0;
        for (; name[j] != 0; ++j)
            if (k + 1 + j >= out.size() ||
                std::tolower(static_cast<unsigned char>(out[k + 1 + j])) != name[j])
                return false;
        return k + 1 + j < out.size() && out[k + 1 + j] == ';';
    };
    for (std::size_t k = 0; k < out.size();) {
        if (out[k] == '&' && entity(k, "lt")) {
            result += '<';
            k += 4;
        } else if (out[k] == '&' && entity(k, "gt")) {
            result += '>';
            k += 4;
        } else if (out[k] == '&' && entity(k, "amp")) {
            result += '&';
            k += 5;
        } else {
            result += out[k++];
        }
    }
    return result;
}
