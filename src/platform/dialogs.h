// The program's modal dialogs as one replaceable service.
//
// Everything that shows a message, asks a question or prompts for one line of
// input goes through dialogs(): the windows, the sheet services and the
// numerical routines alike. The program installs the Qt implementation (which
// hands the dialog to the user-interface thread when called from a background
// task); tests install a Trecordingdialogs to queue answers and read the exact
// texts shown. This header is plain C++ so that computation code can report
// without knowing about widgets.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

enum class Tanswer { yes, no, cancel };

class Tdialogs {
  public:
    virtual ~Tdialogs() = default;
    // Modal error dialog with an error icon and one OK button.
    virtual void error(const std::string &text) = 0;
    // Plain message box with one OK button.
    virtual void message(const std::string &text) = 0;
    // Confirmation with Yes and No; closing the dialog otherwise gives cancel.
    virtual Tanswer confirm(const std::string &text, bool defaultyes = true) = 0;
    // One-line input prompt; value holds the proposed text and receives the
    // answer. False when the user cancelled (value unchanged).
    virtual bool inputquery(const std::string &caption, const std::string &prompt, std::string &value) = 0;
    // The error "Not enough memory for this computation" (outofmemorymessage,
    // platform/outofmemory.h), shown without allocating: a service whose
    // dialogs allocate makes this one beforehand. Never throws; when even
    // that cannot be shown the text goes to stderr. Called by outofmemory().
    virtual void outofmemory() noexcept;
};

// The service in force. Before anything is installed it writes to stderr and
// answers cancel, which suits a headless run.
Tdialogs &dialogs();
// Installs a service (not owned); nullptr restores the default.
void setdialogs(Tdialogs *service);

// Records every dialog and answers from queues: for tests.
class Trecordingdialogs : public Tdialogs {
  public:
    enum class Kind { error, message, confirm, input };
    struct Shown {
        Kind kind;
        std::string text;
    };

    void error(const std::string &text) override;
    void message(const std::string &text) override;
    Tanswer confirm(const std::string &text, bool defaultyes = true) override;
    bool inputquery(const std::string &caption, const std::string &prompt, std::string &value) override;
    // Counted, and recorded as the error it is when the record can be made.
    void outofmemory() noexcept override;

    // Answers given in order; when the queue is empty confirm answers cancel and
    // inputquery cancels.
    void queueconfirm(Tanswer a);
    void queueinput(std::optional<std::string> text);

    std::vector<Shown> shown() const;
    std::vector<std::string> errors() const;   // texts of the error dialogs only
    std::string lasttext() const;              // text of the last dialog, "" if none
    // How many out-of-memory messages were shown, recorded or not.
    int outofmemories() const { return outofmemories_.load(); }
    void clear();

  private:
    mutable std::mutex m_;
    std::atomic<int> outofmemories_{0};
    std::vector<Shown> shown_;
    std::deque<Tanswer> confirms_;
    std::deque<std::optional<std::string>> inputs_;
};

// Installs a recorder for the lifetime of the object (tests).
class Tdialogrecorder : public Trecordingdialogs {
  public:
    Tdialogrecorder();
    ~Tdialogrecorder() override;
    Tdialogrecorder(const Tdialogrecorder &) = delete;
    Tdialogrecorder &operator=(const Tdialogrecorder &) = delete;

  private:
    Tdialogs *previous_;
};
