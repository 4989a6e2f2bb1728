// Stand-ins for start-up windows whose own classes are not part of the program
// yet: each exists hidden with its class name and caption and, when asked to
// execute, tells the user plainly that the window is not available yet.
#pragma once

#include <string>

#include "platform/form.h"

class Tplaceholderform : public Tform {
    Q_OBJECT
  public:
    Tplaceholderform(const char *classname, const char *caption);
    void execute();

  private:
    std::string caption_;
};
