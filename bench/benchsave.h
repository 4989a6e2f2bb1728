// Opening and saving a native file as File > Open and File > Save do.
#pragma once

#include <string>
#include <utility>
#include <string_view>

#include "sheet/filedispatch.h"
#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "platform/codepage.h"
#include "platform/fileio.h"

// The emptied sheet the reader lays the file into, the file read from the
// disk as File > Open reads a native file (or, where that reader leaves it,
// the bytes, the text); false when the file cannot be read.
inline bool opennative(const std::string &path, Tdocument &d) {
    initializesheet(d.sheet);
    std::string message;
    if (const int streamed = readzorvpath(path, d, message); streamed >= 0)
        return streamed == 0;
    std::string bytes;
    Treadfailure failure;
    if (!readwholefile(path, bytes, datafilebound(), failure))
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
