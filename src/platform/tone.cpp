/*
 * Keeps the installed tone service in an atomic pointer, with a silent one standing in while that
 * is null.
 */
#include "platform/tone.h"

#include <atomic>

namespace {

class Tsilenttone : public Ttone {
  public:
    void beep(int, int) override {}
};

Tsilenttone silent;
std::atomic<Ttone *> installed{nullptr};

} // namespace

Ttone &tone() {
    Ttone *t = installed.load();
    return t ? *t : silent;
}

void settone(Ttone *service) { installed.store(service); }

void Trecordingtone::beep(int hertz, int milliseconds) {
    std::lock_guard lock(m_);
    played_.push_back({hertz, milliseconds});
}

std::vector<Trecordingtone::Played> Trecordingtone::played() const {
    std::lock_guard lock(m_);
    return played_;
}

// Takes the raw pointer, so null is put back as null; nested recorders must end in reverse order.
Ttonerecorder::Ttonerecorder() : previous_(installed.load()) { settone(this); }

Ttonerecorder::~Ttonerecorder() { settone(previous_); }
