#pragma once

#include "ui/record/compare_window.h"

#include <QObject>

namespace th {

class GraphPage;
class XyWindow;
struct ConsoleCore;

// The Graph page's two review windows: "Compare runs" and "X-Y view", opened from its buttons,
// drawn from the core's compare and X-Y models; a point picked in the X-Y view moves the review
// cursor. Destroyed before the core, and takes its windows with it.
class ReviewTools final : public QObject {
    Q_OBJECT
public:
    ReviewTools(
        ConsoleCore& core, GraphPage& page, CompareWindow::Chooser chooser, QWidget& windowParent);
    ~ReviewTools() override;

    void openCompare();
    void openXy();
    [[nodiscard]] CompareWindow* compareWindow() const { return compare_; }
    [[nodiscard]] XyWindow* xyWindow() const { return xy_; }

private:
    CompareWindow* compare_ = nullptr;
    XyWindow* xy_ = nullptr;
};

} // namespace th
