#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace th {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, `kill`, a service manager, Ctrl+C) into a signal
// on the event loop, so the console shuts down as it does when its window closes. The handler
// only writes a byte to a pipe; everything else runs on the UI thread. One instance per process.
class QuitSignals final : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    [[nodiscard]] bool installed() const { return notifier_ != nullptr; }

signals:
    void quitRequested(int signal);

private:
    void readPipe();

    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace th
