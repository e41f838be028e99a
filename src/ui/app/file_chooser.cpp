/*
 * Builds the system file dialog from a request and reports the user's answer through a callback.
 * Configure turns the request into dialog settings, and choose shows the dialog without blocking.
 * One connection keeps the default suffix in step with the chosen filter; another turns the
 * dialog's end into a FileChoice or an empty answer.
 */
#include "ui/app/file_chooser.h"

#include <QFileDialog>

#include <algorithm>

namespace th {

namespace {

QString NameFilter(const FileType& type)
{
    // A caption that is its own pattern is shown once; any other names its pattern.
    if (type.caption == type.pattern)
        return type.pattern;
    // Example: caption "update files" with pattern "*.s19" gives "update files (*.s19)".
    return type.caption + QStringLiteral(" (") + type.pattern + QLatin1Char(')');
}

void Configure(QFileDialog& dialog, const FileDialogRequest& request)
{
    const bool save = request.mode == FileDialogRequest::Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Overwrite is confirmed only for a Save that asks for it; Open never asks.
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

void QtFileChooser::choose(QWidget& parent, const FileDialogRequest& request, FileChosen chosen)
{
    auto* dialog = new QFileDialog(&parent, request.title);
    // The dialog deletes itself once closed, and both connections, which use it as their context,
    // go with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    Configure(*dialog, request);
    // The typed name takes the extension of the file type in force.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
        [dialog, types = request.types](const QString& filter) {
            // Filters were added in the order of types, so a filter's index is its type's index.
            const qsizetype i = dialog->nameFilters().indexOf(filter);
            if (i >= 0 && static_cast<std::size_t>(i) < types.size())
                dialog->setDefaultSuffix(types[static_cast<std::size_t>(i)].suffix);
        });
    QObject::connect(
        dialog, &QDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
            if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
                chosen(std::nullopt);
                return;
            }
            // A filter that is not found gives -1, which is reported as type 0.
            const qsizetype index = dialog->nameFilters().indexOf(dialog->selectedNameFilter());
            chosen(FileChoice{dialog->selectedFiles().constFirst(),
                static_cast<int>(std::max<qsizetype>(index, 0))});
        });
    dialog->open();
}

} // namespace th
