/*
 * Builds the fixed-size main window: a top row of mode buttons and a logo, a tab widget with six
 * pages whose tabs run down the left side, an Exit button, and a status bar of four fixed-width
 * panels. Every page except help starts as an empty placeholder, which setPage later replaces at
 * the same index. Status panel 0 is the link indicator; panels 1 to 3 are bold labels written
 * through setStatusText. Closing the window is left to closeGate_ when one is set.
 */
#include "ui/main_window.h"

#include "ui/help_page.h"
#include "ui/link_indicator_panel.h"
#include "ui/side_tab_style.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace th {

namespace {

// Indexed by page number, so the order of these captions must match the page index constants such
// as HelpPageIndex.
const char* const kPageCaptions[MainWindow::kPageCount] = {
    "Gauge",
    "Graph",
    "Data",
    " F3  Config and Download",
    "F2 TroubleCodes",
    "F1 Help",
};
// Widths in pixels of status panels 0 to 3; index 0 is the link indicator.
constexpr int kPanelWidths[4] = {125, 200, 225, 200};
constexpr QSize kClientSize(858, 596);

QPushButton* makeButton(const char* text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Keys belong to the window's own handler, never to a focused button.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Tallyhawk Console"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(buildTopBar());
    buildPages();
    layout->addWidget(pages_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    exitButton_ = makeButton("Exit", "Button1", central);
    bottom->addWidget(exitButton_);
    layout->addLayout(bottom);
    setCentralWidget(central);
    buildStatusBar();

    // The window is not resizable by its border.
    setFixedSize(kClientSize);
    // Runs after setFixedSize, so frameGeometry already has the final size to centre.
    centreOnScreen();
}

QWidget* MainWindow::buildTopBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    reviewButton_ = makeButton("(ESC) Review", "SpeedButton4", bar);
    monitorButton_ = makeButton("(F8) Monitor", "SpeedButton2", bar);
    recordButton_ = makeButton("(Space) Record", "Button3", bar);
    tuneButton_ = makeButton("Tune", "btnTune", bar);
    // Hidden at first; a hidden widget in the row takes no space until it is shown.
    tuneButton_->hide();
    auto* modes = new QButtonGroup(bar);
    // The polling tick sets both; in Idle neither is pressed.
    modes->setExclusive(false);
    // Only Review and Monitor can be checked; Record and Tune stay plain push buttons.
    for (QPushButton* button : {reviewButton_, monitorButton_}) {
        button->setCheckable(true);
        modes->addButton(button);
    }
    for (QPushButton* button : {reviewButton_, monitorButton_, recordButton_, tuneButton_})
        row->addWidget(button);
    row->addStretch();
    auto* logo = new QLabel(QStringLiteral("TALLYHAWK"), bar);
    logo->setObjectName(QStringLiteral("Logo"));
    logo->setStyleSheet(QStringLiteral(
        "font: bold italic 18pt; color: #8a1c1c; padding: 0 8px; letter-spacing: 2px;"));
    row->addWidget(logo);
    return bar;
}

void MainWindow::buildPages()
{
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    pages_->setTabPosition(QTabWidget::West);
    pages_->setFocusPolicy(Qt::NoFocus);
    // SideTabStyle is built from the name of the style the tab bar has now.
    pages_->tabBar()->setStyle(new SideTabStyle(pages_->tabBar()->style()->name()));
    for (int i = 0; i < kPageCount; ++i) {
        QWidget* page
            = i == HelpPageIndex ? (helpPage_ = new HelpPage(pages_)) : new QWidget(pages_);
        pages_->addTab(page, QString::fromLatin1(kPageCaptions[i]));
    }
}

void MainWindow::setPage(int index, QWidget* page)
{
    // removeTab and insertTab can move the current tab, so the current index is saved first and
    // restored at the end.
    const int current = pages_->currentIndex();
    QWidget* old = pages_->widget(index);
    pages_->removeTab(index);
    pages_->insertTab(index, page, QString::fromLatin1(kPageCaptions[index]));
    // removeTab does not delete the page, so the old page is deleted here, only after the new one
    // is in its place.
    delete old;
    pages_->setCurrentIndex(current);
}

void MainWindow::buildStatusBar()
{
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    linkPanel_ = new LinkIndicatorPanel(bar);
    linkPanel_->setFixedWidth(kPanelWidths[0]);
    bar->addWidget(linkPanel_);
    // Only panels 1 to 3 are created as labels; linkPanel_ fills position 0.
    for (int i = 1; i < 4; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panels_[i]->setFixedWidth(kPanelWidths[i]);
        QFont bold = panels_[i]->font();
        bold.setBold(true);
        panels_[i]->setFont(bold);
        bar->addWidget(panels_[i]);
    }
    setStatusBar(bar);
    setStatusText(1, QStringLiteral("0 Frames/Sec"));
    setStatusText(2, QStringLiteral("No Log File Loaded"));
    // Panels of a fixed size take a new text without laying the whole window out again, which
    // the frame rate's text would otherwise cost about once a second.
    const int height = panels_[1]->sizeHint().height();
    for (int i = 1; i < 4; ++i)
        panels_[i]->setFixedHeight(height);
}

void MainWindow::setStatusText(int panel, const QString& text)
{
    if (panel == 0)
        return; // panel 0 is drawn from the link indicator
    // The text is set only when it changed, so a tick that repeats the same text does not touch
    // the label.
    if (panels_[panel]->text() != text)
        panels_[panel]->setText(text);
}

QString MainWindow::statusText(int panel) const
{
    // For panel 0, the text is read back from the link indicator.
    return panel == 0 ? linkPanel_->text() : panels_[panel]->text();
}

void MainWindow::centreOnScreen()
{
    // If there is no primary screen, the window stays where Qt placed it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // With no gate set, the window always closes. Otherwise the gate's answer decides, and false
    // keeps the window open.
    event->setAccepted(!closeGate_ || closeGate_());
}

} // namespace th
