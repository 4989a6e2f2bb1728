/*
 * Turns the codes of a finished run into a drawable table, and answers what one of its cells holds
 * and how it is painted. drawuatable copies the codes, sorts the copy if asked, and only then
 * derives counts, dissimilarities and texts, so these follow the sorted columns. uatablecode maps
 * a grid cell back to its code, and uapaint turns such a code into a fill.
 */
#include "stratigraphy/unitarytable.h"

#include "platform/numformat.h"
#include "stratigraphy/unitaryresults.h"

Tuatable drawuatable(const Tunitarydata &d, const std::vector<std::string> &colnames,
                     const std::vector<Tdictionaryentry> &dictionary, const Tuatableoptions &o) {
    Tuatable t;
    t.uaM = d.uaM;
    t.uaN = d.uaN;
    // Every drawing starts again from the computed codes, so switching the
    // sort off restores the selection's order.
    t.uaarray = TarrayII(t.uaM + 1, t.uaN + 1);
    for (int32_t u = 1; u <= t.uaM && u < d.uar2.length(); ++u)
        for (int32_t x = 1; x <= t.uaN && x < d.uar2.rowlength(); ++x)
            t.uaarray[u][x] = d.uar2[u][x];
    std::vector<std::string> headers(static_cast<std::size_t>(t.uaN + 1));
    for (int32_t x = 1; x <= t.uaN; ++x) {
        const std::string name = static_cast<std::size_t>(x) <= colnames.size() ? colnames[static_cast<std::size_t>(x - 1)] : "";
        headers[static_cast<std::size_t>(x)] = o.dictionary ? finddict(name, dictionary) : name;
    }
    if (o.sort && t.uaN >= 1)
        uasort(t.uaarray, t.uaM, t.uaN, headers);

    std::vector<std::string> titles{"UA", "N", "D"};
    titles.insert(titles.end(), headers.begin() + 1, headers.end());
    t.grid = Tuagrid(titles, t.uaM);
    auto present = [&](int32_t u, int32_t x) { return t.uaarray[u][x] >= 2; };
    std::vector<int32_t> count(static_cast<std::size_t>(t.uaM + 1), 0);
    for (int32_t u = 1; u <= t.uaM; ++u)
        for (int32_t x = 1; x <= t.uaN; ++x)
            count[static_cast<std::size_t>(u)] += present(u, x) ? 1 : 0;
    for (int32_t j = 1; j <= t.uaM; ++j) {
        // The highest UA goes to the top: with 5 UAs, UA 5 lands in row 1 and UA 1 in row 5.
        const int32_t r = t.uaM - j + 1;
        t.grid.setcell(0, r, std::to_string(j));
        t.grid.setcell(1, r, std::to_string(count[static_cast<std::size_t>(j)]));
        if (j > 1) {
            int32_t a = 0, b = 0;
            for (int32_t x = 1; x <= t.uaN; ++x) {
                // Code 1 is neither present nor absent, so it adds to neither a nor b. With N_j =
                // 4, a = 1, N_(j-1) = 5 and b = 2, D is 0.25 + 0.4 = 0.65.
                a += present(j, x) && t.uaarray[j - 1][x] == 0 ? 1 : 0;
                b += present(j - 1, x) && t.uaarray[j][x] == 0 ? 1 : 0;
            }
            // a is 0 whenever N_j is, and b whenever N_(j-1) is.
            const double nj = count[static_cast<std::size_t>(j)], nk = count[static_cast<std::size_t>(j - 1)];
            const double dis = (a > 0 ? a / nj : 0.0) + (b > 0 ? b / nk : 0.0);
            t.grid.setcell(2, r, floattostrg(dis, 4));
        }
        for (int32_t x = 1; x <= t.uaN; ++x)
            t.grid.setcell(x + 2, r, present(j, x) ? "1" : "0");
    }
    return t;
}

int32_t uatablecode(const Tuatable &t, int32_t col, int32_t row) {
    // Columns 0 to 2 hold the UA, N and D texts, so grid column 3 is taxon 1, hence col - 2 below.
    if (row < 1 || row > t.uaM || col < 3 || col > t.uaN + 2)
        return -1;
    return t.uaarray[t.uaM - row + 1][col - 2];
}

Tuapaint uapaint(int32_t code, bool discontinuities) {
    if (code == 2 || (code == 3 && !discontinuities))
        return Tuapaint::black;
    if (code == 3)
        return Tuapaint::crossed;
    return code == 1 ? Tuapaint::grey : Tuapaint::white;
}
