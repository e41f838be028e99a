/*
 * Keeps one backend warning out of the output while the first query for the default output starts
 * the audio backend, then puts the previous message handler back.
 */
#include "platform/default_audio_output.h"

#include <QMediaDevices>
#include <QString>

namespace th {
namespace {

QtMessageHandler previousHandler = nullptr;

void DropBackendConnectReport(
    QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only warnings with this prefix are dropped; every other message goes to the previous
    // handler, if there is one.
    if (type == QtWarningMsg && text.startsWith(QLatin1String("PulseAudioService:")))
        return;
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

QAudioDevice DefaultAudioOutput()
{
    static bool backendStarted = false;
    // Later calls skip the swap because the backend has already started.
    if (backendStarted)
        return QMediaDevices::defaultAudioOutput();
    backendStarted = true;
    previousHandler = qInstallMessageHandler(DropBackendConnectReport);
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // Restored at once, so the filter covers only this one query.
    qInstallMessageHandler(previousHandler);
    return device;
}

} // namespace th
