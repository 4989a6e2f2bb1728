// Colour names <-> 32-bit ARGB colours, as the data sheet stores row colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using TAlphaColor = uint32_t;

// Parses a colour name ("Black", "Red", "Antiquewhite", ...; the usual web
// colour names, compared without regard to letter case) or a hexadecimal text
// "#AARRGGBB", "#RRGGBB" (opaque) or "$AARRGGBB". False when the text is none.
bool stringtoalphacolor(std::string_view s, TAlphaColor &c);

// The name of a named colour ("Black"), else "#AARRGGBB".
std::string alphacolortostring(TAlphaColor c);

// Every colour name, in the order of the colour drop-down list.
std::vector<std::string> colornamelist();
