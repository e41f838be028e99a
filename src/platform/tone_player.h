#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QObject>

class QAudioSink;

namespace th {

// Plays sine tones one after another without blocking; silent when there is no audio output.
class TonePlayer : public QObject {
    Q_OBJECT
public:
    explicit TonePlayer(QObject* parent = nullptr);
    ~TonePlayer() override;

    void tone(int hz, int ms);
    static constexpr int kSampleRate = 22050;

private:
    void startIfIdle();

    QByteArray queued_;
    QByteArray playing_;
    QBuffer source_;
    QAudioSink* sink_ = nullptr;
};

} // namespace th
