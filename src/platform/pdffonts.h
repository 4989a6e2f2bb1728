// The fonts of a PDF page's texts, in any script.
//
// A text whose every character has a byte in Windows-1252 is shown in the
// standard font Helvetica (/F1 under WinAnsiEncoding), which every PDF reader
// carries, so that such a file is as small as ever. Any other text (Greek,
// Cyrillic, Japanese, symbols outside the code page) is shown whole in Type 3
// fonts embedded in the file: each glyph is a procedure that fills the glyph's
// outline, taken from an installed font through a glyph source, and each font
// has a ToUnicode map, so that the text is drawn by every reader and can be
// selected, searched and extracted. Only the glyphs a file uses are embedded,
// one per character, up to 256 in a font (/F2, /F3, ... as needed).
//
// A character no installed font has is drawn as the font's missing-glyph box,
// as the screen draws it, keeps its place in the extracted text, and is
// recorded: the export then says which letters it could not write.
//
// Plain C++: the glyph source is supplied by the caller (the graph engine's
// reads the installed fonts through Qt).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/nameletters.h"

// One step of a glyph outline, in units of 1/1000 em with y upwards: 'm'
// move to (x[0], y[0]), 'l' line to it, 'c' cubic curve through the control
// points 0 and 1 to point 2, 'h' close the figure.
struct Tglyphstep {
    char op = 'm';
    double x[3] = {0, 0, 0};
    double y[3] = {0, 0, 0};
};

struct Tglyph {
    bool carried = false; // an installed font has the character
    double advance = 0;   // in units of 1/1000 em
    std::vector<Tglyphstep> outline;
};

// The glyphs of the installed fonts, one per character. Asked once per
// character and file.
class Tglyphsource {
  public:
    virtual ~Tglyphsource() = default;
    // The glyph that draws c; for a character no font has, carried false and
    // the missing-glyph box (or nothing) as outline.
    virtual Tglyph glyph(char32_t c) = 0;
};

// The Windows-1252 byte of a code point, -1 where the code page has none.
int winansibyte(char32_t cp);
// The UTF-8 text as Windows-1252 bytes, "?" for characters it lacks.
std::string towinansi(std::string_view utf8);

// The text-showing part of one text: font is the resource name ("/F1",
// "/F2", ...) to select with the size before positioning, shows the operators
// after it: "(f\(x\))Tj" in Helvetica, "<0001>Tj" in an embedded font, and
// for a text spread over several embedded fonts "<00>Tj /F3 11 Tf <00>Tj".
struct Tpdfshow {
    std::string font;
    std::string shows;
};

// The fonts of one PDF file: ask show() for every text of the page while it
// is written, then write the embedded fonts' objects and their resource
// entries.
class Tpdffonts {
  public:
    // Without a source, every character outside Windows-1252 is missing.
    Tpdffonts();
    explicit Tpdffonts(std::unique_ptr<Tglyphsource> source);
    Tpdffonts(Tpdffonts &&) noexcept;
    Tpdffonts &operator=(Tpdffonts &&) noexcept;
    ~Tpdffonts();

    // size: the font size as written in the file ("11").
    Tpdfshow show(std::string_view utf8, std::string_view size);

    // How many objects the embedded fonts take (0 when every text was shown
    // in Helvetica).
    int objectcount() const;
    // The entries of the page's font resources for the embedded fonts, their
    // objects numbered from first on: " /F2 8 0 R /F3 11 0 R" ("" for none).
    std::string resourceentries(int first) const;
    // The objects themselves, numbered from first on, one text per object
    // from "k 0 obj" to "endobj", every line ending in CR LF.
    std::vector<std::string> objects(int first) const;

    // The characters no installed font has, each once, in the order they
    // were first shown.
    const std::u32string &missing() const { return missing_; }

  private:
    struct Tcode {
        int font = 0; // 0-based among the embedded fonts
        int code = 0; // its byte in that font
    };
    struct Tfont {
        std::vector<char32_t> characters; // by code
        std::vector<Tglyph> glyphs;       // by code
    };
    Tcode codeof(char32_t c);

    std::unique_ptr<Tglyphsource> source_;
    std::unordered_map<char32_t, Tcode> codes_;
    std::vector<Tfont> fonts_;
    std::u32string missing_;
};

// The export's note on missing letters: "" when there are none.
std::string missinglettersmessage(const std::u32string &missing);
