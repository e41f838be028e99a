// tallyhawk-log download over a real pseudo-terminal: the simulator program ended at about half
// of a full memory, as a pulled cable ends the line, then a new one with the same memory; the
// resumed download writes the files of one that never stopped.
#include "file_bytes.h"
#include "sim_process.h"

#include "link/log_directory.h"
#include "link/wire_time.h"
#include "logfile/partial_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace th {
namespace {

namespace fs = std::filesystem;
using filetest::ReadAll;
using filetest::ReadText;
using Files = std::map<std::string, std::vector<std::uint8_t>>;

constexpr int kFullBlocks = kMaxLogBlocks;
constexpr std::uint32_t kFullBytes = kFullBlocks * kLogBlockBytes;
// The identify, serial number and directory before the first chunk, about.
constexpr std::uint32_t kBeforeChunksMs = 1500;

Files FilesUnder(const fs::path& folder)
{
    Files files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadAll(entry.path());
    return files;
}

class DownloadResumeOverPty : public ::testing::Test {
protected:
    DownloadResumeOverPty()
        : dir_(fs::temp_directory_path() / ("th_resume_" + std::to_string(::getpid())))
    {
        fs::remove_all(dir_);
        for (const char* sub : {"data", "reference", "cut", "resumed", "scratch"})
            fs::create_directories(dir_ / sub);
        filetest::WriteAll(dir_ / "tool.INI", {}); // the defaults
    }
    ~DownloadResumeOverPty() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    [[nodiscard]] fs::path path(const char* name) const { return dir_ / name; }
    // The shell command of a download into folder, its stderr in err.txt, with the data folder
    // of this test.
    [[nodiscard]] std::string download(
        const SimProcess& sim, const char* folder, const std::string& more = {}) const
    {
        return "env XDG_DATA_HOME=" + path("data").string() + " " + TALLYHAWK_LOG_PATH
            + " download --port " + sim.device() + " --out " + path(folder).string()
            + " --settings " + path("tool.INI").string() + more + " > " + path("out.txt").string()
            + " 2> " + path("err.txt").string();
    }
    static int run(const std::string& command)
    {
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    [[nodiscard]] fs::path partial() const { return path("data") / "TKC" / kPartialDownloadName; }

private:
    fs::path dir_;
};

TEST_F(DownloadResumeOverPty, TheLinkLostAtHalfAFullMemoryThenTheRestGivesTheSameFiles)
{
    const std::vector<std::string> memory{"--onboard-logs", std::to_string(kFullBlocks)};
    {
        // What one download that never stopped writes; replies whole, so it is quick.
        std::vector<std::string> instant = memory;
        instant.push_back("--instant");
        SimProcess sim(instant);
        ASSERT_EQ(run(download(sim, "reference", " --no-resume")), 0) << ReadText(path("err.txt"));
    }
    {
        SimProcess sim(memory);
        ASSERT_EQ(sim.device().rfind("/dev/", 0), 0u) << sim.device();
        const std::string command = "exec " + download(sim, "cut");
        pid_t tool = -1;
        std::vector<char*> argv{const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
            const_cast<char*>(command.c_str()), nullptr};
        ASSERT_EQ(posix_spawn(&tool, "/bin/sh", nullptr, nullptr, argv.data(), environ), 0);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(kBeforeChunksMs + WireTimeMs(kFullBytes / 2)));
        sim.killNow();
        int status = 0;
        ASSERT_EQ(::waitpid(tool, &status, 0), tool);
        const std::string err = ReadText(path("err.txt"));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << err;
        EXPECT_NE(err.find("bytes are kept: the next download from this logger goes on from"),
            std::string::npos)
            << err;
    }
    EXPECT_TRUE(FilesUnder(path("cut")).empty()) << "one log, cut: nothing is written as a log";
    const PartialDownloadRead kept = ReadPartialDownload(partial());
    ASSERT_TRUE(kept.kept) << kept.problem;
    const std::size_t keptBytes = kept.kept->memory.size();
    EXPECT_GE(keptBytes, kFullBytes / 4);
    EXPECT_LE(keptBytes, kFullBytes * 3 / 4);

    SimProcess sim(memory);
    // A machine loaded enough to slow the simulator's line past a chunk's wait stops the
    // download again; what came is kept once more and the next one goes on from there.
    int code = -1;
    long long tookMs = 0;
    for (int attempt = 0; attempt < 3 && code != 0; ++attempt) {
        const auto started = std::chrono::steady_clock::now();
        code = run(download(sim, "resumed"));
        tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started)
                     .count();
        if (code != 0)
            std::printf("stopped again: %s\n", ReadText(path("err.txt")).c_str());
    }
    ASSERT_EQ(code, 0) << ReadText(path("err.txt"));
    const std::string err = ReadText(path("err.txt"));
    EXPECT_NE(err.find("Resuming at "), std::string::npos) << err;
    EXPECT_EQ(FilesUnder(path("resumed")), FilesUnder(path("reference")));
    EXPECT_FALSE(fs::exists(partial())) << "a complete download leaves no kept part";
    // For the record, not a limit: a loaded machine is slower than the line.
    std::printf("kept %zu of %u bytes at the cut; the last resumed download took %lld ms\n",
        keptBytes, kFullBytes, tookMs);
}

// The tool's own choices on a small memory: a kept part of another directory starts again and
// says so; --no-resume drops a kept part that would fit.
TEST_F(DownloadResumeOverPty, AChangedDirectoryAndNoResumeStartAgain)
{
    const std::vector<std::string> memory{"--onboard-logs", "100,120,80", "--instant"};
    SimProcess sim(memory);
    ASSERT_EQ(run(download(sim, "reference", " --no-resume")), 0) << ReadText(path("err.txt"));
    const std::vector<std::uint8_t> chunk(16384, 'K');
    ASSERT_TRUE(WritePartialDownload(partial(), 40000, {3, 299}, chunk).ok);
    ASSERT_EQ(run(download(sim, "resumed")), 0) << ReadText(path("err.txt"));
    EXPECT_NE(ReadText(path("err.txt"))
                  .find("Downloading from the start: the logger's directory changed since"),
        std::string::npos)
        << ReadText(path("err.txt"));
    EXPECT_EQ(FilesUnder(path("resumed")), FilesUnder(path("reference")));
    EXPECT_FALSE(fs::exists(partial()));

    ASSERT_TRUE(WritePartialDownload(partial(), 40000, {3, 300}, chunk).ok);
    ASSERT_EQ(run(download(sim, "scratch", " --no-resume")), 0) << ReadText(path("err.txt"));
    EXPECT_EQ(ReadText(path("err.txt")).find("Resuming"), std::string::npos);
    EXPECT_EQ(FilesUnder(path("scratch")), FilesUnder(path("reference")))
        << "nothing of the kept part's bytes";
    EXPECT_FALSE(fs::exists(partial()));
}

} // namespace
} // namespace th
