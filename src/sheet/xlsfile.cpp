#include "sheet/xlsfile.h"

#include <freexl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/colornames.h"
#include "platform/numformat.h"
#include "platform/readfile.h"
#include "sheet/exportcells.h"
#include "sheet/extraction.h"
#include "sheet/formathelpers.h"
#include "sheet/xlscheck.h"

namespace {

// ---------------------------------------------------------------------------
// Reading

// What a libfreexl error code means for the user.
std::string freexlreason(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return "the file cannot be opened.";
    case FREEXL_INSUFFICIENT_MEMORY:
        return "there is not enough memory.";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        return "it is not an Excel 97-2003 workbook.";
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return "the file ends too early.";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return "it holds no workbook.";
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
        return "it holds no worksheet.";
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX:
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_ILLEGAL_CELL_ROW_COL:
    case FREEXL_ILLEGAL_RK_VALUE:
    case FREEXL_CRAFTED_FILE:
        return "the file is damaged.";
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return "its text encoding is not supported.";
    default:
        return "error " + std::to_string(code) + " of the Excel reader.";
    }
}

// The workbook as the library holds it, and the private copy of the bytes
// it reads them from; closed on every exit path before the copy goes.
struct Tfreexlhandle {
    const void *h = nullptr;
    std::unique_ptr<Tprivatefile> copy;
    ~Tfreexlhandle() {
        if (h)
            freexl_close(h);
    }
};

void namedatacolumn(Tsheet &sheet, int col) {
    sheet.setcell(col, typerow, "-");
    sheet.setcell(col, colnamerow, std::to_string(col - firstdatacol + 1));
}

// ---------------------------------------------------------------------------
// Writing: little-endian helpers

void put16(std::string &out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string &out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putdouble(std::string &out, double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    put32(out, static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    put32(out, static_cast<std::uint32_t>(bits >> 32));
}

void record(std::string &out, unsigned type, const std::string &payload) {
    put16(out, type);
    put16(out, static_cast<unsigned>(payload.size()));
    out += payload;
}

// UTF-8 to UTF-16 code units; a malformed byte becomes U+FFFD.
std::u16string utf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b < 0xF5) {
            len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            std::uint32_t v = b & (0x7F >> len);
            bool ok = i + len <= s.size();
            for (std::size_t k = 1; ok && k < len; ++k) {
                const auto c = static_cast<unsigned char>(s[i + k]);
                ok = (c & 0xC0) == 0x80;
                v = (v << 6) | (c & 0x3F);
            }
            const bool shortest = (len == 3 && v >= 0x800) || (len == 4 && v >= 0x10000) || len == 2;
            if (ok && shortest && v <= 0x10FFFF && !(v >= 0xD800 && v < 0xE000))
                cp = v;
            else
                len = 1;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

// The part of the sheet the export writes, and how each cell goes: a data
// cell of a numeric column as exportcells.h says (a number whatever mark it
// was typed with, a code such as "0001" or a 20-digit ID as its text, a
// missing one not at all). The row and column names and the data cells of
// String and Group columns are texts whatever they hold, so a row named
// "0042" is a name, not a number, in the spreadsheet too.
class Txlsarea {
  public:
    explicit Txlsarea(const Tsheet &sheet) : sheet_(sheet) {
        int lastrow = 0, lastcol = 0;
        exportbounds(sheet, lastrow, lastcol);
        rows = lastrow - typerow + 1;
        cols = lastcol - colorcol + 1;
        textcolumn_.assign(static_cast<std::size_t>(cols), false);
        if (cols > namecol - colorcol)
            textcolumn_[static_cast<std::size_t>(namecol - colorcol)] = true;
        for (int c = firstdatacol; c <= lastcol; ++c) {
            const std::string type = sheet.cell(c, typerow);
            textcolumn_[static_cast<std::size_t>(c - colorcol)] = type == "String" || type == "Group";
        }
    }

    // The text of the spreadsheet's cell (c, r), from 0; v its number when
    // it is written as one. The corner cell (colour column, type row) is no
    // cell of the data: it holds the native file's mark when the sheet was
    // read from one, which would make the workbook look laid out otherwise.
    std::string text(int c, int r) const {
        return c == 0 && r == 0 ? std::string() : sheet_.cell(colorcol + c, typerow + r);
    }
    // How cell (c, r) goes: v its number when it is one. An attribute cell
    // that is a number as the program writes one (a colour or type cell
    // holding "1") stays a number.
    Texportkind kind(int c, int r, double &v) const {
        const int col = colorcol + c, row = typerow + r;
        const bool textcolumn = textcolumn_[static_cast<std::size_t>(c)];
        if (row >= firstdatarow && col >= firstdatacol && !textcolumn)
            return exportkind(sheet_.columncells(col), static_cast<std::size_t>(row), v);
        const std::string t = text(c, r);
        if (t.empty())
            return Texportkind::missing;
        if (row == colnamerow || (row >= firstdatarow && textcolumn))
            return Texportkind::text;
        return trystrtofloat(t, v) && floattostr(v) == t ? Texportkind::number : Texportkind::text;
    }

    int rows = 0, cols = 0;

  private:
    const Tsheet &sheet_;
    std::vector<bool> textcolumn_; // the name column, String and Group columns
};

// An unformatted BIFF8 short string (one-byte length), stored as UTF-16.
void putshortstring(std::string &out, std::u16string_view s) {
    out.push_back(static_cast<char>(s.size()));
    out.push_back(1);
    for (const char16_t c : s)
        put16(out, c);
}

// The shared string table: SST and, past the record size limit, CONTINUE
// records. A string's length and flags never straddle two records; its
// characters may, and the continued part starts with its flags byte again.
class Tsstwriter {
  public:
    explicit Tsstwriter(std::uint32_t total, std::uint32_t unique) {
        put32(buf_, total);
        put32(buf_, unique);
    }
    void add(std::u16string_view s) {
        // Texts without characters past U+00FF are stored one byte per
        // character, as spreadsheet programs do.
        const bool wide = std::any_of(s.begin(), s.end(), [](char16_t c) { return c > 0xFF; });
        const std::size_t width = wide ? 2 : 1;
        // A text that does not fit what is left of the record starts a new
        // one, so only texts longer than a record are ever split.
        if (room() < 3 + width * s.size() && buf_.size() > 8)
            flush();
        put16(buf_, static_cast<unsigned>(s.size()));
        buf_.push_back(wide ? 1 : 0);
        while (!s.empty()) {
            if (room() < width + 1) {
                flush();
                buf_.push_back(wide ? 1 : 0);
            }
            const std::size_t n = std::min(s.size(), room() / width);
            for (std::size_t k = 0; k < n; ++k) {
                if (wide)
                    put16(buf_, s[k]);
                else
                    buf_.push_back(static_cast<char>(s[k]));
            }
            s.remove_prefix(n);
        }
    }
    std::string finish() {
        flush();
        return std::move(out_);
    }

  private:
    static constexpr std::size_t maxpayload = 8224;
    std::size_t room() const { return maxpayload - buf_.size(); }
    void flush() {
        record(out_, first_ ? 0x00FC : 0x003C, buf_);
        first_ = false;
        buf_.clear();
    }
    std::string out_, buf_;
    bool first_ = true;
};

std::string workbookglobals(std::uint32_t sheetoffset, const std::string &sst) {
    std::string g, p;
    p.clear();
    put16(p, 0x0600), put16(p, 0x0005), put16(p, 0x0DBB), put16(p, 0x07CC), put32(p, 0), put32(p, 6);
    record(g, 0x0809, p); // BOF: workbook globals
    p.clear();
    put16(p, 1200);
    record(g, 0x0042, p); // CODEPAGE: UTF-16
    p.clear();
    put16(p, 0), put16(p, 0), put16(p, 0x4000), put16(p, 0x2000), put16(p, 0x0038), put16(p, 0), put16(p, 0),
        put16(p, 1), put16(p, 0x0258);
    record(g, 0x003D, p); // WINDOW1
    // Four fonts: readers skip font index 4, so four make the table whole.
    for (int k = 0; k < 4; ++k) {
        p.clear();
        put16(p, 200), put16(p, 0), put16(p, 0x7FFF), put16(p, 400), put16(p, 0);
        p.push_back(0), p.push_back(0), p.push_back(0), p.push_back(0);
        putshortstring(p, u"Arial");
        record(g, 0x0031, p); // FONT
    }
    // Fifteen style formats and the one cell format (index 15) every cell uses.
    for (int k = 0; k < 16; ++k) {
        const bool style = k < 15;
        p.clear();
        put16(p, 0), put16(p, 0), put16(p, style ? 0xFFF5 : 0x0001);
        p.push_back(0x20), p.push_back(0), p.push_back(0), p.push_back(static_cast<char>(style ? 0xF4 : 0));
        put32(p, 0), put32(p, 0), put16(p, 0x20C0);
        record(g, 0x00E0, p); // XF
    }
    p.clear();
    put16(p, 0x8000), p.push_back(0), p.push_back(static_cast<char>(0xFF));
    record(g, 0x0293, p); // STYLE: Normal
    p.clear();
    put32(p, sheetoffset), put16(p, 0);
    putshortstring(p, u"Sheet1");
    record(g, 0x0085, p); // BOUNDSHEET
    g += sst;
    record(g, 0x000A, {}); // EOF
    return g;
}

std::string worksheet(const Txlsarea &area, const std::vector<std::uint32_t> &sstindex) {
    const int rows = area.rows, cols = area.cols;
    std::string w, p;
    put16(p, 0x0600), put16(p, 0x0010), put16(p, 0x0DBB), put16(p, 0x07CC), put32(p, 0), put32(p, 6);
    record(w, 0x0809, p); // BOF: worksheet
    p.clear();
    put32(p, 0), put32(p, static_cast<std::uint32_t>(rows)), put16(p, 0), put16(p, static_cast<unsigned>(cols)),
        put16(p, 0);
    record(w, 0x0200, p); // DIMENSIONS
    std::size_t next = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            double v = 0;
            const Texportkind kind = area.kind(c, r, v);
            if (kind == Texportkind::missing)
                continue;
            p.clear();
            put16(p, static_cast<unsigned>(r)), put16(p, static_cast<unsigned>(c)), put16(p, 15);
            if (kind == Texportkind::number) {
                putdouble(p, v);
                record(w, 0x0203, p); // NUMBER
            } else {
                put32(p, sstindex[next++]);
                record(w, 0x00FD, p); // LABELSST
            }
        }
    p.clear();
    put16(p, 0x06B6), put16(p, 0), put16(p, 0), put32(p, 0x40), put16(p, 0), put16(p, 0), put32(p, 0);
    record(w, 0x023E, p); // WINDOW2: the sheet is selected
    record(w, 0x000A, {}); // EOF
    return w;
}

// OLE2 compound file (version 3, 512-byte sectors) holding one stream named
// "Workbook". The stream is padded to 4096 bytes so that it never belongs in
// the mini stream, which spares writing one.
std::string compoundfile(std::string stream) {
    constexpr std::uint32_t endofchain = 0xFFFFFFFE, freesect = 0xFFFFFFFF, fatsect = 0xFFFFFFFD,
                            difsect = 0xFFFFFFFC, nostream = 0xFFFFFFFF;
    if (stream.size() < 4096)
        stream.resize(4096, '\0');
    stream.resize((stream.size() + 4095) / 4096 * 4096, '\0');
    const std::uint64_t streamsize = stream.size();
    const std::uint32_t s = static_cast<std::uint32_t>(stream.size() / 512);

    // FAT sectors (128 entries each) and DIFAT sectors (127 FAT sector numbers
    // each beyond the header's 109) depend on each other: iterate to a fixed point.
    std::uint32_t f = 1, d = 0;
    for (;;) {
        const std::uint32_t total = s + 1 + f + d;
        const std::uint32_t nf = (total + 127) / 128;
        const std::uint32_t nd = nf > 109 ? (nf - 109 + 126) / 127 : 0;
        if (nf == f && nd == d)
            break;
        f = nf, d = nd;
    }
    const std::uint32_t dirsector = s, firstfat = s + 1, firstdifat = s + 1 + f;

    std::string out;
    out.reserve(512 + stream.size() + 512 * (1 + f + d));
    // Header.
    out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0');
    put16(out, 0x003E), put16(out, 0x0003), put16(out, 0xFFFE), put16(out, 9), put16(out, 6);
    out.append(6, '\0');
    put32(out, 0), put32(out, f), put32(out, dirsector), put32(out, 0), put32(out, 4096);
    put32(out, endofchain), put32(out, 0);
    put32(out, d ? firstdifat : endofchain), put32(out, d);
    for (std::uint32_t k = 0; k < 109; ++k)
        put32(out, k < f ? firstfat + k : freesect);

    out += stream;

    // Directory: the root, the workbook stream, two unused entries.
    auto entry = [&](std::u16string_view name, int type, std::uint32_t child, std::uint32_t start,
                     std::uint64_t size) {
        const std::size_t at = out.size();
        for (const char16_t c : name)
            put16(out, c);
        out.resize(at + 64, '\0');
        put16(out, name.empty() ? 0 : static_cast<unsigned>((name.size() + 1) * 2));
        out.push_back(static_cast<char>(type));
        out.push_back(type ? 1 : 0);
        put32(out, nostream), put32(out, nostream), put32(out, child);
        out.append(16 + 4 + 16, '\0');
        put32(out, start);
        put32(out, static_cast<std::uint32_t>(size)), put32(out, 0);
    };
    entry(u"Root Entry", 5, 1, endofchain, 0);
    entry(u"Workbook", 2, nostream, 0, streamsize);
    entry({}, 0, nostream, 0, 0);
    entry({}, 0, nostream, 0, 0);

    // FAT.
    std::string fat;
    fat.reserve(static_cast<std::size_t>(f) * 512);
    for (std::uint32_t k = 0; k < s; ++k)
        put32(fat, k + 1 < s ? k + 1 : endofchain);
    put32(fat, endofchain); // the directory
    for (std::uint32_t k = 0; k < f; ++k)
        put32(fat, fatsect);
    for (std::uint32_t k = 0; k < d; ++k)
        put32(fat, difsect);
    while (fat.size() < static_cast<std::size_t>(f) * 512)
        put32(fat, freesect);
    out += fat;

    // DIFAT sectors.
    for (std::uint32_t k = 0; k < d; ++k) {
        for (std::uint32_t e = 0; e < 127; ++e) {
            const std::uint32_t idx = 109 + k * 127 + e;
            put32(out, idx < f ? firstfat + idx : freesect);
        }
        put32(out, k + 1 < d ? firstdifat + k + 1 : endofchain);
    }
    return out;
}

// ---------------------------------------------------------------------------
// RTF

void appendrtftext(std::string &out, std::string_view text) {
    for (const char16_t c : utf16(text)) {
        if (c == '\\' || c == '{' || c == '}') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == '\n') {
            out += "\\line ";
        } else if (c == '\r') {
            // a CR LF pair gives one line break
        } else if (c < 0x20) {
            out.push_back(' ');
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // \uN takes a signed 16-bit number; "?" is what a reader without
            // Unicode shows instead.
            out += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(c))) + "?";
        }
    }
}


// Opens the first worksheet of the .xls file whose bytes are given and
// gives its size; 1 with `message` saying why when the file is no workbook
// the library can read safely.
int openworksheet(std::string_view bytes, Tfreexlhandle &book, unsigned int &rows, unsigned short &cols,
                  std::string &message) {
    message.clear();
    // What would make the library read outside its buffers is refused
    // before it sees the file.
    if (std::string problem = xlsstructureproblem(bytes); !problem.empty()) {
        message = std::move(problem);
        return 1;
    }
    // The library opens a file by its name only: it is given a copy of the
    // bytes just checked, which nothing else can change, rather than the
    // file they were read from, which another program may have changed (or
    // grown past what may be read) since.
    book.copy = std::make_unique<Tprivatefile>(bytes);
    if (book.copy->path().empty()) {
        message = std::string("it could not be read (") + std::strerror(book.copy->error()) + ").";
        return 1;
    }
    int rc = freexl_open(book.copy->path().c_str(), &book.h);
    if (rc == FREEXL_OK && !book.h)
        rc = FREEXL_CRAFTED_FILE; // the library gave up without saying why
    if (rc != FREEXL_OK) {
        message = freexlreason(rc);
        return 1;
    }
    unsigned int sheets = 0;
    if ((rc = freexl_get_info(book.h, FREEXL_BIFF_SHEET_COUNT, &sheets)) != FREEXL_OK || sheets == 0) {
        message = rc != FREEXL_OK ? freexlreason(rc) : freexlreason(FREEXL_BIFF_ILLEGAL_SHEET_INDEX);
        return 1;
    }
    if ((rc = freexl_select_active_worksheet(book.h, 0)) != FREEXL_OK ||
        (rc = freexl_worksheet_dimensions(book.h, &rows, &cols)) != FREEXL_OK) {
        message = freexlreason(rc);
        return 1;
    }
    return 0;
}

} // namespace

bool hasxlssignature(std::string_view bytes) {
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    static constexpr unsigned char compoundfile[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (bytes.size() >= std::size(compoundfile)) {
        std::size_t i = 0;
        while (i < std::size(compoundfile) && byte(i) == compoundfile[i])
            ++i;
        if (i == std::size(compoundfile))
            return true;
    }
    // A BOF record: its number (0x0009, 0x0209, 0x0409 or 0x0809) and a
    // length of a few bytes, both little-endian.
    if (bytes.size() < 4 || byte(0) != 0x09)
        return false;
    const bool bof = byte(1) == 0x00 || byte(1) == 0x02 || byte(1) == 0x04 || byte(1) == 0x08;
    return bof && byte(3) == 0x00 && byte(2) >= 4 && byte(2) <= 20;
}

namespace {

// The text of a cell that holds one, "" for any other (empty, number, date).
std::string xlscelltext(const Tfreexlhandle &book, unsigned int r, unsigned short c) {
    FreeXL_CellValue v;
    if (freexl_get_cell_value(book.h, r, c, &v) != FREEXL_OK)
        return {};
    const bool text = v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT;
    return text && v.value.text_value ? std::string(v.value.text_value) : std::string();
}

bool xlscellempty(const Tfreexlhandle &book, unsigned int r, unsigned short c) {
    FreeXL_CellValue v;
    return freexl_get_cell_value(book.h, r, c, &v) == FREEXL_OK && v.type == FREEXL_CELL_NULL;
}

// The layout of the export (see xlsfileproblem): only the attribute cells
// are read, a column or a row of them.
bool holdsownlayout(const Tfreexlhandle &book, unsigned int rows, unsigned short cols) {
    const auto firstrow = static_cast<unsigned int>(firstdatarow - typerow);
    const auto firstcol = static_cast<unsigned short>(firstdatacol - colorcol);
    // The attribute rows and columns, and a data row or a data column (a
    // sheet of names alone has only one of them).
    if (rows < firstrow || cols < firstcol || (rows == firstrow && cols == firstcol))
        return false;
    // The export leaves A1 empty (the cell holds the native file's mark, no
    // data); the other attribute corners hold whatever the sheet does, such
    // as a title over the row names.
    if (!xlscellempty(book, 0, 0))
        return false;
    for (unsigned short c = firstcol; c < cols; ++c)
        if (!knowncolumntype(xlscelltext(book, 0, c)))
            return false;
    for (unsigned int r = firstrow; r < rows; ++r)
        if (!knownrowattributes(xlscelltext(book, r, 0), xlscelltext(book, r, 1)))
            return false;
    return true;
}

} // namespace

std::string xlsbytesproblem(std::string_view bytes, bool *ownlayout) {
    Tfreexlhandle book;
    unsigned int rows = 0;
    unsigned short cols = 0;
    std::string message;
    if (ownlayout)
        *ownlayout = false;
    if (openworksheet(bytes, book, rows, cols, message) == 0 && ownlayout)
        *ownlayout = holdsownlayout(book, rows, cols);
    return message;
}

int readxlsbytes(std::string_view bytes, Tsheet &sheet, int firstcol, int firstrow, std::string &message) {
    Tfreexlhandle book;
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (openworksheet(bytes, book, rows, cols, message) != 0)
        return 1;
    int rc = FREEXL_OK;
    const long long needrows = std::max<long long>(sheet.rowcount(), firstrow + static_cast<long long>(rows));
    const long long needcols = std::max<long long>(sheet.colcount(), firstcol + static_cast<long long>(cols));
    const long long cells = sheetcellsfor(needrows, needcols);
    if (cells > maxsheetcells) {
        message = "The worksheet holds " + std::to_string(rows) + " rows of " + std::to_string(cols) +
                  " cells, a sheet of " + std::to_string(cells) + " cells, more than the " +
                  std::to_string(maxsheetcells) + " a sheet may have.";
        return 1;
    }

    // Read into a copy, so that a cell the library fails on leaves the
    // caller's sheet as it was.
    Tsheet read(sheet);
    const Tsheetupdate update(read);
    const int oldrows = read.rowcount(), oldcols = read.colcount();
    read.setrowcount(static_cast<int>(needrows));
    read.setcolcount(static_cast<int>(needcols));
    for (int c = std::max(oldcols, firstdatacol); c < read.colcount(); ++c)
        namedatacolumn(read, c);
    for (int r = std::max(oldrows, firstdatarow); r < read.rowcount(); ++r)
        read.setcell(namecol, r, std::to_string(r - firstdatarow + 1));
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if ((rc = freexl_get_cell_value(book.h, r, c, &v)) != FREEXL_OK) {
                message = freexlreason(rc);
                return 1;
            }
            std::string text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = std::to_string(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = floattostr(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = v.value.text_value ? v.value.text_value : "";
                break;
            default:
                continue; // an empty cell leaves the sheet's cell alone
            }
            read.setcell(firstcol + static_cast<int>(c), firstrow + static_cast<int>(r), std::move(text));
        }
    sheet = read;
    return 0;
}

bool fitsxls(const Tsheet &sheet) {
    int lastrow = 0, lastcol = 0;
    exportbounds(sheet, lastrow, lastcol);
    return lastrow - typerow + 1 <= xlsmaxrows && lastcol - colorcol + 1 <= xlsmaxcols;
}

std::string writexlsbytes(const Tsheet &sheet, Txlscut *cut) {
    if (cut)
        *cut = {};
    // Every text cell gets its own entry in the string table, in the order
    // the worksheet refers to them.
    const Txlsarea area(sheet);
    const int rows = area.rows, cols = area.cols;
    std::vector<std::u16string> strings;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            double v = 0;
            if (area.kind(c, r, v) == Texportkind::text) {
                std::u16string s = utf16(area.text(c, r));
                if (s.size() > xlsmaxtext) {
                    // Not between the halves of a surrogate pair.
                    const bool pair = s[xlsmaxtext - 1] >= 0xD800 && s[xlsmaxtext - 1] < 0xDC00;
                    s.resize(pair ? xlsmaxtext - 1 : xlsmaxtext);
                    if (cut && cut->count++ == 0) {
                        cut->col = colorcol + c;
                        cut->row = typerow + r;
                    }
                }
                strings.push_back(std::move(s));
            }
        }
    const auto n = static_cast<std::uint32_t>(strings.size());
    Tsstwriter sst(n, n);
    std::vector<std::uint32_t> index(strings.size());
    for (std::uint32_t k = 0; k < n; ++k) {
        sst.add(strings[k]);
        index[k] = k;
    }
    strings.clear();
    const std::string ssttext = sst.finish();
    // The globals' length does not depend on the sheet's offset, so one
    // trial gives the offset.
    const auto offset = static_cast<std::uint32_t>(workbookglobals(0, ssttext).size());
    std::string stream = workbookglobals(offset, ssttext);
    stream += worksheet(area, index);
    return compoundfile(std::move(stream));
}

std::string xlscutmessage(const Tsheet &sheet, const Txlscut &cut) {
    const std::string limit = std::to_string(xlsmaxtext);
    const std::string row = cut.row >= firstdatarow ? sheet.cell(namecol, cut.row) : std::to_string(cut.row);
    const std::string col = cut.col >= firstdatacol ? sheet.cell(cut.col, colnamerow) : std::to_string(cut.col);
    const std::string where = "row " + row + ", column " + col;
    if (cut.count == 1)
        return "1 text longer than " + limit + " characters was cut to " + limit + " in the .xls file (" + where + ")";
    return std::to_string(cut.count) + " texts longer than " + limit + " characters were cut to " + limit +
           " in the .xls file (the first: " + where + ")";
}

std::string sheettortf(const Tsheet &sheet) {
    // As far as the data reach: the emptied sheet names every row and column.
    int lastrow = colnamerow, lastcol = namecol;
    for (int c = firstdatacol; c < sheet.colcount(); ++c)
        for (int r = firstdatarow; r < sheet.rowcount(); ++r)
            if (!sheet.cell(c, r).empty()) {
                lastrow = std::max(lastrow, r);
                lastcol = std::max(lastcol, c);
            }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\r\n";
    for (int r = colnamerow; r <= lastrow; ++r) {
        out += "\\trowd\\trgaph70";
        for (int c = namecol; c <= lastcol; ++c)
            out += "\\cellx" + std::to_string(1440 * (c - namecol + 1));
        out += "\r\n";
        for (int c = namecol; c <= lastcol; ++c) {
            out += "\\pard\\intbl ";
            appendrtftext(out, sheet.cell(c, r));
            out += "\\cell\r\n";
        }
        out += "\\row\r\n";
    }
    out += "\\pard\r\n}\r\n";
    return out;
}
