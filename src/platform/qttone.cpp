/*
 * Plays a sine tone on the default audio output. beep() computes all samples beforehand and hands
 * them to a sink that reads them while the tone sounds, so the call does not wait for its end.
 * playing_ holds the current tone, which stop() or the next tone drops; without a usable device or
 * format, beep() returns silently.
 */
#include "platform/qttone.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QMediaDevices>

#include <cmath>
#include <cstring>
#include <numbers>

// The tone being played: the sink reads from the buffer until it is done, so
// both live until the next tone replaces them.
struct Tqttone::Playing {
    // Members are destroyed in reverse order, so the sink goes before the buffer and samples it
    // reads. Keep this order.
    QByteArray samples;
    QBuffer buffer;
    std::unique_ptr<QAudioSink> sink;
};

Tqttone::Tqttone() = default;
Tqttone::~Tqttone() = default;

void Tqttone::stop() { playing_.reset(); }

void Tqttone::beep(int hertz, int milliseconds) {
    if (hertz <= 0 || milliseconds <= 0)
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        // The device's own format may have another rate and channel count, but only the two sample
        // types written below are accepted.
        format = device.preferredFormat();
        if (format.sampleFormat() != QAudioFormat::Int16 && format.sampleFormat() != QAudioFormat::Float)
            return;
    }
    const int rate = format.sampleRate();
    const int channels = format.channelCount();
    if (rate <= 0 || channels <= 0)
        return;
    playing_.reset(); // stops the previous tone
    auto p = std::make_unique<Playing>();
    // Widened before multiplying, as 44100 times 60000 exceeds a 32-bit int. At 44100, 200 ms
    // makes 8820 frames.
    const long long frames = static_cast<long long>(rate) * milliseconds / 1000;
    p->samples.resize(static_cast<qsizetype>(frames * channels * format.bytesPerSample()));
    char *out = p->samples.data();
    for (long long i = 0; i < frames; ++i) {
        // Half of full scale; Int16 samples peak near 16384.
        const double v = 0.5 * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c) {
            if (format.sampleFormat() == QAudioFormat::Int16) {
                const auto s = static_cast<qint16>(std::lround(v * 32767.0));
                std::memcpy(out, &s, sizeof s);
                out += sizeof s;
            } else {
                const auto s = static_cast<float>(v);
                std::memcpy(out, &s, sizeof s);
                out += sizeof s;
            }
        }
    }
    p->buffer.setData(p->samples);
    if (!p->buffer.open(QIODevice::ReadOnly))
        return;
    p->sink = std::make_unique<QAudioSink>(device, format);
    p->sink->start(&p->buffer);
    // Moving the pointer leaves the Playing object in place, so the sink's buffer address stays
    // valid.
    playing_ = std::move(p);
}
