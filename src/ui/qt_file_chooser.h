#pragma once

#include "ui/file_chooser.h"

namespace th {

// The system's open and save dialogs.
class QtFileChooser final : public FileChooser {
public:
    [[nodiscard]] std::optional<FileChoice> choose(
        QWidget& parent, const FileDialogRequest& request) override;
};

} // namespace th
