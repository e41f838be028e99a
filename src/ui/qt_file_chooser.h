#pragma once

#include "ui/file_chooser.h"

namespace th {

// The system's open and save dialogs, window-modal over their parent.
class QtFileChooser final : public FileChooser {
public:
    void choose(QWidget& parent, const FileDialogRequest& request, FileChosen chosen) override;
};

} // namespace th
