/*
 * Shows a QFileDialog for an open or save request and turns the user's pick into a FileChoice: the
 * chosen path plus the index of the name filter in force. Configure adds one name filter per file
 * type, in the request's order, so a filter's index is the index of its file type. Changing the
 * filter moves the default suffix to that filter's type.
 */
#include "ui/qt_file_chooser.h"

#include <QFileDialog>

#include <algorithm>

namespace th {

namespace {

QString NameFilter(const FileType& type)
{
    // A caption that is its own pattern is shown once; any other names its pattern.
    if (type.caption == type.pattern)
        return type.pattern;
    // For example, caption "Logs" with pattern "*.log" gives "Logs (*.log)".
    return type.caption + QStringLiteral(" (") + type.pattern + QLatin1Char(')');
}

void Configure(QFileDialog& dialog, const FileDialogRequest& request)
{
    const bool save = request.mode == FileDialogRequest::Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Overwrite is confirmed only for a save request that asks for it; an open dialog never asks.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && request.confirmOverwrite));
    QStringList filters;
    for (const FileType& type : request.types)
        filters << NameFilter(type);
    dialog.setNameFilters(filters);
    if (!request.types.empty())
        dialog.setDefaultSuffix(request.types.front().suffix);
    if (!request.initialName.isEmpty())
        dialog.selectFile(request.initialName);
}

} // namespace

std::optional<FileChoice> QtFileChooser::choose(QWidget& parent, const FileDialogRequest& request)
{
    QFileDialog dialog(&parent, request.title);
    Configure(dialog, request);
    // The typed name takes the extension of the file type in force.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &request](const QString& filter) {
            // The filter's position in the list is its file type's index; the bound check skips
            // any filter with no matching type.
            const qsizetype i = dialog.nameFilters().indexOf(filter);
            if (i >= 0 && static_cast<std::size_t>(i) < request.types.size())
                dialog.setDefaultSuffix(request.types[static_cast<std::size_t>(i)].suffix);
        });
    // A cancelled dialog, or one accepted with no file, yields nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const qsizetype index = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    // A filter that is not found gives -1, which is clamped to 0, the first type.
    return FileChoice{
        dialog.selectedFiles().constFirst(), static_cast<int>(std::max<qsizetype>(index, 0))};
}

} // namespace th
