// How the graph engine measures text.
//
// Every width and height the engine needs for placing a text goes through
// one service, so layouts can be tested with a deterministic measure while
// the program measures with the real font.
#pragma once

#include <string>
#include <string_view>

struct Ttextsize {
    double width = 0;
    double height = 0;
};

class Ttextmeasure {
  public:
    virtual ~Ttextmeasure() = default;
    // Size of a one-line UTF-8 text in the font family at size pixels.
    virtual Ttextsize measure(std::string_view text, const std::string &family, double size) const = 0;
};

// The measure in force; the Qt font metrics unless another is installed.
const Ttextmeasure &textmeasure();
// Installs a measure (not owned); nullptr restores the Qt one.
void settextmeasure(const Ttextmeasure *m);

// Qt's font metrics on a 96-dpi raster device, the device the graphs are
// painted on. Needs a QGuiApplication.
class Tqttextmeasure : public Ttextmeasure {
  public:
    Ttextsize measure(std::string_view text, const std::string &family, double size) const override;
};

// Every character (code point) is 0.5 size wide and a line is 1.25 size
// high: for tests of layout, independent of the fonts on the machine.
class Tfixedtextmeasure : public Ttextmeasure {
  public:
    Ttextsize measure(std::string_view text, const std::string &family, double size) const override;
};

// Installs a measure for the lifetime of the object (tests).
class Ttextmeasurescope {
  public:
    explicit Ttextmeasurescope(const Ttextmeasure &m) : previous_(&textmeasure()) { settextmeasure(&m); }
    ~Ttextmeasurescope() { settextmeasure(previous_); }
    Ttextmeasurescope(const Ttextmeasurescope &) = delete;
    Ttextmeasurescope &operator=(const Ttextmeasurescope &) = delete;

  private:
    const Ttextmeasure *previous_;
};
