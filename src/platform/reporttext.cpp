/*
 * Turns the small report markup into a formatted text document. settext() walks the string once,
 * from tag to tag: text between tags goes in with the character format built up so far, and a tag
 * changes that format, the tab stops or the line. The markup itself is kept, and plaintext() works
 * from it rather than from the document. Unknown tags are dropped without a trace.
 */
#include "platform/reporttext.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

#include "platform/colornames.h"
#include "platform/htmltext.h"

namespace {

// Decodes in one pass and never looks at its own output, so "&amp;lt;" becomes the text "&lt;" and
// not "<".
std::string entities(const std::string &s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s.compare(i, 4, "&lt;") == 0) {
            out += '<';
            i += 4;
        } else if (s.compare(i, 4, "&gt;") == 0) {
            out += '>';
            i += 4;
        } else if (s.compare(i, 5, "&amp;") == 0) {
            out += '&';
            i += 5;
        } else {
            // Line ends in the markup are only spaces; a new line comes from <br> or <hr>.
            out += s[i] == '\r' || s[i] == '\n' ? ' ' : s[i];
            ++i;
        }
    }
    return out;
}

// Changes ASCII letters only and keeps the length, so positions found in the result also fit the
// original string.
std::string lowered(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The value of attribute `name` in a tag such as <font color="#FF0000">.
std::string attribute(const std::string &tag, const char *name) {
    // The name is searched for in lower case, but the value is cut from the tag as written: <FONT
    // COLOR="claRed"> gives "claRed".
    const std::string l = lowered(tag);
    std::size_t p = l.find(name);
    if (p == std::string::npos)
        return {};
    p = l.find('=', p);
    if (p == std::string::npos)
        return {};
    ++p;
    while (p < tag.size() && (tag[p] == ' ' || tag[p] == '"' || tag[p] == '\''))
        ++p;
    std::size_t e = p;
    while (e < tag.size() && tag[e] != '"' && tag[e] != '\'' && tag[e] != ' ' && tag[e] != '>')
        ++e;
    return tag.substr(p, e - p);
}

} // namespace

// Undone by entities() when the text is shown. The "&" must be escaped too, or a typed "&lt;"
// would come out as "<".
std::string markupescaped(const std::string &s) {
    std::string out;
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

Treporttext::Treporttext(QWidget *parent) : QTextBrowser(parent) {
    setReadOnly(true);
    // A click on a link must not make the browser load another document in place of the report.
    setOpenLinks(false);
}

std::string Treporttext::plaintext() const { return htmltotext(markup_); }

void Treporttext::settext(const std::string &markup) {
    markup_ = markup;
    QTextDocument *doc = document();
    doc->clear();
    QTextCursor cur(doc);
    QTextCharFormat fmt;
    // The colours to go back to, one for each <font> still open, so that nested ones unwind in
    // order.
    std::vector<QColor> colors;
    QList<QTextOption::Tab> tabs;
    // A line that holds <center> is centred as a whole; the lines after its
    // </center> are left aligned again.
    bool centred = false;
    auto align = [&](bool centre) {
        QTextBlockFormat bf = cur.blockFormat();
        bf.setAlignment(centre ? Qt::AlignHCenter : Qt::AlignLeft);
        cur.setBlockFormat(bf);
    };
    // A line's tab stops are known only at its end, so they are set just before the line is left.
    auto applytabs = [&] {
        QTextBlockFormat bf = cur.blockFormat();
        bf.setTabPositions(tabs);
        cur.setBlockFormat(bf);
    };
    std::size_t i = 0;
    while (i < markup.size()) {
        const std::size_t lt = markup.find('<', i);
        const std::size_t close = lt == std::string::npos ? std::string::npos : markup.find('>', lt + 1);
        // A "<" with no ">" after it starts no tag: the rest of the markup is shown as text.
        const std::size_t textend = close == std::string::npos ? markup.size() : lt;
        if (textend > i)
            cur.insertText(QString::fromStdString(entities(markup.substr(i, textend - i))), fmt);
        if (close == std::string::npos)
            break;
        const std::string tag = markup.substr(lt, close - lt + 1);
        // For <ind x="40"> the first space is at 4, so three characters from 1 are taken: "ind".
        const std::string name = lowered(tag.substr(1, tag.find_first_of(" >", 1) - 1));
        if (name == "br") {
            applytabs();
            tabs.clear();
            cur.insertBlock();
            // The new block inherits the alignment of the one before, so it is set either way.
            align(centred);
        } else if (name == "center" || name == "/center") {
            centred = name == "center";
            if (centred)
                align(true);
        } else if (name == "ind") {
            const double x = QString::fromStdString(attribute(tag, "x")).toDouble();
            tabs.append(QTextOption::Tab(x, QTextOption::LeftTab));
            cur.insertText(QStringLiteral("\t"), fmt);
        } else if (name == "hr") {
            applytabs();
            tabs.clear();
            cur.insertHtml(QStringLiteral("<hr>"));
            cur.insertBlock();
            // A new block takes the format of the one before: without this
            // every later line would carry the rule too.
            QTextBlockFormat bf = cur.blockFormat();
            bf.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
            cur.setBlockFormat(bf);
            align(centred);
        } else if (name == "b" || name == "/b") {
            fmt.setFontWeight(name == "b" ? QFont::Bold : QFont::Normal);
        } else if (name == "i" || name == "/i") {
            fmt.setFontItalic(name == "i");
        } else if (name == "sup" || name == "sub" || name == "/sup" || name == "/sub") {
            fmt.setVerticalAlignment(name == "sup"   ? QTextCharFormat::AlignSuperScript
                                     : name == "sub" ? QTextCharFormat::AlignSubScript
                                                     : QTextCharFormat::AlignNormal);
        } else if (name == "font") {
            // Pushed even when the colour turns out unreadable, so that the matching </font> pops
            // its own entry.
            colors.push_back(fmt.foreground().color());
            const std::string colour = attribute(tag, "color");
            QColor c(QString::fromStdString(colour));
            // The "claBrown" form of the colour names, as the reports write them.
            TAlphaColor named = 0;
            if (!c.isValid() && colour.rfind("cla", 0) == 0 &&
                stringtoalphacolor(std::string_view(colour).substr(3), named))
                c = QColor::fromRgba(named);
            if (c.isValid())
                fmt.setForeground(c);
        } else if (name == "/font") {
            if (!colors.empty()) {
                fmt.setForeground(colors.back());
                colors.pop_back();
            } else {
                fmt.clearForeground();
            }
        }
        i = close + 1;
    }
    // The last line has no <br> after it to set its tab stops.
    applytabs();
}
