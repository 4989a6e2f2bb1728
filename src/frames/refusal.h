// The one way an analysis window shows that a check or a computation
// refused its input: the refusal's own message in an error dialog.
#pragma once

#include <string>

#include "platform/dialogs.h"

// Shows `refusal` as an error and returns true; returns false, showing
// nothing, when it is empty (nothing was refused).
inline bool showrefusal(const std::string &refusal) {
    if (refusal.empty())
        return false;
    dialogs().error(refusal);
    return true;
}
