// Fuzz target for File > Open's reading of a native data file straight from
// the disk, in two passes over blocks of lines on several threads.
//
// Each input is saved as a file and read so, with the blocks, the bytes worth
// a thread and the head read to find the format made a few bytes, so that a
// small file goes in many blocks on several threads and is taken for a large
// one. Whatever that reading does not leave to the whole reading (-1, the
// document untouched) must be what the whole reading of the same bytes gives,
// at the sizes a real file is read with: the code, the message, the row a cut
// fell in and the document as the writer puts it. Either decimal separator is
// used, chosen by the input's length.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "sheet/filedispatch.h"
#include "sheet/nativefile.h"
#include "sheet/sheetdisplay.h"
#include "platform/codepage.h"
#include "platform/numformat.h"

namespace {

Tdocument freshdoc() {
    Tdocument d;
    initializesheet(d.sheet);
    return d;
}

// A file of this process's own in memory where there is /dev/shm.
std::string scratchpath() {
    const std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return dir + "/fuzz_readzorvpath_" + std::to_string(getpid()) + ".dat";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string path = scratchpath();
    static const std::string untouched = writezorvtext(freshdoc());
    setdecimalseparator(size % 2 == 0 ? '.' : ',');
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush())
            std::abort(); // the scratch file must hold the input
    }

    // The whole reading, at the sizes a real file is read with.
    setzorvreadsizes(0, 0);
    setzorvpathheadbytes(0);
    const std::string text = decodefiletext(bytes);
    Tdocument whole = freshdoc();
    std::string wholemsg;
    int wholecut = -1;
    const int wholerc = readzorvfile(text, whole, wholemsg, &wholecut);

    // From the disk in blocks of a few bytes.
    setzorvreadsizes(1 + size % 23, 4);
    setzorvpathheadbytes(size % 3 == 0 ? 0 : 8 + size % 57);
    Tdocument disk = freshdoc();
    std::string diskmsg;
    int diskcut = -1;
    const int diskrc = readzorvpath(path, disk, diskmsg, &diskcut);
    setzorvreadsizes(0, 0);
    setzorvpathheadbytes(0);

    if (diskrc == -1) {
        if (writezorvtext(disk) != untouched)
            std::abort(); // left to the whole reading half-changed
        return 0;
    }
    // Only a file that the whole reading gives this reader, and read only as
    // its own text (a sheet too large is refused from its lines alone, which
    // decoding leaves as they are).
    if (sniffformat(path, text) != Tfileformat::zorv || (diskrc == 0 && text != bytes))
        std::abort();
    if (diskrc != wholerc || diskmsg != wholemsg || diskcut != wholecut)
        std::abort();
    if (writezorvtext(disk) != (diskrc == 0 ? writezorvtext(whole) : untouched))
        std::abort();
    return 0;
}
