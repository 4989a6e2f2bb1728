// Short tones as one replaceable service, like the dialogs: the program
// installs one that plays through the audio output (and stays silent when
// there is none); tests install a Trecordingtone to read what was played.
#pragma once

#include <mutex>
#include <vector>

class Ttone {
  public:
    virtual ~Ttone() = default;
    // A sine tone of the given frequency and duration; returns at once.
    virtual void beep(int hertz, int milliseconds) = 0;
};

// The service in force: a silent one until something is installed.
Ttone &tone();
// Installs a service (not owned); nullptr restores the silent one.
void settone(Ttone *service);

// Records every tone: for tests.
class Trecordingtone : public Ttone {
  public:
    struct Played {
        int hertz;
        int milliseconds;
        bool operator==(const Played &) const = default;
    };
    void beep(int hertz, int milliseconds) override;
    std::vector<Played> played() const;

  private:
    mutable std::mutex m_;
    std::vector<Played> played_;
};

// Installs a recorder for the lifetime of the object (tests).
class Ttonerecorder : public Trecordingtone {
  public:
    Ttonerecorder();
    ~Ttonerecorder() override;
    Ttonerecorder(const Ttonerecorder &) = delete;
    Ttonerecorder &operator=(const Ttonerecorder &) = delete;

  private:
    Ttone *previous_;
};
