// The dialog service on Qt: modal message boxes and input prompts (each
// prompt wide enough for its caption in the title bar). Callable
// from any thread; a call from a background task is handed to the
// user-interface thread and waits for the answer there.
#pragma once

#include "platform/dialogs.h"

class QMessageBox;
class Tuiwakeup;

class Tqtdialogs : public Tdialogs {
  public:
    // Made once the application object exists: the out-of-memory box is
    // made here.
    Tqtdialogs();
    ~Tqtdialogs() override;
    Tqtdialogs(const Tqtdialogs &) = delete;
    Tqtdialogs &operator=(const Tqtdialogs &) = delete;

    void error(const std::string &text) override;
    void message(const std::string &text) override;
    Tanswer confirm(const std::string &text, bool defaultyes = true) override;
    bool inputquery(const std::string &caption, const std::string &prompt, std::string &value) override;
    // Has the box made beforehand shown from the event loop, once the
    // failed handler has ended, without waiting for it to close; closing it
    // takes the memory reserve again. Asking allocates nothing.
    void outofmemory() noexcept override;
    // The box, for tests.
    QMessageBox *outofmemorybox() const { return oombox_; }

  private:
    void showoutofmemorybox() noexcept;
    QMessageBox *oombox_ = nullptr;
    Tuiwakeup *oomwake_ = nullptr; // the box's child
    int oomshowfailures_ = 0;
};
