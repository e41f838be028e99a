#pragma once

#include "ui/app/status_announcer.h"

#include <QMainWindow>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;

namespace th {

class FittedScrollArea;
class HelpPage;
class LinkIndicatorPanel;

// The console's frame: mode buttons, the six pages, the Exit button and the status bar.
// It only shows; the controller wires it to the core.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum Page { GaugePage = 0, GraphPage, DataPage, ConfigPage, TroubleCodesPage, HelpPageIndex };
    static constexpr int kPageCount = 6;

    explicit MainWindow(QWidget* parent = nullptr);

    QTabWidget* pages() const { return pages_; }
    // Around everything above the status bar; it scrolls only where the screen is too small.
    FittedScrollArea* scrollArea() const { return scroll_; }
    // Puts the real page widget in place of the placeholder at index.
    void setPage(int index, QWidget* page);
    HelpPage* helpPage() const { return helpPage_; }

    QPushButton* reviewButton() const { return reviewButton_; }
    QPushButton* monitorButton() const { return monitorButton_; }
    QPushButton* recordButton() const { return recordButton_; }
    QPushButton* tuneButton() const { return tuneButton_; }
    QPushButton* exitButton() const { return exitButton_; }

    void setStatusText(int panel, const QString& text);
    QString statusText(int panel) const;
    StatusAnnouncer& statusAnnouncer() { return announcer_; }
    LinkIndicatorPanel* linkPanel() const { return linkPanel_; }
    // Asked on every close; false keeps the window open for now.
    void setCloseGate(std::function<bool()> gate) { closeGate_ = std::move(gate); }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildTopBar();
    void buildPages();
    void buildStatusBar();
    void centreOnScreen();
    void fitToContents();
    void showPanelText(QLabel& panel, const QString& text);

    FittedScrollArea* scroll_ = nullptr;
    QTabWidget* pages_ = nullptr;
    HelpPage* helpPage_ = nullptr;
    QPushButton* reviewButton_ = nullptr;
    QPushButton* monitorButton_ = nullptr;
    QPushButton* recordButton_ = nullptr;
    QPushButton* tuneButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    LinkIndicatorPanel* linkPanel_ = nullptr;
    std::array<QLabel*, 4> panels_{};
    // Each panel's whole text; a panel shows it cut to its width, the rest in its tooltip.
    std::array<QString, 4> panelTexts_{};
    std::function<bool()> closeGate_;
    StatusAnnouncer announcer_;
};

} // namespace th
