#pragma once

#include "dash/warning_sound.h"

#include <QObject>

#include <memory>

class QSoundEffect;

namespace th {

// The two sounds carried in the program's resources: the quick-save "ding", played once, and
// the knock warning, looped until stopped. Nothing is opened before the first sound is asked
// for, and a machine without an audio output stays silent (the sounds are retried later, so a
// device plugged in meanwhile is used).
class WavPlayer final : public QObject, public WarningSound {
    Q_OBJECT
public:
    static constexpr const char* kQuickSaveUrl = "qrc:/sounds/quick_save.wav";
    static constexpr const char* kKnockWarningUrl = "qrc:/sounds/knock_warning.wav";

    explicit WavPlayer(QObject* parent = nullptr);
    ~WavPlayer() override;

    void startKnockLoop() override;
    void stopKnockLoop() override;
    void playQuickSave() override;

    // The knock loop was asked for and not stopped since (whether or not a device plays it).
    [[nodiscard]] bool knockLooping() const { return knockLooping_; }
    // The sounds reach an audio output.
    [[nodiscard]] bool audible() const { return quickSave_ != nullptr; }

private:
    [[nodiscard]] bool ensureEffects();

    std::unique_ptr<QSoundEffect> quickSave_;
    std::unique_ptr<QSoundEffect> knockWarning_;
    bool knockLooping_ = false;
};

} // namespace th
