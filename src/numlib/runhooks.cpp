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
    if (!started_) {
        started_ = true;
        lastread_ = now;
        countdown_ = stride_;
        return true;
    }
    // Aim at a clock read every twentieth to fifth of the interval.
    const double since = now - lastread_;
    lastread_ = now;
    if (since < interval_ / 20 && stride_ < 1024)
        stride_ *= 2;
    else if (since > interval_ / 5 && stride_ > 1)
        stride_ = stride_ / 4 > 1 ? stride_ / 4 : 1;
    countdown_ = stride_;
    return now - lastasked_ >= interval_;
}

bool Tpacer::ask(int percent) {
    lastasked_ = started_ ? lastread_ : hooks_.seconds();
    if (!started_) {
        started_ = true;
        lastread_ = lastasked_;
        countdown_ = stride_;
    }
    if (stop_.load(std::memory_order_relaxed) || !hooks_.goon(percent)) {
        stop();
        return false;
    }
    return true;
}
