#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <vector>

class QWidget;

namespace th {

// One file type of a file dialog: the text the user sees and the pattern it stands for.
struct FileType {
    QString caption;
    QString pattern;
    QString suffix; // appended when the typed name has no extension
};

// What a file dialog is asked for.
struct FileDialogRequest {
    enum class Mode { Save, Open };
    Mode mode = Mode::Save;
    QString title;
    std::vector<FileType> types;
    QString initialName;
    bool confirmOverwrite = true; // Save only
};

// What the user chose: the full path and the index of the file type in force.
struct FileChoice {
    QString path;
    int typeIndex = 0;
};

// Asks the user for a file. The console uses the system's file dialog; tests answer from a
// script.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Empty when the user cancelled.
    [[nodiscard]] virtual std::optional<FileChoice> choose(
        QWidget& parent, const FileDialogRequest& request)
        = 0;
};

// A path as the file system spells it.
[[nodiscard]] inline std::filesystem::path ToFsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace th
