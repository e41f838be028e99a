#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QPlainTextEdit;

namespace th {

// The port check's report in a window of its own that leaves the main window usable: no
// event loop of its own and no port work, so polling goes on while it is open.
class PortCheckWindow final : public QDialog {
    Q_OBJECT
public:
    // report gives the text afresh for every check; openAll when the user asked that every
    // device be opened, not only those the search tries.
    explicit PortCheckWindow(
        std::function<std::string(bool openAll)> report, QWidget* parent = nullptr);

    // Checks again and shows the window, brought to the front when it was open already.
    void showReport();
    [[nodiscard]] QString reportText() const;

private:
    std::function<std::string(bool)> report_;
    QPlainTextEdit* text_ = nullptr;
    QCheckBox* openAll_ = nullptr;
};

} // namespace th
