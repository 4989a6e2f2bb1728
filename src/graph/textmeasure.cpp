#include "graph/textmeasure.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <atomic>

#include "graph/canvas.h"

namespace {

// Read by export passes on their own threads too.
std::atomic<const Ttextmeasure *> current{nullptr};

} // namespace

const Ttextmeasure &textmeasure() {
    static const Tqttextmeasure qtmeasure;
    const Ttextmeasure *m = current.load(std::memory_order_acquire);
    return m ? *m : qtmeasure;
}

void settextmeasure(const Ttextmeasure *m) { current.store(m, std::memory_order_release); }

Ttextsize Tqttextmeasure::measure(std::string_view text, const std::string &family, double size) const {
    // The metrics of the device the graphs are painted on: a raster image at
    // the default resolution.
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF fm(graphfont(family, size, device), &device);
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return {fm.horizontalAdvance(s), fm.height()};
}

Ttextsize Tfixedtextmeasure::measure(std::string_view text, const std::string &, double size) const {
    long long chars = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++chars;
    return {0.5 * size * static_cast<double>(chars), 1.25 * size};
}
