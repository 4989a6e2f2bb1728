#include "sheet/xlscheck.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t endofchain = 0xFFFFFFFE;
constexpr std::uint32_t freesect = 0xFFFFFFFF;
constexpr std::uint32_t nostream = 0xFFFFFFFF;
constexpr std::size_t headerdifat = 109; // FAT sector numbers in the header
constexpr std::size_t entrysize = 128;   // a directory entry
constexpr std::size_t minisector = 64;
constexpr std::uint32_t minicutoff = 4096; // smaller streams live in the mini stream
constexpr std::size_t maxrecord = 8224;    // the most a BIFF8 record holds after its header

constexpr unsigned bof = 0x0809, boundsheet = 0x0085, sst = 0x00FC, continuerecord = 0x003C;

const std::string notxls = "it is not an Excel 97-2003 workbook.";

std::string damaged(const char *what) { return std::string("the file is damaged: ") + what + "."; }

std::uint32_t le32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
unsigned le16(std::string_view b, std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

// The links of a chain from `start` through `table` up to ENDOFCHAIN: every
// link below `count` (the sectors that exist) and within the table, none
// visited twice. False for a chain that leaves, loops or meets a free or
// special entry.
bool follow(const std::vector<std::uint32_t> &table, std::uint32_t start, std::uint32_t count,
            std::vector<std::uint32_t> &links) {
    links.clear();
    std::vector<bool> seen(count);
    for (std::uint32_t k = start; k != endofchain; k = table[k]) {
        if (k >= count || k >= table.size() || seen[k])
            return false;
        seen[k] = true;
        links.push_back(k);
    }
    return true;
}

// The compound file: its sectors and allocation table, once the header and
// the table are found sound.
struct Tcompoundfile {
    std::string_view file;
    std::size_t sectorsize = 512;
    std::uint32_t sectors = 0; // whole sectors after the header
    std::vector<std::uint32_t> fat;

    std::string_view sector(std::uint32_t k) const { return file.substr(sectorsize * (std::size_t{k} + 1), sectorsize); }

    // The bytes of the sectors in order, cut to `size`; false when they hold
    // fewer.
    bool bytes(const std::vector<std::uint32_t> &links, std::uint64_t size, std::string &out) const {
        if (links.size() * std::uint64_t{sectorsize} < size)
            return false;
        out.clear();
        for (const std::uint32_t k : links)
            out.append(sector(k));
        out.resize(static_cast<std::size_t>(size));
        return true;
    }
};

// The header and the allocation table with its DIFAT extension.
std::string readtables(std::string_view b, Tcompoundfile &f) {
    if (b.size() < 512 || b.substr(0, 8) != std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return notxls;
    const unsigned major = le16(b, 26), shift = le16(b, 30);
    if (le16(b, 28) != 0xFFFE || !((major == 3 && shift == 9) || (major == 4 && shift == 12)) || le16(b, 32) != 6 ||
        le32(b, 56) != minicutoff)
        return damaged("its compound-file header is not valid");
    f.file = b;
    f.sectorsize = std::size_t{1} << shift;
    if (b.size() < f.sectorsize)
        return damaged("it ends inside its header");
    // Sector numbers from ENDOFCHAIN up are special values, so no more
    // sectors can be addressed.
    f.sectors = static_cast<std::uint32_t>(std::min<std::size_t>((b.size() - f.sectorsize) / f.sectorsize, endofchain));

    const char *const outside = "its sector allocation table lies outside the file";
    const std::uint32_t nfat = le32(b, 44);
    if (nfat == 0 || nfat > f.sectors)
        return damaged(outside);
    std::vector<std::uint32_t> fatsectors;
    for (std::size_t k = 0; k < headerdifat; ++k) {
        const std::uint32_t s = le32(b, 76 + 4 * k);
        if (k < nfat && s < f.sectors)
            fatsectors.push_back(s);
        else if (k < nfat || s != freesect)
            return damaged(outside);
    }
    // The DIFAT sectors: each holds sector numbers of the table and, last,
    // the number of the next DIFAT sector.
    const std::uint32_t ndifat = le32(b, 72);
    if (ndifat > f.sectors)
        return damaged(outside);
    std::vector<bool> seen(f.sectors);
    std::uint32_t d = le32(b, 68);
    const std::size_t perdifat = f.sectorsize / 4 - 1;
    for (std::uint32_t i = 0; i < ndifat; ++i) {
        if (d >= f.sectors || seen[d])
            return damaged(outside);
        seen[d] = true;
        const std::string_view sec = f.sector(d);
        for (std::size_t e = 0; e < perdifat; ++e) {
            const std::uint32_t s = le32(sec, 4 * e);
            if (s == freesect)
                continue;
            if (s >= f.sectors || fatsectors.size() >= nfat)
                return damaged(outside);
            fatsectors.push_back(s);
        }
        d = le32(sec, f.sectorsize - 4);
    }
    if (fatsectors.size() != nfat)
        return damaged(outside);
    f.fat.reserve(fatsectors.size() * (f.sectorsize / 4));
    for (const std::uint32_t s : fatsectors) {
        const std::string_view sec = f.sector(s);
        for (std::size_t e = 0; e < f.sectorsize; e += 4)
            f.fat.push_back(le32(sec, e));
    }
    return {};
}

bool isworkbookname(std::string_view entry, unsigned namebytes) {
    std::string name;
    for (unsigned k = 0; k + 2 < namebytes; k += 2) {
        const unsigned c = le16(entry, k);
        name.push_back(c < 128 ? static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) : '?');
    }
    return name == "WORKBOOK" || name == "BOOK";
}

// ---- the workbook stream ----

struct Trecord {
    unsigned type = 0;
    std::string_view data;
    std::size_t at = 0; // its offset in the stream
};

// Whether a string of the record lies within it: its character count of
// `countbytes` bytes at `at`, then in BIFF8 a flags byte (wide characters,
// rich-text runs, extended data) with the counts those announce, then the
// characters and what the counts announce; in BIFF5 8-bit characters.
bool stringfits(std::string_view d, std::size_t at, std::size_t countbytes, bool biff8) {
    if (at + countbytes > d.size())
        return false;
    const std::size_t cch = countbytes == 1 ? static_cast<unsigned char>(d[at]) : le16(d, at);
    std::size_t p = at + countbytes;
    if (!biff8)
        return p + cch <= d.size();
    if (p + 1 > d.size())
        return false;
    const unsigned flags = static_cast<unsigned char>(d[p++]);
    std::size_t runs = 0, ext = 0;
    if (flags & 0x08) {
        if (p + 2 > d.size())
            return false;
        runs = le16(d, p);
        p += 2;
    }
    if (flags & 0x04) {
        if (p + 4 > d.size())
            return false;
        ext = le32(d, p);
        p += 4;
    }
    return p + cch * ((flags & 0x01) ? 2 : 1) + 4 * runs + ext <= d.size();
}

// The shared string table: the SST record at `first` and the CONTINUE
// records after it, walked string by string (a string's characters may go on
// in the next record, which then restates their width in a flags byte).
// Sets `count` to the number of strings it holds. libfreexl 1.0.6 reads past
// its buffer, or gives up without saying so, on a string whose characters
// run on through more than one CONTINUE record (texts of more than about
// 8,000 characters), so such a table is refused as well.
std::string sstproblem(const std::vector<Trecord> &records, std::size_t first, std::uint32_t &count) {
    std::vector<std::string_view> recs{records[first].data};
    for (std::size_t k = first + 1; k < records.size() && records[k].type == continuerecord; ++k)
        recs.push_back(records[k].data);
    const std::string broken = damaged("its shared string table is cut short");
    if (recs[0].size() < 8)
        return broken;
    count = le32(recs[0], 4);
    std::size_t r = 0, at = 8;
    // Moves to the next record when the current one is used up.
    auto avail = [&]() {
        while (r < recs.size() && at >= recs[r].size()) {
            ++r;
            at = 0;
        }
        return r < recs.size();
    };
    // Takes n bytes that may run over record ends (no flags byte there).
    auto skip = [&](std::size_t n) {
        while (n > 0 && avail()) {
            const std::size_t k = std::min(n, recs[r].size() - at);
            at += k;
            n -= k;
        }
        return n == 0;
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        // The count and flags of a string never straddle two records.
        if (!avail() || recs[r].size() - at < 3)
            return broken;
        std::size_t cch = le16(recs[r], at);
        unsigned flags = static_cast<unsigned char>(recs[r][at + 2]);
        at += 3;
        std::size_t runs = 0, ext = 0;
        if (flags & 0x08) {
            if (recs[r].size() - at < 2)
                return broken;
            runs = le16(recs[r], at);
            at += 2;
        }
        if (flags & 0x04) {
            if (recs[r].size() - at < 4)
                return broken;
            ext = le32(recs[r], at);
            at += 4;
        }
        int crossings = 0;
        while (cch > 0) {
            if (at >= recs[r].size()) {
                if (++r >= recs.size() || recs[r].empty())
                    return broken;
                flags = static_cast<unsigned char>(recs[r][0]);
                at = 1;
                if (++crossings > 1)
                    return "it holds a text longer than the Excel reader can take (about 8000 characters).";
            }
            const std::size_t width = (flags & 0x01) ? 2 : 1;
            const std::size_t k = std::min(cch, (recs[r].size() - at) / width);
            if (k == 0)
                return broken;
            at += k * width;
            cch -= k;
        }
        if (!skip(4 * runs) || !skip(ext))
            return broken;
    }
    return {};
}

// The records libfreexl reads in a workbook stream, each checked for what it
// takes from it: the fields and strings within the record, one DIMENSIONS
// record in a worksheet before its cells and within the largest sheet, every
// cell inside it, MULRK and MULBLANK spans that match their lengths, LABELSST
// indexes inside the string table, worksheet positions at a BOF record.
std::string recordproblem(std::string_view w) {
    std::vector<Trecord> records;
    for (std::size_t p = 0; p + 4 <= w.size();) {
        const unsigned type = le16(w, p), len = le16(w, p + 2);
        if (len > maxrecord)
            return damaged("a record of the workbook is longer than 8224 bytes");
        if (p + 4 + len > w.size())
            return damaged("a record runs past the end of the workbook");
        records.push_back({type, w.substr(p + 4, len), p});
        p += 4 + len;
    }
    if (records.empty() || records[0].type != bof || records[0].data.size() < 8)
        return damaged("the workbook does not begin with a BOF record");
    const unsigned version = le16(records[0].data, 0);
    if (version != 0x0600 && version != 0x0500)
        return notxls;
    const bool biff8 = version == 0x0600;

    const std::string badrecord = damaged("a record of the workbook does not hold what it says");
    std::uint32_t strings = 0;
    bool stringtable = false;
    // The substreams from BOF to EOF, a chart's inside its worksheet's: what
    // each is and the cells its DIMENSIONS record gives, rows
    // [rowfirst, rowlast) and columns [colfirst, collast).
    struct Tsubstream {
        bool sheet = false, dimensions = false;
        std::uint32_t rowfirst = 0, rowlast = 0;
        unsigned colfirst = 0, collast = 0;
    };
    std::vector<Tsubstream> open;
    // A cell record of at least `minsize` bytes whose row and columns (from
    // its column to `span`'s last one) lie inside its sheet's DIMENSIONS.
    const auto inside = [&open](std::string_view d, std::size_t minsize, bool span) {
        if (open.empty() || !open.back().dimensions || d.size() < minsize)
            return false;
        const Tsubstream &s = open.back();
        const unsigned row = le16(d, 0), col = le16(d, 2);
        const unsigned last = span ? le16(d, d.size() - 2) : col;
        return row >= s.rowfirst && row < s.rowlast && col >= s.colfirst && col <= last && last < s.collast;
    };
    for (std::size_t k = 0; k < records.size(); ++k) {
        const Trecord &rec = records[k];
        const std::string_view d = rec.data;
        bool ok = true;
        switch (rec.type) {
        case bof:
            // A substream begins: the globals (5) or a sheet of any kind.
            if (d.size() < 8)
                return damaged("the workbook does not begin with a BOF record");
            open.push_back({le16(d, 2) != 0x0005});
            break;
        case 0x000A: // EOF
            if (!open.empty())
                open.pop_back();
            break;
        case 0x0200: { // DIMENSIONS
            if (open.empty() || !open.back().sheet || open.back().dimensions)
                return damaged("a worksheet of the workbook has no single size");
            Tsubstream &s = open.back();
            if (biff8) {
                ok = d.size() >= 12;
                if (ok)
                    s.rowfirst = le32(d, 0), s.rowlast = le32(d, 4), s.colfirst = le16(d, 8), s.collast = le16(d, 10);
            } else {
                ok = d.size() >= 8;
                if (ok)
                    s.rowfirst = le16(d, 0), s.rowlast = le16(d, 2), s.colfirst = le16(d, 4), s.collast = le16(d, 6);
            }
            if (ok && (s.rowfirst > s.rowlast || s.rowlast > 65536 || s.colfirst > s.collast || s.collast > 256))
                return damaged("a worksheet of the workbook is larger than a worksheet may be");
            s.dimensions = true;
            break;
        }
        case 0x0201: // BLANK
            ok = inside(d, 6, false);
            break;
        case 0x0203: // NUMBER
            ok = inside(d, 14, false);
            break;
        case 0x027E: // RK
            ok = inside(d, 10, false);
            break;
        case 0x0205: // BOOLERR
            ok = inside(d, 8, false);
            break;
        case 0x0006: // FORMULA
            ok = inside(d, 20, false);
            break;
        case 0x00FD: // LABELSST
            ok = inside(d, 10, false) && le32(d, 6) < strings;
            break;
        case 0x0204: // LABEL
        case 0x00D6: // RSTRING
            ok = inside(d, 8, false) && stringfits(d, 6, 2, biff8);
            break;
        case 0x00BD: // MULRK: 6 bytes a cell
        case 0x00BE: { // MULBLANK: 2 bytes a cell
            const std::size_t each = rec.type == 0x00BD ? 6 : 2;
            ok = d.size() >= 6 + each && (d.size() - 6) % each == 0 &&
                 le16(d, d.size() - 2) == le16(d, 2) + (d.size() - 6) / each - 1 && inside(d, 6, true);
            break;
        }
        case 0x0207: // STRING, a formula's text
            ok = stringfits(d, 0, 2, biff8);
            break;
        case sst:
            if (stringtable)
                return damaged("the workbook has more than one shared string table");
            stringtable = true;
            if (std::string problem = sstproblem(records, k, strings); !problem.empty())
                return problem;
            break;
        case boundsheet: {
            ok = d.size() >= (biff8 ? 8 : 7) && stringfits(d, 6, 1, biff8);
            if (!ok)
                break;
            const std::uint32_t at = le32(d, 0);
            const auto target = std::lower_bound(records.begin(), records.end(), at,
                                                 [](const Trecord &r, std::uint32_t a) { return r.at < a; });
            if (target == records.end() || target->at != at || target->type != bof)
                return damaged("a worksheet does not begin where the workbook says");
            break;
        }
        case 0x041E: // FORMAT
            ok = d.size() >= 2 && stringfits(d, 2, biff8 ? 2 : 1, biff8);
            break;
        case 0x0031: // FONT
            ok = d.size() >= 14 && stringfits(d, 14, 1, biff8);
            break;
        case 0x00E0: // XF
            ok = d.size() >= (biff8 ? 20u : 16u);
            break;
        case 0x0042: // CODEPAGE
        case 0x0022: // DATEMODE
            ok = d.size() >= 2;
            break;
        default:
            break;
        }
        if (!ok)
            return badrecord;
    }
    return {};
}

} // namespace

std::string xlsstructureproblem(std::string_view b) {
    Tcompoundfile f;
    if (std::string problem = readtables(b, f); !problem.empty())
        return problem;
    const bool version4 = f.sectorsize == 4096;

    std::vector<std::uint32_t> links;
    std::string dir;
    if (!follow(f.fat, le32(b, 48), f.sectors, links) || links.empty())
        return damaged("the sector chain of its directory is broken");
    f.bytes(links, links.size() * std::uint64_t{f.sectorsize}, dir);
    const std::size_t entries = dir.size() / entrysize;
    const char *const badentry = "an entry of its directory is not valid";
    std::vector<std::size_t> workbooks;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::string_view e = std::string_view(dir).substr(i * entrysize, entrysize);
        const unsigned namebytes = le16(e, 64);
        const unsigned type = static_cast<unsigned char>(e[66]);
        if (type != 0 && type != 1 && type != 2 && type != 5)
            return damaged(badentry);
        if (namebytes > 64 || namebytes % 2 != 0 || (i == 0) != (type == 5))
            return damaged(badentry);
        if (type == 0)
            continue;
        if (namebytes < 2 || le16(e, namebytes - 2) != 0)
            return damaged(badentry);
        for (const std::size_t link : {68, 72, 76})
            if (const std::uint32_t id = le32(e, link); id != nostream && id >= entries)
                return damaged(badentry);
        // Version 3 files may leave junk in the high half of the size.
        if (version4 && le32(e, 124) != 0)
            return damaged(badentry);
        if (type == 2 && isworkbookname(e, namebytes))
            workbooks.push_back(i);
    }
    if (workbooks.empty())
        return "it holds no workbook.";

    // The mini stream (the root entry's stream) and its allocation table,
    // which streams below the cut-off use.
    const std::uint32_t rootsize = le32(dir, 120);
    std::string ministream;
    if (rootsize > 0 &&
        (!follow(f.fat, le32(dir, 116), f.sectors, links) || !f.bytes(links, rootsize, ministream)))
        return damaged("the sector chain of its mini stream is broken");
    const std::uint32_t minisectors = static_cast<std::uint32_t>(ministream.size() / minisector);
    std::vector<std::uint32_t> minifat;
    const std::uint32_t minifatstart = le32(b, 60), nminifat = le32(b, 64);
    if (nminifat > 0 || minifatstart != endofchain) {
        if (!follow(f.fat, minifatstart, f.sectors, links) || links.size() != nminifat)
            return damaged("the sector chain of its mini stream table is broken");
        for (const std::uint32_t k : links) {
            const std::string_view sec = f.sector(k);
            for (std::size_t e = 0; e < f.sectorsize; e += 4)
                minifat.push_back(le32(sec, e));
        }
    }

    std::string stream;
    for (const std::size_t i : workbooks) {
        const std::string_view e = std::string_view(dir).substr(i * entrysize, entrysize);
        const std::uint32_t start = le32(e, 116), size = le32(e, 120);
        if (size >= minicutoff) {
            if (!follow(f.fat, start, f.sectors, links) || !f.bytes(links, size, stream))
                return damaged("the sector chain of its workbook is broken");
        } else {
            if (!follow(minifat, start, minisectors, links) || links.size() * std::uint64_t{minisector} < size)
                return damaged("the sector chain of its workbook is broken");
            stream.clear();
            for (const std::uint32_t k : links)
                stream.append(ministream, std::size_t{k} * minisector, minisector);
            stream.resize(size);
        }
        if (std::string problem = recordproblem(stream); !problem.empty())
            return problem;
    }
    return {};
}
