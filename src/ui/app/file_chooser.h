#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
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

// The answer of a file dialog: empty when the user cancelled.
using FileChosen = std::function<void(std::optional<FileChoice>)>;

// Asks the user for a file. The console uses the system's file dialog; tests answer from a
// script. The dialog runs in the main event loop, never a nested one: choose() returns at
// once and chosen is called when the user answers (before that, or never when the parent
// goes first).
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual void choose(QWidget& parent, const FileDialogRequest& request, FileChosen chosen) = 0;
};

// A path as the file system spells it.
[[nodiscard]] inline std::filesystem::path ToFsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The system's open and save dialogs, window-modal over their parent.
class QtFileChooser final : public FileChooser {
public:
    void choose(QWidget& parent, const FileDialogRequest& request, FileChosen chosen) override;
};

} // namespace th
