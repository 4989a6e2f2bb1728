// The whole reading of a file a test made or the program wrote, through the
// program's own reading, with a bound no test file comes near.
#pragma once

#include <cstddef>
#include <string>

#include "platform/fileio.h"

inline constexpr Treadbound testfilebound{std::size_t{1} << 40, "a test file"};

inline bool readwholefile(const std::string &path, std::string &bytes) {
    Treadfailure failure;
    return readwholefile(path, bytes, testfilebound, failure);
}
