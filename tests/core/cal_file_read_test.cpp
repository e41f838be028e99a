// A calibration opened to compare the maps with: a calibration file or a log's block, and every
// file that holds none says why instead of standing in for one.
#include "logfile/cal_file_read.h"

#include "logfile/log_format.h"

#include "demo_log.h"
#include "file_bytes.h"
#include "logfile_save_fixture.h"

#include <gtest/gtest.h>

namespace th {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Counting(std::size_t n)
{
    Bytes bytes(n);
    for (std::size_t k = 0; k < n; ++k)
        bytes[k] = std::uint8_t(k * 7 + k / 256);
    return bytes;
}

TEST(CalFileRead, ACalibrationFileOrALogsBlock)
{
    logtest::TempDir dir;
    // A file's first 8192 bytes, even when it is longer.
    const Bytes cal = Counting(kCalBlockSize + 10);
    filetest::WriteAll(dir / "cal.bin", cal);
    const CalFileRead fromBin = ReadCalibrationFrom(dir / "cal.bin");
    ASSERT_TRUE(fromBin.ok()) << fromBin.error;
    EXPECT_TRUE(std::equal(fromBin.block.begin(), fromBin.block.end(), cal.begin()));

    // A log saved with the logger's calibration carries it after its header; any case of
    // the extension is a log.
    ASSERT_FALSE(linktest::SaveDemoLog(dir / "demo.dat").empty());
    const Bytes log = filetest::ReadAll(dir / "demo.dat");
    fs::copy_file(dir / "demo.dat", dir / "DEMO.DAT");
    for (const char* name : {"demo.dat", "DEMO.DAT"}) {
        const CalFileRead fromLog = ReadCalibrationFrom(dir / name);
        ASSERT_TRUE(fromLog.ok()) << fromLog.error;
        EXPECT_TRUE(
            std::equal(fromLog.block.begin(), fromLog.block.end(), log.begin() + kLogHeaderSize));
    }
}

TEST(CalFileRead, AFileThatHoldsNoCalibrationSaysWhy)
{
    logtest::TempDir dir;
    ASSERT_FALSE(linktest::SaveDemoLog(dir / "demo.dat").empty());
    const Bytes log = filetest::ReadAll(dir / "demo.dat");
    Bytes unflagged = log;
    unflagged[64] = 0;
    struct Case {
        const char* name;
        std::optional<Bytes> bytes; // none: no file at all
        const char* error;
    };
    const std::vector<Case> cases{
        {"missing.bin", std::nullopt, "Could not open missing.bin"},
        {"empty.bin", Bytes{}, "empty.bin holds 0 bytes: a calibration file holds 8192"},
        {"short.bin", Counting(100), "short.bin holds 100 bytes: a calibration file holds 8192"},
        {"missing.dat", std::nullopt, "Could not open missing.dat"},
        {"header.dat", Bytes(log.begin(), log.begin() + 40), "header.dat is shorter than a log"},
        {"cut.dat", Bytes(log.begin(), log.begin() + kLogHeaderSize + 100),
            "cut.dat ends inside its calibration block (100 of 8192 bytes)"},
        {"unflagged.dat", unflagged, "unflagged.dat holds no calibration block"},
        {"noise.dat", Bytes(20000, 0x5A), "noise.dat holds no calibration block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes)
            filetest::WriteAll(dir / c.name, *c.bytes);
        const CalFileRead read = ReadCalibrationFrom(dir / c.name);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << read.error;
    }
    // A folder is no file.
    fs::create_directory(dir / "folder.bin");
    EXPECT_FALSE(ReadCalibrationFrom(dir / "folder.bin").ok());
}

} // namespace
} // namespace th
