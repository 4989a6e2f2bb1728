/*
 * Holds the pointer to the dialog service in force, a fallback that writes to stderr, and a
 * recorder that stores what it is asked to show and replies from queues. The pointer is loaded at
 * each call of dialogs(), so a reference fetched earlier still leads to the earlier service, which
 * must outlive its use. The recorder guards its lists with one mutex and keeps its out-of-memory
 * count outside it.
 */
#include "platform/dialogs.h"

#include "platform/outofmemory.h"

#include <atomic>
#include <cstdio>

namespace {

// The message on stderr, which is unbuffered: nothing allocated.
void writeoutofmemory() noexcept {
    std::fputs("Error: ", stderr);
    std::fputs(outofmemorymessage, stderr);
    std::fputs("\n", stderr);
}

class Tstderrdialogs : public Tdialogs {
  public:
    void error(const std::string &text) override { std::fprintf(stderr, "Error: %s\n", text.c_str()); }
    void message(const std::string &text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    Tanswer confirm(const std::string &text, bool) override {
        std::fprintf(stderr, "%s (no answer)\n", text.c_str());
        return Tanswer::cancel;
    }
    bool inputquery(const std::string &, const std::string &prompt, std::string &) override {
        std::fprintf(stderr, "%s (no answer)\n", prompt.c_str());
        return false;
    }
    void outofmemory() noexcept override { writeoutofmemory(); }
};

Tstderrdialogs stderrdialogs;
std::atomic<Tdialogs *> current{nullptr};

} // namespace

Tdialogs &dialogs() {
    Tdialogs *d = current.load();
    return d ? *d : stderrdialogs;
}

void setdialogs(Tdialogs *service) { current.store(service); }

void Tdialogs::outofmemory() noexcept {
    // Building the string for error() may itself throw when memory is short; the text then goes
    // out without allocating.
    try {
        error(outofmemorymessage);
    } catch (...) {
        writeoutofmemory();
    }
}

void Trecordingdialogs::outofmemory() noexcept {
    // Counted before the attempt to record, so the count holds even if recording throws. The
    // exception is swallowed, as leaving a noexcept function would end the program.
    outofmemories_.fetch_add(1);
    try {
        error(outofmemorymessage);
    } catch (...) {
    }
}

void Trecordingdialogs::error(const std::string &text) {
    std::lock_guard lock(m_);
    shown_.push_back({Kind::error, text});
}

void Trecordingdialogs::message(const std::string &text) {
    std::lock_guard lock(m_);
    shown_.push_back({Kind::message, text});
}

Tanswer Trecordingdialogs::confirm(const std::string &text, bool) {
    std::lock_guard lock(m_);
    shown_.push_back({Kind::confirm, text});
    if (confirms_.empty())
        return Tanswer::cancel;
    Tanswer a = confirms_.front();
    confirms_.pop_front();
    return a;
}

bool Trecordingdialogs::inputquery(const std::string &, const std::string &prompt, std::string &value) {
    std::lock_guard lock(m_);
    shown_.push_back({Kind::input, prompt});
    if (inputs_.empty())
        return false;
    std::optional<std::string> a = inputs_.front();
    inputs_.pop_front();
    // A queued nullopt plays a user who cancels: it is used up like an answer, but value stays as
    // it was.
    if (!a)
        return false;
    value = *a;
    return true;
}

void Trecordingdialogs::queueconfirm(Tanswer a) {
    std::lock_guard lock(m_);
    confirms_.push_back(a);
}

void Trecordingdialogs::queueinput(std::optional<std::string> text) {
    std::lock_guard lock(m_);
    inputs_.push_back(std::move(text));
}

// Returns a copy made under the lock, so the caller can walk it while other threads record.
std::vector<Trecordingdialogs::Shown> Trecordingdialogs::shown() const {
    std::lock_guard lock(m_);
    return shown_;
}

std::vector<std::string> Trecordingdialogs::errors() const {
    std::lock_guard lock(m_);
    std::vector<std::string> r;
    for (const auto &s : shown_)
        if (s.kind == Kind::error)
            r.push_back(s.text);
    return r;
}

std::string Trecordingdialogs::lasttext() const {
    std::lock_guard lock(m_);
    return shown_.empty() ? std::string() : shown_.back().text;
}

void Trecordingdialogs::clear() {
    std::lock_guard lock(m_);
    shown_.clear();
    outofmemories_.store(0);
    confirms_.clear();
    inputs_.clear();
}

// The old service is fetched before this one replaces it. With none installed, that is the stderr
// fallback itself.
Tdialogrecorder::Tdialogrecorder() : previous_(&dialogs()) { setdialogs(this); }

// Nested recorders must end in reverse order, or a destroyed one could be put back in force.
Tdialogrecorder::~Tdialogrecorder() { setdialogs(previous_); }
