#include "platform/wav_player.h"

#include "platform/default_audio_output.h"

#include <QSoundEffect>
#include <QUrl>

// The resources live in a static library: nothing would pull them into the program unless
// they are initialised by name, and that must happen outside any namespace.
static void InitSoundResources()
{
    Q_INIT_RESOURCE(sounds);
}

namespace th {
namespace {

std::unique_ptr<QSoundEffect> MakeEffect(const QAudioDevice& device, const char* url, int loops)
{
    auto effect = std::make_unique<QSoundEffect>(device);
    effect->setSource(QUrl(QString::fromLatin1(url)));
    effect->setLoopCount(loops);
    return effect;
}

} // namespace

WavPlayer::WavPlayer(QObject* parent)
    : QObject(parent)
{
    InitSoundResources();
}

WavPlayer::~WavPlayer() = default;

// Created on first use only, so that a console that never sounds never starts the audio
// backend.
bool WavPlayer::ensureEffects()
{
    if (quickSave_)
        return true;
    const QAudioDevice device = DefaultAudioOutput();
    if (device.isNull())
        return false;
    quickSave_ = MakeEffect(device, kQuickSaveUrl, 1);
    knockWarning_ = MakeEffect(device, kKnockWarningUrl, QSoundEffect::Infinite);
    return true;
}

void WavPlayer::startKnockLoop()
{
    // Asked for every half second while the warning holds: a running loop goes on unbroken.
    if (knockLooping_ && (!knockWarning_ || knockWarning_->isPlaying()))
        return;
    knockLooping_ = true;
    if (ensureEffects())
        knockWarning_->play();
}

void WavPlayer::stopKnockLoop()
{
    if (!knockLooping_)
        return;
    knockLooping_ = false;
    if (knockWarning_)
        knockWarning_->stop();
}

void WavPlayer::playQuickSave()
{
    if (ensureEffects())
        quickSave_->play();
}

} // namespace th
