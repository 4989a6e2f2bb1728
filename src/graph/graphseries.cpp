/*
 * Turns vectors of data into graph objects. A builder first reserves room for the most objects it
 * can add, then walks the points from 1, skips those with an unknown value or no list entry, and
 * hands the rest to an add procedure of the graph engine. Coordinates are exchanged just before
 * the object is added, so the tests for missing values work the same in either orientation. The
 * builders share no state but the object list of the context, and they append in point order after
 * whatever is already there.
 */
#include "graph/graphseries.h"

#include <algorithm>

#include "graph/graphlines.h"
#include "graph/graphsymbols.h"
#include "graph/graphtexts.h"
#include "numlib/hugepages.h"

namespace {

// The points 1..count of a pair of vectors: the first sets the count, the
// second may not be shorter.
int paircount(const TarrayE &x, const TarrayE &y) { return std::min(x.length(), y.length()) - 1; }


// Gives null outside the list, so a short list costs points rather than a read past its end. The
// index is a long long so that a point number plus an offset cannot overflow int, and a negative
// index is caught before the cast to an unsigned size. The pointer refers into the caller's list.
const std::string *entry(const Tstringlist &list, long long k) {
    if (k < 0 || k >= static_cast<long long>(list.size()))
        return nullptr;
    return &list[static_cast<std::size_t>(k)];
}

void placed(double &a, double &b, bool swap) {
    if (swap)
        std::swap(a, b);
}

// (offset + i - 1, value), or (value, offset + i - 1) when horizontal.
void indexpoint(int offset, int i, double value, bool horizontal, double &x, double &y) {
    // Point 1 lands on offset itself: with offset 5 and i 3 the index position is 7.
    x = offset + i - 1;
    y = value;
    placed(x, y, horizontal);
}

void addlabels(grcontext &grc, const TarrayE &x, const TarrayE &y, TAlphaColor colour, const Tstringlist &labels,
               long long offset, bool visible, bool swap) {
    const int n = paircount(x, y);
    // An empty vector makes n equal to -1, which the cast alone would turn into a huge size, so it
    // is raised to 0 first.
    reserveobjects(grc, static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 1; i <= n; ++i) {
        if (!isknown(x[i]) || !isknown(y[i]))
            continue;
        // With offset 10, point 1 reads labels[10].
        const std::string *text = entry(labels, i - 1 + offset);
        if (!text)
            continue;
        double a = x[i], b = y[i];
        placed(a, b, swap);
        addtext(grc, a, b, 2, colour, *text, visible);
    }
}

} // namespace

void reserveobjects(grcontext &grc, std::size_t more) {
    std::vector<grobject> &list = grc.grobjects;
    // With 10 objects in a list of capacity 10, a request for 3 needs 13 and reserves 20; a list
    // without storage gets exactly what was asked. Growing moves the objects, so no reference to
    // one may be held across this call.
    const std::size_t need = list.size() + more;
    if (need <= list.capacity())
        return;
    // A later series that does not fit grows the list as push_back would,
    // so many small requests still cost amortised constant time.
    list.reserve(std::max(need, list.capacity() == 0 ? need : 2 * list.capacity()));
    // The room past the objects already there is written for the first time
    // by the series; a million-segment line is hundreds of megabytes.
    hugepageadvice(list.data() + list.size(), (list.capacity() - list.size()) * sizeof(grobject));
}

void addsymbolpoints(grcontext &grc, const TarrayE &x, const TarrayE &y, int layer, const Tstringlist &names,
                     const TarrayCol &colours, bool swap) {
    // The colour vector is 1-based too, so its count is also its length less one, and it can cut
    // the series short.
    const int n = std::min(paircount(x, y), colours.length() - 1);
    reserveobjects(grc, static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 1; i <= n; ++i) {
        if (!isknown(x[i]) || !isknown(y[i]))
            continue;
        const std::string *name = entry(names, i - 1);
        if (!name)
            continue;
        double a = x[i], b = y[i];
        placed(a, b, swap);
        addsymbol(grc, a, b, layer, *name, colours[i]);
    }
}

void adddotseries(grcontext &grc, const TarrayE &values, int offset, TAlphaColor colour, bool horizontal) {
    reserveobjects(grc, static_cast<std::size_t>(std::max(values.length() - 1, 0)));
    for (int i = 1; i < values.length(); ++i) {
        if (!isknown(values[i]))
            continue;
        double x, y;
        indexpoint(offset, i, values[i], horizontal, x, y);
        adddot(grc, x, y, 2, colour);
    }
}

void adddots(grcontext &grc, const TarrayE &x, const TarrayE &y, TAlphaColor colour, bool swap) {
    const int n = paircount(x, y);
    reserveobjects(grc, static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 1; i <= n; ++i) {
        if (!isknown(x[i]) || !isknown(y[i]))
            continue;
        double a = x[i], b = y[i];
        placed(a, b, swap);
        adddot(grc, a, b, 2, colour);
    }
}

void addlineseries(grcontext &grc, const TarrayE &values, int offset, TAlphaColor colour, TStrokeDash style,
                   bool horizontal) {
    bool haveprevious = false;
    // The known points make at most one segment fewer than there are points, hence the length less
    // two.
    reserveobjects(grc, static_cast<std::size_t>(std::max(values.length() - 2, 0)));
    double px = 0, py = 0;
    for (int i = 1; i < values.length(); ++i) {
        if (!isknown(values[i]))
            continue;
        double x, y;
        indexpoint(offset, i, values[i], horizontal, x, y);
        if (haveprevious)
            addline(grc, px, py, x, y, 1, colour, style, -1);
        // Only a known value moves the previous point, so 4, missing, 6 gives a single line from
        // index offset to offset + 2.
        px = x;
        py = y;
        haveprevious = true;
    }
}

void addsymbolseries(grcontext &grc, const TarrayE &values, const Tstringlist &names, int offset,
                     TAlphaColor colour, bool horizontal) {
    reserveobjects(grc, static_cast<std::size_t>(std::max(values.length() - 1, 0)));
    for (int i = 1; i < values.length(); ++i) {
        if (!isknown(values[i]))
            continue;
        const std::string *name = entry(names, i - 1);
        if (!name)
            continue;
        double x, y;
        indexpoint(offset, i, values[i], horizontal, x, y);
        addsymbol(grc, x, y, 2, *name, colour);
    }
}

void addpointlabels(grcontext &grc, const TarrayE &x, const TarrayE &y, TAlphaColor colour,
                    const Tstringlist &labels, bool visible, bool swap) {
    addlabels(grc, x, y, colour, labels, 0, visible, swap);
}

void addpointlabelsoffset(grcontext &grc, const TarrayE &x, const TarrayE &y, TAlphaColor colour,
                          const Tstringlist &labels, int offset, bool visible, bool swap) {
    addlabels(grc, x, y, colour, labels, offset, visible, swap);
}
