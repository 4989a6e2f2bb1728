// Fuzz target for the .xls import path.
//
// The reader takes a file name (libfreexl opens the file itself), so each
// input is written to a temporary file first. Any input must either be
// refused with a message, leaving the sheet as it was, or be read; a sheet
// that was read and fits an .xls worksheet then goes through our own writer
// and is read back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "sheet/xlsfile.h"

namespace {

std::string tempfile(const void *data, std::size_t size) {
    char name[] = "/tmp/fuzz_xlsXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        std::abort();
    const auto *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0)
            std::abort();
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    close(fd);
    return name;
}

bool samecells(const Tsheet &a, const Tsheet &b) {
    if (a.rowcount() != b.rowcount() || a.colcount() != b.colcount())
        return false;
    for (int c = 1; c < a.colcount(); ++c)
        for (int r = 1; r < a.rowcount(); ++r)
            if (a.cell(c, r) != b.cell(c, r))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string path = tempfile(data, size);
    Tsheet sheet;
    initializesheet(sheet);
    const Tsheet before(sheet);
    std::string msg;
    const int rc = readxlsfile(path, sheet, size % 4 + 1, size % 3 + 1, msg);
    std::remove(path.c_str());
    if (rc != 0) {
        if (msg.empty() || !samecells(sheet, before))
            std::abort(); // a refusal must say why and change nothing
        return 0;
    }
    fixgrid(sheet);
    if (!fitsxls(sheet) || static_cast<long long>(sheet.rowcount()) * sheet.colcount() > 200000)
        return 0;
    const std::string bytes = writexlsbytes(sheet);
    const std::string again = tempfile(bytes.data(), bytes.size());
    Tsheet back;
    initializesheet(back);
    const int rc2 = readxlsfile(again, back, colorcol, typerow, msg);
    std::remove(again.c_str());
    if (rc2 != 0)
        std::abort(); // our own file must always read
    return 0;
}
