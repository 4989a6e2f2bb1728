// The dialog service on Qt: modal message boxes and input prompts (each
// prompt wide enough for its caption in the title bar). Callable
// from any thread; a call from a background task is handed to the
// user-interface thread and waits for the answer there.
#pragma once

#include "platform/dialogs.h"

class Tqtdialogs : public Tdialogs {
  public:
    void error(const std::string &text) override;
    void message(const std::string &text) override;
    Tanswer confirm(const std::string &text, bool defaultyes = true) override;
    bool inputquery(const std::string &caption, const std::string &prompt, std::string &value) override;
};
