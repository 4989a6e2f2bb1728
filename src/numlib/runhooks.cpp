#include "numlib/runhooks.h"

#include "numlib/random.h"
#include "platform/rtlrandom.h"

#include <chrono>

int32_t Trunhooks::draw(int32_t range) const { return randomindex ? randomindex(range) : randomint(range); }

void Trunhooks::drawuniforms(double *out, int32_t count) const {
    if (uniforms)
        uniforms(out, count);
    else
        uniformrandoms(out, count);
}

double Trunhooks::seconds() const {
    if (clock) return clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
