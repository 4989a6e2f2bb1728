// Sets the locale's decimal separator for the lifetime of a test scope and
// puts the previous one back.
#pragma once

#include "platform/numformat.h"

class Separator {
  public:
    explicit Separator(char sep) : old_(decimalseparator()) { setdecimalseparator(sep); }
    ~Separator() { setdecimalseparator(old_); }
    Separator(const Separator &) = delete;
    Separator &operator=(const Separator &) = delete;

  private:
    char old_;
};
