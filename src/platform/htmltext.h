// Plain text of a report written in the reports' small markup, for Copy.
#pragma once

#include <string>

// Drops the markup of a report text: the tag "<br>" becomes CR LF, a tab-stop
// tag ("<ind x=...>") becomes TAB, every other tag goes, and "&lt;", "&gt;"
// and "&amp;" (in any letter case) become "<", ">" and "&", the characters
// the report shows for them. Other entities and line breaks already in the
// text stay as they are. A "<" with no ">" after it is kept as text.
std::string htmltotext(const std::string &html);
