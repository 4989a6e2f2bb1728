/*
 * Creates the start-up windows from one table, hands them out by enum value and deletes them at
 * the end. The table gives each window's class name and factory; the pointers live in a separate
 * array that createstartupwindows() fills and destroystartupwindows() empties, so lookups give
 * null outside that span.
 */
#include "app/windowregistry.h"

#include <array>
#include <functional>

#include "app/expressionUnit.h"
#include "app/importsettingsUnit.h"
#include "app/startupwindows.h"
#include "plots/basketUnit.h"
#include "scripting/scriptoutputUnit.h"
#include "scripting/scriptUnit.h"
#include "spatial/osmapsUnit.h"
#include "stratigraphy/stratchartUnit.h"

namespace {

struct Tstartupentry {
    Tstartupwindow which;
    const char *classname;
    std::function<Tform *()> create;
};

// The start-up windows in creation order. A window class that becomes part of
// the program replaces its stand-in here.
const std::array<Tstartupentry, startupwindowcount> &entries() {
    // Rows must stand in the order of the enum values: startupclassname() indexes the table by
    // value, and destruction reverses the slot order, which is the creation order only while the
    // two agree.
    static const std::array<Tstartupentry, startupwindowcount> table{{
        {Tstartupwindow::expression, "TexpressionForm", [] { return new TexpressionForm(); }},
        {Tstartupwindow::basket, "TbasketForm", [] { return new TbasketForm(); }},
        {Tstartupwindow::importsettings, "TimportsettingsForm", [] { return new TimportsettingsForm(); }},
        {Tstartupwindow::stratchart, "TstratchartForm", [] { return new TstratchartForm(); }},
        {Tstartupwindow::script, "TscriptForm", [] { return new TscriptForm(); }},
        {Tstartupwindow::scriptoutput, "TscriptoutputForm", [] { return new TscriptoutputForm(); }},
        {Tstartupwindow::osmaps, "TOSmapsForm", [] { return new TOSmapsForm(); }},
    }};
    return table;
}

std::array<Tform *, startupwindowcount> instances{};

} // namespace

void createstartupwindows() {
    for (const auto &e : entries()) {
        Tform *&slot = instances[static_cast<std::size_t>(e.which)];
        // A filled slot is kept, so a repeated call makes no second window.
        if (!slot)
            slot = e.create();
    }
}

void destroystartupwindows() {
    // In reverse order of creation, so a window never outlives one made before it.
    for (auto it = instances.rbegin(); it != instances.rend(); ++it) {
        delete *it;
        *it = nullptr;
    }
}

// The registry keeps ownership; `which` must be below startupwindowcount, as the index is
// unchecked.
Tform *startupwindow(Tstartupwindow which) { return instances[static_cast<std::size_t>(which)]; }

const char *startupclassname(Tstartupwindow which) {
    return entries()[static_cast<std::size_t>(which)].classname;
}
