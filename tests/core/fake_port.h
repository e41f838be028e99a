#pragma once

// Test doubles for the device link: a serial port on virtual time whose far end is a
// scripted logger, a shell and poll hooks that record what they are asked, and a rig that
// wires them to a Link.

#include "base/calibration_state.h"
#include "base/shell.h"
#include "link/link.h"
#include "link/poll_hooks.h"
#include "link/protocol.h"
#include "link/serial_port.h"
#include "settings/settings.h"
#include "sim/virtual_clock.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace th::linktest {

using Bytes = std::vector<std::uint8_t>;

// The console timer's interval at the default frame rate: the tick the rigs step by.
inline constexpr std::uint32_t kTickMs = 55;

inline Bytes ToBytes(std::span<const std::uint8_t> s)
{
    return Bytes(s.begin(), s.end());
}

class FakePump final : public EventPump {
public:
    void pump() override
    {
        ++pumps;
        if (onPump)
            onPump();
    }
    std::function<void()> onPump;
    int pumps = 0;
};

// Writes leave txDelayMs after they are queued (purgeBoth drops them before that), reach the
// device whole, and its answer arrives replyLatencyMs later, all on the virtual clock.
class FakePort final : public SerialPort {
public:
    using Responder = std::function<Bytes(int portNumber, std::span<const std::uint8_t>)>;

    FakePort(VirtualClock& clock, EventPump& pump)
        : SerialPort(clock, pump)
        , clock_(clock)
    {
    }

    bool isOpen() const override { return open_; }
    bool open() override
    {
        openedPorts.push_back(portNumber());
        open_ = !unopenable.contains(portNumber());
        return open_;
    }
    void close() override
    {
        open_ = false;
        rx_.clear();
        tx_.clear();
        arriving_.clear();
    }
    void setBaudRate(int rate) override { baud = rate; }
    void purgeInput() override
    {
        update();
        rx_.clear();
    }
    void purgeBoth() override
    {
        purgeInput();
        tx_.clear();
    }
    void write(const std::uint8_t* data, int n) override
    {
        if (!open_ || n <= 0)
            return;
        tx_.push_back({clock_.nowMs() + txDelayMs, Bytes(data, data + n)});
        update();
    }
    int bytesWaiting() override
    {
        update();
        return static_cast<int>(rx_.size());
    }
    int bytesNotYetSent() override
    {
        update();
        int n = 0;
        for (const auto& w : tx_)
            n += static_cast<int>(w.bytes.size());
        return n;
    }
    const std::vector<SerialDevice>& deviceList() const override { return devices; }
    void reloadDevices() override { ++reloads; }

    // Bytes that arrive now, as if the logger had sent them unasked.
    void inject(const Bytes& bytes)
    {
        if (open_)
            rx_.insert(rx_.end(), bytes.begin(), bytes.end());
    }
    // The device goes away: the port is closed and cannot be opened again.
    void unplug()
    {
        close();
        unopenable.insert(portNumber());
    }

    Responder responder;
    std::uint32_t txDelayMs = 0;
    std::uint32_t replyLatencyMs = 1;
    std::vector<SerialDevice> devices;
    std::set<int> unopenable;
    std::vector<int> openedPorts;
    std::vector<Bytes> sent; // every write that reached the device, in order
    int reloads = 0;
    int baud = 0;

protected:
    int readAvailable(std::uint8_t* buffer, int n) override
    {
        update();
        const int got = std::min(n, static_cast<int>(rx_.size()));
        std::copy_n(rx_.begin(), got, buffer);
        rx_.erase(rx_.begin(), rx_.begin() + got);
        return got;
    }

private:
    struct Timed {
        std::uint32_t at;
        Bytes bytes;
    };

    void update()
    {
        const std::uint32_t now = clock_.nowMs();
        while (!tx_.empty() && tx_.front().at <= now) {
            Timed w = std::move(tx_.front());
            tx_.pop_front();
            sent.push_back(w.bytes);
            if (responder) {
                Bytes reply = responder(portNumber(), w.bytes);
                if (!reply.empty())
                    arriving_.push_back({w.at + replyLatencyMs, std::move(reply)});
            }
        }
        while (!arriving_.empty() && arriving_.front().at <= now) {
            const Bytes& b = arriving_.front().bytes;
            rx_.insert(rx_.end(), b.begin(), b.end());
            arriving_.pop_front();
        }
    }

    VirtualClock& clock_;
    bool open_ = false;
    std::deque<std::uint8_t> rx_;
    std::deque<Timed> tx_;
    std::deque<Timed> arriving_;
};

// The logger's side of the protocol, with switches for the faults the tests need.
struct ScriptedLogger {
    std::array<std::uint8_t, 3> identify{4, 6, 'G'};
    bool answersIdentify = true;
    bool sendsFrames = true;
    int surplusBytes = 0;
    std::uint16_t serial = 40000;
    int connectExtraBytes = 1;
    int imageBytesSent = 4096;
    bool answersParams = true;
    std::array<std::uint8_t, 4096> image{};
    std::array<std::uint8_t, 35> params{};
    std::vector<Bytes> received;
    int framesSent = 0;

    ScriptedLogger()
    {
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 13 + 5);
        for (std::size_t i = 0; i < params.size(); ++i)
            params[i] = static_cast<std::uint8_t>(200 + i);
    }

    [[nodiscard]] int frameSize() const { return identify[2] == 'P' ? 123 : 180; }

    // Frame number k: recognisable in every byte, so a shifted or torn frame shows.
    static Bytes Frame(int size, int k)
    {
        Bytes f(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i)
            f[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(k * 31 + i * 7 + 1);
        return f;
    }

    Bytes respond(std::span<const std::uint8_t> in)
    {
        received.push_back(ToBytes(in));
        if (in.size() == 2 && in[0] == 'V' && in[1] == 'V')
            return answersIdentify ? Bytes(identify.begin(), identify.end()) : Bytes{};
        if (in[0] == 'K' && (in.size() == 1 || in.size() == 35))
            return frame();
        if (in[0] == kPacketLead && in.size() == 32)
            return command(in[1], static_cast<std::size_t>(in[2] << 8 | in[3]), in[4]);
        if (in[0] == kPacketLead && in.size() >= 5 && in.size() == 5u + in[4])
            return writePacket(in);
        return {};
    }

    Bytes frame()
    {
        if (!sendsFrames)
            return {};
        Bytes f = Frame(frameSize(), framesSent++);
        f.insert(f.end(), static_cast<std::size_t>(surplusBytes), 0xEE);
        return f;
    }

    Bytes command(std::uint8_t type, std::size_t address, std::uint8_t value)
    {
        switch (type) {
        case 13: {
            Bytes b(35, 0x13);
            b.insert(b.end(), static_cast<std::size_t>(connectExtraBytes), 0x31);
            return b;
        }
        case 2:
            return {
                static_cast<std::uint8_t>(serial >> 8), static_cast<std::uint8_t>(serial), 0x77};
        case 11: {
            Bytes b(image.begin(), image.begin() + imageBytesSent);
            if (imageBytesSent == 4096)
                b.push_back(0x5A);
            return b;
        }
        case 7:
            return answersParams ? Bytes(params.begin(), params.end()) : Bytes{};
        case 0:
        case 6:
            return {value};
        case 9:
            return Bytes(image.begin() + static_cast<std::ptrdiff_t>(address),
                image.begin() + static_cast<std::ptrdiff_t>(address) + 64);
        default:
            return {};
        }
    }

    Bytes writePacket(std::span<const std::uint8_t> in)
    {
        const std::size_t address = static_cast<std::size_t>(in[2] << 8 | in[3]);
        if (in[1] == 10 && address + in[4] <= image.size())
            std::copy(
                in.begin() + 5, in.end(), image.begin() + static_cast<std::ptrdiff_t>(address));
        return {0x01};
    }
};

class RecordingShell final : public Shell {
public:
    void beep() override { ++beeps; }
    void tone(int hz, int ms) override { tones.push_back({hz, ms}); }
    void messageBox(const std::string& text, const std::string& title) override
    {
        messages.push_back({text, title});
    }
    void setStatusText(StatusPanel panel, const std::string& text) override
    {
        panels[static_cast<int>(panel)] = text;
        panelHistory.emplace_back(static_cast<int>(panel), text);
    }
    void repaintLinkIndicator(LinkIndicator indicator) override
    {
        repaints.push_back(static_cast<int>(indicator));
    }
    void setWindowTitle(const std::string& title) override { this->title = title; }
    void debugTrace(const std::string& line) override { traces.push_back(line); }

    int beeps = 0;
    std::vector<std::pair<int, int>> tones;
    std::vector<std::pair<std::string, std::string>> messages;
    std::map<int, std::string> panels;
    std::vector<std::pair<int, std::string>> panelHistory;
    std::vector<int> repaints;
    std::string title;
    std::vector<std::string> traces;
};

class RecordingHooks final : public PollHooks {
public:
    OperatingMode mode() const override { return currentMode; }
    StatusState statusState() const override { return status; }
    void autoRecordHoldStep() override { note("autoRecordHold"); }
    void messageWindowStep() override { note("messageWindow"); }
    bool triggerTest() override
    {
        note("triggerTest");
        return triggered;
    }
    void postTriggerSecond(bool) override { note("postTriggerSecond"); }
    void postTriggerLabel() override { note("postTriggerLabel"); }
    void thirdTickDuties() override { note("thirdTick"); }
    void autoRecordStart(bool) override { note("autoRecordStart"); }
    void statusTexts() override { note("statusTexts"); }
    void buttonStates() override { note("buttonStates"); }
    void enablePortBox(bool enabled) override
    {
        note("enablePortBox");
        portBoxEnabled = enabled;
    }
    void rereadSettings() override
    {
        note("rereadSettings");
        ++rereads;
    }
    void calibrationAdopted() override
    {
        note("calibrationAdopted");
        framesAtAdoption = static_cast<int>(frames.size());
        ++adoptions;
    }
    void handOffFrame(std::uint8_t* frame, int n) override
    {
        note("handOffFrame");
        frames.emplace_back(frame, frame + n);
        if (onHandOff)
            onHandOff();
    }
    void gaugeUpdateWithoutFrame() override
    {
        note("gaugeWithoutFrame");
        ++gaugeOnly;
    }
    void chartPacing() override { note("chartPacing"); }
    void reviewCommand() override
    {
        note("reviewCommand");
        ++reviews;
        if (onReview)
            onReview();
    }
    void pendingReplyDelivered(std::span<const std::uint8_t> reply) override
    {
        note("pendingReplyDelivered");
        ++deliveries;
        lastReply.assign(reply.begin(), reply.end());
    }
    // Counted, not noted: the tick order tests compare the notes whole.
    void linkEvent(LinkEvent event) override { ++(event == LinkEvent::Lost ? losses : connects); }

    OperatingMode currentMode = OperatingMode::Monitoring;
    StatusState status = StatusState::Monitoring;
    bool triggered = false;
    bool portBoxEnabled = false;
    std::vector<std::string> calls;
    std::vector<Bytes> frames;
    std::function<void()> onReview;
    std::function<void()> onHandOff;
    int rereads = 0;
    int adoptions = 0;
    int framesAtAdoption = -1;
    int gaugeOnly = 0;
    int reviews = 0;
    int deliveries = 0;
    int losses = 0;
    int connects = 0;
    Bytes lastReply;

private:
    void note(const char* name) { calls.emplace_back(name); }
};

// Opens the link's port as the Monitor command does: a closed port is searched for over the
// ticks, tick() being one of the rig's (at most limit of them). Busy when the search had not
// ended by then. The link must be in Review (a search is refused while polling).
template <class Tick> PortResult OpenPortByTicks(Link& link, Tick tick, int limit = 40)
{
    const auto result = std::make_shared<std::optional<PortResult>>();
    link.OpenPortThen([result](PortResult port) { *result = port; });
    for (int i = 0; i < limit && !result->has_value(); ++i)
        tick();
    return result->value_or(PortResult::Busy);
}

// A Link over a FakePort whose device is a ScriptedLogger, monitoring from the first tick.
// The Review hook behaves as the real command does: mode Review, link reset.
struct LinkRig {
    VirtualClock clock;
    FakePump pump;
    FakePort port{clock, pump};
    RecordingShell shell;
    Settings settings;
    RecordingHooks hooks;
    CalibrationState calibration;
    ScriptedLogger logger;
    Link link{port, clock, shell, settings, hooks, calibration};

    explicit LinkRig(std::array<std::uint8_t, 3> identify = {4, 6, 'G'})
    {
        logger.identify = identify;
        port.responder
            = [this](int, std::span<const std::uint8_t> in) { return logger.respond(in); };
        hooks.onReview = [this] {
            hooks.currentMode = OperatingMode::Review;
            link.ResetForReview();
        };
        port.setPortNumber(3);
        (void)port.open();
    }

    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            link.PollLogger();
            clock.advance(kTickMs);
        }
    }
    // Writes that reached the logger since the given count, as a list.
    [[nodiscard]] std::vector<Bytes> sentSince(std::size_t from) const
    {
        return {port.sent.begin() + static_cast<std::ptrdiff_t>(from), port.sent.end()};
    }
};

} // namespace th::linktest
