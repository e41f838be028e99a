#pragma once

#include "base/calibration_state.h"
#include "base/shell.h"
#include "link/block_write_queue.h"
#include "link/cal_read_job.h"
#include "link/command_job.h"
#include "link/job.h"
#include "link/link_state.h"
#include "link/pending_command.h"
#include "link/poll_hooks.h"
#include "link/port_hold.h"
#include "link/port_search.h"
#include "link/protocol.h"
#include "link/reply_route.h"
#include "link/serial_port.h"
#include "settings/settings.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace th {

// What a wish for the logger's port came to: open, refused while another exchange or job holds
// it, no logger found, or the search ended by a Review, Exit or a closed port.
enum class PortResult { Open, Busy, NoLogger, Cancelled };

// The device link: the link record, the polling step run by the fast timer, and the command
// path to the logger. One instance for the whole run; all calls on the UI thread.
class Link {
public:
    static constexpr int kIdentifyMissLimit = 50;
    static constexpr int kFrameMissLimit = 100;
    static constexpr int kShortReadLimit = 2;
    static constexpr int kSampleIntervalMs = 1000;
    static constexpr int kQueuedReplyWaitMs = 500;
    static constexpr int kConnectBlockWaitMs = 100;
    static constexpr int kConnectExtraWaitMs = 50;
    // The tick's waits for a reply are short and bounded, and hold the window's events: nothing
    // can re-enter the link, nor start another exchange, in the middle of one.
    static constexpr WhileWaiting kInsideTheTick = WhileWaiting::HoldEvents;

    Link(SerialPort& port, Clock& clock, Shell& shell, Settings& settings, PollHooks& hooks,
        CalibrationState& calibration);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // One tick of the fast timer. A tick that falls due while one runs is skipped.
    void PollLogger();

    // A user command. While polling it waits for the next frame (a reply that is wanted comes
    // through PollHooks::pendingReplyDelivered); otherwise it runs as a one-step job, its reply
    // not kept. Returns kBusy when refused at once (another job holds the port), else -1.
    [[nodiscard]] int SendCommand(const std::uint8_t* packet, int length,
        std::span<std::uint8_t> destination, int replyLength);
    // Finds and opens the logger's port as a job of its own, so the search and its settle never
    // hold the window's loop, then runs `then` with what it came to: at once when the port is
    // open and free already, when another exchange or job holds it (Busy) or when the search
    // ends at once, else from a later tick (Cancelled when a Review, Exit or a closed port ended
    // the search). The Monitor command, the calibration reads and the transfers open it so.
    void OpenPortThen(std::function<void(PortResult)> then);
    // The same for whoever takes the logger over (the flasher): monitoring ends first, and the
    // port is searched for afresh.
    void TakePortThen(std::function<void(PortResult)> then);
    // The link's part of the Review command: port closed, link back to its start. A wait of a
    // running exchange ends at once.
    void ResetForReview();
    void closePort();
    // Starts a job outside polling: it holds the port (opened when closed) until it ends, and the
    // fast timer's ticks advance it in place of their own work. Busy while another exchange or
    // job runs, or while polling.
    [[nodiscard]] PortResult StartJob(Job& job, JobObserver& observer);
    // The running job ends as Cancelled; Review and closing the port do this too.
    void CancelJob();
    // The program is ending: the running job is cancelled, and whoever hears of it keeps quiet
    // (no box is shown to a user who is leaving).
    void CancelForQuit()
    {
        quitting_ = true;
        CancelJob();
    }
    [[nodiscard]] bool quitting() const { return quitting_; }
    [[nodiscard]] bool jobRunning() const { return job_ != nullptr; }
    // The connect's calibration read is running: the ticks step it in place of the identify.
    [[nodiscard]] bool calibrationReading() const { return connectReading_; }
    // An identify reply taken outside polling (the Tune button): the version and its text.
    void takeVersion(std::uint8_t major, std::uint8_t minor);
    // A logger a job identified outside polling (the download): its version and serial number.
    void takeIdentity(float version, std::uint16_t serial);
    // Runs the work now, or once the running exchange has returned (never inside it).
    void whenFree(std::function<void()> work) { portOwner_.whenFree(std::move(work)); }

    [[nodiscard]] const LinkState& state() const { return state_; }
    [[nodiscard]] bool atStart() const { return state_.commState == CommState::Start; }
    [[nodiscard]] bool portOpen() const { return port_.isOpen(); }
    // The number of the port open now, or last open.
    [[nodiscard]] int portNumber() const { return port_.portNumber(); }
    [[nodiscard]] bool portBusy() const { return portOwner_.held(); }
    void setTitleText(std::string_view title);
    // The Monitor command starts the ring afresh.
    void emptyRing();
    // The shared buffer user commands build their packets in before SendCommand.
    CommandBuffer& commandBuffer() { return commandBuffer_; }
    [[nodiscard]] bool commandWaiting() const { return !pending_.empty(); }

    // Reply routes: a target registered once (for the whole run) is named by the number
    // returned, 1 and up, in the routes of the exchanges it asks for.
    [[nodiscard]] int RegisterReplyTarget(ReplyTarget& target);
    // A command whose reply and outcome go to the route. While polling it waits for the next
    // frame, and a later command replaces it (Refused); otherwise it runs as a one-step job,
    // after those asked for before it, and its outcome comes from a later tick. Returns what
    // SendCommand returns.
    int SendRouted(const std::uint8_t* packet, int length, int replyLength, ReplyRoute route);

    // Block writes of the tune editor: added one per map row, then sent one per frame once
    // marked for sending; each acknowledgement goes to its route. See BlockWriteQueue::add for
    // what is refused (reported to the route as well). Packets that cannot go out while this
    // polling lasts (marked outside polling, or still queued when the port closes) are dropped
    // and reported Refused: sent after a later Monitor, whose connect reads the calibration
    // afresh, they would change the logger behind the window's back.
    [[nodiscard]] bool queueBlockWrite(std::span<const std::uint8_t> packet, ReplyRoute route = {});
    void sendBlockWrites();
    [[nodiscard]] bool blockWritesWaiting() const { return blockQueue_.pending(); }

    // The serial devices present, for the port search and the port box.
    [[nodiscard]] const std::vector<SerialDevice>& devices() const { return port_.deviceList(); }
    void reloadDevices() { port_.reloadDevices(); }
    // With automatic selection at start-up: is the logger's device present? See port_discovery.
    bool StartupDeviceCheck();

private:
    // Hears of the direct commands' jobs and of the port search run for OpenPortThen.
    class DirectObserver final : public JobObserver {
    public:
        explicit DirectObserver(Link& link)
            : link_(link)
        {
        }
        void jobProgress(int, int) override { }
        void jobFinished(JobResult result) override { link_.directEnded(result); }

    private:
        Link& link_;
    };
    class OpenObserver final : public JobObserver {
    public:
        void jobProgress(int, int) override { }
        void jobFinished(JobResult result) override;
        std::function<void(PortResult)> then;
    };

    bool polling() const { return IsPolling(hooks_.mode()); }
    void directEnded(JobResult result);
    void startOpenJob(std::function<void(PortResult)> then);
    void dropDirects();
    void stepOpening();
    // Leaves a command for the polling loop; a command it replaces is reported refused.
    int queueCommand(
        const std::uint8_t* packet, int length, int replyLength, bool keepReply, ReplyRoute route);
    void deliver(ReplyRoute route, std::span<const std::uint8_t> reply);
    void dropBlockWrites();
    void report(ReplyRoute route, ExchangeOutcome outcome);
    // True when the port changed generation (the Review command) during this tick's link step.
    bool interrupted() const { return port_.generation() != stepGeneration_; }
    void sampleFramesPerSecond(bool triggered);
    void thirdTickDuties();
    void showFramesPerSecond();
    void showNoLink();
    void repaintIndicator();
    void stepStateMachine();
    // StartJob without the polling check.
    [[nodiscard]] PortResult beginJob(Job& job, JobObserver& observer);
    void stepJob();
    void finishJob(JobResult result);

    // Connection (connect_sequence.cpp).
    void stepStart();
    void stepAwaitIdentity();
    void stepDecide();
    bool takeIdentify();
    void readConnectBlock();
    void readSerialNumber();
    void identified();
    void startConnectCalibration();
    void stepConnectCalibration();
    void sendCommandPacket(std::uint8_t type, std::uint32_t address, std::uint32_t length);

    // Frames (frame_exchange.cpp).
    void stepRequestFrame();
    void stepAwaitFrame();
    void shortTick();
    void receiveFrame(int n);
    void requestNextFrame();
    void sendFrameRequest();
    void sendShortRequest();
    // Each is true when an item went out.
    [[nodiscard]] bool serveWriteQueues();
    bool serveBlockWrite();
    bool servePendingCommand();
    void handOff(int n);
    void linkLost();

    SerialPort& port_;
    Clock& clock_;
    Shell& shell_;
    Settings& settings_;
    PollHooks& hooks_;
    CalibrationState& calibration_;
    LinkState state_;
    PortOwner portOwner_;
    PendingCommand pending_;
    BlockWriteQueue blockQueue_;
    CommandBuffer commandBuffer_;
    std::vector<ReplyTarget*> replyTargets_;
    Job* job_ = nullptr;
    JobObserver* jobObserver_ = nullptr;
    // The job's port is being searched for; the job starts once it is open.
    PortSearch search_;
    bool opening_ = false;
    bool quitting_ = false;
    // Direct commands in the order asked; the first one runs.
    std::deque<CommandJob> directs_;
    DirectObserver directObserver_{*this};
    PortOpenJob openJob_;
    OpenObserver openObserver_;

    CommandBuffer loopPacket_;
    std::array<std::uint8_t, kFrameRequestSize> request_{};
    PendingCommand::Item serving_;
    std::array<std::uint8_t, PendingCommand::kMaxReplyLength> queuedReply_{};
    std::string fpsText_;
    const std::string noLinkText_ = "     --      ";
    const std::string traceText_ = "Serial Comm mode 0";
    std::uint32_t stepGeneration_ = 0;
    // The clock as the tick began; when the awaited frame and the last frame were asked for.
    std::uint32_t tickMs_ = 0;
    std::uint32_t askedMs_ = 0;
    std::uint32_t lastAskedMs_ = 0;
    CalibrationReadJob connectRead_{state_.connectCalibration};
    bool connectReading_ = false;
};

} // namespace th
