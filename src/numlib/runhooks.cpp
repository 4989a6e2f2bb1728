#include "numlib/runhooks.h"

#include "platform/rtlrandom.h"

int32_t Trunhooks::draw(int32_t range) const { return randomindex ? randomindex(range) : randomint(range); }
