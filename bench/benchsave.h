// Opening and saving a native file as File > Open and File > Save do.
#pragma once

#include <string>
#include <utility>
#include <string_view>

#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "platform/codepage.h"
#include "platform/fileio.h"

// The bytes, the text, the emptied sheet the reader lays the file into;
// false when the file cannot be read.
inline bool opennative(const std::string &path, Tdocument &d) {
    std::string bytes;
    if (!readwholefile(path, bytes))
        return false;
    const std::string text = decodefiletext(std::move(bytes));
    initializesheet(d.sheet);
    std::string msg;
    return readzorvfile(text, d, msg) == 0; // ends as fixgrid leaves a sheet, as File > Open relies on
}

// Text that is all ASCII goes to the disk in pieces as it is made, other
// text is encoded whole first.
inline bool savenative(const Tdocument &d, const std::string &path) {
    const Tzorvlayout layout = zorvlayout(d);
    std::string error;
    if (!layout.ascii)
        return savewholefile(path, encodefiletext(writezorvtext(d)), error);
    Tfilesaver saver(path);
    return writezorvpieces(d, layout, [&saver](std::string_view piece) { return saver.write(piece); }) &&
           saver.commit();
}
