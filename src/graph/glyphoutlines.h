// The outlines of the installed fonts' glyphs, for the fonts a PDF file
// embeds (platform/pdffonts.h).
//
// A character is drawn from Liberation Sans, whose letters have Helvetica's
// widths, so that a text in the embedded font reads as one in the file's
// standard font; a character it lacks comes from the font the system falls
// back on for it, as on the screen. Needs a QGuiApplication.
#pragma once

#include <memory>

#include "platform/pdffonts.h"

std::unique_ptr<Tglyphsource> installedglyphs();
