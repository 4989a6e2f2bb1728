// Saving a native file as File > Save does: text that is all ASCII goes to
// the disk in pieces as it is made, other text is encoded whole first.
#pragma once

#include <string>
#include <string_view>

#include "sheet/nativefile.h"
#include "platform/codepage.h"
#include "platform/fileio.h"

inline bool savenative(const Tdocument &d, const std::string &path) {
    const Tzorvlayout layout = zorvlayout(d);
    std::string error;
    if (!layout.ascii)
        return savewholefile(path, encodefiletext(writezorvtext(d)), error);
    Tfilesaver saver(path);
    return writezorvpieces(d, layout, [&saver](std::string_view piece) { return saver.write(piece); }) &&
           saver.commit();
}
