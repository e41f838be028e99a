/*
 * Creates the Compare runs and X-Y windows from the console core's models and connects the Graph
 * page's two buttons to show them. The compare model is also given the page's chart views. A
 * record picked in the X-Y view is passed to the chart controller. The destructor deletes both
 * windows explicitly, because they hold references into the core.
 */
#include "ui/record/review_tools.h"

#include "app/console_core.h"
#include "ui/record/graph_page.h"
#include "ui/record/xy_window.h"

#include <QPushButton>

namespace th {

namespace {

// show, raise and activate also bring a window that is already open to the front.
void ShowBeside(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

ReviewTools::ReviewTools(
    ConsoleCore& core, GraphPage& page, CompareWindow::Chooser chooser, QWidget& windowParent)
    : compare_(new CompareWindow(
        core.compare, core.charts, core.catalogue, core.markers, std::move(chooser), &windowParent))
    , xy_(new XyWindow(core.xy, &windowParent))
{
    // The compare model draws into the page's chart views, so the page must outlive that
    // attachment.
    core.compare.AttachViews(page.chartViews());
    connect(page.compareButton(), &QPushButton::clicked, this, &ReviewTools::openCompare);
    connect(page.xyButton(), &QPushButton::clicked, this, &ReviewTools::openXy);
    connect(xy_, &XyWindow::recordPicked, this,
        [&core](std::uint32_t record) { core.chartController.ReviewRecordPicked(record); });
}

// The windows hold references into the core: they go first.
ReviewTools::~ReviewTools()
{
    // Deleting a QObject detaches it from its parent, so windowParent will not delete these again.
    delete compare_;
    delete xy_;
}

void ReviewTools::openCompare()
{
    ShowBeside(*compare_);
}

void ReviewTools::openXy()
{
    ShowBeside(*xy_);
}

} // namespace th
