/*
 * Turns colour texts into 32-bit values and back through one constant table, searched from the top
 * on each call. Reading tries the hexadecimal forms first, told apart by length and leading sign,
 * and then the names. Writing goes the other way round: it looks for an equal colour in the table
 * and falls back to eight hexadecimal digits. Either result is a text that the reading side
 * accepts, so a colour written and read again comes back the same. The table never changes, so the
 * functions need no order of calls.
 */
#include "platform/colornames.h"

#include <cstddef>

namespace {

// One row of the table, with the name spelled as it is listed and written back. Letter case
// matters only there, since reading ignores it.
struct Tnamedcolor {
    const char *name;
    // Alpha is the top byte, then red, green and blue: Orange, 0xFFFFA500, has alpha FF, red FF,
    // green A5 and blue 00.
    TAlphaColor color;
};

// The web colour keywords (CSS / SVG / X11), all opaque, in alphabetical order.
// Where two names share a colour (Aqua/Cyan, Fuchsia/Magenta, the -gray/-grey
// pairs) the first one is the name written back.
constexpr Tnamedcolor namedcolors[] = {
    {"Aliceblue", 0xFFF0F8FF},
    {"Antiquewhite", 0xFFFAEBD7},
    {"Aqua", 0xFF00FFFF},
    {"Aquamarine", 0xFF7FFFD4},
    {"Azure", 0xFFF0FFFF},
    {"Beige", 0xFFF5F5DC},
    {"Bisque", 0xFFFFE4C4},
    {"Black", 0xFF000000},
    {"Blanchedalmond", 0xFFFFEBCD},
    {"Blue", 0xFF0000FF},
    {"Blueviolet", 0xFF8A2BE2},
    {"Brown", 0xFFA52A2A},
    {"Burlywood", 0xFFDEB887},
    {"Cadetblue", 0xFF5F9EA0},
    {"Chartreuse", 0xFF7FFF00},
    {"Chocolate", 0xFFD2691E},
    {"Coral", 0xFFFF7F50},
    {"Cornflowerblue", 0xFF6495ED},
    {"Cornsilk", 0xFFFFF8DC},
    {"Crimson", 0xFFDC143C},
    {"Cyan", 0xFF00FFFF},
    {"Darkblue", 0xFF00008B},
    {"Darkcyan", 0xFF008B8B},
    {"Darkgoldenrod", 0xFFB8860B},
    {"Darkgray", 0xFFA9A9A9},
    {"Darkgreen", 0xFF006400},
    {"Darkgrey", 0xFFA9A9A9},
    {"Darkkhaki", 0xFFBDB76B},
    {"Darkmagenta", 0xFF8B008B},
    {"Darkolivegreen", 0xFF556B2F},
    {"Darkorange", 0xFFFF8C00},
    {"Darkorchid", 0xFF9932CC},
    {"Darkred", 0xFF8B0000},
    {"Darksalmon", 0xFFE9967A},
    {"Darkseagreen", 0xFF8FBC8F},
    {"Darkslateblue", 0xFF483D8B},
    {"Darkslategray", 0xFF2F4F4F},
    {"Darkslategrey", 0xFF2F4F4F},
    {"Darkturquoise", 0xFF00CED1},
    {"Darkviolet", 0xFF9400D3},
    {"Deeppink", 0xFFFF1493},
    {"Deepskyblue", 0xFF00BFFF},
    {"Dimgray", 0xFF696969},
    {"Dimgrey", 0xFF696969},
    {"Dodgerblue", 0xFF1E90FF},
    {"Firebrick", 0xFFB22222},
    {"Floralwhite", 0xFFFFFAF0},
    {"Forestgreen", 0xFF228B22},
    {"Fuchsia", 0xFFFF00FF},
    {"Gainsboro", 0xFFDCDCDC},
    {"Ghostwhite", 0xFFF8F8FF},
    {"Gold", 0xFFFFD700},
    {"Goldenrod", 0xFFDAA520},
    {"Gray", 0xFF808080},
    {"Green", 0xFF008000},
    {"Greenyellow", 0xFFADFF2F},
    {"Grey", 0xFF808080},
    {"Honeydew", 0xFFF0FFF0},
    {"Hotpink", 0xFFFF69B4},
    {"Indianred", 0xFFCD5C5C},
    {"Indigo", 0xFF4B0082},
    {"Ivory", 0xFFFFFFF0},
    {"Khaki", 0xFFF0E68C},
    {"Lavender", 0xFFE6E6FA},
    {"Lavenderblush", 0xFFFFF0F5},
    {"Lawngreen", 0xFF7CFC00},
    {"Lemonchiffon", 0xFFFFFACD},
    {"Lightblue", 0xFFADD8E6},
    {"Lightcoral", 0xFFF08080},
    {"Lightcyan", 0xFFE0FFFF},
    {"Lightgoldenrodyellow", 0xFFFAFAD2},
    {"Lightgray", 0xFFD3D3D3},
    {"Lightgreen", 0xFF90EE90},
    {"Lightgrey", 0xFFD3D3D3},
    {"Lightpink", 0xFFFFB6C1},
    {"Lightsalmon", 0xFFFFA07A},
    {"Lightseagreen", 0xFF20B2AA},
    {"Lightskyblue", 0xFF87CEFA},
    {"Lightslategray", 0xFF778899},
    {"Lightslategrey", 0xFF778899},
    {"Lightsteelblue", 0xFFB0C4DE},
    {"Lightyellow", 0xFFFFFFE0},
    {"Lime", 0xFF00FF00},
    {"Limegreen", 0xFF32CD32},
    {"Linen", 0xFFFAF0E6},
    {"Magenta", 0xFFFF00FF},
    {"Maroon", 0xFF800000},
    {"Mediumaquamarine", 0xFF66CDAA},
    {"Mediumblue", 0xFF0000CD},
    {"Mediumorchid", 0xFFBA55D3},
    {"Mediumpurple", 0xFF9370DB},
    {"Mediumseagreen", 0xFF3CB371},
    {"Mediumslateblue", 0xFF7B68EE},
    {"Mediumspringgreen", 0xFF00FA9A},
    {"Mediumturquoise", 0xFF48D1CC},
    {"Mediumvioletred", 0xFFC71585},
    {"Midnightblue", 0xFF191970},
    {"Mintcream", 0xFFF5FFFA},
    {"Mistyrose", 0xFFFFE4E1},
    {"Moccasin", 0xFFFFE4B5},
    {"Navajowhite", 0xFFFFDEAD},
    {"Navy", 0xFF000080},
    {"Oldlace", 0xFFFDF5E6},
    {"Olive", 0xFF808000},
    {"Olivedrab", 0xFF6B8E23},
    {"Orange", 0xFFFFA500},
    {"Orangered", 0xFFFF4500},
    {"Orchid", 0xFFDA70D6},
    {"Palegoldenrod", 0xFFEEE8AA},
    {"Palegreen", 0xFF98FB98},
    {"Paleturquoise", 0xFFAFEEEE},
    {"Palevioletred", 0xFFDB7093},
    {"Papayawhip", 0xFFFFEFD5},
    {"Peachpuff", 0xFFFFDAB9},
    {"Peru", 0xFFCD853F},
    {"Pink", 0xFFFFC0CB},
    {"Plum", 0xFFDDA0DD},
    {"Powderblue", 0xFFB0E0E6},
    {"Purple", 0xFF800080},
    {"Red", 0xFFFF0000},
    {"Rosybrown", 0xFFBC8F8F},
    {"Royalblue", 0xFF4169E1},
    {"Saddlebrown", 0xFF8B4513},
    {"Salmon", 0xFFFA8072},
    {"Sandybrown", 0xFFF4A460},
    {"Seagreen", 0xFF2E8B57},
    {"Seashell", 0xFFFFF5EE},
    {"Sienna", 0xFFA0522D},
    {"Silver", 0xFFC0C0C0},
    {"Skyblue", 0xFF87CEEB},
    {"Slateblue", 0xFF6A5ACD},
    {"Slategray", 0xFF708090},
    {"Slategrey", 0xFF708090},
    {"Snow", 0xFFFFFAFA},
    {"Springgreen", 0xFF00FF7F},
    {"Steelblue", 0xFF4682B4},
    {"Tan", 0xFFD2B48C},
    {"Teal", 0xFF008080},
    {"Thistle", 0xFFD8BFD8},
    {"Tomato", 0xFFFF6347},
    {"Turquoise", 0xFF40E0D0},
    {"Violet", 0xFFEE82EE},
    {"Wheat", 0xFFF5DEB3},
    {"White", 0xFFFFFFFF},
    {"Whitesmoke", 0xFFF5F5F5},
    {"Yellow", 0xFFFFFF00},
    {"Yellowgreen", 0xFF9ACD32},
};

// Folds A to Z only, whatever the locale. Other bytes, those of multibyte UTF-8 characters among
// them, come back unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sametext(std::string_view a, std::string_view b) {
    // Equal lengths keep b[i] within range in the loop below, and stop a prefix from matching:
    // "Dark" is not "Darkred".
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Gives 0 to 15, or -1 for a character that is no digit, which makes parsehex reject the whole
// text.
int hexvalue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    // After folding, one range serves both cases: 'C' becomes 'c', and 2 + 10 gives 12.
    c = lower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Sets c only once every digit has proved valid, so a failed parse leaves the caller's colour as
// it was. The length is the caller's to check: an empty text would give 0, and with more than
// eight digits the first ones would be shifted out.
bool parsehex(std::string_view digits, TAlphaColor &c) {
    TAlphaColor x = 0;
    for (char ch : digits) {
        const int h = hexvalue(ch);
        if (h < 0)
            return false;
        // Earlier digits move up four bits to make room for the next: "A5" gives 0xA, then 0xA0 |
        // 5, which is 0xA5.
        x = (x << 4) | static_cast<TAlphaColor>(h);
    }
    c = x;
    return true;
}

} // namespace

// Leaves c untouched whenever the result is false. The text is matched as it stands, without
// trimming, so " Red" with a leading space is refused, as is an empty text.
bool stringtoalphacolor(std::string_view s, TAlphaColor &c) {
    // The size is tested first, so s[0] is not read from an empty text. Nine characters are the
    // sign and eight digits, alpha included: "$80FF0000" gives 0x80FF0000. A bad digit ends the
    // search here, which loses nothing, as no name starts with either sign.
    if (s.size() == 9 && (s[0] == '#' || s[0] == '$'))
        return parsehex(s.substr(1), c);
    // Only # introduces the six-digit form; "$FF0000" goes on to the names and matches none.
    if (s.size() == 7 && s[0] == '#') {
        TAlphaColor rgb = 0;
        if (!parsehex(s.substr(1), rgb))
            return false;
        // Six digits leave the top byte zero, which would mean fully transparent: "#FFA500" parses
        // to 0x00FFA500 and becomes 0xFFFFA500 here.
        c = 0xFF000000u | rgb;
        return true;
    }
    for (const auto &nc : namedcolors)
        if (sametext(s, nc.name)) {
            c = nc.color;
            return true;
        }
    return false;
}

// Compares all 32 bits, so a name is given only to an opaque colour: 0xFFFF0000 is "Red", while
// 0x80FF0000 is written "#80FF0000".
std::string alphacolortostring(TAlphaColor c) {
    for (const auto &nc : namedcolors)
        if (nc.color == c)
            return nc.name;
    static const char hexdigits[] = "0123456789ABCDEF";
    std::string out = "#";
    // Goes from the top four bits (shift 28) to the lowest (shift 0) and keeps leading zeros, so
    // the text has the nine characters that stringtoalphacolor needs to read alpha. The shift must
    // be signed, as the loop ends when it falls to -4.
    for (int shift = 28; shift >= 0; shift -= 4)
        out += hexdigits[(c >> shift) & 0xF];
    return out;
}

// Both names of a shared colour are listed, so a choice of "Cyan" turned into its colour and back
// into text becomes "Aqua".
std::vector<std::string> colornamelist() {
    std::vector<std::string> names;
    for (const Tnamedcolor &n : namedcolors)
        names.emplace_back(n.name);
    return names;
}
