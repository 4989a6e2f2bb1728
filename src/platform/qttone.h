// Tones through Qt Multimedia's default audio output: a sine wave rendered
// into a buffer and played by an audio sink. Without an audio output (as on
// a build server) a tone is skipped silently.
#pragma once

#include <memory>

#include "platform/tone.h"

class Tqttone : public Ttone {
  public:
    Tqttone();
    ~Tqttone() override;
    void beep(int hertz, int milliseconds) override;
    // Ends the tone being played (before the application goes away).
    void stop();

  private:
    struct Playing;
    std::unique_ptr<Playing> playing_;
};
