// Point series: builders that turn data vectors into objects of a graph
// context.
//
// Symbols chosen per row, plain dots, lines and symbols against the row
// index, and text labels at points. The builders only append objects through
// the primitive adders; they never scale or render and report nothing.
//
// Data vectors are 1-based (a vector's number of points is its length less
// one); a point with the missing value (MISSING) in a coordinate gets no
// object. Name and label lists are 0-based: entry i-1 belongs to point i;
// colour vectors are 1-based like the data. The number of points is taken
// from the first vector; points beyond the end of the second vector, or of a
// name, label or colour list, are skipped rather than read out of range.
//
// swap exchanges the two coordinates (the object goes to (y, x));
// horizontal puts the value on the x axis and the index on the y axis.
// Positions against the index are offset + i - 1 for point i.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "graph/graphUnit.h"
#include "numlib/arrays.h"

using Tstringlist = std::vector<std::string>;

// Room for `more` objects beyond those the context holds. A builder that
// knows how many it adds asks first, so a series of a million points is
// placed once instead of moved at every doubling of the list; a window
// that knows the total of all its series asks for that, and the builders'
// requests then cost nothing.
void reserveobjects(grcontext &grc, std::size_t more);

// One symbol per point, named by names[i-1] and coloured colours[i].
void addsymbolpoints(grcontext &grc, const TarrayE &x, const TarrayE &y, int layer, const Tstringlist &names,
                     const TarrayCol &colours, bool swap);
// A dot in layer 2 at (offset + i - 1, value) for each known value.
void adddotseries(grcontext &grc, const TarrayE &values, int offset, TAlphaColor colour, bool horizontal);
// A dot in layer 2 at each point with both coordinates known.
void adddots(grcontext &grc, const TarrayE &x, const TarrayE &y, TAlphaColor colour, bool swap);
// Lines in layer 1 (the context's pen width) joining consecutive known
// values against the index; missing values are bridged.
void addlineseries(grcontext &grc, const TarrayE &values, int offset, TAlphaColor colour, TStrokeDash style,
                   bool horizontal);
// A symbol in layer 2 at (offset + i - 1, value) for each known value,
// named by names[i-1].
void addsymbolseries(grcontext &grc, const TarrayE &values, const Tstringlist &names, int offset,
                     TAlphaColor colour, bool horizontal);
// A Txt label in layer 2 at each point with both coordinates known, reading
// labels[i-1]; visible labels are painted and placed automatically.
void addpointlabels(grcontext &grc, const TarrayE &x, const TarrayE &y, TAlphaColor colour,
                    const Tstringlist &labels, bool visible, bool swap);
// As addpointlabels reading labels[i-1+offset], so one list serves several
// point sets (the row and column scores of a biplot).
void addpointlabelsoffset(grcontext &grc, const TarrayE &x, const TarrayE &y, TAlphaColor colour,
                          const Tstringlist &labels, int offset, bool visible, bool swap);
