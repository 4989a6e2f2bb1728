// Fuzz target for the script compiler: any text compiles or is refused with
// a message and a row and column inside the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scripting/scriptengine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Tscriptengine engine;
    engine.addconstant("pi", Tscriptvalue::fromreal(3.141592653589793));
    engine.defineroutine("print", 1, Tscriptresultkind::none, [](Tscriptargs &) {});
    engine.defineroutine("array", 2, Tscriptresultkind::value, [](Tscriptargs &) {});
    engine.setsource(std::string(reinterpret_cast<const char *>(data), size));
    if (!engine.compile()) {
        const Tscripterror &e = engine.lasterror();
        if (e.message.empty() || e.row < 1 || e.col < 1)
            std::abort();
    }
    return 0;
}
