#include "sheet/removeuninformative.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/casefold.h"
#include "platform/numformat.h"

namespace {

// Named apart from the std::string trimmers of other files: in a unity build
// one of those would be the better match for a std::string argument and hand
// back a temporary that the view below would outlive.
std::string_view trimview(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// The nucleotide codes of an aligned DNA matrix, read as numbers by the
// column test so that a site holding the same base throughout is constant.
bool nucleotide(std::string_view t, double &v) {
    if (t.size() != 1)
        return false;
    switch (t[0]) {
    case 'C': case 'c': v = 1; return true;
    case 'A': case 'a': v = 2; return true;
    case 'G': case 'g': v = 3; return true;
    case 'T': case 't': v = 4; return true;
    }
    return false;
}

// The counts of one row or column, fed one cell at a time.
class Tlinetest {
  public:
    explicit Tlinetest(bool lettercodes) : lettercodes_(lettercodes) {}

    void add(const std::string &raw) {
        if (raw.empty())
            return;
        ++filled_;
        const std::string_view t = trimview(raw);
        // A sequence's gap "-" is missing here as in the selections.
        if (t == "?" || t == "-")
            return;
        ++present_;
        double v = 0;
        if (trystrtouserfloat(t, v) || (lettercodes_ && nucleotide(t, v))) {
            if (v != 0)
                ++nonzero_;
            seenumber(v);
        } else {
            ++nonzero_;
            seetext(t);
        }
    }

    bool removable(bool allzero, bool allmissing, bool singleton, bool constant) const {
        if (filled_ == 0)
            return false;
        return (allzero && nonzero_ == 0) || (allmissing && present_ == 0) || (singleton && nonzero_ == 1) ||
               (constant && constant_);
    }

  private:
    enum class Kind { none, number, text };

    void seenumber(double v) {
        if (kind_ == Kind::none) {
            kind_ = Kind::number;
            number_ = v;
        } else if (kind_ != Kind::number || v != number_) {
            constant_ = false;
        }
    }

    void seetext(std::string_view t) {
        if (!constant_)
            return; // no need to fold any more texts
        std::u32string folded = foldcase(t);
        if (kind_ == Kind::none) {
            kind_ = Kind::text;
            text_ = std::move(folded);
        } else if (kind_ != Kind::text || folded != text_) {
            constant_ = false;
        }
    }

    bool lettercodes_;
    int filled_ = 0;
    int present_ = 0;
    int nonzero_ = 0;
    bool constant_ = true;
    Kind kind_ = Kind::none;
    double number_ = 0;
    std::u32string text_;
};

} // namespace

Tremoved removeuninformative(Tsheet &sheet, const Tremoveoptions &o) {
    Tremoved removed;
    // Made on a draft and put in place whole: a failure leaves the sheet as it was.
    Tsheetdraft draft(sheet);
    Tsheet &work = draft.work();

    // Columns: deleted in runs from the far end, so the positions of those
    // still to go do not move.
    std::vector<char> dropcol(static_cast<std::size_t>(work.colcount()), 0);
    for (int c = firstdatacol; c < work.colcount(); ++c) {
        if (work.cell(c, typerow) == "Group")
            continue;
        Tlinetest test(true);
        for (int r = firstdatarow; r < work.rowcount(); ++r)
            test.add(work.cell(c, r));
        dropcol[static_cast<std::size_t>(c)] =
            test.removable(o.allzerocolumn, o.allmisscolumn, o.singletoncolumn, o.constantcolumn) ? 1 : 0;
    }
    for (int c = work.colcount() - 1; c >= firstdatacol;) {
        if (!dropcol[static_cast<std::size_t>(c)]) {
            --c;
            continue;
        }
        const int end = c;
        while (c >= firstdatacol && dropcol[static_cast<std::size_t>(c)])
            --c;
        work.deletecols(c + 1, end - c);
        removed.columns += end - c;
    }

    // Rows: the kept rows move up in one pass and the rest is cut off, so
    // removing many rows of a long sheet costs one pass over it, not one per row.
    std::vector<int> kept, dropped;
    for (int r = firstdatarow; r < work.rowcount(); ++r) {
        Tlinetest test(false);
        for (int c = firstdatacol; c < work.colcount(); ++c)
            test.add(work.cell(c, r));
        (test.removable(o.allzerorow, o.allmissrow, o.singletonrow, o.constantrow) ? dropped : kept).push_back(r);
    }
    if (!dropped.empty()) {
        std::vector<int> order = kept;
        order.insert(order.end(), dropped.begin(), dropped.end());
        work.reorderrows(firstdatarow, order);
        work.setrowcount(work.rowcount() - static_cast<int>(dropped.size()));
        removed.rows = static_cast<int>(dropped.size());
    }
    draft.commit();
    return removed;
}
