// The note under a window's results that says which missing cells it filled
// with their column's mean (the text of shared/meanfill.h), for the windows
// whose results are tables and graphs (a report takes meanfillreport):
// hidden while nothing was filled.
#pragma once

#include <string>

class QLabel;

// A hidden, word-wrapped label named "missingNote".
QLabel *missingnote();
// Shows "Missing values: " and the text; an empty text hides the label.
void setmissingnote(QLabel *label, const std::string &text);
