/*
 * Fills in for empty hooks with the library's generators and the steady clock, and limits by
 * elapsed time how often a loop's progress is asked.
 */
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

bool Tpacer::due() {
    const double now = hooks_.seconds();
    // Refused calls leave lastasked_ alone: at interval 0.05, calls at 0, 0.03 and 0.06 s are due,
    // not due, due.
    if (started_ && now - lastasked_ < interval_)
        return false;
    started_ = true;
    lastasked_ = now;
    return true;
}

bool Tpacer::ask(int percent) {
    if (!started_) {
        started_ = true;
        lastasked_ = hooks_.seconds();
    }
    // Once stop_ is set, the short circuit keeps progress from being called again.
    if (stop_.load(std::memory_order_relaxed) || !hooks_.goon(percent)) {
        stop();
        return false;
    }
    return true;
}
