// Fuzz target for compiling and running scripts under a statement budget:
// every run ends, normally or with a message and a position, without a crash
// or a leak. The host routines are those of the engine tests.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/dialogs.h"
#include "scripting/scriptengine.h"
#include "scripting/scriptprogram.h"

// clang defines no __SANITIZE_ADDRESS__; under its AddressSanitizer a run
// must still have the stack the sanitizer follows (64 MB at most), or every
// run maps a stack six times that and the target crawls.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
static_assert(scriptlimits::runstack <= (std::size_t{64} << 20), "the sanitizer build's run stack");
#endif
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static Trecordingdialogs quiet;   // message dialogs are answered, not shown
    setdialogs(&quiet);
    quiet.clear();
    Tscriptengine engine;
    std::string out;
    engine.addconstant("mrOk", Tscriptvalue::fromint(1));
    engine.addconstant("pi", Tscriptvalue::fromreal(3.141592653589793));
    engine.defineroutine("print", 1, Tscriptresultkind::none, [&out](Tscriptargs &a) {
        if (out.size() < 4096)
            out += a.asstring(0);
    });
    engine.defineroutine("array", 2, Tscriptresultkind::value, [](Tscriptargs &a) {
        // kept small so that the budget, not memory, bounds a run
        const int64_t m = a.asinteger(0), n = a.asinteger(1);
        if (m > 1000 || n > 1000)
            throw std::runtime_error("too large");
        a.setresult(Tscriptvalue::makearray(m, n));
    });
    engine.defineroutine("vector", 1, Tscriptresultkind::value,
                         [](Tscriptargs &a) { a.setresult(Tscriptvalue::makearray(std::min<int64_t>(a.asinteger(0), 1000), 0)); });
    engine.setstatementbudget(20000);
    engine.setsource(std::string(reinterpret_cast<const char *>(data), size));
    if (!engine.execute()) {
        const Tscripterror &e = engine.lasterror();
        if (e.message.empty() || e.row < 1 || e.col < 1)
            std::abort();
    }
    return 0;
}
