// Changes prepared to be made on the sheet in place.
//
// A command that fails whole on a draft pays for every column it writes
// twice over: the draft copies each before its first write and the old ones
// live on until the commit. Where nothing but the sheet holds a column (a
// sheet beyond the undo limit keeps no snapshot), the change can be made on
// the sheet itself instead, in two steps: prepare() takes everything the
// change needs and can fail (the room the columns it writes grow into, the
// texts it adds, one scratch column for a permutation, a private copy of a
// column an undo snapshot still shares), leaving the sheet reading as
// before; apply() then writes within that room and allocates nothing, so it
// cannot fail. The sheet's owner (sheet/livesheet.h) prepares its undo step
// first, then the change, then applies it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/sheet.h"

class Tinplacechange {
  public:
    virtual ~Tinplacechange() = default;
    // The sheet's size once the change is made (the undo limit looks at it).
    virtual int rowsafter(const Tsheet &sheet) const { return sheet.rowcount(); }
    virtual int colsafter(const Tsheet &sheet) const { return sheet.colcount(); }
    // Why the change may not be made on `sheet` as it is now (a write of
    // numbers over cells of text, see Ttextcells); empty when it may. The
    // command's owner asks before it commits, and says why.
    virtual std::string refusal(const Tsheet &) const { return {}; }
    // Takes what apply() needs on `sheet`. May throw; the sheet then reads
    // as it did (a copy may have taken a shared column's place).
    virtual void prepare(Tsheet &sheet) = 0;
    // Makes the change on the sheet prepared: allocates nothing. Announces
    // it to the sheet's listener (kept for the end of an update bracket).
    virtual void apply(Tsheet &sheet) noexcept = 0;
    // Whether the change can be made in place on `sheet`; one that cannot
    // (a paste that grows the sheet) is made on a work copy by makeonwork.
    virtual bool inplace(const Tsheet &) const { return true; }
    virtual void makeonwork(Tsheet &work) {
        prepare(work);
        apply(work);
    }
};

// Rows from .. from + order.size() - 1 put in the given order, as
// Tsheet::reorderrows does: new row from+k is the old row order[k].
std::unique_ptr<Tinplacechange> reorderchange(int from, std::vector<int> order);

// Runs a change on a sheet (a draft's work copy, say) as the owner runs it
// on the sheet in place: prepared, then applied.
inline void makechange(Tsheet &sheet, Tinplacechange &change) { change.makeonwork(sheet); }
