// Writes the seed inputs of the fuzz targets from what the program itself writes and sends:
//   make_seeds DIR   (one folder per target below DIR)
// The calibration, log and S-record seeds come from tests/data and the flasher's tests.
#include "link/log_directory.h"
#include "link/protocol.h"
#include "logfile/downloaded_logs.h"
#include "settings/settings_file.h"
#include "sim/drive_script.h"
#include "sim/frame_composer.h"
#include "sim/log_memory.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void Write(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two logs of frames from the simulated drive, as the logger keeps them.
th::LogMemory DriveMemory()
{
    th::LogMemory memory;
    for (int i = 0; i < 6; ++i) {
        const auto ms = static_cast<std::uint32_t>(1000 + i * 55);
        (void)memory.append(th::composeFrame(th::DriveScript::stateAt(ms), ms,
                                static_cast<std::uint8_t>(i), th::kFrameTypeG),
            i == 0 || i == 4);
    }
    return memory;
}

void SettingsSeeds(const fs::path& dir)
{
    fs::create_directories(dir);
    fs::remove(dir / "defaults.ini");
    (void)th::SettingsFile(dir / "defaults.ini").Write(th::Settings{});
}

// The flags byte, the directory reply, the memory.
void LogMemorySeeds(const fs::path& dir)
{
    const th::LogMemory memory = DriveMemory();
    const auto reply = memory.directory();
    const Bytes blocks = memory.read(0, static_cast<std::uint32_t>(memory.blockCount() * 256));
    for (const std::uint8_t flags : {0, 1, 3}) {
        Bytes seed{flags};
        seed.insert(seed.end(), reply.begin(), reply.end());
        seed.insert(seed.end(), blocks.begin(), blocks.end());
        Write(dir / ("memory-" + std::to_string(flags)), seed);
    }
}

// A speed, a pace and a frame type, then the first log a download of the memory saves.
void ReplaySeeds(const fs::path& dir, const fs::path& scratch)
{
    const th::LogMemory memory = DriveMemory();
    const Bytes blocks = memory.read(0, static_cast<std::uint32_t>(memory.blockCount() * 256));
    th::LogHeader header;
    th::ComposeDownloadHeader(header, "seed", false, {}, 40000);
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const auto report = th::SaveDownloadedLogs(scratch, "seed", {header.Bytes(), {}, blocks, true});
    for (const std::string& name : report.saved) {
        Bytes seed{8, 1, 'G'};
        const Bytes log = Read(scratch / name);
        seed.insert(seed.end(), log.begin(), log.end());
        Write(dir / name, seed);
    }
    fs::remove_all(scratch);
}

// The console's requests as pieces: a length, a pause, the bytes.
void RequestSeeds(const fs::path& dir)
{
    Bytes seed;
    const auto piece = [&seed](const Bytes& bytes, std::uint8_t pause) {
        seed.push_back(static_cast<std::uint8_t>(bytes.size()));
        seed.push_back(pause);
        seed.insert(seed.end(), bytes.begin(), bytes.end());
    };
    piece({th::kIdentifyRequest.begin(), th::kIdentifyRequest.end()}, 0);
    th::CommandBuffer buffer;
    for (const std::uint8_t type : {13, 2, 11, 7}) {
        const int n = th::BuildCommand(buffer, type, 0, 35);
        piece({buffer.bytes.begin(), buffer.bytes.begin() + n}, 5);
    }
    const th::Settings settings;
    std::array<std::uint8_t, th::kFrameRequestSize> request{};
    th::BuildFrameRequest(settings, th::OptionBitsFrom(settings), request);
    piece({request.begin(), request.end()}, 30);
    piece({th::kShortFrameRequest}, 30);
    const std::uint8_t data[4] = {1, 2, 3, 4};
    const int n = th::BuildWritePacket(buffer.bytes, 10, 0x0123, data, 4);
    piece({buffer.bytes.begin(), buffer.bytes.begin() + n}, 30);
    piece({th::kShortFrameRequest}, 30);
    Write(dir / "session", seed);
}

// Link scripts (see link_poll_fuzz.cpp): replies arrive whole while the link waits, and the
// clock ticks at the fast timer's pace; then a command and a block write; then replies in
// pieces with junk.
void LinkSeeds(const fs::path& dir)
{
    const auto ticks = [](Bytes& s, int n) {
        for (int i = 0; i < n; ++i)
            s.insert(s.end(), {0, 55});
    };
    Bytes monitor{0, 7, 255};
    ticks(monitor, 40);
    Write(dir / "monitor", monitor);

    Bytes exchanges = monitor;
    exchanges.insert(exchanges.end(), {5, 2, 3, 0x41}); // command 6
    ticks(exchanges, 4);
    exchanges.insert(exchanges.end(), {6, 2, 9, 8, 7, 0, 0}); // a block write, sent
    ticks(exchanges, 4);
    exchanges.insert(exchanges.end(), {8, 0}); // Review, Monitor
    ticks(exchanges, 20);
    Write(dir / "exchanges", exchanges);

    Bytes pieces{1, 7, 0};
    for (int i = 0; i < 60; ++i)
        pieces.insert(pieces.end(), {0, 30, 2, 50, 0, 25, 2, 200});
    for (int i = 0; i < 20; ++i)
        pieces.insert(pieces.end(), {0, 30, 2, 50, 3, 2, 0xEE, 'K', 0, 25, 2, 200});
    Write(dir / "pieces", pieces);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_seeds DIR\n";
        return 2;
    }
    const fs::path dir = argv[1];
    SettingsSeeds(dir / "ini_settings_fuzz");
    LogMemorySeeds(dir / "log_memory_fuzz");
    ReplaySeeds(dir / "replay_log_fuzz", dir / "scratch");
    RequestSeeds(dir / "request_parser_fuzz");
    LinkSeeds(dir / "link_poll_fuzz");
    return 0;
}
