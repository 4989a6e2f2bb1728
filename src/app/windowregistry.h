// The windows that live as long as the program, created hidden at start-up in
// a fixed order right after the main window, and reachable from everywhere.
#pragma once

class Tform;

enum class Tstartupwindow {
    expression,     // TexpressionForm, "Evaluate expression"
    basket,         // TbasketForm, the graphics basket
    importsettings, // TimportsettingsForm, the Excel import settings
    stratchart,     // TstratchartForm, the stratigraphic chart
    script,         // TscriptForm, "Scripting"
    scriptoutput,   // TscriptoutputForm, "Script output"
    osmaps,         // TOSmapsForm, the street map
};
inline constexpr int startupwindowcount = 7;

// Creates them all, in the order above, each hidden and without owner.
void createstartupwindows();
// Frees them (at the end of the program).
void destroystartupwindows();
// The one instance; nullptr before createstartupwindows.
Tform *startupwindow(Tstartupwindow which);
// The class name of each, for tests and diagnostics.
const char *startupclassname(Tstartupwindow which);
