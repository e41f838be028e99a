/*
 * Turns each tone into 16-bit mono samples appended to queued_, and plays the queue through one
 * sink made on first use. Tones asked for while the sink plays wait in queued_ until its idle
 * state starts the next batch.
 */
#include "platform/tone_player.h"

#include "platform/default_audio_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>

#include <cmath>
#include <numbers>

namespace th {

TonePlayer::TonePlayer(QObject* parent)
    : QObject(parent)
{
}

TonePlayer::~TonePlayer()
{
    if (sink_)
        sink_->stop();
}

void TonePlayer::tone(int hz, int ms)
{
    // 200 ms gives 22050 * 200 / 1000 = 4410 samples, or 8820 bytes.
    const int samples = kSampleRate * ms / 1000;
    const qsizetype start = queued_.size();
    queued_.resize(start + samples * 2);
    auto* out = reinterpret_cast<qint16*>(queued_.data() + start);
    for (int i = 0; i < samples; ++i) {
        const double phase = 2.0 * std::numbers::pi * hz * i / kSampleRate;
        // Amplitude 12000 is about 37% of the 16-bit range; each tone starts at phase zero.
        out[i] = static_cast<qint16>(std::sin(phase) * 12000.0);
    }
    startIfIdle();
}

void TonePlayer::startIfIdle()
{
    if (sink_ && sink_->state() == QAudio::ActiveState)
        return;
    const QAudioDevice device = DefaultAudioOutput();
    if (device.isNull()) {
        // Without an output device, queued tones are dropped rather than kept.
        queued_.clear();
        return;
    }
    if (!sink_) {
        QAudioFormat format;
        format.setSampleRate(kSampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        sink_ = new QAudioSink(device, format, this);
        connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::IdleState && !queued_.isEmpty())
                startIfIdle();
        });
    }
    // The sink is stopped and source_ closed before playing_ is replaced, because the sink reads
    // playing_ through source_.
    sink_->stop();
    source_.close();
    playing_ = std::exchange(queued_, {});
    source_.setBuffer(&playing_);
    source_.open(QIODevice::ReadOnly);
    sink_->start(&source_);
}

} // namespace th
