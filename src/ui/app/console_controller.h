#pragma once

#include "command/console_view.h"
#include "ui/app/page_views.h"

#include <QObject>
#include <QTimer>

class QKeyEvent;

namespace th {

class ConfigPage;
class DataPageWidget;
class GaugePage;
class GraphPage;
class LogFileController;
class MainWindow;
class ChildWindows;
class PortCheckWindow;
class TroubleCodesPage;
struct ConsoleCore;

// Wires the main window to the core: the pages, the two timers, the keys and buttons.
// Everything it does is forwarding; the behaviour lives in the core.
class ConsoleController final : public QObject, public ConsoleView {
    Q_OBJECT
public:
    explicit ConsoleController(MainWindow& window, QObject* parent = nullptr);

    // Start-up: settings, displays, then the Review command, as the window is created.
    void attach(ConsoleCore& core);

    // ConsoleView
    int currentPage() const override;
    void showPage(int page) override;
    void stopTimers() override;
    void quit() override;
    void saveLog() override;
    void loadLog() override;
    void saveSnapshot() override;
    void quickSaveSettings() override;
    void editNewMarker() override;

    // What the session shows goes through these.
    PageViews& views() { return views_; }

    // The serial devices changed.
    void devicesChanged();
    // SIGTERM, SIGINT or SIGHUP: the core's shutdown, as a close, then the program ends.
    void quitRequested();
    // The busy flag: a file dialog or a settings window is open.
    void setBusy(bool busy) { busy_ = busy; }
    DataPageWidget* dataPage() const { return dataPage_; }
    ConfigPage* configPage() const { return configPage_; }
    TroubleCodesPage* troubleCodesPage() const { return codesPage_; }
    GraphPage* graphPage() const { return graphPage_; }
    GaugePage* gaugePage() const { return gaugePage_; }
    LogFileController* logFiles() const { return logFiles_; }
    ChildWindows* childWindows() const { return windows_; }
    PortCheckWindow* portCheckWindow() const { return portCheck_; }
    // The tune window tells the key table when it is active and when its map editor has the
    // focus.
    void setTuneWindow(const QWidget* tuneWindow, const QWidget* mapEditor)
    {
        tuneWindow_ = tuneWindow;
        tuneMap_ = mapEditor;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    // The charts' marker lines and the marker list, again.
    void showMarkers();
    void connectButtons();
    void connectConfigPage();
    void timer500Tick();
    void idle();
    void changeFrameRate();
    bool keyPressed(QKeyEvent& event, const QObject& target);
    // The window asks to close: the core's shutdown first, and a settings write that failed is
    // shown before it goes.
    bool closeRequested();
    void showShutdownFailure(bool settingsWritten);

    MainWindow& window_;
    ConsoleCore* core_ = nullptr;
    DataPageWidget* dataPage_ = nullptr;
    ConfigPage* configPage_ = nullptr;
    TroubleCodesPage* codesPage_ = nullptr;
    GraphPage* graphPage_ = nullptr;
    GaugePage* gaugePage_ = nullptr;
    LogFileController* logFiles_ = nullptr;
    ChildWindows* windows_ = nullptr;
    PortCheckWindow* portCheck_ = nullptr;
    const QWidget* tuneWindow_ = nullptr;
    const QWidget* tuneMap_ = nullptr;
    QTimer timer500_;
    QTimer fastTimer_;
    bool busy_ = false;
    bool failureShown_ = false;
    PageViews views_;
};

} // namespace th
