/*
 * Turns UTF-8 text into PDF text-showing operators and writes the Type 3 fonts they refer to.
 * show() uses Helvetica when the whole text fits Windows-1252; otherwise it passes each character
 * to codeof(), which assigns a font and a one-byte code at first use and stores the glyph.
 * objectcount(), resourceentries() and objects() only read what has been collected, so they belong
 * after the last show(). All three count objects the same way, and the latter two must be given
 * the same first number, or the references miss their objects.
 */
#include "platform/pdffonts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 where the code page has no character.
constexpr char32_t cp1252high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr std::string_view crlf = "\r\n";
// A code is written as two hexadecimal digits, one byte, so a font cannot hold more than 256
// characters.
constexpr int codesperfont = 256;

// Glyph coordinates are written in whole units of 1/1000 em: a thousandth of
// the font size is far below what a reader can show.
long long unit(double v) {
    // NaN and the infinities become 0, since neither can be written as a PDF number.
    if (!std::isfinite(v))
        return 0;
    // The clamp keeps the value within what llround can return; 499.6 gives 500.
    return std::llround(std::clamp(v, -1e9, 1e9));
}

std::string num(double v) { return std::to_string(unit(v)); }

// Appends the lowest `digits` hexadecimal digits of v, highest first and padded with zeros: 0x41
// with 4 digits gives 0041.
void appendhex(std::string &out, unsigned v, int digits) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i)
        out += hex[(v >> (4 * i)) & 0xF];
}

// A character as the hexadecimal UTF-16 of a ToUnicode map.
std::string utf16hex(char32_t c) {
    std::string s;
    // Characters above U+FFFF need a surrogate pair. U+1F600 leaves v = 0xF600, whose upper bits
    // give D83D and lower ten bits DE00.
    if (c >= 0x10000) {
        const char32_t v = c - 0x10000;
        appendhex(s, 0xD800 + (v >> 10), 4);
        appendhex(s, 0xDC00 + (v & 0x3FF), 4);
    } else
        appendhex(s, c, 4);
    return s;
}

// Encodes one code point as one to four UTF-8 bytes, six bits in each byte after the first: U+20AC
// becomes E2 82 AC.
void appendutf8(std::string &out, char32_t c) {
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

struct Tbox {
    // The box starts inside out, so the first point added sets all four edges and empty() holds
    // until then. l must stay declared first, because the other initialisers read it.
    double l = std::numeric_limits<double>::infinity(), b = l, r = -l, t = -l;
    bool empty() const { return !(l <= r && b <= t); }
    void add(double x, double y) {
        l = std::min(l, x);
        r = std::max(r, x);
        b = std::min(b, y);
        t = std::max(t, y);
    }
    void add(const Tbox &o) {
        // An empty box must be skipped: its infinite edges would stretch this one without limit.
        if (!o.empty()) {
            add(o.l, o.b);
            add(o.r, o.t);
        }
    }
};

// The box of an outline's points (control points included: a little larger
// than the ink at most, which a bounding box may be).
Tbox outlinebox(const Tglyph &g) {
    Tbox box;
    for (const Tglyphstep &s : g.outline) {
        // A closing step has no point of its own; counting its zero coordinates would pull the box
        // to the origin.
        const int points = s.op == 'c' ? 3 : s.op == 'h' ? 0 : 1;
        for (int i = 0; i < points; ++i)
            box.add(s.x[i], s.y[i]);
    }
    return box;
}

// The glyph procedure: its width and box (d1: the glyph takes the colour in
// force, as a text does), then its outline filled by the nonzero rule as
// font outlines are.
std::string glyphprocedure(const Tglyph &g) {
    const Tbox box = outlinebox(g);
    std::string p = num(g.advance) + " 0 ";
    p += box.empty() ? std::string("0 0 0 0") : num(box.l) + " " + num(box.b) + " " + num(box.r) + " " + num(box.t);
    p += " d1";
    p += crlf;
    // A glyph without points, such as a space, ends here: it paints nothing, but the width given
    // to d1 remains.
    if (box.empty())
        return p;
    for (const Tglyphstep &s : g.outline) {
        // Operands come before their operator, and each piece ends in a space or line break so
        // that the next number stays separate. A step with an unknown op writes nothing.
        switch (s.op) {
        case 'm':
        case 'l': p += num(s.x[0]) + " " + num(s.y[0]) + " " + s.op + " "; break;
        case 'c':
            for (int i = 0; i < 3; ++i)
                p += num(s.x[i]) + " " + num(s.y[i]) + " ";
            p += "c ";
            break;
        case 'h': p += "h" + std::string(crlf); break;
        default: break;
        }
    }
    p += "f";
    p += crlf;
    return p;
}

std::string streamobject(int number, const std::string &data) {
    std::string o = std::to_string(number) + " 0 obj";
    o += crlf;
    // The length covers data alone; the line break added before endstream is not counted.
    o += "<< /Length " + std::to_string(data.size()) + " >>";
    o += crlf;
    o += "stream";
    o += crlf;
    o += data;
    o += crlf;
    o += "endstream";
    o += crlf;
    o += "endobj";
    o += crlf;
    return o;
}

// The map from a font's codes to the characters they show, for text
// extraction; at most 100 entries a block, as CMaps allow.
std::string tounicode(const std::vector<char32_t> &characters) {
    std::string m;
    for (const char *line : {"/CIDInit /ProcSet findresource begin", "12 dict begin", "begincmap",
                             "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def",
                             "/CMapName /Adobe-Identity-UCS def", "/CMapType 2 def", "1 begincodespacerange",
                             "<00> <FF>", "endcodespacerange"}) {
        m += line;
        m += crlf;
    }
    // The index of a character is its code, so the order must be that of the font's glyphs. 250
    // characters make blocks of 100, 100 and 50.
    for (std::size_t start = 0; start < characters.size(); start += 100) {
        const std::size_t end = std::min(characters.size(), start + 100);
        m += std::to_string(end - start) + " beginbfchar";
        m += crlf;
        for (std::size_t k = start; k < end; ++k) {
            m += "<";
            // Two digits, to match the one-byte code space <00> <FF> declared above.
            appendhex(m, static_cast<unsigned>(k), 2);
            m += "> <" + utf16hex(characters[k]) + ">";
            m += crlf;
        }
        m += "endbfchar";
        m += crlf;
    }
    for (const char *line : {"endcmap", "CMapName currentdict /CMap defineresource pop", "end", "end"}) {
        m += line;
        m += crlf;
    }
    return m;
}

// Objects of one font from `first` on: the font, its ToUnicode map, then one
// procedure per glyph.
constexpr int objectsbeforeglyphs = 2;

} // namespace

int winansibyte(char32_t cp) {
    // ASCII and 0xA0 to 0xFF have the same number in both sets. Code points 0x80 to 0x9F are not
    // in the table either and end at -1, while U+20AC, at index 0, gives 0x80.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (cp1252high[i] != 0 && cp1252high[i] == cp)
            return 0x80 + i;
    return -1;
}

std::string towinansi(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        i += nextcodepoint(s, i, cp);
        const int b = winansibyte(cp);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

Tpdffonts::Tpdffonts() = default;
Tpdffonts::Tpdffonts(std::unique_ptr<Tglyphsource> source) : source_(std::move(source)) {}
Tpdffonts::Tpdffonts(Tpdffonts &&) noexcept = default;
Tpdffonts &Tpdffonts::operator=(Tpdffonts &&) noexcept = default;
Tpdffonts::~Tpdffonts() = default;

// Gives a character its font and code, creating them at first use. A known character returns
// early, so the source is asked once and a missing letter is recorded once. Codes never change
// afterwards, as the strings show() has already returned contain them.
Tpdffonts::Tcode Tpdffonts::codeof(char32_t c) {
    if (const auto it = codes_.find(c); it != codes_.end())
        return it->second;
    // A control character (a tab, a line break) draws nothing, as in
    // Helvetica, and is no letter missing.
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    Tglyph g = control ? Tglyph{true, 0, {}} : source_ ? source_->glyph(c) : Tglyph{};
    if (!g.carried) {
        missing_ += c;
        if (!source_)
            g.advance = 500; // a blank of half an em keeps the letters after it apart
    }
    // A new font is opened only when there is none or the last is full, so the 257th character
    // gets font 1, code 0.
    if (fonts_.empty() || fonts_.back().characters.size() == codesperfont)
        fonts_.emplace_back();
    Tfont &f = fonts_.back();
    // Taken before the character is added, so that the size is still the index of the new entry.
    const Tcode code{static_cast<int>(fonts_.size()) - 1, static_cast<int>(f.characters.size())};
    f.characters.push_back(c);
    f.glyphs.push_back(std::move(g));
    codes_.emplace(c, code);
    return code;
}

Tpdfshow Tpdffonts::show(std::string_view utf8, std::string_view size) {
    Tpdfshow out;
    bool winansi = true;
    // Stops at the first character without a Windows-1252 byte; that one character sends the whole
    // text to the embedded fonts.
    for (std::size_t i = 0; i < utf8.size() && winansi;) {
        char32_t cp = 0;
        i += nextcodepoint(utf8, i, cp);
        winansi = winansibyte(cp) >= 0;
    }
    if (winansi) {
        out.font = "/F1";
        out.shows = "(";
        for (char c : towinansi(utf8)) {
            // These three characters would otherwise end, nest or escape within the PDF string.
            if (c == '\\' || c == '(' || c == ')')
                out.shows += '\\';
            out.shows += c;
        }
        out.shows += ")Tj";
        return out;
    }
    int current = -1;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        i += nextcodepoint(utf8, i, cp);
        const Tcode code = codeof(cp);
        // The first font is left for the caller to select through out.font. A later change closes
        // the open string, selects the next font with the same size and opens a new string. Index
        // 0 is /F2, as /F1 is Helvetica, hence the + 2.
        if (code.font != current) {
            if (current < 0)
                out.font = "/F" + std::to_string(code.font + 2);
            else
                out.shows += ">Tj /F" + std::to_string(code.font + 2) + " " + std::string(size) + " Tf ";
            out.shows += "<";
            current = code.font;
        }
        appendhex(out.shows, static_cast<unsigned>(code.code), 2);
    }
    if (current < 0) // an empty text
        out.font = "/F1", out.shows = "()Tj";
    else
        out.shows += ">Tj";
    return out;
}

int Tpdffonts::objectcount() const {
    int n = 0;
    // Must agree with the layout written by objects(): a font with three glyphs takes five
    // objects.
    for (const Tfont &f : fonts_)
        n += objectsbeforeglyphs + static_cast<int>(f.glyphs.size());
    return n;
}

std::string Tpdffonts::resourceentries(int first) const {
    std::string r;
    int object = first;
    for (std::size_t k = 0; k < fonts_.size(); ++k) {
        r += " /F" + std::to_string(k + 2) + " " + std::to_string(object) + " 0 R";
        // Skips the font's map and glyphs to reach the next font: from 8, a font with one glyph
        // puts the next at 11.
        object += objectsbeforeglyphs + static_cast<int>(fonts_[k].glyphs.size());
    }
    return r;
}

std::vector<std::string> Tpdffonts::objects(int first) const {
    std::vector<std::string> out;
    int object = first;
    for (const Tfont &f : fonts_) {
        const int n = static_cast<int>(f.glyphs.size());
        // The numbers are fixed before anything is written, because the font refers to objects
        // that follow it.
        const int fontobject = object, cmapobject = object + 1, firstglyph = object + objectsbeforeglyphs;
        Tbox box;
        std::string procs, differences, widths;
        for (int k = 0; k < n; ++k) {
            const Tglyph &g = f.glyphs[static_cast<std::size_t>(k)];
            box.add(outlinebox(g));
            // Glyph k has the name /gk, the code k and the object firstglyph + k; CharProcs,
            // Differences and Widths must keep this order.
            procs += " /g" + std::to_string(k) + " " + std::to_string(firstglyph + k) + " 0 R";
            differences += " /g" + std::to_string(k);
            // Rounded by num() as in the glyph procedure, so that the two widths agree.
            widths += (k == 0 ? "" : " ") + num(g.advance);
        }
        std::string d = std::to_string(fontobject) + " 0 obj";
        d += crlf;
        d += "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0]";
        d += crlf;
        d += box.empty() ? std::string("/FontBBox [0 0 0 0]")
                         : "/FontBBox [" + num(box.l) + " " + num(box.b) + " " + num(box.r) + " " + num(box.t) + "]";
        d += crlf;
        d += "/CharProcs <<" + procs + " >>";
        d += crlf;
        d += "/Encoding << /Type /Encoding /Differences [0" + differences + "] >>";
        d += crlf;
        // n is at least 1, since codeof() adds a glyph to each font it opens.
        d += "/FirstChar 0 /LastChar " + std::to_string(n - 1) + " /Widths [" + widths + "]";
        d += crlf;
        d += "/ToUnicode " + std::to_string(cmapobject) + " 0 R /Resources << >> >>";
        d += crlf;
        d += "endobj";
        d += crlf;
        out.push_back(std::move(d));
        out.push_back(streamobject(cmapobject, tounicode(f.characters)));
        // Pushed in the order of their numbers, so that element i of the result is object first +
        // i.
        for (int k = 0; k < n; ++k)
            out.push_back(streamobject(firstglyph + k, glyphprocedure(f.glyphs[static_cast<std::size_t>(k)])));
        object += objectsbeforeglyphs + n;
    }
    return out;
}

std::string missinglettersmessage(const std::u32string &missing) {
    if (missing.empty())
        return {};
    // Limits the length of the message: 45 missing letters show 40 and then "and 5 more".
    constexpr std::size_t shown = 40;
    std::string letters;
    for (std::size_t k = 0; k < missing.size() && k < shown; ++k) {
        if (k > 0)
            letters += ' ';
        appendutf8(letters, missing[k]);
    }
    if (missing.size() > shown)
        letters += " and " + std::to_string(missing.size() - shown) + " more";
    return "The PDF file was saved, but no font installed on this computer has these letters, which it shows as "
           "empty boxes: " +
           letters;
}
