// A variable set for the length of a scope, such as a busy flag: its old
// value comes back when the scope ends, however it ends (an exception
// included), so that a failed command never leaves a window marked busy.
#pragma once

#include <utility>

template <class T> class Tscopedvalue {
  public:
    Tscopedvalue(T &variable, T value) : variable_(variable), old_(std::exchange(variable, std::move(value))) {}
    ~Tscopedvalue() { variable_ = std::move(old_); }
    Tscopedvalue(const Tscopedvalue &) = delete;
    Tscopedvalue &operator=(const Tscopedvalue &) = delete;

  private:
    T &variable_;
    T old_;
};
