#include "ui/log_file_controller.h"

#include "record/console_core.h"

#include <QWidget>

namespace th {

LogFileController::LogFileController(ConsoleCore& core, QWidget& window, QObject* parent)
    : QObject(parent)
    , core_(core)
    , window_(window)
{
}

void LogFileController::save()
{
}

void LogFileController::load()
{
}

void LogFileController::saveSnapshot()
{
}

void LogFileController::quickSaveSettings()
{
}

void LogFileController::dropFiles(const QStringList& /*files*/)
{
}

} // namespace th
